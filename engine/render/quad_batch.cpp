#include "engine/render/quad_batch.h"

#include <algorithm>
#include <cstring>

#include "engine/render/gl_api.h"
#include "engine/render/render_state.h"
#include "engine/render/shader.h"

namespace ZYR {

namespace {

// Bytes per quad of each block a draw writes: positions, then texture coordinates, then colours.
// Each is a multiple of 16, so every block of every draw starts aligned for its type.
constexpr size_t kPositionBytes = 12 * sizeof(float);
constexpr size_t kUVBytes = 8 * sizeof(float);
constexpr size_t kColourBytes = 16;
constexpr size_t kQuadBytes = kPositionBytes + kUVBytes + kColourBytes;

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
  streamBytes = streamOffset = 0;
}

void QuadBatch::MakeBuffers() {
  // Made for the whole capacity at once: the indices never change afterwards, and the stream
  // holds `streamDraws` draws of the whole capacity.
  DeleteBuffers();
  gl::GenBuffers(1, &vertexBuffer);
  gl::GenBuffers(1, &indexBuffer);
  streamBytes = static_cast<size_t>(capacity) * kQuadBytes * streamDraws;
  streamOffset = 0;
  Renderer::BindVertexBuffer(vertexBuffer);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamBytes), nullptr, GL_STREAM_DRAW);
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

void QuadBatch::Bind(cShader* shader) {
  if (capacity == 0 || !gl::Ready()) return;
  if (bufferQuads != capacity) MakeBuffers();
  shader->Use();
  positionAttrib = shader->GetAttribLocation("position");
  uvAttrib = shader->GetAttribLocation("uv");
  colourAttrib = shader->GetAttribLocation("color");
}

void QuadBatch::Upload(size_t offset, uint32_t quads) {
  const size_t positionBytes = quads * kPositionBytes, uvBytes = quads * kUVBytes, colourBytes = quads * kColourBytes;
  if (gl::MapBufferRange) {
    // Unsynchronised: this range was not written since the storage was renewed, so no draw reads
    // it; invalidating it spares the driver keeping its old contents.
    void* mapped = gl::MapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                                      static_cast<GLsizeiptr>(positionBytes + uvBytes + colourBytes),
                                      GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (mapped) {
      auto* out = static_cast<unsigned char*>(mapped);
      std::memcpy(out, positions.data(), positionBytes);
      std::memcpy(out + positionBytes, uvs.data(), uvBytes);
      std::memcpy(out + positionBytes + uvBytes, colours.data(), colourBytes);
      // A mapping lost to the window system leaves the range undefined: that frame shows garbage
      // for these quads, and the next frame writes them again.
      gl::UnmapBuffer(GL_ARRAY_BUFFER);
      return;
    }
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(positionBytes),
                    positions.data());
  gl::BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset + positionBytes), static_cast<GLsizeiptr>(uvBytes),
                    uvs.data());
  gl::BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset + positionBytes + uvBytes),
                    static_cast<GLsizeiptr>(colourBytes), colours.data());
}

void QuadBatch::PointAttributes(cShader* shader, size_t offset, uint32_t quads) {
  shader->SetAttribFloat(positionAttrib, 3, 0, static_cast<const float*>(BufferOffset(offset)));
  shader->SetAttribFloat(uvAttrib, 2, 0, static_cast<const float*>(BufferOffset(offset + quads * kPositionBytes)));
  shader->SetAttribBytes(colourAttrib, 4, 0, true, BufferOffset(offset + quads * (kPositionBytes + kUVBytes)));
}

void QuadBatch::Draw(cShader* shader, uint32_t quads) {
  quads = std::min(quads, bufferQuads);
  if (quads == 0 || !gl::Ready()) return;
  Renderer::BindVertexBuffer(vertexBuffer);
  const size_t bytes = quads * kQuadBytes;
  if (streamOffset + bytes > streamBytes) {
    // The stream is full: fresh storage (the draws reading the old one keep it until they are
    // done) and writing starts again at the beginning.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamBytes), nullptr, GL_STREAM_DRAW);
    streamOffset = 0;
  }
  Upload(streamOffset, quads);
  PointAttributes(shader, streamOffset, quads);
  streamOffset += bytes;
  // The index buffer is bound only around the draw: other drawing passes its indices from memory.
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  shader->DrawIndices(static_cast<int>(quads * 6), nullptr);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace ZYR
