// Looking up the sprites, bodies and joints that the physics commands name, with the reports
// every physics command gives for a missing one.
#pragma once
#include <string>

#include "engine/physics/box2d.h"
#include "engine/sprite/sprite.h"

namespace ZYR {

// The sprite, or null after "Sprite <id> does not exist".
cSprite* FindPhysicsSprite(int id);
// The sprite's body, or null after reporting the missing sprite or "... is not setup for physics".
b2Body* FindSpriteBody(int id);
// The joint, or null after "Joint <id> does not exist" (IDs shown unsigned).
b2Joint* FindJointOrReport(int id);
// An ID as the joint messages show it.
std::string JointIdText(int id);
// False after reporting `command` when a value is NaN or infinite.
bool PhysicsFinite(const char* command, std::initializer_list<float> values);

}  // namespace ZYR
