// The joints registry, gear dependencies and the destruction listener.
#include "engine/physics/joints.h"

#include <vector>

#include "engine/core/report.h"
#include "engine/physics/physics_system.h"

namespace ZYR {

namespace {

PendingPulley pendingPulley;

// The world reports joints it destroys because one of their bodies went.
class JointListener final : public b2DestructionListener {
 public:
  void SayGoodbye(b2Joint* joint) override { Joints().RemoveItem(JointID(joint)); }
  void SayGoodbye(b2Fixture*) override {}
};

// Gears coupling `joint`, found by walking the world's joints: a dependency the world does not
// keep for us.
std::vector<b2Joint*> GearsOn(b2Joint* joint) {
  std::vector<b2Joint*> gears;
  if (joint->GetType() != e_revoluteJoint && joint->GetType() != e_prismaticJoint) return gears;
  for (b2Joint* j = Physics().World().GetJointList(); j; j = j->GetNext()) {
    if (j->GetType() != e_gearJoint) continue;
    auto* gear = static_cast<b2GearJoint*>(j);
    if (gear->GetJoint1() == joint || gear->GetJoint2() == joint) gears.push_back(j);
  }
  return gears;
}

void DestroyWithGears(b2Joint* joint) {
  for (b2Joint* gear : GearsOn(joint)) {
    Joints().RemoveItem(JointID(gear));
    Physics().World().DestroyJoint(gear);
  }
  Joints().RemoveItem(JointID(joint));
  Physics().World().DestroyJoint(joint);
}

}  // namespace

cIDRegistry<b2Joint>& Joints() {
  static cIDRegistry<b2Joint> registry(128);
  return registry;
}

int JointID(const b2Joint* joint) {
  return static_cast<int>(static_cast<uint32_t>(const_cast<b2Joint*>(joint)->GetUserData().pointer));
}

int CreateRegisteredJoint(const b2JointDef& def, int id) {
  // The library takes a joint from a body to itself as a broken program and stops.
  if (def.bodyA == def.bodyB) {
    Error("Failed to create joint, both ends are on the same body");
    return 0;
  }
  if (id == 0) {
    id = static_cast<int>(Joints().GetFreeID());
    if (id == 0) {
      Error("Failed to create joint - no free joint IDs found");
      return 0;
    }
  }
  b2Joint* joint = Physics().World().CreateJoint(&def);
  joint->GetUserData().pointer = static_cast<uintptr_t>(static_cast<uint32_t>(id));
  Joints().AddItem(joint, id);
  return id;
}

void DestroyRegisteredJoint(int id) {
  b2Joint* joint = Joints().GetItem(id);
  if (!joint) return;
  DestroyWithGears(joint);
}

void ReleaseJointsOfBody(b2Body* body) {
  std::vector<b2Joint*> gears;
  for (b2JointEdge* e = body->GetJointList(); e; e = e->next) {
    for (b2Joint* gear : GearsOn(e->joint)) gears.push_back(gear);
  }
  // A gear whose two joints both sit on this body is listed twice: destroy each once.
  for (size_t i = 0; i < gears.size(); ++i) {
    bool seen = false;
    for (size_t k = 0; k < i && !seen; ++k) seen = gears[k] == gears[i];
    if (seen) continue;
    Joints().RemoveItem(JointID(gears[i]));
    Physics().World().DestroyJoint(gears[i]);
  }
}

b2DestructionListener& JointDestructionListener() {
  static JointListener listener;
  return listener;
}

void ClearJoints() {
  Joints().ClearAll();
  pendingPulley = PendingPulley{};
}

PendingPulley& PendingPulleyJoint() { return pendingPulley; }

}  // namespace ZYR
