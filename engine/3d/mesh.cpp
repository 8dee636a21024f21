#include "engine/3d/mesh.h"

#include <cstring>
#include <utility>

#include "engine/render/gl_api.h"
#include "engine/render/render_state.h"

namespace ZYR {

namespace {

std::string CheckSource(const MeshSource& s) {
  if (s.stride % 4 != 0) return "vertex stride must be a multiple of 4";
  if (s.indices.size() % 3 != 0) return "number of indices must be a multiple of 3";
  if (s.vertexCount < 3) return "vertex array must contain at least 3 vertices";
  if (s.vertexCount > cMesh3D::kVertexLimit) return "ZYR has a limit of 1,048,560 vertices per object";
  // Layouts the 7-bit offsets and the GL attribute locations cannot describe, and data that does
  // not match its layout, would be drawn from the wrong bytes.
  if (s.stride == 0 || s.stride > cMesh3D::kMaxStride) return "vertex stride must be between 4 and 128 bytes";
  if (s.attribs.size() > cMesh3D::kMaxAttributes) return "a mesh can have at most 16 vertex attributes";
  for (const VertexAttrib& a : s.attribs)
    if (a.offset + a.Bytes() > s.stride) return "vertex attribute \"" + a.name + "\" lies outside the vertex";
  if (s.vertices.size() != static_cast<size_t>(s.vertexCount) * s.stride) return "vertex data does not match the vertex count";
  for (uint32_t i : s.indices)
    if (i >= s.vertexCount) return "index " + std::to_string(i) + " is beyond the vertex count";
  return "";
}

// Indexed meshes above one buffer: each triangle goes to the lowest buffer holding all three of
// its vertices, else to the newest buffer (which takes copies of the missing ones), else to a
// new buffer.
std::string SplitIndexed(const MeshSource& s, std::vector<MeshBuffer>* out) {
  std::vector<uint16_t> mask(s.vertexCount, 0);
  std::vector<std::vector<uint16_t>> local;  // per buffer: source vertex -> position inside
  std::vector<MeshBuffer> buffers;
  auto openBuffer = [&]() {
    buffers.emplace_back();
    local.emplace_back(s.vertexCount, 0);
  };
  auto addCopy = [&](size_t b, uint32_t v) {
    MeshBuffer& buf = buffers[b];
    local[b][v] = static_cast<uint16_t>(buf.vertexCount);
    mask[v] |= static_cast<uint16_t>(1u << b);
    buf.vertices.insert(buf.vertices.end(), s.vertices.begin() + static_cast<ptrdiff_t>(v) * s.stride,
                        s.vertices.begin() + static_cast<ptrdiff_t>(v + 1) * s.stride);
    ++buf.vertexCount;
  };
  openBuffer();
  for (size_t t = 0; t < s.indices.size(); t += 3) {
    const uint32_t v[3] = {s.indices[t], s.indices[t + 1], s.indices[t + 2]};
    const uint16_t shared = mask[v[0]] & mask[v[1]] & mask[v[2]];
    size_t b;
    if (shared) {
      b = 0;
      while (!(shared & (1u << b))) ++b;
    } else {
      b = buffers.size() - 1;
      uint32_t missing = 0;
      for (int k = 0; k < 3; ++k) {
        bool dup = false;
        for (int j = 0; j < k; ++j) dup |= v[j] == v[k];
        if (!dup && !(mask[v[k]] & (1u << b))) ++missing;
      }
      if (buffers[b].vertexCount + missing > cMesh3D::kBufferVertexLimit) {
        if (buffers.size() == cMesh3D::kMaxBuffers)
          return "Error trying to split vertex array into VBOs, limit of 16 buffers reached";
        openBuffer();
        b = buffers.size() - 1;
      }
      for (uint32_t vk : v)
        if (!(mask[vk] & (1u << b))) addCopy(b, vk);
    }
    for (uint32_t vk : v) buffers[b].indices.push_back(local[b][vk]);
  }
  *out = std::move(buffers);
  return "";
}

}  // namespace

std::string SplitMesh(const MeshSource& s, std::vector<MeshBuffer>* out) {
  std::string problem = CheckSource(s);
  if (!problem.empty()) return problem;
  out->clear();
  if (s.vertexCount <= cMesh3D::kBufferVertexLimit) {
    MeshBuffer b;
    b.vertexCount = s.vertexCount;
    b.vertices = s.vertices;
    b.indices.assign(s.indices.begin(), s.indices.end());
    out->push_back(std::move(b));
    return "";
  }
  if (!s.indices.empty()) return SplitIndexed(s, out);
  for (uint32_t first = 0; first < s.vertexCount; first += cMesh3D::kBufferVertexLimit) {
    MeshBuffer b;
    b.vertexCount = std::min(cMesh3D::kBufferVertexLimit, s.vertexCount - first);
    b.vertices.assign(s.vertices.begin() + static_cast<ptrdiff_t>(first) * s.stride,
                      s.vertices.begin() + static_cast<ptrdiff_t>(first + b.vertexCount) * s.stride);
    out->push_back(std::move(b));
  }
  return "";
}

cMesh3D::~cMesh3D() { ReleaseGPU(); }

std::string cMesh3D::Build(MeshSource s) {
  std::vector<MeshBuffer> split;
  std::string problem = SplitMesh(s, &split);
  if (!problem.empty()) return problem;
  ReleaseGPU();
  source = std::move(s);
  buffers = std::move(split);
  BuildCollisionTree();
  return "";
}

const VertexAttrib* cMesh3D::FindAttrib(const char* name) const {
  for (const VertexAttrib& a : source.attribs)
    if (a.name == name) return &a;
  return nullptr;
}

void cMesh3D::BuildCollisionTree() {
  std::vector<float> positions;
  std::vector<uint32_t> triangles;
  CollisionTriangles(&positions, &triangles);
  collisionTree = collision::CollisionTree();
  if (positions.empty()) return;
  // The tree's faces are solid on the side their corners run counter-clockwise in a right-handed
  // frame. The engine's world is left-handed (z into the screen): its meshes face outwards where
  // the corners run the other way (the box's front face a, b, c = top-left, bottom-left,
  // top-right has the normal (0, 0, -1)). Handing each triangle over as a, c, b keeps a mesh hit
  // from outside, with the normals its own vertices give.
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) std::swap(triangles[t + 1], triangles[t + 2]);
  collisionTree.Build({positions.data(), static_cast<uint32_t>(positions.size() / 3), 12, 0, triangles.data(),
                       static_cast<uint32_t>(triangles.size())});
}

void cMesh3D::CollisionTriangles(std::vector<float>* positions, std::vector<uint32_t>* triangles) const {
  positions->clear();
  triangles->clear();
  const VertexAttrib* p = FindAttrib("position");
  if (!p || p->type != 0 || p->components < 3) return;
  positions->resize(static_cast<size_t>(source.vertexCount) * 3);
  for (uint32_t v = 0; v < source.vertexCount; ++v)
    std::memcpy(&(*positions)[static_cast<size_t>(v) * 3], &source.vertices[static_cast<size_t>(v) * source.stride + p->offset],
                3 * sizeof(float));
  if (!source.indices.empty()) {
    *triangles = source.indices;
  } else {
    // Whole triangles only: a trailing partial one is not drawn either.
    triangles->resize(source.vertexCount - source.vertexCount % 3);
    for (uint32_t v = 0; v < triangles->size(); ++v) (*triangles)[v] = v;
  }
}

void cMesh3D::Upload() {
  if (!gl::Ready()) return;
  for (MeshBuffer& b : buffers) {
    if (b.vertexBufferGL) continue;
    gl::GenBuffers(1, &b.vertexBufferGL);
    Renderer::BindVertexBuffer(b.vertexBufferGL);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size()), b.vertices.data(), GL_STATIC_DRAW);
    if (!b.indices.empty()) {
      gl::GenBuffers(1, &b.indexBufferGL);
      gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indexBufferGL);
      gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.indices.size() * sizeof(uint16_t)),
                     b.indices.data(), GL_STATIC_DRAW);
      gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
  }
}

void cMesh3D::ReleaseGPU() {
  for (MeshBuffer& b : buffers) {
    if (gl::Ready()) {
      if (b.vertexBufferGL) {
        Renderer::BindVertexBuffer(0);
        gl::DeleteBuffers(1, &b.vertexBufferGL);
      }
      if (b.indexBufferGL) gl::DeleteBuffers(1, &b.indexBufferGL);
    }
    b.vertexBufferGL = b.indexBufferGL = 0;
  }
}

}  // namespace ZYR
