// The box tree: the split rule on hand-made face sets, the tree's invariants on a random mesh,
// reading interleaved positions, and refused meshes.
#include <algorithm>
#include <set>

#include "tests/3d/collision/collision_fixtures.h"

using namespace colltest;
using ZYR::collision::Face;
using ZYR::collision::TreeNode;

namespace {

// The mesh triangle numbers held under `node`.
std::set<uint32_t> FacesUnder(const CollisionTree& tree, uint32_t node) {
  const TreeNode& n = tree.Nodes()[node];
  if (n.count > 0) {
    std::set<uint32_t> out;
    for (uint32_t i = n.first; i < n.first + n.count; ++i) out.insert(tree.Faces()[i].index);
    return out;
  }
  std::set<uint32_t> out = FacesUnder(tree, n.first);
  for (uint32_t f : FacesUnder(tree, n.first + 1)) out.insert(f);
  return out;
}

Mesh Triangles(const std::vector<std::array<P3, 3>>& triangles) {
  Mesh m;
  for (const auto& t : triangles)
    for (const P3& p : t) m.indices.push_back(m.AddVertex(p));
  return m;
}

struct SplitCase {
  const char* rule;
  std::vector<std::array<P3, 3>> triangles;
  std::set<uint32_t> lower, upper;  // the faces under the root's two children
};

TEST(CollisionTreeBuild, SplitRuleChoosesTheFirstBalancedSplit) {
  const SplitCase cases[] = {
      // Centroids x = 0.33, 1.33, 8.67, 9.67 against the box middle x = 5.
      {"middle of the largest axis",
       {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {{{1, 0, 0}, {2, 0, 0}, {1, 1, 0}}},
        {{{8, 0, 0}, {9, 0, 0}, {9, 1, 0}}}, {{{9, 0, 0}, {10, 0, 0}, {10, 1, 0}}}},
       {0, 1}, {2, 3}},
      // Every centroid lies below x = 5 (the long face's is 3.33); y = 2 splits them evenly.
      {"second axis",
       {{{{0, 0, 0}, {10, 0, 0}, {0, 0.5, 0}}}, {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}},
        {{{0, 4, 0}, {1, 4, 0}, {0, 4, 1}}}, {{{0, 3.5, 0}, {1, 3.5, 0}, {0, 4, 0}}}},
       {0, 1}, {2, 3}},
      // One face spans the box on every axis, with its centroid (3.33, 2.67, 2) below every
      // middle; the mean centroid on x (1.08) separates it from the three small ones.
      {"mean centroid",
       {{{{10, 0, 0}, {0, 8, 0}, {0, 0, 6}}}, {{{0, 0, 0}, {0.5, 0, 0}, {0, 0.5, 0}}},
        {{{0.5, 0, 0}, {1, 0, 0}, {0.5, 0.5, 0}}}, {{{0, 0, 0.5}, {0.5, 0, 0.5}, {0, 0.5, 0.5}}}},
       {1, 2, 3}, {0}},
      // Five copies of one face: no split separates them, so they are dealt alternately.
      {"dealt alternately",
       {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}},
       {0, 2, 4}, {1, 3}},
  };
  for (const SplitCase& c : cases) {
    const Mesh mesh = Triangles(c.triangles);
    CollisionTree tree;
    ASSERT_TRUE(tree.Build(mesh.View())) << c.rule;
    const TreeNode& root = tree.Nodes()[0];
    ASSERT_EQ(root.count, 0u) << c.rule;
    EXPECT_EQ(FacesUnder(tree, root.first), c.lower) << c.rule;
    EXPECT_EQ(FacesUnder(tree, root.first + 1), c.upper) << c.rule;
  }
}

// Every node's box holds its faces, leaves hold 1 or 2 faces, every face is in exactly one
// leaf, and the planes and bounding radius match values computed here.
TEST(CollisionTreeBuild, RandomMeshKeepsTheTreeInvariants) {
  const Mesh mesh = RandomSoup(3000, 7);
  double farthest = 0;
  for (size_t i = 0; i < mesh.positions.size(); i += 3) {
    const double x = mesh.positions[i], y = mesh.positions[i + 1], z = mesh.positions[i + 2];
    farthest = std::max(farthest, std::sqrt(x * x + y * y + z * z));
  }
  CollisionTree tree;
  ASSERT_TRUE(tree.Build(mesh.View()));
  EXPECT_NEAR(tree.BoundingRadius(), farthest, 1e-3);

  std::vector<int> seen(3000, 0);
  for (const TreeNode& node : tree.Nodes()) {
    if (node.count == 0) continue;
    EXPECT_LE(node.count, 2u);
    for (uint32_t i = node.first; i < node.first + node.count; ++i) ++seen[tree.Faces()[i].index];
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 3000);
  EXPECT_LT(tree.Nodes().size(), 2u * 3000);

  // Boxes: each child's box lies inside its parent's, and each leaf's box holds its corners.
  for (const TreeNode& node : tree.Nodes()) {
    if (node.count == 0) {
      for (uint32_t child : {node.first, node.first + 1})
        for (int a = 0; a < 3; ++a) {
          EXPECT_GE(tree.Nodes()[child].lo[a], node.lo[a]);
          EXPECT_LE(tree.Nodes()[child].hi[a], node.hi[a]);
        }
      continue;
    }
    for (uint32_t i = node.first; i < node.first + node.count; ++i) {
      const Face& f = tree.Faces()[i];
      for (int k = 0; k < 9; ++k) {
        EXPECT_GE(f.corner[k], node.lo[k % 3]);
        EXPECT_LE(f.corner[k], node.hi[k % 3]);
      }
      // The plane passes through every corner with a unit normal.
      EXPECT_NEAR(f.nx * f.nx + f.ny * f.ny + f.nz * f.nz, 1.0, 1e-5);
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(f.nx * f.corner[3 * k] + f.ny * f.corner[3 * k + 1] + f.nz * f.corner[3 * k + 2] + f.d, 0,
                    1e-4);
    }
  }
}

// Positions read from an interleaved vertex (position after a 2-float field, 8 floats a vertex),
// without indices: triangles are consecutive vertex triples, a trailing partial one ignored.
TEST(CollisionTreeBuild, ReadsInterleavedUnindexedPositions) {
  const float data[] = {
      9, 9, 0, 0, 1, 5, 5, 5,  // vertex 0: position (0, 0, 1)
      9, 9, 2, 0, 1, 5, 5, 5,  // (2, 0, 1)
      9, 9, 0, 2, 1, 5, 5, 5,  // (0, 2, 1)
      9, 9, 7, 7, 7, 5, 5, 5,  // left over
  };
  CollisionTree tree;
  ASSERT_TRUE(tree.Build({data, 4, 32, 8, nullptr, 0}));
  ASSERT_EQ(tree.Faces().size(), 1u);
  const Face& f = tree.Faces()[0];
  EXPECT_EQ(std::vector<float>(f.corner, f.corner + 9), (std::vector<float>{0, 0, 1, 2, 0, 1, 0, 2, 1}));
  EXPECT_FLOAT_EQ(f.nz, 1);
  EXPECT_FLOAT_EQ(f.d, -1);
  EXPECT_NEAR(tree.BoundingRadius(), std::sqrt(147.0), 1e-4);  // the left-over vertex counts too
}

TEST(CollisionTreeBuild, RefusesIndicesAndLayoutsOutsideTheVertices) {
  const float data[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const uint32_t outside[3] = {0, 1, 3};
  const uint32_t inside[3] = {0, 1, 2};
  struct Case {
    const char* what;
    MeshPositions mesh;
    bool built;
  };
  const Case cases[] = {
      {"index equal to the vertex count", {data, 3, 12, 0, outside, 3}, false},
      {"position past the stride", {data, 3, 12, 4, inside, 3}, false},
      {"stride not a multiple of 4", {data, 3, 14, 0, inside, 3}, false},
      {"index count without indices", {data, 3, 12, 0, nullptr, 3}, false},
      {"good mesh", {data, 3, 12, 0, inside, 3}, true},
  };
  for (const Case& c : cases) {
    CollisionTree tree;
    EXPECT_EQ(tree.Build(c.mesh), c.built) << c.what;
    EXPECT_EQ(tree.Empty(), !c.built) << c.what;
  }
  // A refused rebuild leaves nothing of the previous mesh behind.
  CollisionTree tree;
  ASSERT_TRUE(tree.Build({data, 3, 12, 0, inside, 3}));
  EXPECT_FALSE(tree.Build({data, 3, 12, 0, outside, 3}));
  EXPECT_TRUE(tree.Empty());
  EXPECT_TRUE(tree.Nodes().empty());
}

}  // namespace
