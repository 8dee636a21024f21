// Built-in meshes and the split of a mesh into 16-bit vertex buffers, checked by geometry
// computed here from the vertex bytes (facing, unit normals, triangles kept whole).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/3d/mesh.h"
#include "engine/3d/primitives.h"

namespace ZYR {
namespace {

struct V {
  float p[3], n[3], uv[2];
};

const V& At(const MeshSource& m, uint32_t i) { return *reinterpret_cast<const V*>(&m.vertices[static_cast<size_t>(i) * 32]); }

std::vector<uint32_t> Triangles(const MeshSource& m) {
  if (!m.indices.empty()) return m.indices;
  std::vector<uint32_t> t(m.vertexCount);
  for (uint32_t i = 0; i < m.vertexCount; ++i) t[i] = i;
  return t;
}

struct PrimitiveCase {
  const char* name;
  std::function<void(MeshSource*)> build;
  uint32_t vertices, indices;
  bool closed;  // every face looks away from the centre
};

// Every triangle is counter-clockwise seen from the side its normals point to (in this
// left-handed world that is (c - a) x (b - a) along the normal), normals are unit length, and on
// closed shapes they point away from the centre.
TEST(Primitives, CountsWindingAndNormals) {
  const PrimitiveCase cases[] = {
      {"box", [](MeshSource* m) { BuildBox(2, 4, 6, m); }, 24, 36, true},
      {"sphere clamped", [](MeshSource* m) { BuildSphere(2, 1, 2, m); }, 12, 18, true},
      {"sphere", [](MeshSource* m) { BuildSphere(3, 6, 8, m); }, 63, 8 * 5 * 6, true},
      {"cone", [](MeshSource* m) { BuildCone(2, 3, 8, m); }, 48, 0, true},
      {"cylinder", [](MeshSource* m) { BuildCylinder(2, 3, 8, m); }, 96, 0, true},
      {"plane", [](MeshSource* m) { BuildPlane(2, 3, m); }, 12, 0, false},
  };
  for (const PrimitiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    MeshSource m;
    c.build(&m);
    ASSERT_EQ(m.stride, 32u);
    ASSERT_EQ(m.attribs.size(), 3u);
    EXPECT_EQ(m.attribs[1].name, "normal");
    EXPECT_EQ(m.attribs[2].offset, 24);
    EXPECT_EQ(m.vertexCount, c.vertices);
    EXPECT_EQ(m.indices.size(), c.indices);
    const std::vector<uint32_t> t = Triangles(m);
    for (size_t i = 0; i < t.size(); i += 3) {
      const V &a = At(m, t[i]), &b = At(m, t[i + 1]), &cc = At(m, t[i + 2]);
      const float e1[3] = {cc.p[0] - a.p[0], cc.p[1] - a.p[1], cc.p[2] - a.p[2]};
      const float e2[3] = {b.p[0] - a.p[0], b.p[1] - a.p[1], b.p[2] - a.p[2]};
      const float face[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
      const float area = std::sqrt(face[0] * face[0] + face[1] * face[1] + face[2] * face[2]);
      if (area < 1e-6f) continue;  // the sphere's pole triangles can be slivers
      const float centroid[3] = {(a.p[0] + b.p[0] + cc.p[0]) / 3, (a.p[1] + b.p[1] + cc.p[1]) / 3, (a.p[2] + b.p[2] + cc.p[2]) / 3};
      for (const V* v : {&a, &b, &cc}) {
        EXPECT_NEAR(v->n[0] * v->n[0] + v->n[1] * v->n[1] + v->n[2] * v->n[2], 1.0f, 1e-4f);
        EXPECT_GT(face[0] * v->n[0] + face[1] * v->n[1] + face[2] * v->n[2], -1e-4f) << "triangle " << i / 3;
      }
      if (c.closed) {
        EXPECT_GT(face[0] * centroid[0] + face[1] * centroid[1] + face[2] * centroid[2], 0) << "triangle " << i / 3;
      }
    }
  }
}

TEST(Primitives, LayoutDetails) {
  MeshSource box;
  BuildBox(2, 4, 6, &box);
  // Face 0 is the front at z = -3; its corners are top-left, bottom-left, top-right.
  EXPECT_EQ(std::vector<float>(At(box, 0).p, At(box, 0).p + 3), (std::vector<float>{-1, 2, -3}));
  EXPECT_EQ(std::vector<float>(At(box, 1).uv, At(box, 1).uv + 2), (std::vector<float>{0, 1}));
  EXPECT_EQ(std::vector<uint32_t>(box.indices.begin() + 6, box.indices.begin() + 12), (std::vector<uint32_t>{4, 5, 6, 6, 5, 7}));

  // The pole rings' u sits half a column on; the rings between do not.
  MeshSource sphere;
  BuildSphere(2, 4, 4, &sphere);
  EXPECT_FLOAT_EQ(At(sphere, 1).uv[0], 1.5f / 4);
  EXPECT_FLOAT_EQ(At(sphere, 5 + 1).uv[0], 1.0f / 4);
  EXPECT_FLOAT_EQ(At(sphere, 4 * 5 + 1).uv[0], 1.5f / 4);
  EXPECT_FLOAT_EQ(At(sphere, 0).p[1], 1.0f);

  // A negative height turns every normal round: the top cap's centre sits at y = -1 and its
  // normal (0, -1, 0) becomes (0, 1, 0); the sides face inwards.
  MeshSource cylinder;
  BuildCylinder(-2, 2, 4, &cylinder);
  EXPECT_FLOAT_EQ(At(cylinder, 0).p[1], -1);
  EXPECT_FLOAT_EQ(At(cylinder, 0).n[1], 1);
  const V& side = At(cylinder, 12);  // first side quad's top vertex at angle 0: (0, -1, 1)
  EXPECT_FLOAT_EQ(side.p[2], 1);
  EXPECT_FLOAT_EQ(side.n[2], -1);
  // The cylinder's u runs to 1 on the last quad instead of wrapping.
  EXPECT_FLOAT_EQ(At(cylinder, 12 + 3 * 6 + 5).uv[0], 1.0f);
}

TEST(Primitives, HugeSizesAreRefusedBeforeAllocating) {
  MeshSource m;
  EXPECT_EQ(BuildSphere(1, 100000, 100000, &m), "ZYR has a limit of 1,048,560 vertices per object");
  EXPECT_EQ(BuildCone(1, 1, 0x7fffffff, &m), "ZYR has a limit of 1,048,560 vertices per object");
  EXPECT_EQ(BuildCylinder(1, 1, 87381, &m), "ZYR has a limit of 1,048,560 vertices per object");
  EXPECT_EQ(m.vertexCount, 0u);
  EXPECT_EQ(BuildCylinder(1, 1, 87380, &m), "");
}

// A mesh of `count` vertices of 12 bytes (x = the vertex number) with the given indices.
MeshSource Numbered(uint32_t count, std::vector<uint32_t> indices) {
  MeshSource m;
  m.attribs = {{"position", 0, 3, 0, false}};
  m.stride = 12;
  m.vertexCount = count;
  m.vertices.assign(static_cast<size_t>(count) * 12, 0);
  for (uint32_t v = 0; v < count; ++v) {
    const float x = static_cast<float>(v);
    std::memcpy(&m.vertices[static_cast<size_t>(v) * 12], &x, 4);
  }
  m.indices = std::move(indices);
  return m;
}

float VertexNumber(const MeshBuffer& b, uint32_t i) {
  float x;
  std::memcpy(&x, &b.vertices[static_cast<size_t>(i) * 12], 4);
  return x;
}

// Every source triangle appears in exactly one buffer, by its vertices' numbers, in order.
void ExpectTrianglesKept(const MeshSource& m, const std::vector<MeshBuffer>& buffers) {
  std::multiset<std::tuple<float, float, float>> want, got;
  for (size_t i = 0; i < m.indices.size(); i += 3)
    want.insert({static_cast<float>(m.indices[i]), static_cast<float>(m.indices[i + 1]), static_cast<float>(m.indices[i + 2])});
  for (const MeshBuffer& b : buffers) {
    EXPECT_LE(b.vertexCount, 65535u);
    for (size_t i = 0; i < b.indices.size(); i += 3) {
      ASSERT_LT(b.indices[i + 2], b.vertexCount);
      got.insert({VertexNumber(b, b.indices[i]), VertexNumber(b, b.indices[i + 1]), VertexNumber(b, b.indices[i + 2])});
    }
  }
  EXPECT_TRUE(want == got);
}

TEST(MeshSplit, BufferLimitAndSharedVertices) {
  struct Case {
    uint32_t vertices;
    size_t buffers;
  };
  for (const Case& c : {Case{65535, 1}, Case{65536, 2}, Case{200000, 4}}) {
    SCOPED_TRACE(c.vertices);
    // A strip: every triangle shares two vertices with the one before, so the split copies the
    // vertices at each buffer's edge.
    std::vector<uint32_t> idx;
    for (uint32_t v = 0; v + 2 < c.vertices; ++v) idx.insert(idx.end(), {v, v + 1, v + 2});
    const MeshSource m = Numbered(c.vertices, idx);
    std::vector<MeshBuffer> buffers;
    ASSERT_EQ(SplitMesh(m, &buffers), "");
    EXPECT_EQ(buffers.size(), c.buffers);
    ExpectTrianglesKept(m, buffers);
  }
  // A triangle whose vertices already share a buffer goes to the lowest one: the last triangle
  // reuses vertices 0..2 of the first buffer.
  std::vector<uint32_t> idx;
  for (uint32_t v = 0; v + 2 < 70000; v += 3) idx.insert(idx.end(), {v, v + 1, v + 2});
  idx.insert(idx.end(), {2, 1, 0});
  const MeshSource m = Numbered(70002, idx);
  std::vector<MeshBuffer> buffers;
  ASSERT_EQ(SplitMesh(m, &buffers), "");
  ASSERT_EQ(buffers.size(), 2u);
  EXPECT_EQ(std::vector<uint16_t>(buffers[0].indices.end() - 3, buffers[0].indices.end()), (std::vector<uint16_t>{2, 1, 0}));
  ExpectTrianglesKept(m, buffers);
}

TEST(MeshSplit, UnindexedRunsAndTheSeventeenthBuffer) {
  std::vector<MeshBuffer> buffers;
  ASSERT_EQ(SplitMesh(Numbered(65538, {}), &buffers), "");
  ASSERT_EQ(buffers.size(), 2u);
  EXPECT_EQ(buffers[0].vertexCount, 65535u);
  EXPECT_EQ(buffers[1].vertexCount, 3u);
  EXPECT_EQ(VertexNumber(buffers[1], 0), 65535.0f);

  // Sixteen full buffers of separate triangles, then one triangle joining three of them.
  const uint32_t count = 16 * 65535;
  std::vector<uint32_t> idx;
  for (uint32_t v = 0; v < count; v += 3) idx.insert(idx.end(), {v, v + 1, v + 2});
  idx.insert(idx.end(), {0, 65535, 131070});
  EXPECT_EQ(SplitMesh(Numbered(count, idx), &buffers), "Error trying to split vertex array into VBOs, limit of 16 buffers reached");
}

TEST(MeshSplit, RefusedMeshes) {
  MeshSource wideStride = Numbered(3, {});
  wideStride.stride = 132;
  wideStride.vertices.resize(3 * 132);
  MeshSource oddStride = Numbered(3, {});
  oddStride.stride = 10;
  const struct {
    MeshSource mesh;
    const char* message;
  } cases[] = {
      {oddStride, "vertex stride must be a multiple of 4"},
      {Numbered(3, {0, 1}), "number of indices must be a multiple of 3"},
      {Numbered(2, {}), "vertex array must contain at least 3 vertices"},
      {Numbered(cMesh3D::kVertexLimit + 1, {}), "ZYR has a limit of 1,048,560 vertices per object"},
      {Numbered(3, {0, 1, 3}), "index 3 is beyond the vertex count"},
      {wideStride, "vertex stride must be between 4 and 128 bytes"},
  };
  for (const auto& c : cases) {
    std::vector<MeshBuffer> buffers;
    EXPECT_EQ(SplitMesh(c.mesh, &buffers), c.message);
  }
  // A refused mesh leaves the old one in place.
  cMesh3D mesh;
  ASSERT_EQ(mesh.Build(Numbered(3, {0, 1, 2})), "");
  EXPECT_NE(mesh.Build(Numbered(3, {0, 1, 5})), "");
  EXPECT_EQ(mesh.Source().indices, (std::vector<uint32_t>{0, 1, 2}));
}

TEST(MeshSplit, CollisionTrianglesComeFromTheSource) {
  cMesh3D mesh;
  ASSERT_EQ(mesh.Build(Numbered(7, {})), "");
  std::vector<float> positions;
  std::vector<uint32_t> triangles;
  mesh.CollisionTriangles(&positions, &triangles);
  EXPECT_EQ(positions.size(), 21u);
  EXPECT_EQ(positions[3 * 4], 4.0f);
  EXPECT_EQ(triangles, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));  // the partial last one is left out
}

}  // namespace
}  // namespace ZYR
