// Joints between sprite bodies, kept in their own ID registry. A joint's user data holds its ID
// so that the world's destruction listener can drop the ID when the world destroys the joint
// with one of its bodies.
//
// Invariants:
// - Every joint in the registry exists in the world, and the registry holds every joint the
//   commands created that still exists.
// - A gear joint never outlives the two joints it couples: before a revolute or prismatic joint
//   goes (deleted, or with one of its bodies), every gear built on it is destroyed and its ID
//   removed. The world itself knows nothing of that dependency.
#pragma once
#include <cstdint>

#include "engine/core/id_registry.h"
#include "engine/physics/box2d.h"

namespace ZYR {

// The joints registry (128 buckets).
cIDRegistry<b2Joint>& Joints();

// The ID stored in a joint's user data.
int JointID(const b2Joint* joint);

// Creates the joint of `def` and registers it under `id`, or under the next free ID when `id`
// is 0. Returns the ID, or 0 after reporting why nothing was made (the two bodies are the same,
// no free ID).
int CreateRegisteredJoint(const b2JointDef& def, int id);

// Destroys the joint under `id` (gears built on it first) and removes its ID; a missing ID is
// ignored.
void DestroyRegisteredJoint(int id);

// Before `body` is destroyed: every gear built on one of its joints goes first (the body's own
// joints then go with it, and the destruction listener drops their IDs).
void ReleaseJointsOfBody(b2Body* body);

// The listener the world reports implicitly destroyed joints to.
b2DestructionListener& JointDestructionListener();

// Forgets every ID and the pending pulley (the world that held the joints is gone or going).
void ClearJoints();

// The pulley of CreatePulleyJoint2 waiting for FinishPulleyJoint; all zero when none.
struct PendingPulley {
  int spriteA = 0, spriteB = 0;
  float ratio = 0;
  int collide = 0;
  bool Empty() const { return spriteA == 0 && spriteB == 0 && ratio == 0 && collide == 0; }
};
PendingPulley& PendingPulleyJoint();

}  // namespace ZYR
