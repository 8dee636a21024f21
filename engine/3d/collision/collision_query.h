// Casting against 3D objects: rays, swept spheres and sliding spheres against a list of
// (collision tree, transform) pairs, with the outcome written to a CollisionResults record.
//
// How the pieces fit:
// - A mesh owner builds one CollisionTree per mesh whenever the mesh is set:
//     tree.Build({data, vertexCount, strideBytes, positionOffsetBytes, indices, indexCount});
//   (indices null for an unindexed mesh). Build returns false, leaving an empty tree that is
//   never hit, when an index is not below the vertex count.
// - A cast takes CollisionTargets: the tree (an instance passes its source's tree), the
//   object's own transform, its ID and whether its collision is on. One target casts against
//   one object; every object of the scene in one list is the "ID 0" form, where the nearest hit
//   wins. The library knows no registry: the caller makes the list.
// - Each cast returns the ID of the object hit (of the first contact for a slide) or 0, and
//   fills the record (collision_results.h). A command for a given object returns 1 for a
//   nonzero result; the ID 0 form returns the ID itself.
// - A cast with a zero-length or non-finite move, or a sphere whose radius is not above 0, hits
//   nothing (count 0). A target without a tree, with an empty tree or with collision off is
//   never hit. A sphere that already overlaps a surface at its start passes through it: like a
//   ray, a cast is stopped only by a surface it meets from the front during its move.
//
// Surfaces are one-sided: a face is hit only from the side where its corners run
// counter-clockwise. The rotation quaternion is normalised before use (a zero one is no
// rotation); a zero scale component flattens the object, and faces left without area are never
// hit.
#pragma once
#include <cstdint>
#include <span>

#include "engine/3d/collision/collision_math.h"
#include "engine/3d/collision/collision_results.h"
#include "engine/3d/collision/collision_tree.h"

namespace ZYR::collision {

// An object's placement: world = position + rotation * (scale * local).
struct CollisionTransform {
  float x = 0, y = 0, z = 0;
  float qw = 1, qx = 0, qy = 0, qz = 0;
  float sx = 1, sy = 1, sz = 1;
};

struct CollisionTarget {
  const CollisionTree* tree = nullptr;
  CollisionTransform transform;
  uint32_t objectId = 0;
  bool enabled = true;  // the object's collision mode
};

// A ray from `start` to `end`. The hit point is on the surface, pushed off it slightly.
uint32_t RayCast(std::span<const CollisionTarget> targets, Vec3 start, Vec3 end, CollisionResults& results);

// A sphere of `radius` moved from `start` to `end`; the hit point is its centre at contact.
uint32_t SphereCast(std::span<const CollisionTarget> targets, Vec3 start, Vec3 end, float radius,
                    CollisionResults& results);

// A sphere cast that slides along what it hits, for up to three casts, following the crease when
// it is pushed into two surfaces. The final position is entry 0's slide position.
uint32_t SphereSlide(std::span<const CollisionTarget> targets, Vec3 start, Vec3 end, float radius,
                     CollisionResults& results);

}  // namespace ZYR::collision
