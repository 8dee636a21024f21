// The engine's world step. b2World names b2Controller as a friend, a class the library does not
// define; ours is the one place that reaches the world's private state.
#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/physics/body_access.h"

using ZYR::IslandJob;
using ZYR::IslandPass;
namespace Access = ZYR::PhysicsAccess;

class b2Controller {
 public:
  static void Step(ZYR::cPhysicsWorld& owner, float dt, int32 velocityIterations, int32 positionIterations);

 private:
  static void SynchronizeAwakeBodies(b2World& w);
  static void SolveIslands(ZYR::cPhysicsWorld& owner, const b2TimeStep& step);
};

void b2Controller::SynchronizeAwakeBodies(b2World& w) {
  for (b2Body* b = w.m_bodyList; b; b = b->GetNext()) {
    if (b->IsAwake() && b->IsEnabled() && b->GetType() != b2_staticBody) b2RopeJoint::SynchronizeFixtures(b);
  }
  w.m_contactManager.FindNewContacts();
}

void b2Controller::Step(ZYR::cPhysicsWorld& owner, float dt, int32 velocityIterations, int32 positionIterations) {
  b2World& w = *owner.world;
  b2Timer stepTimer;
  {
    // Every step starts from proxies that match the bodies, so a body moved between steps
    // (by a command, or a sleeping body woken) meets its new contacts now.
    b2Timer timer;
    w.m_newContacts = false;
    SynchronizeAwakeBodies(w);
    w.m_profile.broadphase = timer.GetMilliseconds();
  }

  w.m_locked = true;
  b2TimeStep step;
  step.dt = dt;
  step.velocityIterations = velocityIterations;
  step.positionIterations = positionIterations;
  step.inv_dt = dt > 0.0f ? 1.0f / dt : 0.0f;
  step.dtRatio = w.m_inv_dt0 * dt;
  step.warmStarting = w.m_warmStarting;

  {
    b2Timer timer;
    w.m_contactManager.Collide();
    w.m_profile.collide = timer.GetMilliseconds();
  }

  owner.islandCount = 0;
  owner.islandBuildTime = 0;
  w.m_profile.solveInit = w.m_profile.solveVelocity = w.m_profile.solvePosition = 0.0f;
  if (w.m_stepComplete && step.dt > 0.0f) {
    b2Timer timer;
    SolveIslands(owner, step);
    w.m_profile.solve = timer.GetMilliseconds();
  }

  if (w.m_continuousPhysics && step.dt > 0.0f) {
    b2Timer timer;
    if (w.m_stepComplete) SynchronizeAwakeBodies(w);
    w.SolveTOI(step);
    w.m_profile.solveTOI = timer.GetMilliseconds();
  }
  if (step.dt > 0.0f) w.m_inv_dt0 = step.inv_dt;
  if (w.m_clearForces) w.ClearForces();
  w.m_locked = false;
  w.m_profile.step = stepTimer.GetMilliseconds();
}

void b2Controller::SolveIslands(ZYR::cPhysicsWorld& owner, const b2TimeStep& step) {
  b2World& w = *owner.world;
  ZYR::b2TempAllocator& temp = owner.temp;
  b2Timer timer;

  for (b2Body* b = w.m_bodyList; b; b = b->GetNext()) {
    b2RopeJoint::SetInIsland(b, false);
    if (b->GetType() == b2_staticBody) b2RopeJoint::IslandIndex(b) = 0;
  }
  for (b2Contact* c = w.m_contactManager.m_contactList; c; c = c->GetNext()) Access::SetInIsland(c, false);
  for (b2Joint* j = w.m_jointList; j; j = j->GetNext()) Access::SetInIsland(j, false);

  // The islands' lists are written end to end into arrays sized for the whole world, so a pass
  // takes a handful of allocations however many islands it has. A static body joins an island
  // through one of the island's contacts or joints, so the static lists together hold at most
  // one entry per contact and joint.
  const int32 bodyCapacity = w.m_bodyCount;
  const int32 contactCapacity = w.m_contactManager.m_contactCount;
  const int32 jointCapacity = w.m_jointCount;
  IslandPass pass;
  pass.islands = temp.AllocateArray<IslandJob>(bodyCapacity);
  auto* bodies = temp.AllocateArray<b2Body*>(bodyCapacity);
  auto* statics = temp.AllocateArray<b2Body*>(contactCapacity + jointCapacity);
  auto* contacts = temp.AllocateArray<b2Contact*>(contactCapacity);
  auto* joints = temp.AllocateArray<b2Joint*>(jointCapacity);
  auto* stack = static_cast<b2Body**>(w.m_stackAllocator.Allocate(bodyCapacity * sizeof(b2Body*)));

  for (b2Body* seed = w.m_bodyList; seed; seed = seed->GetNext()) {
    if (b2RopeJoint::InIsland(seed) || !seed->IsAwake() || !seed->IsEnabled()) continue;
    if (seed->GetType() == b2_staticBody) continue;

    IslandJob& island = pass.islands[pass.islandCount++];
    island = IslandJob{bodies, statics, contacts, joints};
    int32 stackCount = 0;
    stack[stackCount++] = seed;
    b2RopeJoint::SetInIsland(seed, true);
    // Depth first over the constraint graph, in Box2D's order; static bodies end a path.
    while (stackCount > 0) {
      b2Body* b = stack[--stackCount];
      if (b->GetType() == b2_staticBody) {
        int32& index = b2RopeJoint::IslandIndex(b);
        if (index == 0) index = -(++pass.staticSlots);
        island.statics[island.staticCount++] = b;
        continue;
      }
      island.bodies[island.bodyCount++] = b;
      b2RopeJoint::MarkAwake(b);

      for (b2ContactEdge* ce = b->GetContactList(); ce; ce = ce->next) {
        b2Contact* contact = ce->contact;
        if (Access::InIsland(contact)) continue;
        if (!contact->IsEnabled() || !contact->IsTouching()) continue;
        if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) continue;
        island.contacts[island.contactCount++] = contact;
        Access::SetInIsland(contact, true);
        b2Body* other = ce->other;
        if (b2RopeJoint::InIsland(other)) continue;
        stack[stackCount++] = other;
        b2RopeJoint::SetInIsland(other, true);
      }
      for (b2JointEdge* je = b->GetJointList(); je; je = je->next) {
        if (Access::InIsland(je->joint)) continue;
        b2Body* other = je->other;
        if (!other->IsEnabled()) continue;
        island.joints[island.jointCount++] = je->joint;
        Access::SetInIsland(je->joint, true);
        if (b2RopeJoint::InIsland(other)) continue;
        stack[stackCount++] = other;
        b2RopeJoint::SetInIsland(other, true);
      }
    }
    // Static bodies may join the islands still to come.
    for (int32 i = 0; i < island.staticCount; ++i) b2RopeJoint::SetInIsland(island.statics[i], false);
    bodies += island.bodyCount;
    statics += island.staticCount;
    contacts += island.contactCount;
    joints += island.jointCount;
    pass.largestIsland = std::max(pass.largestIsland, island.bodyCount);
  }
  w.m_stackAllocator.Free(stack);
  pass.step = step;
  pass.gravity = w.m_gravity;
  pass.allowSleep = w.m_allowSleep;
  owner.islandCount = pass.islandCount;

  const float building = timer.GetMilliseconds();
  owner.islandBuildTime = building;
  owner.workers.SolveAll(pass, &w.m_profile);
  w.m_profile.solveInit += building;
  temp.Reset();
}

namespace ZYR {

cPhysicsWorld::cPhysicsWorld(const b2Vec2& gravity) : world(std::make_unique<b2World>(gravity)) {
  SetThreads(-1);
}

cPhysicsWorld::~cPhysicsWorld() {
  StopThreads();
  world.reset();
}

void cPhysicsWorld::Step(float dt, int32 velocityIterations, int32 positionIterations) {
  b2Controller::Step(*this, dt, velocityIterations, positionIterations);
}

}  // namespace ZYR
