/*
 * Holds the engine-wide lookup and result record, and turns a cast's object ID into a target list
 * by calling the lookup's function pointers, either of which may be null.
 */
#include "engine/3d/collision/object_collision.h"

namespace ZYR::collision {

namespace {

ObjectCollisionLookup& Lookup() {
  static ObjectCollisionLookup lookup;
  return lookup;
}

}  // namespace

void SetObjectCollisionLookup(ObjectCollisionLookup lookup) { Lookup() = lookup; }

std::vector<CollisionTarget> ObjectCollisionTargets(int id) {
  std::vector<CollisionTarget> targets;
  const ObjectCollisionLookup& lookup = Lookup();
  // A negative ID, or a lookup that is not connected, gives an empty list.
  if (id == 0) {
    if (lookup.listAll) lookup.listAll(targets);
  } else if (id > 0 && lookup.find) {
    CollisionTarget target;
    if (lookup.find(static_cast<uint32_t>(id), target)) targets.push_back(target);
  }
  return targets;
}

CollisionResults& ObjectCollisionResults() {
  static CollisionResults results;
  return results;
}

void ResetObjectCollision() { ObjectCollisionResults().Reset(); }

}  // namespace ZYR::collision
