// The process-wide physics state: world, settings, ground, walls, forces and the step.
#include "engine/physics/physics_system.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/report.h"
#include "engine/physics/contact_queries.h"
#include "engine/physics/joints.h"
#include "engine/physics/ray_cast.h"
#include "engine/physics/sprite_physics.h"
#include "engine/physics/sprite_queries.h"
#include "engine/render/display_state.h"

namespace ZYR {

namespace {

// The single instance of this struct holds the world, its settings, the ground body and the walls.
// `walls` is indexed by the underlying value of PhysicsWall (Top 0, Left 1, Right 2, Bottom 3).
// `steppedThisFrame` lets StepPhysicsForFrame skip its own step when StepPhysics already ran
// during the frame.
struct PhysicsState {
  PhysicsSettings settings;
  std::unique_ptr<cPhysicsWorld> world;
  b2Body* ground = nullptr;
  b2Body* walls[4] = {nullptr, nullptr, nullptr, nullptr};
  bool steppedThisFrame = false;
  // Wall-clock seconds of the last StepPhysics, measured with steady_clock around both the force
  // pass and the world's step.
  float stepSeconds = 0;
};

PhysicsState& State() {
  static PhysicsState state;
  return state;
}

// A stretch of 0 counts as 1, so the conversions below never divide by zero.
float Stretch() {
  const float s = Display().stretch;
  return s != 0 ? s : 1.0f;
}

// Body position and half-extents of a wall in world units.
struct WallPlace {
  float x, y, hx, hy;
};

// Each wall is a box two units thick, lying just outside the virtual screen, given in world units
// that FitWall converts. For example, at 1024x768 the Top wall is centred at (512, -1.1) with
// half-extents (512, 1), so it spans y -2.1 to -0.1. The Bottom wall is centred at (512, 769) and
// spans 768 to 770, so y grows downwards.
WallPlace PlaceOf(PhysicsWall wall) {
  const float w = static_cast<float>(Display().virtualWidth);
  const float h = static_cast<float>(Display().virtualHeight);
  switch (wall) {
    case PhysicsWall::Top: return {w / 2, -1.1f, w / 2, 1};
    case PhysicsWall::Left: return {-1.1f, h / 2, 1, h / 2};
    case PhysicsWall::Right: return {w + 1, h / 2, 1, h / 2};
    case PhysicsWall::Bottom: break;
  }
  // Bottom falls through the switch to here, and so does any value outside the enum.
  return {w / 2, h + 1, w / 2, 1};
}

// Used both for new walls and for refitting existing ones. Every fixture is removed before one box
// of density 0 is created, so repeated calls leave exactly one fixture.
void FitWall(b2Body* body, PhysicsWall wall) {
  const WallPlace place = PlaceOf(wall);
  body->SetTransform(ToPhysics(place.x, place.y), 0);
  while (b2Fixture* f = body->GetFixtureList()) body->DestroyFixture(f);
  b2PolygonShape box;
  // The half-extents are converted per axis, so the y extent shrinks by the stretch just as
  // positions do.
  box.SetAsBox(ToPhysicsX(place.hx), ToPhysicsY(place.hy));
  body->CreateFixture(&box, 0.0f);
}

}  // namespace

PhysicsSettings& PhysicsConfig() { return State().settings; }

// Works with or without a world: the forces are deleted and every pointer is cleared in either
// case.
void DestroyPhysicsWorld() {
  PhysicsState& s = State();
  DeleteAllPhysicsForces();
  if (s.world) {
    // Bodies go with the world: their sprites must not hold them any longer.
    for (b2Body* b = s.world->World().GetBodyList(); b; b = b->GetNext()) {
      // The user data holds the owning sprite, set in SetSpritePhysicsOn. The ground and the walls
      // carry 0 and are skipped.
      if (auto* sprite = reinterpret_cast<cSprite*>(b->GetUserData().pointer)) sprite->physicsBody = nullptr;
    }
  }
  // These bodies are freed with the world below, so their pointers are cleared to keep them from
  // dangling.
  s.ground = nullptr;
  for (b2Body*& wall : s.walls) wall = nullptr;
  // The world frees its joints and contacts without reporting them: forget them all first.
  ClearJoints();
  ForgetContactQueries();
  ForgetSpriteDistance();
  ResetRayCast();
  s.world.reset();
  // Cleared so that the first frame of a new world steps.
  s.steppedThisFrame = false;
}

void CreatePhysicsWorld() {
  // Destroying first clears every body, joint, force and cached query before the settings return
  // to their defaults. The scale is then pushed to the sprites before any body exists.
  DestroyPhysicsWorld();
  PhysicsState& s = State();
  s.settings = PhysicsSettings{};
  cSprite::SetPhysicsScale(s.settings.scale);
  InstallSpritePhysicsHooks();
  // Positive y gravity pulls towards the bottom wall, because y grows downwards on screen.
  s.world = std::make_unique<cPhysicsWorld>(b2Vec2(0, 10));
  s.world->World().SetAllowSleeping(true);
  // Box2D reports joints that are destroyed implicitly with their bodies to this listener.
  s.world->World().SetDestructionListener(&JointDestructionListener());
  s.world->World().SetContactListener(&QueryContactListener());
  s.world->World().SetContinuousPhysics(true);
}

bool PhysicsWorldExists() { return State().world != nullptr; }

// Lazy creation: any caller that reaches the world before the engine creates it gets a world with
// default settings.
cPhysicsWorld& Physics() {
  if (!State().world) CreatePhysicsWorld();
  return *State().world;
}

void CreatePhysicsBoundaries() {
  PhysicsState& s = State();
  b2World& w = Physics().World();
  // The ground is created only once, and SetPhysicsWall skips walls that are already present, so a
  // second call adds nothing.
  if (!s.ground) {
    b2BodyDef def;
    s.ground = w.CreateBody(&def);
  }
  for (PhysicsWall wall : {PhysicsWall::Top, PhysicsWall::Left, PhysicsWall::Right, PhysicsWall::Bottom}) {
    SetPhysicsWall(wall, true);
  }
}

b2Body* PhysicsGroundBody() {
  if (!State().ground) {
    b2BodyDef def;
    State().ground = Physics().World().CreateBody(&def);
  }
  return State().ground;
}

// `body` is a reference into the array, so assigning it updates the state. Turning on a wall that
// exists, or off a wall that is absent, does nothing. Note that turning a wall on with no world
// creates the world through Physics().
void SetPhysicsWall(PhysicsWall wall, bool on) {
  b2Body*& body = State().walls[static_cast<int>(wall)];
  if (on && !body) {
    b2BodyDef def;
    body = Physics().World().CreateBody(&def);
    FitWall(body, wall);
  } else if (!on && body) {
    Physics().World().DestroyBody(body);
    body = nullptr;
  }
}

bool HasPhysicsWall(PhysicsWall wall) { return State().walls[static_cast<int>(wall)] != nullptr; }

void RebuildPhysicsWalls() {
  // Returns early so that a refit never creates a world. Call this after the resolution, the
  // stretch or the scale changes.
  if (!PhysicsWorldExists()) return;
  for (PhysicsWall wall : {PhysicsWall::Top, PhysicsWall::Left, PhysicsWall::Right, PhysicsWall::Bottom}) {
    if (b2Body* body = State().walls[static_cast<int>(wall)]) FitWall(body, wall);
  }
}

void RemovePhysicsWalls() {
  // Returns early so that removing walls never creates a world through Physics().
  if (!PhysicsWorldExists()) return;
  for (PhysicsWall wall : {PhysicsWall::Top, PhysicsWall::Left, PhysicsWall::Right, PhysicsWall::Bottom}) {
    SetPhysicsWall(wall, false);
  }
}

cIDRegistry<PhysicsForce>& PhysicsForces() {
  static cIDRegistry<PhysicsForce> registry(32);
  return registry;
}

void DeleteAllPhysicsForces() { PhysicsForces().DeleteAll(); }

void StepPhysics(float time) {
  const auto start = std::chrono::steady_clock::now();
  PhysicsState& s = State();
  s.steppedThisFrame = true;
  cPhysicsWorld& world = Physics();
  // Cached contact and distance results describe the old positions, so they are dropped before the
  // bodies move.
  ForgetContactQueries();
  ForgetSpriteDistance();

  cIDRegistry<PhysicsForce>& forces = PhysicsForces();
  // Every force is tested against every dynamic body, so the cost grows as forces times bodies.
  for (PhysicsForce* force = forces.GetFirst(); force; force = forces.GetNext()) {
    const b2Vec2 at = ToPhysics(force->x, force->y);
    for (b2Body* body = world.World().GetBodyList(); body; body = body->GetNext()) {
      if (body->GetType() != b2_dynamicBody) continue;
      // `d` points from the body to the force's point, so a positive power attracts and a negative
      // power repels.
      const b2Vec2 d = at - body->GetPosition();
      const float dist2 = d.LengthSquared();
      // The range is compared as given, without the scale.
      if (force->range >= 0 && dist2 > force->range * force->range) continue;
      const float dist = std::sqrt(dist2);
      // A body exactly on the point takes the arbitrary direction (1, 0) instead of a division by
      // zero.
      const b2Vec2 direction = dist < 0.00001f ? b2Vec2(1, 0) : b2Vec2(d.x / dist, d.y / dist);
      float magnitude = force->power;
      if (force->fade) {
        // Inverse square: power 100 at distance 2 gives 25, and a limit of 10 caps it at 10. At
        // distance 0 the result is infinity, which a positive limit also caps.
        magnitude = force->power / dist2;
        if (force->limit > 0 && magnitude > force->limit) magnitude = force->limit;
        // A fading force on a body at its very position with no limit: nothing finite to apply.
        if (!std::isfinite(magnitude)) continue;
      }
      // The force is applied at the body origin, not the centre of mass, so an offset centre also
      // adds torque. The last argument wakes sleeping bodies.
      body->ApplyForce(magnitude * direction, body->GetPosition(), true);
    }
  }

  const PhysicsSettings& settings = s.settings;
  world.Step(time, settings.velocityIterations, settings.positionIterations);
  s.stepSeconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

void StepPhysicsForFrame(float time) {
  PhysicsState& s = State();
  // At most one step runs per frame: if a command stepped during the frame, the frame's own step
  // is skipped.
  if (!s.steppedThisFrame) StepPhysics(time);
  s.steppedThisFrame = false;
  // Forces applied during the frame, including those from StepPhysics, last only until here.
  if (s.world) s.world->World().ClearForces();
}

float PhysicsStepSeconds() { return State().stepSeconds; }

b2Vec2 ToPhysics(float x, float y) { return b2Vec2(ToPhysicsX(x), ToPhysicsY(y)); }
float ToPhysicsX(float x) { return x * State().settings.scale; }
// Worked example with scale 0.2 and stretch 2: world y 100 becomes 10 physics units, and
// ToWorldY(10) = 10 * 2 / 0.2 = 100 again.
float ToPhysicsY(float y) { return y * State().settings.scale / Stretch(); }
float ToWorldX(float px) { return px / State().settings.scale; }
float ToWorldY(float py) { return py * Stretch() / State().settings.scale; }

// Stops at the first non-finite value and reports once. An empty list returns true.
bool PhysicsArgumentsFinite(const char* command, std::initializer_list<float> values) {
  for (float v : values) {
    if (!std::isfinite(v)) {
      Error(std::string(command) + ": physics values must be finite numbers");
      return false;
    }
  }
  return true;
}

}  // namespace ZYR
