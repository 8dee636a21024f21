// Loading a mesh file into an object: the extension picks the reader, the file is read whole
// through the path rules, and the result is set as the object's mesh (an ".ago" file also sets
// the object's position and rotation). Problems are reported here (an unsupported extension as
// a warning, everything else as an error) and leave the object registered, without a new mesh.
#pragma once

namespace ZYR {

class cObject3D;

// Largest mesh file read: well above the text of the largest mesh an object can hold.
inline constexpr unsigned long long kMaxMeshFileBytes = 512ull * 1024 * 1024;

// True when the mesh was set.
bool LoadObjectMesh(cObject3D* object, const char* file, float height);

}  // namespace ZYR
