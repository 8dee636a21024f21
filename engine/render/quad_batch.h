// Batches of textured quads, as the sprite manager, texts and particle emitters draw them: per quad 4 corners
// (position x, y, z; texture u, v; colour bytes) and the 6 indices of its two triangles.
//
// The corners are written into arrays in memory (one block per attribute, as cSprite::GetCorners
// writes them). Each draw appends the quads it uses to a vertex buffer object of the batch's own
// that holds several draws (a stream): the draw reads its own range, and no later write in the
// same pass of the stream touches it, so no draw waits for an earlier one. Only when the stream
// is full is its storage renewed (the driver keeps the old one until the draws reading it are
// done) and writing starts again at its beginning. Writes go through an unsynchronised mapping of
// the range when the context has one, otherwise through BufferSubData. Triangles come from a
// static index buffer made when the batch grows. Nothing is allocated, in our memory or the
// driver's, per draw, and a draw only sends data: no state is read back from OpenGL.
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

  // Draws of the whole capacity a stream holds before its storage is renewed, unless the owner
  // says otherwise: renewing gives the driver fresh memory to fill, which costs more the more
  // often it happens.
  static constexpr uint32_t kStreamDraws = 4;

  explicit QuadBatch(uint32_t draws = kStreamDraws) : streamDraws(draws < 1 ? 1 : draws) {}
  ~QuadBatch();
  QuadBatch(const QuadBatch&) = delete;
  QuadBatch& operator=(const QuadBatch&) = delete;

  // Grows the arrays to hold `quads` quads (never beyond kIndexLimit); never shrinks. The
  // buffer objects follow at the next Bind.
  void Reserve(uint32_t quads);
  // Frees the arrays and the buffer objects.
  void Release();
  uint32_t Capacity() const { return capacity; }

  // Where quad `q`'s corners go (as cSprite::GetCorners writes them).
  float* Positions(uint32_t q) { return &positions[static_cast<size_t>(q) * 12]; }
  float* UVs(uint32_t q) { return &uvs[static_cast<size_t>(q) * 8]; }
  uint8_t* Colours(uint32_t q) { return &colours[static_cast<size_t>(q) * 16]; }

  // Makes `shader` active and looks up its "position", "color" and "uv" attributes; makes or
  // grows the buffer objects. Needed again after another shader was used.
  void Bind(cShader* shader);
  // Appends the first `quads` quads to the stream, points the attributes at them and draws them
  // with `shader`, which must be the one last bound.
  void Draw(cShader* shader, uint32_t quads);

 private:
  void DeleteBuffers();
  void MakeBuffers();
  // Copies the first `quads` quads to the stream at `offset` (the three blocks back to back).
  void Upload(size_t offset, uint32_t quads);
  // Points the shader's attributes at the three blocks of `quads` quads starting at `offset`.
  void PointAttributes(cShader* shader, size_t offset, uint32_t quads);

  std::vector<float> positions;  // 12 per quad
  std::vector<float> uvs;        // 8 per quad
  std::vector<uint8_t> colours;  // 16 per quad
  uint32_t capacity = 0;
  const uint32_t streamDraws;
  // The buffer objects and the quads they were made for (0: not made yet).
  unsigned vertexBuffer = 0;
  unsigned indexBuffer = 0;
  uint32_t bufferQuads = 0;
  // The stream's size in bytes and where the next draw's quads go.
  size_t streamBytes = 0;
  size_t streamOffset = 0;
  // The bound shader's attribute locations.
  int positionAttrib = -1, uvAttrib = -1, colourAttrib = -1;
};

}  // namespace ZYR
