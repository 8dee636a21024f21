// Fuzz target: arbitrary bytes as a mesh file. The first byte picks the reader (even: ".obj",
// odd: ".ago"); a mesh that reads without error goes through the checks and the buffer split, and
// its collision triangles are taken, as loading an object does (without the GPU).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/3d/mesh.h"
#include "engine/3d/mesh_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  ZYR::AgoObject object;
  const std::string problem = (data[0] & 1) ? ZYR::ReadAgoMesh(text, &object) : ZYR::ReadObjMesh(text, 2.0f, &object.mesh);
  if (!problem.empty()) return 0;
  ZYR::cMesh3D mesh;
  if (!mesh.Build(std::move(object.mesh)).empty()) return 0;
  std::vector<float> positions;
  std::vector<uint32_t> triangles;
  mesh.CollisionTriangles(&positions, &triangles);
  for (uint32_t index : triangles)
    if (static_cast<size_t>(index) * 3 + 2 >= positions.size()) __builtin_trap();
  return 0;
}
