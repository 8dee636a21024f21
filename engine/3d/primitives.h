// The five built-in meshes, centred on the origin. Every vertex is "position" (3 floats),
// "normal" (3 floats) and "uv" (2 floats), 32 bytes. Faces are counter-clockwise seen from
// outside. Sizes are checked in 64-bit arithmetic before anything is allocated: a mesh that
// would pass the vertex limit returns the limit's message and leaves `out` untouched.
#pragma once
#include <string>

#include "engine/3d/mesh.h"

namespace ZYR {

// 24 vertices, 36 indices: front (-z), right, top, back, left, bottom.
void BuildBox(float width, float height, float depth, MeshSource* out);
// rows below 2 become 2, columns below 3 become 3.
std::string BuildSphere(float diameter, int rows, int columns, MeshSource* out);
// segments below 3 become 3. A negative height turns every normal round.
std::string BuildCone(float height, float diameter, int segments, MeshSource* out);
std::string BuildCylinder(float height, float diameter, int segments, MeshSource* out);
// 12 vertices: one side facing -z, one facing +z.
void BuildPlane(float width, float height, MeshSource* out);

}  // namespace ZYR
