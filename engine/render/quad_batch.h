// Client-side vertex arrays for batches of textured quads, as the sprite manager and texts draw
// them: per quad 4 corners (position x, y, z; texture u, v; colour bytes) and the 6 indices of
// its two triangles, written once when the arrays grow.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZYR {

class cShader;

class QuadBatch {
 public:
  // Quads one draw call can hold: 4 vertices each must stay within 16-bit indices.
  static constexpr uint32_t kIndexLimit = 16384;

  // Grows the arrays to hold `quads` quads (never beyond kIndexLimit); never shrinks.
  void Reserve(uint32_t quads);
  // Frees the arrays.
  void Release();
  uint32_t Capacity() const { return capacity; }

  // Where quad `q`'s corners go (as cSprite::GetCorners writes them).
  float* Positions(uint32_t q) { return &positions[static_cast<size_t>(q) * 12]; }
  float* UVs(uint32_t q) { return &uvs[static_cast<size_t>(q) * 8]; }
  uint8_t* Colours(uint32_t q) { return &colours[static_cast<size_t>(q) * 16]; }

  // Points the shader's "position", "color" and "uv" attributes at the arrays.
  void Bind(cShader* shader) const;
  // Draws the first `quads` quads with the bound arrays.
  void Draw(cShader* shader, uint32_t quads) const;

 private:
  std::vector<float> positions;   // 12 per quad
  std::vector<float> uvs;         // 8 per quad
  std::vector<uint8_t> colours;   // 16 per quad
  std::vector<uint16_t> indices;  // 6 per quad
  uint32_t capacity = 0;
};

}  // namespace ZYR
