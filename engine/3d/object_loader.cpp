/*
 * Loads a mesh file into an object: the lower-cased text after the last dot picks the OBJ or AGO
 * reader, the file is found through the path rules and read whole up to kMaxMeshFileBytes, and the
 * parsed mesh is passed to the object's SetMesh. Reader, SetMesh and allocation failures become
 * one error with a shared prefix, and the object keeps its old state. Only when the mesh was set
 * does an AGO file's optional position and rotation reach the object.
 */
#include "engine/3d/object_loader.h"

#include <cctype>
#include <new>
#include <string>

#include "engine/3d/mesh_files.h"
#include "engine/3d/object3d.h"
#include "engine/core/report.h"
#include "engine/files/file_paths.h"
#include "platform/base/file_read.h"

namespace ZYR {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Lead(const char* file) { return std::string("Failed to load object \"") + file + "\", "; }

}  // namespace

bool LoadObjectMesh(cObject3D* object, const char* file, float height) {
  // A null name is treated as "", which has no dot and so is reported as an unsupported extension.
  if (!file) file = "";
  const std::string name = file;
  const size_t dot = name.rfind('.');
  // "Model.OBJ" gives "obj". A name without a dot gives "", which the next check refuses.
  const std::string ext = dot == std::string::npos ? "" : Lower(name.substr(dot + 1));
  if (ext != "obj" && ext != "ago") {
    Warning(Lead(file) + "unsupported file extension. Supported files are .obj, .ago");
    return false;
  }
  std::string full, text;
  if (!Files::FindFileToRead(file, &full) ||
      Platform::ReadWholeFile(full, kMaxMeshFileBytes, &text) != Platform::ReadStatus::Ok) {
    Error(Lead(file) + "file not found");
    return false;
  }
  std::string problem;
  AgoObject ago;
  try {
    problem = ext == "obj" ? ReadObjMesh(text, height, &ago.mesh) : ReadAgoMesh(text, &ago);
    // Asks to release the file text before SetMesh, so the text need not stay held while the mesh
    // is set.
    text.clear();
    text.shrink_to_fit();
    // SetMesh runs only when the reader reported no problem.
    if (problem.empty()) problem = object->SetMesh(std::move(ago.mesh));
  } catch (const std::bad_alloc&) {
    problem = "not enough memory to hold the mesh";
  }
  if (!problem.empty()) {
    Error(Lead(file) + problem);
    return false;
  }
  if (ago.hasPosition) object->position = ago.position;
  if (ago.hasRotation) object->rotation = ago.rotation;
  // Clears the identity flag so the new transform is used when drawing.
  if (ago.hasPosition || ago.hasRotation) object->TransformChanged();
  return true;
}

}  // namespace ZYR
