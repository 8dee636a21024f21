// Joint commands: creating joints of every kind between sprite bodies (under a chosen or a free
// ID), deleting them, their limits, motors and mouse targets, and their reaction forces.
// Anchors and axes are world units converted to physics units; limits, speeds, forces, torques
// and ratios pass unconverted.
#include <cmath>
#include <string>

#include "engine/commands/command_lists.h"
#include "engine/commands/physics_lookup.h"
#include "engine/core/report.h"
#include "engine/driver/frame.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/sprite_physics.h"

namespace ZYR {

namespace {

// The two ends of a joint about to be made.
struct JointEnds {
  // Sprite A's body goes in `a` and sprite B's in `b`. Both stay null until FindEnds reaches its
  // body step, and after a failed FindEnds either one may still be null.
  b2Body* a = nullptr;
  b2Body* b = nullptr;
};

// A chosen joint ID: anything but 0 that is not in use.
bool ChosenIdFree(int id) {
  // 0 is the ID the free-ID creators pass to CreateRegisteredJoint, so it cannot also be a chosen
  // one.
  if (id == 0) {
    Error("Invalid joint ID, must be greater than 0");
    return false;
  }
  // A taken ID is reported and the call stops, so the joint already holding it is left as it was.
  if (Joints().GetItem(id)) {
    Error("Joint " + JointIdText(id) + " already exists");
    return false;
  }
  return true;
}

// The creation checks in their order: the sprites (A first), the chosen ID (when `checkId`), then
// the bodies with the kind's message. False after the first report.
bool FindEnds(int id, bool checkId, int spriteA, int spriteB, const char* noBodyMessage, JointEnds& ends) {
  // The sprite lookups report for themselves, so nothing is added here. Because they run before
  // the ID check, a call that names a missing sprite and also a taken ID reports only the sprite.
  cSprite* a = FindPhysicsSprite(spriteA);
  if (!a) return false;
  cSprite* b = FindPhysicsSprite(spriteB);
  if (!b) return false;
  if (checkId && !ChosenIdFree(id)) return false;
  // Both bodies are read before one combined test, so the kind's single message covers a missing
  // body at either end.
  ends.a = BodyOf(*a);
  ends.b = BodyOf(*b);
  if (!ends.a || !ends.b) {
    Error(noBodyMessage);
    return false;
  }
  return true;
}

// A unit axis from a world-unit direction; false after reporting a direction of no length,
// which the library would turn into NaN.
bool AxisOf(const char* kind, float vx, float vy, b2Vec2& axis) {
  // The direction is converted before its length is tested. (3, 4) becomes a unit vector, while
  // (0, 0) has length 0, which is not above b2_epsilon, and is reported. The negated form also
  // rejects a NaN length.
  axis = ToPhysics(vx, vy);
  if (!(axis.Normalize() > b2_epsilon)) {
    Error(std::string("Failed to create ") + kind + " joint, the axis must not be (0, 0)");
    return false;
  }
  return true;
}

// Each kind has its own no-body message except wheel and weld, which share kOtherNoBody. The mouse
// joint reports its message directly because it has only one sprite.
constexpr const char* kDistanceNoBody = "Failed to create distance joint on sprite - sprite not set up for physics";
constexpr const char* kRevoluteNoBody = "Failed to create revolute joint on sprite - sprite not set up for physics";
constexpr const char* kPrismaticNoBody = "Failed to create prismatic joint on sprite - sprite not set up for physics";
constexpr const char* kPulleyNoBody = "Failed to create pulley joint on sprite - sprite not set up for physics";
constexpr const char* kMouseNoBody = "Failed to create mouse joint on sprite - sprite not set up for physics";
constexpr const char* kOtherNoBody = "Failed to create joint on sprite - sprite not set up for physics";

// Every Make* returns CreateRegisteredJoint's result, or 0 after the first failed check. The
// finite test runs first, so NaN arguments are reported before missing sprites.
int MakeDistance(int id, bool checkId, int a, int b, float x1, float y1, float x2, float y2, int collide) {
  if (!PhysicsFinite("CreateDistanceJoint", {x1, y1, x2, y2})) return 0;
  JointEnds ends;
  if (!FindEnds(id, checkId, a, b, kDistanceNoBody, ends)) return 0;
  b2DistanceJointDef def;
  // Both anchors are world points, and Initialize takes the joint's rest length as their distance
  // at this moment. Moving the sprites before this call therefore changes the length.
  def.Initialize(ends.a, ends.b, ToPhysics(x1, y1), ToPhysics(x2, y2));
  // Only a positive `collide` lets the two joined sprites keep colliding; 0 and negative values
  // both turn it off.
  def.collideConnected = collide > 0;
  return CreateRegisteredJoint(def, id);
}

// Initialize stores the one shared world pivot in each body's local frame, so both bodies turn
// about that point from now on.
int MakeRevolute(int id, bool checkId, int a, int b, float x, float y, int collide) {
  if (!PhysicsFinite("CreateRevoluteJoint", {x, y})) return 0;
  JointEnds ends;
  if (!FindEnds(id, checkId, a, b, kRevoluteNoBody, ends)) return 0;
  b2RevoluteJointDef def;
  def.Initialize(ends.a, ends.b, ToPhysics(x, y));
  def.collideConnected = collide > 0;
  return CreateRegisteredJoint(def, id);
}

// The axis is checked after FindEnds, so a missing sprite or a taken ID is reported before a zero
// axis.
int MakePrismatic(int id, bool checkId, int a, int b, float x, float y, float vx, float vy, int collide) {
  if (!PhysicsFinite("CreatePrismaticJoint", {x, y, vx, vy})) return 0;
  JointEnds ends;
  if (!FindEnds(id, checkId, a, b, kPrismaticNoBody, ends)) return 0;
  b2Vec2 axis;
  if (!AxisOf("prismatic", vx, vy, axis)) return 0;
  b2PrismaticJointDef def;
  def.Initialize(ends.a, ends.b, ToPhysics(x, y), axis);
  def.collideConnected = collide > 0;
  return CreateRegisteredJoint(def, id);
}

// g* are the two ground anchors and a* the anchors on sprites A and B, all in world units.
// Bundling them lets both CreatePulleyJoint and FinishPulleyJoint call MakePulley.
struct PulleyAnchors {
  float gx1, gy1, gx2, gy2, ax1, ay1, ax2, ay2;
};

// The ratio is validated only after the sprites and the ID, so a bad ratio reports nothing while
// an earlier check still fails.
int MakePulley(int id, bool checkId, int a, int b, const PulleyAnchors& p, float ratio, int collide) {
  if (!PhysicsFinite("CreatePulleyJoint", {p.gx1, p.gy1, p.gx2, p.gy2, p.ax1, p.ay1, p.ax2, p.ay2, ratio})) return 0;
  JointEnds ends;
  if (!FindEnds(id, checkId, a, b, kPulleyNoBody, ends)) return 0;
  // The library divides by the ratio and stops on one of 0 or less.
  if (!(ratio > b2_epsilon)) {
    Error("Failed to create pulley joint, the ratio must be greater than 0");
    return 0;
  }
  b2PulleyJointDef def;
  // Initialize takes ground A, ground B, anchor A, anchor B, then the ratio. It measures both rope
  // lengths from these points at creation.
  def.Initialize(ends.a, ends.b, ToPhysics(p.gx1, p.gy1), ToPhysics(p.gx2, p.gy2), ToPhysics(p.ax1, p.ay1),
                 ToPhysics(p.ax2, p.ay2), ratio);
  def.collideConnected = collide > 0;
  return CreateRegisteredJoint(def, id);
}

// The mouse joint's spring: 5 cycles a second, damping ratio 0.7, for the body's current mass.
void TuneMouseSpring(b2MouseJoint& joint) {
  float stiffness = 0, damping = 0;
  // b2LinearStiffness derives stiffness and damping from the bodies' masses. With one static body,
  // the other body's mass is used. For a mass of 2, omega is 2π·5 ≈ 31.4, so stiffness ≈ 2·31.4² ≈
  // 1974 and damping ≈ 2·2·0.7·31.4 ≈ 88.
  b2LinearStiffness(stiffness, damping, 5.0f, 0.7f, joint.GetBodyA(), joint.GetBodyB());
  joint.SetStiffness(stiffness);
  joint.SetDamping(damping);
}

// The mouse joint pulls one sprite toward a target. Its body A is PhysicsGroundBody(), and the
// target is a world point converted to physics units.
int MakeMouse(int id, bool checkId, int sprite, float x, float y, float maxForce) {
  if (!PhysicsFinite("CreateMouseJoint", {x, y, maxForce})) return 0;
  cSprite* s = FindPhysicsSprite(sprite);
  if (!s) return 0;
  if (checkId && !ChosenIdFree(id)) return 0;
  b2Body* body = BodyOf(*s);
  if (!body) {
    Error(kMouseNoBody);
    return 0;
  }
  // This check comes after the sprite, ID and body checks. A force of 0 passes, and the joint then
  // has no force to pull with.
  if (maxForce < 0) {
    Error("Failed to create mouse joint, the maximum force must not be negative");
    return 0;
  }
  b2MouseJointDef def;
  def.bodyA = PhysicsGroundBody();
  def.bodyB = body;
  def.target = ToPhysics(x, y);
  def.maxForce = maxForce;
  // This is the same 5 Hz, 0.7 spring that TuneMouseSpring sets. It is written into the def
  // because the joint does not exist yet, and SetJointMouseTarget recomputes it later.
  b2LinearStiffness(def.stiffness, def.damping, 5.0f, 0.7f, def.bodyA, def.bodyB);
  return CreateRegisteredJoint(def, id);
}

int MakeWheel(int id, bool checkId, int a, int b, float x, float y, float vx, float vy, int collide) {
  if (!PhysicsFinite("CreateWheelJoint", {x, y, vx, vy})) return 0;
  JointEnds ends;
  if (!FindEnds(id, checkId, a, b, kOtherNoBody, ends)) return 0;
  // The library keeps the axis as given; a unit axis keeps the spring's strength independent
  // of the scale.
  b2Vec2 axis;
  if (!AxisOf("wheel", vx, vy, axis)) return 0;
  b2WheelJointDef def;
  def.Initialize(ends.a, ends.b, ToPhysics(x, y), axis);
  // A soft suspension of 2 cycles a second, damping ratio 0.7 (the library's default is none).
  b2LinearStiffness(def.stiffness, def.damping, 2.0f, 0.7f, ends.a, ends.b);
  def.collideConnected = collide > 0;
  return CreateRegisteredJoint(def, id);
}

// Initialize records the bodies' current relative angle along with the world anchor, so the weld
// holds them as they are now placed.
int MakeWeld(int id, bool checkId, int a, int b, float x, float y, int collide) {
  if (!PhysicsFinite("CreateWeldJoint", {x, y})) return 0;
  JointEnds ends;
  if (!FindEnds(id, checkId, a, b, kOtherNoBody, ends)) return 0;
  b2WeldJointDef def;
  def.Initialize(ends.a, ends.b, ToPhysics(x, y));
  def.collideConnected = collide > 0;
  return CreateRegisteredJoint(def, id);
}

// One of the two joints a gear couples: it must turn or slide a dynamic body.
b2Joint* GearPart(int jointId) {
  b2Joint* joint = FindJointOrReport(jointId);
  if (!joint) return nullptr;
  // MakeGear reads this body as one of the gear's two bodies, so a joint without one is refused.
  if (!joint->GetBodyB()) {
    Error("Failed to create gear joint, could not get body for joint " + JointIdText(jointId));
    return nullptr;
  }
  // The library's gear reads any other kind as one of these two and goes wrong.
  if (joint->GetType() != e_revoluteJoint && joint->GetType() != e_prismaticJoint) {
    Error("Failed to create gear joint, joint " + JointIdText(jointId) + " must be a revolute or prismatic joint");
    return nullptr;
  }
  // MakeGear couples the two joints' B bodies, so this checks the very body the gear will drive.
  if (joint->GetBodyB()->GetType() != b2_dynamicBody) {
    Error("Failed to create gear joint, the second sprite of joint " + JointIdText(jointId) + " must be dynamic");
    return nullptr;
  }
  return joint;
}

// The order is the chosen ID, then joint1, then joint2, then the finite ratio. The ratio is the
// last check, unlike the other kinds, where the finite test runs first.
int MakeGear(int id, bool checkId, int joint1, int joint2, float ratio) {
  if (checkId && !ChosenIdFree(id)) return 0;
  b2Joint* first = GearPart(joint1);
  if (!first) return 0;
  b2Joint* second = GearPart(joint2);
  if (!second || !PhysicsFinite("CreateGearJoint", {ratio})) return 0;
  b2GearJointDef def;
  // The gear's body A is joint1's body B, and its body B is joint2's body B.
  def.bodyA = first->GetBodyB();
  def.bodyB = second->GetBodyB();
  def.joint1 = first;
  def.joint2 = second;
  def.ratio = ratio;
  return CreateRegisteredJoint(def, id);
}

// The joint of `id` if it is of one of the kinds, else null after reporting `message` + ID (a
// missing joint is reported as missing).
b2Joint* JointOfKind(int id, std::initializer_list<b2JointType> kinds, const char* message) {
  // The message is a prefix with the ID appended directly, so "...limits ID:" and ID 7 give
  // "...limits ID:7".
  b2Joint* joint = FindJointOrReport(id);
  if (!joint) return nullptr;
  for (b2JointType kind : kinds) {
    if (joint->GetType() == kind) return joint;
  }
  Error(message + JointIdText(id));
  return nullptr;
}

// Reaction forces are impulses times this inverse step: a frame time of 1/60 s gives 60. A zero or
// negative frame time gives 0, so the queries read 0 instead of dividing by zero.
float InverseFrameTime() {
  const float t = Frame().frameTime;
  return t > 0 ? 1.0f / t : 0.0f;
}

}  // namespace

// This passes straight to DestroyRegisteredJoint and adds no report of its own.
void DeleteJoint(int id) { DestroyRegisteredJoint(id); }
// The lookup is silent: a missing joint is a plain 0, with no error.
int GetJointExists(int id) { return Joints().GetItem(id) ? 1 : 0; }

// Each kind has two overloads. The chosen-ID form returns nothing. The free-ID form passes ID 0
// with checkId false and returns the new ID, or 0 after a failure.
void CreateDistanceJoint(int id, int a, int b, float x1, float y1, float x2, float y2, int collide) {
  MakeDistance(id, true, a, b, x1, y1, x2, y2, collide);
}
int CreateDistanceJoint(int a, int b, float x1, float y1, float x2, float y2, int collide) {
  return MakeDistance(0, false, a, b, x1, y1, x2, y2, collide);
}
void CreateRevoluteJoint(int id, int a, int b, float x, float y, int collide) {
  MakeRevolute(id, true, a, b, x, y, collide);
}
int CreateRevoluteJoint(int a, int b, float x, float y, int collide) { return MakeRevolute(0, false, a, b, x, y, collide); }
void CreatePrismaticJoint(int id, int a, int b, float x, float y, float vx, float vy, int collide) {
  MakePrismatic(id, true, a, b, x, y, vx, vy, collide);
}
int CreatePrismaticJoint(int a, int b, float x, float y, float vx, float vy, int collide) {
  return MakePrismatic(0, false, a, b, x, y, vx, vy, collide);
}
// The pulley has only a chosen-ID form here. A pulley under a free ID takes two calls:
// CreatePulleyJoint2, then FinishPulleyJoint.
void CreatePulleyJoint(int id, int a, int b, float gx1, float gy1, float gx2, float gy2, float ax1, float ay1,
                       float ax2, float ay2, float ratio, int collide) {
  MakePulley(id, true, a, b, {gx1, gy1, gx2, gy2, ax1, ay1, ax2, ay2}, ratio, collide);
}
void CreateMouseJoint(int id, int sprite, float x, float y, float maxForce) {
  MakeMouse(id, true, sprite, x, y, maxForce);
}
int CreateMouseJoint(int sprite, float x, float y, float maxForce) { return MakeMouse(0, false, sprite, x, y, maxForce); }
void CreateWheelJoint(int id, int a, int b, float x, float y, float vx, float vy, int collide) {
  MakeWheel(id, true, a, b, x, y, vx, vy, collide);
}
int CreateWheelJoint(int a, int b, float x, float y, float vx, float vy, int collide) {
  return MakeWheel(0, false, a, b, x, y, vx, vy, collide);
}
void CreateWeldJoint(int id, int a, int b, float x, float y, int collide) { MakeWeld(id, true, a, b, x, y, collide); }
int CreateWeldJoint(int a, int b, float x, float y, int collide) { return MakeWeld(0, false, a, b, x, y, collide); }
void CreateGearJoint(int id, int joint1, int joint2, float ratio) { MakeGear(id, true, joint1, joint2, ratio); }
int CreateGearJoint(int joint1, int joint2, float ratio) { return MakeGear(0, false, joint1, joint2, ratio); }

void CreatePulleyJoint2(int a, int b, float ratio, int collide) {
  // This stores the sprites, ratio and collide flag without checking them. It overwrites any
  // pulley still pending, and FinishPulleyJoint later supplies the anchors.
  PendingPulleyJoint() = PendingPulley{a, b, ratio, collide};
}

int FinishPulleyJoint(float gx1, float gy1, float gx2, float gy2, float ax1, float ay1, float ax2, float ay2) {
  PendingPulley& pending = PendingPulleyJoint();
  // FinishPulleyJoint is only valid after CreatePulleyJoint2. Without a pending pulley it reports
  // and returns 0.
  if (pending.Empty()) {
    Error("You must call CreatePulleyJoint2 before calling FinishPulleyJoint");
    return 0;
  }
  // A missing sprite keeps the pulley waiting; any other outcome uses it up.
  if (!FindPhysicsSprite(pending.spriteA) || !FindPhysicsSprite(pending.spriteB)) return 0;
  // The pending pulley is cleared before MakePulley runs. Its later failures (a non-finite anchor,
  // no body, a bad ratio) therefore still use it up, and the same pulley cannot be finished twice.
  const PendingPulley taken = pending;
  pending = PendingPulley{};
  return MakePulley(0, false, taken.spriteA, taken.spriteB, {gx1, gy1, gx2, gy2, ax1, ay1, ax2, ay2}, taken.ratio,
                    taken.collide);
}

// Equal limits pass the check and pin the joint at that one value. Nothing is changed until every
// check has passed, so a rejected call leaves the old limit state intact.
void SetJointLimitOn(int id, float lower, float upper) {
  b2Joint* joint = JointOfKind(id, {e_revoluteJoint, e_prismaticJoint},
                               "Attempted to set joint limit on a joint that doesn't support limits ID:");
  if (!joint || !PhysicsFinite("SetJointLimitOn", {lower, upper})) return;
  // The library stops on a lower limit above the upper one.
  if (lower > upper) {
    Error("Joint " + JointIdText(id) + " limit: the lower limit must not be greater than the upper limit");
    return;
  }
  if (joint->GetType() == e_revoluteJoint) {
    auto* revolute = static_cast<b2RevoluteJoint*>(joint);
    revolute->EnableLimit(true);
    revolute->SetLimits(lower, upper);
  } else {
    auto* prismatic = static_cast<b2PrismaticJoint*>(joint);
    prismatic->EnableLimit(true);
    prismatic->SetLimits(lower, upper);
  }
}

// Only the enable flag is cleared. A later SetJointLimitOn replaces the stored limits anyway.
void SetJointLimitOff(int id) {
  b2Joint* joint = JointOfKind(id, {e_revoluteJoint, e_prismaticJoint},
                               "Attempted to remove joint limit on a joint that doesn't support limits ID:");
  if (!joint) return;
  if (joint->GetType() == e_revoluteJoint) {
    static_cast<b2RevoluteJoint*>(joint)->EnableLimit(false);
  } else {
    static_cast<b2PrismaticJoint*>(joint)->EnableLimit(false);
  }
}

// maxForce serves as a torque for revolute and wheel joints and as a force for prismatic joints.
// Each kind is enabled first, then given its maximum, then its speed.
void SetJointMotorOn(int id, float speed, float maxForce) {
  b2Joint* joint = JointOfKind(id, {e_revoluteJoint, e_prismaticJoint, e_wheelJoint},
                               "Attempted to set joint motor on a joint that doesn't support motors, ID:");
  if (!joint || !PhysicsFinite("SetJointMotorOn", {speed, maxForce})) return;
  if (joint->GetType() == e_revoluteJoint) {
    auto* revolute = static_cast<b2RevoluteJoint*>(joint);
    revolute->EnableMotor(true);
    revolute->SetMaxMotorTorque(maxForce);
    revolute->SetMotorSpeed(speed);
  } else if (joint->GetType() == e_prismaticJoint) {
    auto* prismatic = static_cast<b2PrismaticJoint*>(joint);
    prismatic->EnableMotor(true);
    prismatic->SetMaxMotorForce(maxForce);
    prismatic->SetMotorSpeed(speed);
  } else {
    auto* wheel = static_cast<b2WheelJoint*>(joint);
    wheel->EnableMotor(true);
    wheel->SetMaxMotorTorque(maxForce);
    wheel->SetMotorSpeed(speed);
  }
}

void SetJointMotorOff(int id) {
  b2Joint* joint = JointOfKind(id, {e_revoluteJoint, e_prismaticJoint, e_wheelJoint},
                               "Attempted to remove joint motor on a joint that doesn't support motors ID:");
  if (!joint) return;
  // A joint has exactly one type, so at most one of these three lines acts. JointOfKind has
  // already ensured that one of them does.
  if (joint->GetType() == e_revoluteJoint) static_cast<b2RevoluteJoint*>(joint)->EnableMotor(false);
  if (joint->GetType() == e_prismaticJoint) static_cast<b2PrismaticJoint*>(joint)->EnableMotor(false);
  if (joint->GetType() == e_wheelJoint) static_cast<b2WheelJoint*>(joint)->EnableMotor(false);
}

void SetJointMouseTarget(int id, float x, float y) {
  b2Joint* joint = JointOfKind(id, {e_mouseJoint}, "Attempted to set mouse target on a non-mouse joint ID:");
  if (!joint || !PhysicsFinite("SetJointMouseTarget", {x, y})) return;
  auto* mouse = static_cast<b2MouseJoint*>(joint);
  // The spring follows the body's mass, which may have changed since the joint was made.
  TuneMouseSpring(*mouse);
  mouse->SetTarget(ToPhysics(x, y));
}

float GetJointReactionForceX(int id) {
  // Unlike the setters, these three queries are silent: a missing joint reads 0. The force's x and
  // y are converted by ToWorldX and ToWorldY; the torque is returned unconverted.
  b2Joint* joint = Joints().GetItem(id);
  return joint ? ToWorldX(joint->GetReactionForce(InverseFrameTime()).x) : 0.0f;
}
float GetJointReactionForceY(int id) {
  b2Joint* joint = Joints().GetItem(id);
  return joint ? ToWorldY(joint->GetReactionForce(InverseFrameTime()).y) : 0.0f;
}
float GetJointReactionTorque(int id) {
  b2Joint* joint = Joints().GetItem(id);
  return joint ? joint->GetReactionTorque(InverseFrameTime()) : 0.0f;
}

namespace {

// Each entry ties a command code to a function. Overloaded names need a static_cast to pick one
// signature, so each name appears under two codes: one for the chosen-ID form and one for the form
// that returns the ID.
const CommandInfo kPhysicsJointCommands[] = {
    ZYR_COMMAND(418, DeleteJoint),
    ZYR_COMMAND_AS(419, "CreateDistanceJoint", static_cast<void (*)(int, int, int, float, float, float, float, int)>(&CreateDistanceJoint)),
    ZYR_COMMAND_AS(420, "CreateRevoluteJoint", static_cast<void (*)(int, int, int, float, float, int)>(&CreateRevoluteJoint)),
    ZYR_COMMAND_AS(421, "CreatePrismaticJoint", static_cast<void (*)(int, int, int, float, float, float, float, int)>(&CreatePrismaticJoint)),
    ZYR_COMMAND(422, CreatePulleyJoint),
    ZYR_COMMAND_AS(423, "CreateMouseJoint", static_cast<void (*)(int, int, float, float, float)>(&CreateMouseJoint)),
    ZYR_COMMAND_AS(424, "CreateWheelJoint", static_cast<void (*)(int, int, int, float, float, float, float, int)>(&CreateWheelJoint)),
    ZYR_COMMAND_AS(425, "CreateWeldJoint", static_cast<void (*)(int, int, int, float, float, int)>(&CreateWeldJoint)),
    ZYR_COMMAND_AS(426, "CreateGearJoint", static_cast<void (*)(int, int, int, float)>(&CreateGearJoint)),
    ZYR_COMMAND_AS(427, "CreateDistanceJoint", static_cast<int (*)(int, int, float, float, float, float, int)>(&CreateDistanceJoint)),
    ZYR_COMMAND_AS(428, "CreateRevoluteJoint", static_cast<int (*)(int, int, float, float, int)>(&CreateRevoluteJoint)),
    ZYR_COMMAND_AS(429, "CreatePrismaticJoint", static_cast<int (*)(int, int, float, float, float, float, int)>(&CreatePrismaticJoint)),
    ZYR_COMMAND_AS(431, "CreateMouseJoint", static_cast<int (*)(int, float, float, float)>(&CreateMouseJoint)),
    ZYR_COMMAND_AS(432, "CreateWheelJoint", static_cast<int (*)(int, int, float, float, float, float, int)>(&CreateWheelJoint)),
    ZYR_COMMAND_AS(433, "CreateWeldJoint", static_cast<int (*)(int, int, float, float, int)>(&CreateWeldJoint)),
    ZYR_COMMAND_AS(434, "CreateGearJoint", static_cast<int (*)(int, int, float)>(&CreateGearJoint)),
    ZYR_COMMAND(435, SetJointLimitOn),
    ZYR_COMMAND(436, SetJointLimitOff),
    ZYR_COMMAND(437, SetJointMotorOn),
    ZYR_COMMAND(438, SetJointMotorOff),
    ZYR_COMMAND(439, SetJointMouseTarget),
    ZYR_COMMAND(440, GetJointReactionForceX),
    ZYR_COMMAND(441, GetJointReactionForceY),
    ZYR_COMMAND(442, GetJointReactionTorque),
    ZYR_COMMAND(870, GetJointExists),
    ZYR_COMMAND(871, CreatePulleyJoint2),
    ZYR_COMMAND(872, FinishPulleyJoint),
};

}  // namespace

// The span views the static table, so it stays valid for the life of the program.
std::span<const CommandInfo> PhysicsJointCommands() { return kPhysicsJointCommands; }

}  // namespace ZYR
