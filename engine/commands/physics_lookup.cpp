// Lookups shared by the physics command files.
#include "engine/commands/physics_lookup.h"

#include <cstdint>

#include "engine/core/report.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/sprite_physics.h"

namespace ZYR {

cSprite* FindPhysicsSprite(int id) {
  // Sprite IDs are shown signed here, while JointIdText shows joint IDs unsigned.
  cSprite* s = Sprites().GetItem(id);
  if (!s) Error("Sprite " + std::to_string(id) + " does not exist");
  return s;
}

b2Body* FindSpriteBody(int id) {
  cSprite* s = FindPhysicsSprite(id);
  if (!s) return nullptr;
  b2Body* body = BodyOf(*s);
  if (!body) Error("Sprite " + std::to_string(id) + " is not setup for physics");
  return body;
}

// The cast to uint32_t makes a negative ID print as unsigned: -1 shows as 4294967295.
std::string JointIdText(int id) { return std::to_string(static_cast<uint32_t>(id)); }

b2Joint* FindJointOrReport(int id) {
  b2Joint* joint = Joints().GetItem(id);
  if (!joint) Error("Joint " + JointIdText(id) + " does not exist");
  return joint;
}

// The command name is passed on so that PhysicsArgumentsFinite's report can name the caller.
bool PhysicsFinite(const char* command, std::initializer_list<float> values) {
  return PhysicsArgumentsFinite(command, values);
}

}  // namespace ZYR
