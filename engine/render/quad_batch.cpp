#include "engine/render/quad_batch.h"

#include <algorithm>

#include "engine/render/gl_api.h"
#include "engine/render/render_state.h"
#include "engine/render/shader.h"

namespace ZYR {

namespace {

// Bytes per quad of each block in the vertex buffer: positions, then texture coordinates, then
// colours, each block sized for the buffer's whole capacity.
constexpr size_t kPositionBytes = 12 * sizeof(float);
constexpr size_t kUVBytes = 8 * sizeof(float);
constexpr size_t kColourBytes = 16;

const void* BufferOffset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

QuadBatch::~QuadBatch() { DeleteBuffers(); }

void QuadBatch::Reserve(uint32_t quads) {
  quads = std::min(quads, kIndexLimit);
  if (quads <= capacity) return;
  positions.resize(static_cast<size_t>(quads) * 12);
  uvs.resize(static_cast<size_t>(quads) * 8);
  colours.resize(static_cast<size_t>(quads) * 16);
  capacity = quads;
}

void QuadBatch::Release() {
  DeleteBuffers();
  positions = {};
  uvs = {};
  colours = {};
  capacity = 0;
}

void QuadBatch::DeleteBuffers() {
  // Without a context (after clean-up) the objects went with it.
  if (gl::Ready()) {
    if (vertexBuffer) {
      Renderer::BindVertexBuffer(0);
      gl::DeleteBuffers(1, &vertexBuffer);
    }
    if (indexBuffer) gl::DeleteBuffers(1, &indexBuffer);
  }
  vertexBuffer = indexBuffer = 0;
  bufferQuads = 0;
}

void QuadBatch::Bind(cShader* shader) {
  if (capacity == 0 || !gl::Ready()) return;
  if (bufferQuads != capacity) {
    // Made for the whole capacity at once: the indices never change afterwards; each draw renews
    // the vertex storage at its own size.
    DeleteBuffers();
    gl::GenBuffers(1, &vertexBuffer);
    gl::GenBuffers(1, &indexBuffer);
    Renderer::BindVertexBuffer(vertexBuffer);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * (kPositionBytes + kUVBytes + kColourBytes)),
                   nullptr, GL_STREAM_DRAW);
    std::vector<uint16_t> indices(static_cast<size_t>(capacity) * 6);
    for (uint32_t k = 0; k < capacity; ++k) {
      uint16_t* ix = &indices[static_cast<size_t>(k) * 6];
      const uint16_t b = static_cast<uint16_t>(k * 4);
      ix[0] = b;
      ix[1] = static_cast<uint16_t>(b + 1);
      ix[2] = static_cast<uint16_t>(b + 2);
      ix[3] = static_cast<uint16_t>(b + 2);
      ix[4] = static_cast<uint16_t>(b + 1);
      ix[5] = static_cast<uint16_t>(b + 3);
    }
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                   GL_STATIC_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    bufferQuads = capacity;
  }
  Renderer::BindVertexBuffer(vertexBuffer);
  shader->Use();
  positionAttrib = shader->GetAttribLocation("position");
  uvAttrib = shader->GetAttribLocation("uv");
  colourAttrib = shader->GetAttribLocation("color");
  PointAttributes(shader, capacity);
}

void QuadBatch::PointAttributes(cShader* shader, uint32_t blockQuads) {
  shader->SetAttribFloat(positionAttrib, 3, 0, static_cast<const float*>(BufferOffset(0)));
  shader->SetAttribFloat(uvAttrib, 2, 0, static_cast<const float*>(BufferOffset(blockQuads * kPositionBytes)));
  shader->SetAttribBytes(colourAttrib, 4, 0, true, BufferOffset(blockQuads * (kPositionBytes + kUVBytes)));
}

void QuadBatch::Draw(cShader* shader, uint32_t quads) {
  quads = std::min(quads, bufferQuads);
  if (quads == 0 || !gl::Ready()) return;
  Renderer::BindVertexBuffer(vertexBuffer);
  // Fresh storage for every draw, sized for this draw's quads: overwriting storage that an
  // earlier draw still reads (the previous batch of this frame, or last frame's not yet
  // rasterized) makes the driver wait for that draw to finish; with new storage it keeps the old
  // until the draw is done. Sizing it for the quads drawn rather than the capacity keeps a frame
  // of many small batches from renewing megabytes per draw. The blocks then sit at offsets of
  // this draw's size, so the attributes are pointed at them again.
  const size_t positionBytes = quads * kPositionBytes, uvBytes = quads * kUVBytes;
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads * (kPositionBytes + kUVBytes + kColourBytes)), nullptr,
                 GL_STREAM_DRAW);
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(positionBytes), positions.data());
  gl::BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(positionBytes), static_cast<GLsizeiptr>(uvBytes), uvs.data());
  gl::BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(positionBytes + uvBytes),
                    static_cast<GLsizeiptr>(quads * kColourBytes), colours.data());
  PointAttributes(shader, quads);
  // The index buffer is bound only around the draw: other drawing passes its indices from memory.
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  shader->DrawIndices(static_cast<int>(quads * 6), nullptr);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace ZYR
