/*
 * Read-only access to a fixed array of hit entries that the casts fill through Slot and SetCount;
 * every getter checks its index against the capacity, not the count, and answers zero or null
 * outside it.
 */
#include "engine/3d/collision/collision_results.h"

#include <algorithm>

namespace ZYR::collision {

// Requests outside 4 to 500 are pulled to the nearest bound: 0 gives 4 entries and 1000 gives 500.
CollisionResults::CollisionResults(int capacity)
    : entries_(static_cast<size_t>(std::clamp(capacity, kMinCapacity, kMaxCapacity))) {}

const CollisionHit* CollisionResults::Entry(int index) const {
  if (index < 0 || index >= Capacity()) return nullptr;
  return &entries_[static_cast<size_t>(index)];
}

float CollisionResults::Value(int index, HitValue value) const {
  const CollisionHit* hit = Entry(index);
  if (!hit) return 0;
  switch (value) {
    case HitValue::kX: return hit->point[0];
    case HitValue::kY: return hit->point[1];
    case HitValue::kZ: return hit->point[2];
    case HitValue::kSlideX: return hit->slide[0];
    case HitValue::kSlideY: return hit->slide[1];
    case HitValue::kSlideZ: return hit->slide[2];
    case HitValue::kNormalX: return hit->normal[0];
    case HitValue::kNormalY: return hit->normal[1];
    case HitValue::kNormalZ: return hit->normal[2];
    case HitValue::kBounceX: return hit->bounce[0];
    case HitValue::kBounceY: return hit->bounce[1];
    case HitValue::kBounceZ: return hit->bounce[2];
    case HitValue::kDistance: return hit->distance;
  }
  // Reached only for a HitValue outside the listed ones.
  return 0;
}

uint32_t CollisionResults::ObjectId(int index) const {
  const CollisionHit* hit = Entry(index);
  return hit ? hit->objectId : 0;
}

void CollisionResults::Reset() {
  // Zeroes every entry, not only the filled ones, and keeps the capacity.
  std::fill(entries_.begin(), entries_.end(), CollisionHit{});
  count_ = 0;
}

}  // namespace ZYR::collision
