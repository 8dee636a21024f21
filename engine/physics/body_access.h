// Reaches the private state of Box2D's bodies, contacts and joints that the engine's own world
// step needs (island marks, island indices, sweeps, broad-phase synchronisation). b2Body names
// b2RopeJoint as a friend, a class the library no longer defines, so the name is ours to use;
// contacts and joints expose their protected marks through pointers to members taken in
// derived classes that are never instantiated.
#pragma once
#include "engine/physics/box2d.h"

class b2RopeJoint {
 public:
  static bool InIsland(const b2Body* b) { return (b->m_flags & b2Body::e_islandFlag) != 0; }
  static void SetInIsland(b2Body* b, bool on) {
    if (on) {
      b->m_flags |= b2Body::e_islandFlag;
    } else {
      b->m_flags &= ~b2Body::e_islandFlag;
    }
  }
  // Marks the body awake without touching its sleep timer, as the island search does.
  static void MarkAwake(b2Body* b) { b->m_flags |= b2Body::e_awakeFlag; }
  static int32& IslandIndex(b2Body* b) { return b->m_islandIndex; }
  static const b2Sweep& Sweep(const b2Body* b) { return b->m_sweep; }
  static void SynchronizeFixtures(b2Body* b) { b->SynchronizeFixtures(); }
};

namespace ZYR::PhysicsAccess {

struct ContactMarks : b2Contact {
  static constexpr uint32 kIsland = e_islandFlag;
  static uint32 b2Contact::*Flags() { return &ContactMarks::m_flags; }
};

struct JointMarks : b2Joint {
  static bool b2Joint::*IslandFlag() { return &JointMarks::m_islandFlag; }
};

inline bool InIsland(const b2Contact* c) { return (c->*ContactMarks::Flags() & ContactMarks::kIsland) != 0; }
inline void SetInIsland(b2Contact* c, bool on) {
  if (on) {
    c->*ContactMarks::Flags() |= ContactMarks::kIsland;
  } else {
    c->*ContactMarks::Flags() &= ~ContactMarks::kIsland;
  }
}
inline bool InIsland(const b2Joint* j) { return j->*JointMarks::IslandFlag(); }
inline void SetInIsland(b2Joint* j, bool on) { j->*JointMarks::IslandFlag() = on; }

}  // namespace ZYR::PhysicsAccess
