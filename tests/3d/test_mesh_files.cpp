// The ".obj" and ".ago" readers on small texts: what they build and every message they give.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/3d/mesh_files.h"

namespace ZYR {
namespace {

float FloatAt(const MeshSource& m, uint32_t vertex, uint32_t offset) {
  float f;
  std::memcpy(&f, &m.vertices[static_cast<size_t>(vertex) * m.stride + offset], 4);
  return f;
}

std::vector<std::string> Names(const MeshSource& m) {
  std::vector<std::string> n;
  for (const VertexAttrib& a : m.attribs) n.push_back(a.name);
  return n;
}

const char kQuad[] =
    "# a square\r\n"
    "v 0 0 0\r\n"
    "v 1 0 0\n"
    "v 1 2 0\n"
    "v 0 2 0\n"
    "vt 0 0\n"
    "vt 1 1 0.5 0.25\n"
    "vn 0 0 -1\n"
    "f 1/1/1 2/1/1 3/2/1 4/2/1\n"
    "f 1/1/1 3/2/1 4\n";

TEST(ObjReader, FansSharedCornersAndAttributes) {
  MeshSource m;
  ASSERT_EQ(ReadObjMesh(kQuad, 0, &m), "");
  EXPECT_EQ(Names(m), (std::vector<std::string>{"position", "normal", "uv", "uv1"}));
  EXPECT_EQ(m.stride, 40u);
  // Four corners make the fan (1, 2, 3), (1, 3, 4); the second face reuses the tokens "1/1/1"
  // and "3/2/1" but "4" is another token than "4/2/1", so it is a vertex of its own.
  EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 2, 4}));
  EXPECT_EQ(m.vertexCount, 5u);
  EXPECT_EQ(FloatAt(m, 2, 4), 2.0f);   // y of corner 3
  EXPECT_EQ(FloatAt(m, 2, 20), -1.0f);  // its normal z
  EXPECT_EQ(FloatAt(m, 2, 32), 0.5f);  // its second coordinate set
  EXPECT_EQ(FloatAt(m, 4, 20), 0.0f);  // "4" has no normal

  // A height above 0 scales the y extent (2) to it.
  ASSERT_EQ(ReadObjMesh(kQuad, 5, &m), "");
  EXPECT_EQ(FloatAt(m, 2, 0), 2.5f);
  EXPECT_EQ(FloatAt(m, 2, 4), 5.0f);
}

TEST(ObjReader, Messages) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "file contains no data"},
      {"vt 0 0\nf 1 2 3\n", "no vertex position data found"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\n", "no polygon data found"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "position index out of range"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 0\n", "position index out of range"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 -1\n", "position index out of range"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/2 2 3\n", "texture coordinate index out of range"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//1 2 3\n", "normal index out of range"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 /1 3\n", "unexpected blank token in face list"},
  };
  for (const auto& c : cases) {
    MeshSource m;
    EXPECT_EQ(ReadObjMesh(c.text, 0, &m), c.message) << c.text;
  }
}

const char kAgo[] =
    "# a triangle\n"
    "Object {\n"
    "  VertexCount { 3 }\n"
    "  Position { 1, 2, 3 }\n"
    "  RotationQuat { 1, 0, 0, 0 }\n"
    "  Notes { \"a } brace\" Inner { } }\n"
    "  IndexCount { 3 }\n"
    "  Indices { 0, 1, 2 }\n"
    "  VertexAttrib { Name { \"position\" } Type { \"FLOAT\" } Components { 3 }\n"
    "    Data { 0, 0, 0,  1 0, 0, 0,  0, 1, 0 } }\n"
    "  VertexAttrib { Name { \"wide\" } Type { \"float\" } Components { 5 } Data { 1, 2, 3 } }\n"
    "  VertexAttrib { Name { \"colour\" } Type { \"ubyte\" } Components { 3 } Normalize { \"Yes\" }\n"
    "    Data { 255, 1, 300, 0, 128, 0, 7, 8, 9 } }\n"
    "}\n";

TEST(AgoReader, ChunksWhitespaceAndAttributes) {
  AgoObject o;
  ASSERT_EQ(ReadAgoMesh(kAgo, &o), "");
  const MeshSource& m = o.mesh;
  // The five-component attribute is dropped; the others load.
  EXPECT_EQ(Names(m), (std::vector<std::string>{"position", "colour"}));
  // Float attributes take 4 bytes per component, an unsigned byte attribute 4 bytes in all.
  EXPECT_EQ(m.stride, 16u);
  EXPECT_EQ(m.attribs[1].offset, 12);
  EXPECT_TRUE(m.attribs[1].normalize);
  EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2}));
  // Spaces are dropped inside numbers: "1 0" reads as 10.
  EXPECT_EQ(FloatAt(m, 1, 0), 10.0f);
  EXPECT_EQ(m.vertices[12], 255);
  EXPECT_EQ(m.vertices[14], 255);  // 300 is clamped
  EXPECT_EQ(m.vertices[2 * 16 + 13], 8);
  EXPECT_TRUE(o.hasPosition);
  EXPECT_EQ(o.position.z, 3.0f);
  EXPECT_EQ(o.rotation.w, 1.0f);
}

TEST(AgoReader, Messages) {
  const std::string tri = "VertexCount{3}VertexAttrib{Name{\"position\"}Type{\"float\"}Components{3}Data{0,0,0,1,0,0,0,1,0}}";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "no object data chunk found"},
      {"Thing { Object { } }", "no object data chunk found"},
      {"Object { ThisChunkNameIsMuchLongerThanThirty { 1 } }",
       "file is incorrectly formatted, chunk name beginning \"ThisChunkNameIsMuchLongerThanT\" is too long (max 30)"},
      {"Object { Vertex} }", "file is incorrectly formatted, chunk name beginning \"Vertex\" contains an unexpected close bracket }"},
      {"Object { VertexCount", "unexpected end of file, perhaps a missing bracket?"},
      {"Object { VertexCount { 3 }", "unexpected end of file reached, possibly missing a closing bracket }"},
      {"Object { Position { 1, 2 } }", "file format error, not enough float values in float array \"Position\""},
      {"Object { Position { 1, 2, 3, 4 } }", "file format error, too many float values in float array \"Position\""},
      {"Object { " + tri + " IndexCount { 3 } Indices { 0, 1 } }",
       "file format error, not enough integer values in integer array \"Indices\""},
      {"Object { " + tri + " IndexCount { 3 } Indices { 0, 1, 2, 0 } }",
       "file format error, too many integer values in integer array \"Indices\""},
      // Indices must address a vertex; sizes that cannot fit the text are refused before any
      // allocation.
      {"Object { " + tri + " IndexCount { 3 } Indices { 0, 1, 3 } }", "index 3 is beyond the vertex count"},
      {"Object { VertexCount { 3 } IndexCount { 2000000000 } Indices { 0 } }",
       "file format error, not enough integer values in integer array \"Indices\""},
      {"Object { VertexCount { 99999999 } }", "ZYR has a limit of 1,048,560 vertices per object"},
      // A second VertexCount after the data leaves the data too short for the vertices.
      {"Object { " + tri + " VertexCount { 4 } }", "file format error, not enough float values in float array \"Data\""},
      {"Object { VertexCount { 3 } VertexAttrib { Data { 1 } } }",
       "file format error, vertex attribute data given before its type and component count"},
  };
  for (const auto& c : cases) {
    AgoObject o;
    EXPECT_EQ(ReadAgoMesh(c.text, &o), c.message) << c.text;
  }
}

}  // namespace
}  // namespace ZYR
