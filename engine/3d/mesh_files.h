// Readers of the two mesh file formats. Each takes the whole file text and fills a MeshSource;
// on failure it returns the message without the "Failed to load object \"<file>\", " lead that
// the loader puts in front (for example "no polygon data found"), and "" on success.
//
// ".obj": "v", "vn", "vt" (a fourth value gives a second coordinate set, "uv1") and "f" lines;
// a face of n corners is a fan of n - 2 triangles from its first corner; identical corner
// tokens share one vertex. Indices are 1-based; 0, negative and too large indices are out of
// range (negative indices counted from the end are not supported). Corners are separated by
// runs of spaces or tabs; a corner without a position index ("/2") is a blank token.
//
// ".ago": a tree of chunks "Name { ... }" with every whitespace character dropped (also inside
// numbers and names) and "#" comments; see ReadAgoMesh. Sizes from the file are checked against
// the vertex limit and against the text length before anything is allocated, and every index
// must address a vertex.
#pragma once
#include <string>

#include "engine/3d/mesh.h"
#include "engine/3d/vec3.h"

namespace ZYR {

// `height` > 0 scales the mesh so that its extent along y becomes `height`.
std::string ReadObjMesh(const std::string& text, float height, MeshSource* out);

struct AgoObject {
  MeshSource mesh;
  bool hasPosition = false, hasRotation = false;
  Vec3 position;
  Quat rotation;
};
// The "Object" chunk: VertexCount, Position, RotationQuat, IndexCount, Indices and VertexAttrib
// chunks (Name, Type "float"/"ubyte", Components 1-4, Normalize "yes", Data). An attribute with
// another type or component count is dropped; one without Data is dropped too. Unsigned byte
// values outside 0..255 are clamped. Data given before its attribute's Type and Components is an
// error, since its values cannot be read.
std::string ReadAgoMesh(const std::string& text, AgoObject* out);

}  // namespace ZYR
