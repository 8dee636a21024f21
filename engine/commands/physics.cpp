// Physics commands: world settings, walls, island workers, forces, sprite shapes, bodies and
// their properties. Coordinates are world units, converted to physics units (x * scale,
// y * scale / stretch) on the way in and back on the way out.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/commands/command_lists.h"
#include "engine/commands/physics_lookup.h"
#include "engine/core/report.h"
#include "engine/driver/frame_stats.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/sprite_physics.h"
#include "engine/sprite/sprite.h"

namespace ZYR {

namespace {

// Local short names for the shared lookups that every command below goes through.
cSprite* FindSprite(int id) { return FindPhysicsSprite(id); }
b2Body* FindBody(int id) { return FindSpriteBody(id); }

// The body of an existing sprite, silently null when it has none.
b2Body* BodyIfAny(int id) {
  // Unlike the body-only commands, this gives null with no report when the sprite exists but has
  // no body.
  cSprite* s = FindSprite(id);
  return s ? BodyOf(*s) : nullptr;
}

// Each command returns early when this check on its arguments fails.
bool Finite(const char* command, std::initializer_list<float> values) { return PhysicsFinite(command, values); }

// Velocities, forces and impulses use the same conversion as positions.
b2Vec2 VectorToPhysics(float x, float y) { return ToPhysics(x, y); }

// Points arrive one per call; they are stored in the sprite's buffer, and the shape is built only
// on the call whose index is count - 1.
void AddPolygonPoint(int id, int count, int index, float x, float y, bool addShape) {
  cSprite* s = FindSprite(id);
  if (!s) return;
  // The unsigned cast makes a negative count huge, so -1 (4294967295) is refused along with 13 and
  // above.
  if (static_cast<unsigned>(count) > 12) {
    Error("Could not add polygon point, polygon shapes have a maximum of 12 points");
    return;
  }
  // The sprite's point buffer: rebuilt (not appended to) when it is too small.
  std::vector<float>& points = s->shapePoints;
  // A buffer shorter than count * 2 floats is reset to zeros, which drops any points already
  // stored; a longer buffer is kept as it is.
  if (points.size() < static_cast<size_t>(count) * 2) points.assign(static_cast<size_t>(count) * 2, 0.0f);
  // The unsigned compare also rejects a negative index.
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(count)) {
    Error("Could not add point to polygon shape, index must be less than the number of points. index starts at 0.");
    return;
  }
  // x goes in the even slot and y in the odd slot, so index 2 fills slots 4 and 5.
  points[2 * index] = x;
  points[2 * index + 1] = y;
  if (index != count - 1) return;
  std::vector<float> built;
  // Swapping empties the sprite's buffer, so the next polygon starts fresh even if the check below
  // fails.
  built.swap(points);
  // Every stored float is checked, including slots left at zero by a reset.
  for (float v : built) {
    if (!std::isfinite(v)) {
      Error("Polygon points must be finite numbers");
      return;
    }
  }
  if (addShape) {
    AddSpriteShapePolygon(*s, count, built.data());
  } else {
    SetSpriteShapePolygon(*s, count, built.data());
  }
}

}  // namespace

// ---- world settings -------------------------------------------------------------------------

void StepPhysicsCommand(float time) {
  if (!Finite("StepPhysics", {time})) return;
  StepPhysics(time);
  // Records how long the step took in the frame statistics.
  FrameStats::SetPhysicsTime(PhysicsStepSeconds());
}

void SetPhysicsScale(float scale) {
  // NaN fails the comparison, so NaN, zero and negative scales all become 0.0001.
  if (!(scale > 0.0001f)) scale = 0.0001f;  // NaN too
  // Infinity passes the first check, so it is replaced here with the same minimum.
  if (std::isinf(scale)) scale = 0.0001f;
  PhysicsConfig().scale = scale;
  // The scale is held both in the config and on the sprite class, and the walls are rebuilt after
  // it changes.
  cSprite::SetPhysicsScale(scale);
  RebuildPhysicsWalls();
}

void SetPhysicsGravity(float x, float y) {
  if (!Finite("SetPhysicsGravity", {x, y})) return;
  b2World& w = Physics().World();
  w.SetGravity(ToPhysics(x, y));
  // Every body is woken, since a sleeping body in the library does not move under the new gravity
  // until it wakes.
  for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

void SetPhysicsDebugOn() { PhysicsConfig().debug = true; }
void SetPhysicsDebugOff() { PhysicsConfig().debug = false; }

// Clamped to 2 through 12, so 20 becomes 12 and 1 becomes 2.
void SetPhysicsMaxPolygonPoints(int points) { PhysicsConfig().maxPolygonPoints = std::clamp(points, 2, 12); }

void SetPhysicsWallTop(int on) { SetPhysicsWall(PhysicsWall::Top, on != 0); }
void SetPhysicsWallLeft(int on) { SetPhysicsWall(PhysicsWall::Left, on != 0); }
void SetPhysicsWallRight(int on) { SetPhysicsWall(PhysicsWall::Right, on != 0); }
void SetPhysicsWallBottom(int on) { SetPhysicsWall(PhysicsWall::Bottom, on != 0); }

void SetPhysicsThreads(int threads) { Physics().SetThreads(threads); }
// Only a positive mode turns it on; 0 and negative values turn it off.
void SetPhysicsCCD(int mode) { Physics().World().SetContinuousPhysics(mode > 0); }
void SetPhysicsSleeping(int mode) { Physics().World().SetAllowSleeping(mode > 0); }
float GetPhysicsSolveTime() { return Physics().Profile().solve; }
int GetPhysicsIslandCount() { return Physics().IslandCount(); }

// ---- forces ---------------------------------------------------------------------------------

int CreatePhysicsForce(float x, float y, float power, float limit, float range, int fade) {
  // 0 is the failure value, since a free ID of 0 means none was found.
  if (!Finite("CreatePhysicsForce", {x, y, power, limit, range})) return 0;
  const int id = static_cast<int>(PhysicsForces().GetFreeID());
  if (id == 0) {
    Error("Failed to add force - no free force IDs found");
    return 0;
  }
  // Positions stay in world units, and fade is stored as a flag that is true only when fade > 0.
  auto* force = new PhysicsForce{x, y, power, limit, range, fade > 0};
  PhysicsForces().AddItem(force, id);
  return id;
}

// RemoveItem's result is deleted; where it gives null, the delete does nothing.
void DeletePhysicsForce(int id) { delete PhysicsForces().RemoveItem(id); }

namespace {
PhysicsForce* FindForce(int id) {
  PhysicsForce* force = PhysicsForces().GetItem(id);
  if (!force) {
    char message[96];
    std::snprintf(message, sizeof message, "Failed to set force position, force %d does not exist", id);
    Error(message);
  }
  return force;
}
}  // namespace

void SetPhysicsForcePosition(int id, float x, float y) {
  // The force is looked up first, and values are written only when both checks pass; x and y are
  // kept in world units.
  if (PhysicsForce* f = FindForce(id); f && Finite("SetPhysicsForcePosition", {x, y})) {
    f->x = x;
    f->y = y;
  }
}
void SetPhysicsForcePower(int id, float power) {
  if (PhysicsForce* f = FindForce(id); f && Finite("SetPhysicsForcePower", {power})) f->power = power;
}
void SetPhysicsForceRange(int id, float range) {
  if (PhysicsForce* f = FindForce(id); f && Finite("SetPhysicsForceRange", {range})) f->range = range;
}

// ---- shapes ---------------------------------------------------------------------------------

void SetSpriteShape(int id, int shape) {
  cSprite* s = FindSprite(id);
  if (!s) return;
  // Converts command shape numbers to the kinds SetSpriteShapeKind takes: 1 becomes 2 and 2
  // becomes 1, while 0 and 3 stay as they are.
  static constexpr int kKinds[] = {0, 2, 1, 3};
  // The range check runs before kKinds is indexed, so no value outside 0 to 3 reaches the table.
  if (shape < 0 || shape > 3) {
    Error("Unrecognised physics shape for sprite " + std::to_string(id));
    return;
  }
  SetSpriteShapeKind(*s, kKinds[shape]);
}

void SetSpriteShapeBox(int id, float x1, float y1, float x2, float y2, float angle) {
  cSprite* s = FindSprite(id);
  // The inner call takes a cSprite&, so it resolves to the sprite overload rather than back to
  // this command.
  if (s && Finite("SetSpriteShapeBox", {x1, y1, x2, y2, angle})) SetSpriteShapeBox(*s, x1, y1, x2, y2, angle);
}
void SetSpriteShapeCircle(int id, float x, float y, float radius) {
  cSprite* s = FindSprite(id);
  if (s && Finite("SetSpriteShapeCircle", {x, y, radius})) SetSpriteShapeCircle(*s, x, y, radius);
}
void SetSpriteShapePolygon(int id, int count, int index, float x, float y) {
  AddPolygonPoint(id, count, index, x, y, false);
}
void AddSpriteShapeBox(int id, float x1, float y1, float x2, float y2, float angle) {
  cSprite* s = FindSprite(id);
  if (s && Finite("AddSpriteShapeBox", {x1, y1, x2, y2, angle})) AddSpriteShapeBox(*s, x1, y1, x2, y2, angle);
}
void AddSpriteShapeCircle(int id, float x, float y, float radius) {
  cSprite* s = FindSprite(id);
  if (s && Finite("AddSpriteShapeCircle", {x, y, radius})) AddSpriteShapeCircle(*s, x, y, radius);
}
void AddSpriteShapePolygon(int id, int count, int index, float x, float y) {
  AddPolygonPoint(id, count, index, x, y, true);
}
void ClearSpriteShapes(int id) {
  if (cSprite* s = FindSprite(id)) ClearSpriteShapes(*s);
}

// ---- bodies ---------------------------------------------------------------------------------

void SetSpritePhysicsCOM(int id, float x, float y) {
  cSprite* s = FindSprite(id);
  // A centre of mass can be set only on a sprite that already has a body.
  if (!s || !BodyOf(*s) || !Finite("SetSpritePhysicsCOM", {x, y})) return;
  SetSpriteBodyCentre(*s, ToPhysics(x, y));
}

void CalculateSpritePhysicsCOM(int id) {
  // ResetMassData recomputes mass and centre from the fixtures, replacing any centre that
  // SetSpritePhysicsCOM set.
  if (b2Body* body = BodyIfAny(id)) body->ResetMassData();
}

void SetSpritePhysicsOn(int id, int mode) {
  cSprite* s = FindSprite(id);
  if (!s) return;
  // Modes 1 to 3 are accepted and passed on as 0 to 2.
  if (mode < 1 || mode > 3) {
    Error("Unrecognised physics mode for sprite " + std::to_string(id));
    return;
  }
  SetSpritePhysicsOn(*s, mode - 1);
}

void SetSpritePhysicsOff(int id) {
  // Disabling leaves the body in place, unlike SetSpritePhysicsDelete.
  if (b2Body* body = BodyIfAny(id)) body->SetEnabled(false);
}

void SetSpritePhysicsDelete(int id) {
  cSprite* s = FindSprite(id);
  if (!s || !BodyOf(*s)) return;
  DestroySpriteBody(*s);
  // The kind is saved because setting kind 0 changes it, and it is restored so the sprite keeps
  // its shape kind for later.
  const int kind = s->shapeKind;
  SetSpriteShapeKind(*s, 0);  // deletes the main shape; the body is gone, so nothing else
  s->shapeKind = kind;
}

void SetSpritePhysicsFriction(int id, float friction) {
  b2Body* body = FindBody(id);
  if (!body || !Finite("SetSpritePhysicsFriction", {friction})) return;
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->SetFriction(friction);
  // Existing contacts are reset, since the library mixes friction when a contact is created;
  // restitution below has no such step.
  for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) e->contact->ResetFriction();
}

void SetSpritePhysicsRestitution(int id, float restitution) {
  b2Body* body = FindBody(id);
  if (!body || !Finite("SetSpritePhysicsRestitution", {restitution})) return;
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->SetRestitution(restitution);
}

void SetSpritePhysicsCanRotate(int id, int mode) {
  b2Body* body = FindBody(id);
  if (!body) return;
  // A positive mode allows rotation; 0 or below fixes it.
  body->SetFixedRotation(!(mode > 0));
  // The library returns early when the flag is unchanged; the mass is recomputed either way.
  body->ResetMassData();
}

void SetSpritePhysicsVelocity(int id, float vx, float vy) {
  b2Body* body = FindBody(id);
  if (body && Finite("SetSpritePhysicsVelocity", {vx, vy})) body->SetLinearVelocity(VectorToPhysics(vx, vy));
}

void SetSpritePhysicsAngularVelocity(int id, float va) {
  b2Body* body = FindBody(id);
  // Static bodies are skipped with no report.
  if (!body || body->GetType() == b2_staticBody || !Finite("SetSpritePhysicsAngularVelocity", {va})) return;
  body->SetAngularVelocity(va);
}

// Negative damping would make the library's damping factor divide by zero or grow the
// velocity without bound; it is taken as no damping.
void SetSpritePhysicsDamping(int id, float damping) {
  b2Body* body = FindBody(id);
  if (body && Finite("SetSpritePhysicsDamping", {damping})) body->SetLinearDamping(std::max(damping, 0.0f));
}
void SetSpritePhysicsAngularDamping(int id, float damping) {
  b2Body* body = FindBody(id);
  if (body && Finite("SetSpritePhysicsAngularDamping", {damping})) body->SetAngularDamping(std::max(damping, 0.0f));
}

void SetSpritePhysicsIsBullet(int id, int mode) {
  if (b2Body* body = FindBody(id)) body->SetBullet(mode > 0);
}

void SetSpritePhysicsMass(int id, float mass) {
  cSprite* s = FindSprite(id);
  if (!s) return;
  if (!BodyOf(*s)) {
    Error("Sprite " + std::to_string(id) + " is not setup for physics");
    return;
  }
  if (Finite("SetSpritePhysicsMass", {mass})) SetSpriteBodyMass(*s, mass);
}

void SetSpritePhysicsIsSensor(int id, int mode) {
  cSprite* s = FindSprite(id);
  if (!s) return;
  b2Body* body = BodyOf(*s);
  if (!body) {
    Error("Sprite " + std::to_string(id) + " is not setup for physics");
    return;
  }
  s->SetFlag(kSpriteSensorFlag, mode > 0);
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->SetSensor(mode > 0);
}

void SetSpriteGroup(int id, int group) {
  cSprite* s = FindSprite(id);
  if (!s) return;
  // Values outside -32767 to 32767 become 0, so 40000 gives 0; each filter change is then applied
  // to the sprite's fixtures.
  s->group = (group < -32767 || group > 32767) ? 0 : group;
  UpdateSpriteFilters(*s);
}
void SetSpriteCategoryBits(int id, int bits) {
  if (cSprite* s = FindSprite(id)) {
    s->categories = bits;
    UpdateSpriteFilters(*s);
  }
}
void SetSpriteCollideBits(int id, int bits) {
  if (cSprite* s = FindSprite(id)) {
    s->collideBits = bits;
    UpdateSpriteFilters(*s);
  }
}
namespace {
void SetBit(int& bits, int bit, int on) {
  // Bits are numbered 1 to 16, so bit 3 gives mask 4; out-of-range bits are ignored with no
  // report.
  if (bit < 1 || bit > 16) return;
  const int mask = 1 << (bit - 1);
  bits = on != 0 ? (bits | mask) : (bits & ~mask);
}
}  // namespace
void SetSpriteCategoryBit(int id, int bit, int on) {
  if (cSprite* s = FindSprite(id)) {
    SetBit(s->categories, bit, on);
    UpdateSpriteFilters(*s);
  }
}
void SetSpriteCollideBit(int id, int bit, int on) {
  if (cSprite* s = FindSprite(id)) {
    SetBit(s->collideBits, bit, on);
    UpdateSpriteFilters(*s);
  }
}

void SetSpritePhysicsForce(int id, float x, float y, float vx, float vy) {
  b2Body* body = FindBody(id);
  // Only dynamic bodies take forces; the others return quietly.
  if (!body || body->GetType() != b2_dynamicBody || !Finite("SetSpritePhysicsForce", {x, y, vx, vy})) return;
  // The force uses the vector conversion and the point uses the position conversion, and the final
  // true wakes the body.
  body->ApplyForce(VectorToPhysics(vx, vy), ToPhysics(x, y), true);
}
void SetSpritePhysicsTorque(int id, float torque) {
  b2Body* body = FindBody(id);
  if (!body || body->GetType() != b2_dynamicBody || !Finite("SetSpritePhysicsTorque", {torque})) return;
  body->ApplyTorque(torque, true);
}
void SetSpritePhysicsImpulse(int id, float x, float y, float vx, float vy) {
  b2Body* body = FindBody(id);
  if (!body || body->GetType() != b2_dynamicBody || !Finite("SetSpritePhysicsImpulse", {x, y, vx, vy})) return;
  body->ApplyLinearImpulse(VectorToPhysics(vx, vy), ToPhysics(x, y), true);
}
void SetSpritePhysicsAngularImpulse(int id, float impulse) {
  b2Body* body = FindBody(id);
  if (!body || body->GetType() != b2_dynamicBody || !Finite("SetSpritePhysicsAngularImpulse", {impulse})) return;
  body->ApplyAngularImpulse(impulse, true);
}

float GetSpritePhysicsVelocityX(int id) {
  b2Body* body = FindBody(id);
  // The physics velocity is converted back to world units, and a missing body gives 0.
  return body ? ToWorldX(body->GetLinearVelocity().x) : 0.0f;
}
float GetSpritePhysicsVelocityY(int id) {
  b2Body* body = FindBody(id);
  return body ? ToWorldY(body->GetLinearVelocity().y) : 0.0f;
}
float GetSpritePhysicsAngularVelocity(int id) {
  b2Body* body = FindBody(id);
  // Angular velocity is returned without any scale conversion, in the library's own units.
  return body ? body->GetAngularVelocity() : 0.0f;
}
float GetSpritePhysicsMass(int id) {
  b2Body* body = FindBody(id);
  return body ? body->GetMass() : 0.0f;
}

namespace {

// StepPhysics is registered under the name StepPhysics while its function is named
// StepPhysicsCommand; the static_casts pick each command overload over the sprite overload that
// shares its name.
const CommandInfo kPhysicsCommands[] = {
    ZYR_COMMAND_AS(254, "StepPhysics", &StepPhysicsCommand),
    ZYR_COMMAND(369, SetPhysicsScale),
    ZYR_COMMAND(370, SetPhysicsGravity),
    ZYR_COMMAND(371, SetPhysicsDebugOn),
    ZYR_COMMAND(372, SetPhysicsDebugOff),
    ZYR_COMMAND(373, SetPhysicsMaxPolygonPoints),
    ZYR_COMMAND(374, SetPhysicsWallTop),
    ZYR_COMMAND(375, SetPhysicsWallLeft),
    ZYR_COMMAND(376, SetPhysicsWallRight),
    ZYR_COMMAND(377, SetPhysicsWallBottom),
    ZYR_COMMAND(378, CreatePhysicsForce),
    ZYR_COMMAND(379, DeletePhysicsForce),
    ZYR_COMMAND(380, SetPhysicsForcePosition),
    ZYR_COMMAND(381, SetPhysicsForcePower),
    ZYR_COMMAND(382, SetPhysicsForceRange),
    ZYR_COMMAND_AS(383, "SetSpriteShape", static_cast<void (*)(int, int)>(&SetSpriteShape)),
    ZYR_COMMAND_AS(384, "SetSpriteShapeBox", static_cast<void (*)(int, float, float, float, float, float)>(&SetSpriteShapeBox)),
    ZYR_COMMAND_AS(385, "SetSpriteShapeCircle", static_cast<void (*)(int, float, float, float)>(&SetSpriteShapeCircle)),
    ZYR_COMMAND_AS(386, "SetSpriteShapePolygon", static_cast<void (*)(int, int, int, float, float)>(&SetSpriteShapePolygon)),
    ZYR_COMMAND_AS(387, "AddSpriteShapeBox", static_cast<void (*)(int, float, float, float, float, float)>(&AddSpriteShapeBox)),
    ZYR_COMMAND_AS(388, "AddSpriteShapeCircle", static_cast<void (*)(int, float, float, float)>(&AddSpriteShapeCircle)),
    ZYR_COMMAND_AS(389, "AddSpriteShapePolygon", static_cast<void (*)(int, int, int, float, float)>(&AddSpriteShapePolygon)),
    ZYR_COMMAND_AS(390, "ClearSpriteShapes", static_cast<void (*)(int)>(&ClearSpriteShapes)),
    ZYR_COMMAND(391, SetSpritePhysicsCOM),
    ZYR_COMMAND(392, CalculateSpritePhysicsCOM),
    ZYR_COMMAND_AS(393, "SetSpritePhysicsOn", static_cast<void (*)(int, int)>(&SetSpritePhysicsOn)),
    ZYR_COMMAND(394, SetSpritePhysicsOff),
    ZYR_COMMAND(395, SetSpritePhysicsDelete),
    ZYR_COMMAND(396, SetSpritePhysicsFriction),
    ZYR_COMMAND(397, SetSpritePhysicsRestitution),
    ZYR_COMMAND(398, SetSpritePhysicsCanRotate),
    ZYR_COMMAND(399, SetSpritePhysicsVelocity),
    ZYR_COMMAND(400, SetSpritePhysicsAngularVelocity),
    ZYR_COMMAND(401, SetSpritePhysicsDamping),
    ZYR_COMMAND(402, SetSpritePhysicsAngularDamping),
    ZYR_COMMAND(403, SetSpritePhysicsIsBullet),
    ZYR_COMMAND(404, SetSpritePhysicsMass),
    ZYR_COMMAND(405, SetSpritePhysicsIsSensor),
    ZYR_COMMAND(406, SetSpriteGroup),
    ZYR_COMMAND(407, SetSpriteCategoryBits),
    ZYR_COMMAND(408, SetSpriteCategoryBit),
    ZYR_COMMAND(409, SetSpriteCollideBits),
    ZYR_COMMAND(410, SetSpritePhysicsForce),
    ZYR_COMMAND(411, SetSpritePhysicsTorque),
    ZYR_COMMAND(412, SetSpritePhysicsImpulse),
    ZYR_COMMAND(413, SetSpritePhysicsAngularImpulse),
    ZYR_COMMAND(414, GetSpritePhysicsVelocityX),
    ZYR_COMMAND(415, GetSpritePhysicsVelocityY),
    ZYR_COMMAND(416, GetSpritePhysicsAngularVelocity),
    ZYR_COMMAND(417, GetSpritePhysicsMass),
    ZYR_COMMAND(869, SetSpriteCollideBit),
    ZYR_COMMAND(1008, SetPhysicsThreads),
    ZYR_COMMAND(1009, SetPhysicsCCD),
    ZYR_COMMAND(1010, SetPhysicsSleeping),
    ZYR_COMMAND(1011, GetPhysicsSolveTime),
    ZYR_COMMAND(1012, GetPhysicsIslandCount),
};

}  // namespace

// Returns a view of the static table, so the span stays valid for the whole run.
std::span<const CommandInfo> PhysicsCommands() { return kPhysicsCommands; }

}  // namespace ZYR
