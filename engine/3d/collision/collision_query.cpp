// Casts against lists of objects: each cast moved into each object's frame, the nearest hit kept,
// then finished in world space; and the three-pass slide built from sphere casts.
#include "engine/3d/collision/collision_query.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZYR::collision {

namespace {

// How far a finished hit is lifted off the surface, so a cast from it does not hit it again.
constexpr double kPushOff = 0.0001;
// The per-axis lift proportional to the coordinate, which keeps the lift above float rounding
// far from the origin.
constexpr double kRelativePushOff = 0.00001;
// A remaining move whose dot product with a surface normal is below this runs into the surface.
constexpr double kIntoSurface = 0.00001;

// The object's frame: position subtracted and rotation undone (collision_tree.h).
struct Frame {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
  double largestScale = 1;
  bool scaled = false;

  explicit Frame(const CollisionTransform& t)
      : position{t.x, t.y, t.z}, rotation(Quat{t.qw, t.qx, t.qy, t.qz}.Unit()), scale{t.sx, t.sy, t.sz} {
    largestScale = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    scaled = scale.x != 1 || scale.y != 1 || scale.z != 1;
  }
  Vec3 ToLocal(Vec3 world) const { return rotation.Conjugate().Rotate(world - position); }
  Vec3 ToWorldPoint(Vec3 local) const { return position + rotation.Rotate(local); }
  Vec3 ToWorldVector(Vec3 local) const { return rotation.Rotate(local); }
};

struct WorldHit {
  double distance = std::numeric_limits<double>::infinity();
  Vec3 point, normal;
  uint32_t objectId = 0;
  uint32_t face = 0;
  bool found = false;
};

// Whether the segment comes within `reach` of the local origin.
bool ComesWithin(const LocalCast& cast, double reach) {
  const double along = std::clamp(-Dot(cast.start, cast.dir), 0.0, cast.length);
  const Vec3 closest = cast.start + along * cast.dir;
  return Dot(closest, closest) <= reach * reach;
}

// The nearest hit of a ray (radius 0) or sphere among `targets`.
WorldHit CastTargets(std::span<const CollisionTarget> targets, Vec3 start, Vec3 end, double radius) {
  WorldHit nearest;
  const double length = Length(end - start);
  if (!(length > 0) || !IsFinite(start) || !IsFinite(end) || !std::isfinite(length)) return nearest;
  const bool sphere = radius > 0;
  for (const CollisionTarget& target : targets) {
    if (!target.enabled || !target.tree || target.tree->Empty()) continue;
    const Frame frame(target.transform);
    LocalCast cast;
    cast.start = frame.ToLocal(start);
    cast.delta = frame.ToLocal(end) - cast.start;
    cast.length = length;
    cast.dir = cast.delta * (1.0 / length);
    cast.invDir = {1.0 / cast.dir.x, 1.0 / cast.dir.y, 1.0 / cast.dir.z};
    cast.radius = radius;
    cast.scale = frame.scale;
    cast.scaled = frame.scaled;
    const double reach = target.tree->BoundingRadius() * frame.largestScale + radius + kPushOff;
    if (!ComesWithin(cast, reach)) continue;

    LocalHit best;
    best.distance = nearest.distance;
    const bool hit = sphere ? target.tree->SphereCast(cast, best) : target.tree->RayCast(cast, best);
    if (!hit) continue;
    nearest.distance = best.distance;
    nearest.point = frame.ToWorldPoint(best.point);
    nearest.normal = frame.ToWorldVector(best.normal);
    nearest.objectId = target.objectId;
    nearest.face = best.face;
    nearest.found = true;
  }
  return nearest;
}

void Store(float out[3], Vec3 v) {
  out[0] = static_cast<float>(v.x);
  out[1] = static_cast<float>(v.y);
  out[2] = static_cast<float>(v.z);
}

Vec3 Load(const float in[3]) { return {in[0], in[1], in[2]}; }

// Moves each coordinate along the normal by a part of its own size.
void Nudge(Vec3& point, Vec3 normal) {
  for (int axis = 0; axis < 3; ++axis) point[axis] += normal[axis] * std::fabs(point[axis]) * kRelativePushOff;
}

// The finished form of a hit: unit normal, point lifted off the surface, bounce and slide.
CollisionHit Finish(const WorldHit& hit, Vec3 start, Vec3 end, bool ray) {
  const Vec3 n = Normalized(hit.normal);
  Vec3 point = hit.point;
  if (ray) Nudge(point, n);
  point = point + kPushOff * n;
  const Vec3 delta = end - start;
  const Vec3 bounce = delta - 2.0 * Dot(delta, n) * n;
  // The end moved back in front of the plane through the hit point when it lies behind it.
  const double behind = Dot(n, end) - Dot(n, point);
  const Vec3 slide = behind < 0 ? end - (behind - kPushOff) * n : end;

  CollisionHit out;
  Store(out.point, point);
  Store(out.normal, n);
  Store(out.bounce, bounce);
  Store(out.slide, slide);
  out.distance = static_cast<float>(hit.distance);
  out.objectId = hit.objectId;
  out.faceIndex = hit.face;
  return out;
}

uint32_t SingleCast(std::span<const CollisionTarget> targets, Vec3 start, Vec3 end, double radius,
                    CollisionResults& results) {
  results.SetCount(0);
  const WorldHit hit = CastTargets(targets, start, end, radius);
  if (!hit.found) return 0;
  results.Slot(0) = Finish(hit, start, end, radius == 0);
  results.SetCount(1);
  return hit.objectId;
}

// One sliding pass from `from` along `move`; false when it reaches its end freely.
bool SlidePass(std::span<const CollisionTarget> targets, Vec3 from, Vec3 move, double radius, CollisionHit& out) {
  const WorldHit hit = CastTargets(targets, from, from + move, radius);
  if (!hit.found) return false;
  out = Finish(hit, from, from + move, false);
  return true;
}

// The part of `move` along the crease where surfaces with normals `n1` and `n2` meet: the
// remaining move keeps its length along the crease and its direction, and becomes zero when the
// surfaces are parallel.
Vec3 AlongCrease(Vec3 move, Vec3 n1, Vec3 n2) {
  const Vec3 crease = Normalized(Cross(n1, n2));
  return Dot(move, crease) * crease;
}

}  // namespace

uint32_t RayCast(std::span<const CollisionTarget> targets, Vec3 start, Vec3 end, CollisionResults& results) {
  return SingleCast(targets, start, end, 0.0, results);
}

uint32_t SphereCast(std::span<const CollisionTarget> targets, Vec3 start, Vec3 end, float radius,
                    CollisionResults& results) {
  if (!(radius > 0) || !std::isfinite(radius)) {
    results.SetCount(0);
    return 0;
  }
  return SingleCast(targets, start, end, radius, results);
}

uint32_t SphereSlide(std::span<const CollisionTarget> targets, Vec3 start, Vec3 end, float radius,
                     CollisionResults& results) {
  results.SetCount(0);
  if (!(radius > 0) || !std::isfinite(radius)) return 0;
  CollisionHit pass[4];
  if (!SlidePass(targets, start, end - start, radius, pass[1])) return 0;

  int passes = 1;
  Vec3 contact = Load(pass[1].point);
  const Vec3 n1 = Load(pass[1].normal);
  Vec3 move = Load(pass[1].slide) - contact;
  if (SlidePass(targets, contact, move, radius, pass[2])) {
    passes = 2;
    contact = Load(pass[2].point);
    const Vec3 n2 = Load(pass[2].normal);
    move = Load(pass[2].slide) - contact;
    if (Dot(move, n1) < kIntoSurface) {
      move = AlongCrease(move, n1, n2);
      Nudge(contact, n1);
    }
    if (SlidePass(targets, contact, move, radius, pass[3])) {
      passes = 3;
      contact = Load(pass[3].point);
      const Vec3 n3 = Load(pass[3].normal);
      move = Load(pass[3].slide) - contact;
      const bool intoFirst = Dot(move, n1) < kIntoSurface;
      const bool intoSecond = Dot(move, n2) < kIntoSurface;
      if (intoFirst && intoSecond) {
        move = {};
      } else if (intoFirst) {
        move = AlongCrease(move, n1, n3);
        if (Dot(move, n2) < kIntoSurface) move = {};
      } else if (intoSecond) {
        move = AlongCrease(move, n2, n3);
        if (Dot(move, n1) < kIntoSurface) move = {};
      }
    }
  }

  Store(pass[passes].slide, contact + move);
  for (int k = 1; k <= passes; ++k) results.Slot(k) = pass[k];
  results.Slot(0) = pass[passes];
  results.SetCount(passes);
  return pass[1].objectId;
}

}  // namespace ZYR::collision
