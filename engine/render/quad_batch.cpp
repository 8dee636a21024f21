#include "engine/render/quad_batch.h"

#include <algorithm>

#include "engine/render/shader.h"

namespace ZYR {

void QuadBatch::Reserve(uint32_t quads) {
  quads = std::min(quads, kIndexLimit);
  if (quads <= capacity) return;
  positions.resize(static_cast<size_t>(quads) * 12);
  uvs.resize(static_cast<size_t>(quads) * 8);
  colours.resize(static_cast<size_t>(quads) * 16);
  indices.resize(static_cast<size_t>(quads) * 6);
  for (uint32_t k = capacity; k < quads; ++k) {
    uint16_t* ix = &indices[static_cast<size_t>(k) * 6];
    const uint16_t b = static_cast<uint16_t>(k * 4);
    ix[0] = b;
    ix[1] = static_cast<uint16_t>(b + 1);
    ix[2] = static_cast<uint16_t>(b + 2);
    ix[3] = static_cast<uint16_t>(b + 2);
    ix[4] = static_cast<uint16_t>(b + 1);
    ix[5] = static_cast<uint16_t>(b + 3);
  }
  capacity = quads;
}

void QuadBatch::Release() { *this = QuadBatch(); }

void QuadBatch::Bind(cShader* shader) const {
  shader->SetAttribFloat(shader->GetAttribLocation("position"), 3, 0, positions.data());
  shader->SetAttribBytes(shader->GetAttribLocation("color"), 4, 0, true, colours.data());
  shader->SetAttribFloat(shader->GetAttribLocation("uv"), 2, 0, uvs.data());
}

void QuadBatch::Draw(cShader* shader, uint32_t quads) const {
  shader->DrawIndices(static_cast<int>(quads * 6), indices.data());
}

}  // namespace ZYR
