// cObject3D: a mesh drawn with a position, rotation, scale, colour, render states, eight texture
// stages and a shader.
//
// Invariants:
// - `mesh` is shared with the object's instances; an instance holds the same mesh, so deleting
//   the object it was made from never leaves it pointing at freed memory (it keeps drawing).
//   An instance cannot itself be instanced (`isInstance`).
// - Texture stages and a custom shader are kept as IDs and looked up when drawn: deleting an
//   image or shader leaves nothing dangling, the stage simply draws as empty.
// - The rotation is stored as given (not normalised); drawing and moves use its unit copy.
// - `maxScale` is the largest scale component; flag kUniformScale is set when all three agree.
// - Transparency 1 clears depth writes and 0 sets them; a change sets kTransparencyChanged so
//   the object manager moves the object to the other list before the next draw.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/3d/mesh.h"
#include "engine/3d/vec3.h"

namespace ZYR {

class cShader;

class cObject3D {
 public:
  enum : uint32_t {
    kCustomShader = 0x01,
    kLightMode = 0x02,
    kDepthWrite = 0x08,
    kIdentity = 0x10,
    kUniformScale = 0x20,
    kVisible = 0x40,
    kTransparencyChanged = 0x80,
  };
  static constexpr uint32_t kDefaultFlags = 0x7A;
  static constexpr int kStages = 8;

  int id = 0;
  std::shared_ptr<cMesh3D> mesh;
  bool isInstance = false;
  Vec3 position;
  Quat rotation;
  Vec3 scale{1, 1, 1};
  float maxScale = 1;
  uint32_t flags = kDefaultFlags;
  uint8_t color[4] = {255, 255, 255, 255};
  uint8_t transparency = 0;
  uint8_t depthReadMode = 1;
  uint8_t cullMode = 1;
  int images[kStages] = {};  // image IDs, 0 for an empty stage
  int shaderId = 0;          // with kCustomShader
  int collisionMode = 1;
  bool inDrawList = false;

  // Sets the mesh through the checks and split of cMesh3D; "" or the error message (the object
  // then keeps its old mesh). Reports the collision warnings of a mesh without usable
  // positions. An instance gets a mesh of its own and stops being an instance.
  std::string SetMesh(MeshSource source);
  // Copies every setting of `from` (not its ID, mesh or instance state).
  void CopySettings(const cObject3D& from);

  void SetScale(float x, float y, float z);
  void SetTransparency(int mode);
  // Marks the transform as changed (the identity flag goes).
  void TransformChanged() { flags &= ~kIdentity; }
  bool Visible() const { return flags & kVisible; }

  // Draws with the current camera and lights; false when nothing was drawn.
  bool Draw();
};

// The shader a built-in choice gives (textured when stage 0 holds an image; point lit, lit or
// plain by light mode and lights 1).
cShader* ChooseBuiltInShader(const cObject3D& object);

}  // namespace ZYR
