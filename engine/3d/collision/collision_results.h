// CollisionResults: the record a cast leaves behind for the getters to read.
//
// Invariants:
// - The capacity is between 4 and 500 entries, fixed at construction; entries are never
//   reallocated, so a getter's index is checked against the capacity only (an entry beyond the
//   count filled holds what an earlier cast left, or zeros).
// - `Count()` is 0 after a cast that hit nothing, 1 after a ray or sphere cast that hit, and the
//   number of passes (1 to 3) after a slide. A slide keeps pass k in entry k and a copy of the
//   last pass in entry 0; a cast keeps its hit in entry 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZYR::collision {

// One hit, in world space, finished: the point is pushed off the surface, the normal is unit.
struct CollisionHit {
  float point[3] = {0, 0, 0};   // ray: on the surface; sphere: the centre at contact
  float normal[3] = {0, 0, 0};
  float bounce[3] = {0, 0, 0};  // the cast's move reflected about the normal
  float slide[3] = {0, 0, 0};   // where the cast's end lands when kept in front of the surface
  float distance = 0;           // from the cast's start to the contact, world units
  uint32_t objectId = 0;
  uint32_t faceIndex = 0;       // the triangle's number in the object's mesh
};

// The values the getters read, one per getter.
enum class HitValue {
  kX, kY, kZ,
  kSlideX, kSlideY, kSlideZ,
  kNormalX, kNormalY, kNormalZ,
  kBounceX, kBounceY, kBounceZ,
  kDistance,
};

class CollisionResults {
 public:
  static constexpr int kMinCapacity = 4;
  static constexpr int kMaxCapacity = 500;

  explicit CollisionResults(int capacity = kMinCapacity);

  int Capacity() const { return static_cast<int>(entries_.size()); }
  int Count() const { return count_; }
  // The entry at `index`, or null outside [0, capacity).
  const CollisionHit* Entry(int index) const;
  // One value of an entry; 0 for an index outside [0, capacity).
  float Value(int index, HitValue value) const;
  // The object ID of an entry; 0 for an index outside [0, capacity).
  uint32_t ObjectId(int index) const;

  // Back to the state of a new record: no entries filled, every entry zero.
  void Reset();

  // Used by the casts (collision_query.cpp).
  CollisionHit& Slot(int index) { return entries_[static_cast<size_t>(index)]; }
  void SetCount(int count) { count_ = count; }

 private:
  std::vector<CollisionHit> entries_;
  int count_ = 0;
};

}  // namespace ZYR::collision
