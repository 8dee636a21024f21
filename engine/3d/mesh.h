// Meshes of 3D objects: interleaved vertex attributes split into vertex buffers of at most 65535
// vertices with 16-bit index lists, and the GPU buffers made from them.
//
// Invariants:
// - Every vertex is `stride` bytes (a multiple of 4, at most kMaxStride); each attribute sits at
//   its offset inside it (float: 4 bytes per component; unsigned byte: 4 bytes in all).
// - A mesh holds 1 to 16 buffers of at most 65535 vertices; a buffer's indices (a multiple of 3,
//   or none) address only its own vertices.
// - The mesh as built or loaded (vertex bytes and 32-bit indices) is kept beside the buffers, for
//   clones and for the collision tree, which reads its triangles through CollisionTriangles().
// - A mesh is shared by its object and that object's instances (shared_ptr): deleting the object
//   leaves the instances drawing a mesh that still exists.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/3d/collision/collision_tree.h"

namespace ZYR {

struct VertexAttrib {
  std::string name;
  uint8_t type = 0;  // 0 float, 1 unsigned byte
  uint8_t components = 3;
  uint8_t offset = 0;  // bytes into the vertex
  bool normalize = false;
  uint32_t Bytes() const { return type == 0 ? 4u * components : 4u; }
};

// A mesh as built or loaded, before the split.
struct MeshSource {
  std::vector<VertexAttrib> attribs;
  uint32_t stride = 0;
  uint32_t vertexCount = 0;
  std::vector<uint8_t> vertices;  // vertexCount * stride bytes
  std::vector<uint32_t> indices;  // empty: unindexed triangles
};

struct MeshBuffer {
  uint32_t vertexCount = 0;
  std::vector<uint8_t> vertices;
  std::vector<uint16_t> indices;
  unsigned vertexBufferGL = 0, indexBufferGL = 0;
};

class cMesh3D {
 public:
  static constexpr uint32_t kBufferVertexLimit = 65535;
  static constexpr uint32_t kMaxBuffers = 16;
  static constexpr uint32_t kVertexLimit = kBufferVertexLimit * kMaxBuffers;  // 1,048,560
  // The attribute offset is 7 bits and GL offers at least 16 attribute locations.
  static constexpr uint32_t kMaxStride = 128;
  static constexpr uint32_t kMaxAttributes = 16;

  cMesh3D() = default;
  ~cMesh3D();
  cMesh3D(const cMesh3D&) = delete;
  cMesh3D& operator=(const cMesh3D&) = delete;

  // Checks `source` and splits it into buffers. On failure returns the message (and this mesh
  // is left as it was); on success "" and the mesh holds `source`.
  std::string Build(MeshSource source);

  const MeshSource& Source() const { return source; }
  const std::vector<MeshBuffer>& Buffers() const { return buffers; }
  const VertexAttrib* FindAttrib(const char* name) const;
  bool Empty() const { return buffers.empty(); }

  // Object-space triangles for a collision tree: xyz per vertex and three 32-bit indices per
  // triangle (an unindexed mesh gives 0, 1, 2, ...). Empty without a usable position attribute.
  // The tree belongs beside the buffers in this class, built from these in Build, so an object
  // and its instances (which share the mesh) share one tree and each casts with its own
  // transform.
  void CollisionTriangles(std::vector<float>* positions, std::vector<uint32_t>* triangles) const;
  // The tree built from those triangles in Build; empty (never hit) without them.
  const collision::CollisionTree& CollisionTree() const { return collisionTree; }

  // GPU buffers, made on first use and released at clean-up or when the context goes.
  void Upload();
  void ReleaseGPU();

 private:
  void BuildCollisionTree();
  collision::CollisionTree collisionTree;
  MeshSource source;
  std::vector<MeshBuffer> buffers;
};

// The same checks and split as cMesh3D::Build, without GPU: "" or the message.
std::string SplitMesh(const MeshSource& source, std::vector<MeshBuffer>* buffers);

}  // namespace ZYR
