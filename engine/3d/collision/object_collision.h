// The engine-wide side of object collision: the one result record the cast commands fill and
// the getters read, and the lookup through which the commands find objects.
//
// The 3D objects' owner connects the lookup once (SetObjectCollisionLookup) with two plain
// functions: one that gives the target of an object ID (its tree, or its source's tree for an
// instance, with the object's own transform, ID and collision mode), and one that lists every
// object. Until it is connected every cast misses.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/3d/collision/collision_query.h"
#include "engine/3d/collision/collision_results.h"

namespace ZYR::collision {

struct ObjectCollisionLookup {
  // Fills `out` for object `id`; false when there is no such object.
  bool (*find)(uint32_t id, CollisionTarget& out) = nullptr;
  // Appends the target of every object to `out`.
  void (*listAll)(std::vector<CollisionTarget>& out) = nullptr;
};

void SetObjectCollisionLookup(ObjectCollisionLookup lookup);

// The targets a cast with `id` tests: every object for 0, the one object otherwise (none when
// it does not exist or the lookup is not connected).
std::vector<CollisionTarget> ObjectCollisionTargets(int id);

CollisionResults& ObjectCollisionResults();

// Back to a new record (no hits, every entry zero); run at engine reset.
void ResetObjectCollision();

}  // namespace ZYR::collision
