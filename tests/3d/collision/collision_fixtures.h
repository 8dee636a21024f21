// Small meshes for the collision tests, built from quads whose front side is given by a wanted
// normal (the winding is chosen here, from the corners, not by the library).
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/3d/collision/collision_query.h"

namespace colltest {

using ZYR::collision::CollisionResults;
using ZYR::collision::CollisionTarget;
using ZYR::collision::CollisionTransform;
using ZYR::collision::CollisionTree;
using ZYR::collision::HitValue;
using ZYR::collision::MeshPositions;
using P3 = std::array<double, 3>;

struct Mesh {
  std::vector<float> positions;  // x, y, z per vertex
  std::vector<uint32_t> indices;

  uint32_t AddVertex(const P3& p) {
    for (double v : p) positions.push_back(static_cast<float>(v));
    return static_cast<uint32_t>(positions.size() / 3 - 1);
  }
  // A triangle whose front faces `front`.
  void AddTriangle(const P3& a, P3 b, P3 c, const P3& front) {
    const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
    const double vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    if (nx * front[0] + ny * front[1] + nz * front[2] < 0) std::swap(b, c);
    indices.push_back(AddVertex(a));
    indices.push_back(AddVertex(b));
    indices.push_back(AddVertex(c));
  }
  // A planar quad a-b-c-d (in order around it) facing `front`.
  void AddQuad(const P3& a, const P3& b, const P3& c, const P3& d, const P3& front) {
    AddTriangle(a, b, c, front);
    AddTriangle(a, c, d, front);
  }
  MeshPositions View() const {
    return {positions.data(), static_cast<uint32_t>(positions.size() / 3), 12, 0, indices.data(),
            static_cast<uint32_t>(indices.size())};
  }
};

// A box centred on the origin with half-extents hx, hy, hz, every face facing outwards.
inline Mesh BoxMesh(double hx, double hy, double hz) {
  Mesh m;
  for (int axis = 0; axis < 3; ++axis)
    for (double side : {-1.0, 1.0}) {
      const double h[3] = {hx, hy, hz};
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      auto corner = [&](double su, double sv) {
        P3 p{};
        p[axis] = side * h[axis];
        p[u] = su * h[u];
        p[v] = sv * h[v];
        return p;
      };
      P3 front{};
      front[axis] = side;
      m.AddQuad(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), front);
    }
  return m;
}

// A square in the plane `axis` = `at`, spanning [-half, half] on the other two axes, facing
// `front` (+1 or -1 along the axis).
inline void AddWall(Mesh& m, int axis, double at, double half, double front) {
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  auto corner = [&](double su, double sv) {
    P3 p{};
    p[axis] = at;
    p[u] = su * half;
    p[v] = sv * half;
    return p;
  };
  P3 normal{};
  normal[axis] = front;
  m.AddQuad(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), normal);
}

// `count` small random triangles (edges up to 4 units) in the cube [-50, 50]^3.
inline Mesh RandomSoup(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> coordinate(-50, 50), size(-2, 2);
  Mesh m;
  for (int t = 0; t < count; ++t) {
    const P3 base{coordinate(random), coordinate(random), coordinate(random)};
    for (int k = 0; k < 3; ++k)
      m.indices.push_back(m.AddVertex({base[0] + size(random), base[1] + size(random), base[2] + size(random)}));
  }
  return m;
}

inline std::unique_ptr<CollisionTree> TreeOf(const Mesh& mesh) {
  auto tree = std::make_unique<CollisionTree>();
  EXPECT_TRUE(tree->Build(mesh.View()));
  return tree;
}

inline CollisionTarget Target(const CollisionTree& tree, uint32_t id, CollisionTransform t = {}) {
  CollisionTarget target;
  target.tree = &tree;
  target.transform = t;
  target.objectId = id;
  return target;
}

inline P3 Point(const CollisionResults& r, int i) {
  return {r.Value(i, HitValue::kX), r.Value(i, HitValue::kY), r.Value(i, HitValue::kZ)};
}
inline P3 Normal(const CollisionResults& r, int i) {
  return {r.Value(i, HitValue::kNormalX), r.Value(i, HitValue::kNormalY), r.Value(i, HitValue::kNormalZ)};
}
inline P3 Slide(const CollisionResults& r, int i) {
  return {r.Value(i, HitValue::kSlideX), r.Value(i, HitValue::kSlideY), r.Value(i, HitValue::kSlideZ)};
}
inline P3 Bounce(const CollisionResults& r, int i) {
  return {r.Value(i, HitValue::kBounceX), r.Value(i, HitValue::kBounceY), r.Value(i, HitValue::kBounceZ)};
}

inline void ExpectNear(const P3& got, const P3& want, double tolerance, const char* what) {
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(got[k], want[k], tolerance) << what << " component " << k;
}

}  // namespace colltest
