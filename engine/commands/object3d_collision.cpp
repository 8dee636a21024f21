// Object collision commands: ray, sphere and sliding-sphere casts against one object or every
// object (ID 0), and the getters of the engine-wide result record.
#include "engine/3d/collision/collision_commands.h"
#include "engine/3d/collision/object_collision.h"
#include "engine/commands/command_lists.h"

namespace ZYR {

namespace {

using collision::HitValue;
using collision::ObjectCollisionResults;
using collision::ObjectCollisionTargets;
using collision::Vec3;

// A cast's answer: the ID of the object hit for ID 0, 1 for a given object, 0 for no hit.
int Answer(int id, uint32_t hitId) {
  // A hit ID of 0 means nothing was hit, so both modes answer 0 whatever object was asked about.
  if (hitId == 0) return 0;
  // With ID 0 (every object) the answer is the ID of the object hit, so a hit on object 42 returns
  // 42; with a given ID the object is already known and the answer is just 1.
  return id == 0 ? static_cast<int>(hitId) : 1;
}

// Reads one field of one hit from the engine-wide result record, the same record the three casts
// below write into.
float Value(int index, HitValue value) { return ObjectCollisionResults().Value(index, value); }

}  // namespace

int ObjectRayCast(int id, float x1, float y1, float z1, float x2, float y2, float z2) {
  // An ID of 0 selects every object as a target; any other ID selects that one object.
  const auto targets = ObjectCollisionTargets(id);
  // The ray runs from point 1 to point 2, and its hits go into the shared result record that the
  // getters below read.
  return Answer(id, collision::RayCast(targets, Vec3{x1, y1, z1}, Vec3{x2, y2, z2}, ObjectCollisionResults()));
}

int ObjectSphereCast(int id, float x1, float y1, float z1, float x2, float y2, float z2, float radius) {
  const auto targets = ObjectCollisionTargets(id);
  // Same flow as the ray cast, with a sphere of the given radius moved from point 1 to point 2.
  return Answer(id, collision::SphereCast(targets, Vec3{x1, y1, z1}, Vec3{x2, y2, z2}, radius,
                                          ObjectCollisionResults()));
}

int ObjectSphereSlide(int id, float x1, float y1, float z1, float x2, float y2, float z2, float radius) {
  const auto targets = ObjectCollisionTargets(id);
  // The sliding cast also writes into the shared record, so the Slide getters read its results.
  return Answer(id, collision::SphereSlide(targets, Vec3{x1, y1, z1}, Vec3{x2, y2, z2}, radius,
                                           ObjectCollisionResults()));
}

// The getters below take an index into this same record, so their answers belong to whichever of
// the three casts last wrote it.
int GetObjectRayCastNumHits() { return ObjectCollisionResults().Count(); }
// The stored object ID is unsigned and is cast to int for the command's return value.
int GetObjectRayCastHitID(int index) { return static_cast<int>(ObjectCollisionResults().ObjectId(index)); }
float GetObjectRayCastX(int index) { return Value(index, HitValue::kX); }
float GetObjectRayCastY(int index) { return Value(index, HitValue::kY); }
float GetObjectRayCastZ(int index) { return Value(index, HitValue::kZ); }
float GetObjectRayCastSlideX(int index) { return Value(index, HitValue::kSlideX); }
float GetObjectRayCastSlideY(int index) { return Value(index, HitValue::kSlideY); }
float GetObjectRayCastSlideZ(int index) { return Value(index, HitValue::kSlideZ); }
float GetObjectRayCastNormalX(int index) { return Value(index, HitValue::kNormalX); }
float GetObjectRayCastNormalY(int index) { return Value(index, HitValue::kNormalY); }
float GetObjectRayCastNormalZ(int index) { return Value(index, HitValue::kNormalZ); }
float GetObjectRayCastBounceX(int index) { return Value(index, HitValue::kBounceX); }
float GetObjectRayCastBounceY(int index) { return Value(index, HitValue::kBounceY); }
float GetObjectRayCastBounceZ(int index) { return Value(index, HitValue::kBounceZ); }
float GetObjectRayCastDistance(int index) { return Value(index, HitValue::kDistance); }

namespace {

// Maps command numbers 1151 to 1168 to these functions; the RayCast getters serve all three casts
// because every cast fills the same record.
const CommandInfo kObject3DCollisionCommands[] = {
    ZYR_COMMAND(1151, ObjectRayCast),
    ZYR_COMMAND(1152, ObjectSphereCast),
    ZYR_COMMAND(1153, ObjectSphereSlide),
    ZYR_COMMAND(1154, GetObjectRayCastNumHits),
    ZYR_COMMAND(1155, GetObjectRayCastHitID),
    ZYR_COMMAND(1156, GetObjectRayCastX),
    ZYR_COMMAND(1157, GetObjectRayCastY),
    ZYR_COMMAND(1158, GetObjectRayCastZ),
    ZYR_COMMAND(1159, GetObjectRayCastSlideX),
    ZYR_COMMAND(1160, GetObjectRayCastSlideY),
    ZYR_COMMAND(1161, GetObjectRayCastSlideZ),
    ZYR_COMMAND(1162, GetObjectRayCastNormalX),
    ZYR_COMMAND(1163, GetObjectRayCastNormalY),
    ZYR_COMMAND(1164, GetObjectRayCastNormalZ),
    ZYR_COMMAND(1165, GetObjectRayCastBounceX),
    ZYR_COMMAND(1166, GetObjectRayCastBounceY),
    ZYR_COMMAND(1167, GetObjectRayCastBounceZ),
    ZYR_COMMAND(1168, GetObjectRayCastDistance),
};

}  // namespace

// Returns a view of the static table, so the span stays valid for the whole run.
std::span<const CommandInfo> Object3DCollisionCommands() { return kObject3DCollisionCommands; }

}  // namespace ZYR
