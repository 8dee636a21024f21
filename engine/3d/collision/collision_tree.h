// CollisionTree: a binary tree of axis-aligned boxes over one mesh's triangles, in the mesh's own
// (object) space, and the ray and swept-sphere tests against it. One tree per mesh; instances
// share their source's tree and bring their own transform (collision_query.h).
//
// Invariants:
// - Every node's box encloses every corner of every face below it.
// - A leaf holds at most `leafSize` faces (never below 2); an inner node has two non-empty
//   children, so the tree has fewer than 2 * faces nodes.
// - A face's plane normal is unit length (zero for a triangle without area, which is never hit)
//   and n . p + d = 0 for every point p of the face; its front side is where the corners run
//   counter-clockwise (the normal is (b - a) x (c - a)).
// - `boundingRadius` is the largest distance of any mesh vertex from the local origin.
// - A tree whose Build failed, or that was never built, has no faces and is never hit.
//
// The casts here work in the object's frame: its position subtracted and its rotation undone,
// but not its scale. The scale is applied to the faces and boxes while testing, so a sphere stays
// a sphere and every distance is in world units even when the scale differs per axis.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/3d/collision/collision_math.h"

namespace ZYR::collision {

// Where a mesh's positions are: `vertexCount` vertices of `strideBytes` bytes each, with three
// floats x, y, z at `offsetBytes` in every vertex. With `indices`, every three indices are one
// triangle; without, every three consecutive vertices are.
struct MeshPositions {
  const float* data = nullptr;
  uint32_t vertexCount = 0;
  uint32_t strideBytes = 12;
  uint32_t offsetBytes = 0;
  const uint32_t* indices = nullptr;
  uint32_t indexCount = 0;
};

// One triangle of the mesh with its plane.
struct Face {
  float corner[9];        // a, b, c as x, y, z each
  float nx, ny, nz, d;    // the plane: n . p + d = 0
  uint32_t index;         // the triangle's number in the mesh
};

struct TreeNode {
  float lo[3], hi[3];
  // Leaves: faces [first, first + count) of the tree's face array. Inner nodes: count is 0 and
  // the children are nodes `first` and `first + 1`.
  uint32_t first = 0;
  uint32_t count = 0;
};

// One cast in the object's frame (see the top of this file).
struct LocalCast {
  Vec3 start;
  Vec3 delta;           // end - start
  Vec3 dir;             // delta / length
  Vec3 invDir;          // 1 / dir per axis (infinite where dir is 0)
  double length = 0;
  double radius = 0;    // 0 for a ray
  Vec3 scale{1, 1, 1};  // the object's scale
  bool scaled = false;  // scale is not (1, 1, 1)
};

// The nearest hit found so far. `distance` starts at the best distance of earlier objects (or
// infinity) and only ever shrinks.
struct LocalHit {
  double distance = 0;
  Vec3 point;    // ray: where it meets the face; sphere: the centre at contact
  Vec3 normal;   // unit, in the object's frame
  uint32_t face = 0;
};

// The collision interface an object holds; CollisionTree is the one kind there is.
class CollisionObject {
 public:
  virtual ~CollisionObject() = default;
  // Replaces the contents with the triangles of `mesh`. False (and an empty tree) when an index
  // is not below the vertex count or the layout reaches outside a vertex.
  virtual bool Build(const MeshPositions& mesh) = 0;
  // True when the cast hits a face nearer than `best.distance`; `best` then holds that hit.
  virtual bool RayCast(const LocalCast& cast, LocalHit& best) const = 0;
  virtual bool SphereCast(const LocalCast& cast, LocalHit& best) const = 0;
};

class CollisionTree final : public CollisionObject {
 public:
  explicit CollisionTree(int leafSize = 2) : leafSize_(leafSize < 2 ? 2 : leafSize) {}

  bool Build(const MeshPositions& mesh) override;
  bool RayCast(const LocalCast& cast, LocalHit& best) const override;
  bool SphereCast(const LocalCast& cast, LocalHit& best) const override;

  bool Empty() const { return faces_.empty(); }
  float BoundingRadius() const { return boundingRadius_; }
  int LeafSize() const { return leafSize_; }
  const std::vector<Face>& Faces() const { return faces_; }
  const std::vector<TreeNode>& Nodes() const { return nodes_; }  // the root is node 0

 private:
  void Clear();
  void BuildNode(uint32_t node, uint32_t first, uint32_t count);
  template <bool kSphere>
  bool Walk(const LocalCast& cast, LocalHit& best) const;

  int leafSize_;
  float boundingRadius_ = 0;
  std::vector<Face> faces_;
  std::vector<TreeNode> nodes_;
  std::vector<float> centroids_;  // scratch while building: 3 per face
};

}  // namespace ZYR::collision
