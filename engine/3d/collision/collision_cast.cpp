// Ray and swept-sphere tests against a built tree, in the object's frame (collision_tree.h).
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/3d/collision/collision_tree.h"

namespace ZYR::collision {

namespace {

// A start may lie this far behind a face, and an end this far in front of it, without the
// face being crossed: it keeps a ray that ends exactly on a surface from hitting it.
constexpr double kPlaneTolerance = 0.000001;
// How far outside an edge a point may lie and still count as inside the triangle, so that a
// ray through the shared edge of two triangles cannot slip between them.
constexpr double kEdgeTolerance = 0.00001;
// Boxes are entered this much early and left this much late, for the same reason.
constexpr double kBoxPadding = 0.0001;

// One face as the cast sees it: scaled by the object's scale when it has one.
struct FaceGeometry {
  Vec3 a, b, c;
  Vec3 normal;   // the plane normal, facing the front side
  double d = 0;
  Vec3 winding;  // unit (b - a) x (c - a): the side from which the corners run counter-clockwise
  bool valid = false;
};

FaceGeometry Geometry(const Face& face, const LocalCast& cast) {
  FaceGeometry g;
  g.a = {face.corner[0], face.corner[1], face.corner[2]};
  g.b = {face.corner[3], face.corner[4], face.corner[5]};
  g.c = {face.corner[6], face.corner[7], face.corner[8]};
  if (!cast.scaled) {
    g.normal = {face.nx, face.ny, face.nz};
    g.d = face.d;
    g.winding = g.normal;
    g.valid = Dot(g.normal, g.normal) > 0;
    return g;
  }
  g.a = Mul(g.a, cast.scale);
  g.b = Mul(g.b, cast.scale);
  g.c = Mul(g.c, cast.scale);
  g.winding = Normalized(Cross(g.b - g.a, g.c - g.a));
  g.valid = Dot(g.winding, g.winding) > 0;
  // A mirroring scale turns the winding around, but the front side stays where it was.
  const bool mirrored = cast.scale.x * cast.scale.y * cast.scale.z < 0;
  g.normal = mirrored ? -g.winding : g.winding;
  g.d = -Dot(g.normal, g.a);
  return g;
}

bool Inside(const FaceGeometry& g, Vec3 p) {
  const Vec3 corners[3] = {g.a, g.b, g.c};
  for (int k = 0; k < 3; ++k) {
    const Vec3 from = corners[k];
    const Vec3 edge = corners[(k + 1) % 3] - from;
    if (Dot(Cross(edge, p - from), g.winding) < -kEdgeTolerance * Length(edge)) return false;
  }
  return true;
}

// The one-sided plane crossing shared by rays and spheres: `h` and `g` are the signed distances
// of the start and the end from the (offset) plane. Sets `t` and returns true when it crosses.
bool CrossesPlane(const LocalCast& cast, Vec3 normal, double h, double g, double& t) {
  if (h < -kPlaneTolerance || g > kPlaneTolerance || h <= g) return false;
  const double approach = -Dot(normal, cast.dir);
  t = std::fabs(approach) <= kPlaneTolerance ? 0.0 : h / approach;
  return true;
}

bool RayFace(const Face& face, const LocalCast& cast, LocalHit& best) {
  const FaceGeometry g = Geometry(face, cast);
  if (!g.valid) return false;
  const double h = Dot(g.normal, cast.start) + g.d;
  const double e = Dot(g.normal, cast.start + cast.delta) + g.d;
  double t = 0;
  if (!CrossesPlane(cast, g.normal, h, e, t) || !(t < best.distance)) return false;
  const Vec3 point = cast.start + t * cast.dir;
  if (!Inside(g, point)) return false;
  best = {t, point, g.normal, face.index};
  return true;
}

// Earliest t at which a sphere of radius r moving from s along the unit dir touches the segment
// a-b away from its ends (the ends are the corner test's). A sphere already within r of the
// edge's line at the start is left to the corners: it can reach the segment only past an end.
bool SweepEdge(Vec3 s, Vec3 dir, double r, Vec3 a, Vec3 b, double& t, Vec3& contact) {
  const Vec3 e = b - a;
  const Vec3 m = s - a;
  const double ee = Dot(e, e);
  if (!(ee > 0)) return false;
  const double ed = Dot(e, dir);
  const double em = Dot(e, m);
  const double qa = ee - ed * ed;
  const double qb = ee * Dot(dir, m) - ed * em;  // half the linear coefficient
  const double qc = ee * (Dot(m, m) - r * r) - em * em;
  if (qc < 0 || qa <= 1e-12 * ee) return false;
  const double disc = qb * qb - qa * qc;
  if (disc < 0) return false;
  t = (-qb - std::sqrt(disc)) / qa;
  if (t < 0) return false;
  const double f = (em + t * ed) / ee;
  if (f < 0 || f > 1) return false;
  contact = a + f * e;
  return true;
}

// Earliest t at which the moving sphere touches the point v; none when it starts overlapping.
bool SweepCorner(Vec3 s, Vec3 dir, double r, Vec3 v, double& t) {
  const Vec3 m = s - v;
  const double c = Dot(m, m) - r * r;
  const double b = Dot(m, dir);
  if (c < 0 || b >= 0) return false;
  const double disc = b * b - c;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  return true;
}

bool SphereFace(const Face& face, const LocalCast& cast, LocalHit& best) {
  const FaceGeometry g = Geometry(face, cast);
  if (!g.valid) return false;
  const double r = cast.radius;
  const Vec3 end = cast.start + cast.delta;
  const double h = Dot(g.normal, cast.start) + g.d - r;
  const double e = Dot(g.normal, end) + g.d - r;
  if (h >= -kPlaneTolerance) {
    // Starting clear of the plane moved out by r: the sphere meets the face's plane first, and
    // its edges and corners no earlier.
    double t = 0;
    if (!CrossesPlane(cast, g.normal, h, e, t) || !(t < best.distance)) return false;
    const Vec3 centre = cast.start + t * cast.dir;
    if (Inside(g, centre - r * g.normal)) {
      best = {t, centre, g.normal, face.index};
      return true;
    }
  }

  // Edges and corners, touched from the front side only (as the plane is).
  double nearest = std::min(best.distance, cast.length);
  Vec3 nearestContact;
  bool found = false;
  auto consider = [&](double t, Vec3 contact) {
    if (!(t <= nearest)) return;
    if (Dot(g.normal, cast.start + t * cast.dir) + g.d < -kPlaneTolerance) return;
    if (found && t == nearest) return;
    nearest = t;
    nearestContact = contact;
    found = true;
  };
  const Vec3 corners[3] = {g.a, g.b, g.c};
  for (int k = 0; k < 3; ++k) {
    double t = 0;
    Vec3 contact;
    if (SweepEdge(cast.start, cast.dir, r, corners[k], corners[(k + 1) % 3], t, contact)) consider(t, contact);
    if (SweepCorner(cast.start, cast.dir, r, corners[k], t)) consider(t, corners[k]);
  }
  if (!found || !(nearest < best.distance)) return false;
  const Vec3 centre = cast.start + nearest * cast.dir;
  best = {nearest, centre, Normalized(centre - nearestContact), face.index};
  return true;
}

// Where the segment enters the box [lo, hi] grown by `grow`, if it does before `limit`.
bool EntersBox(const LocalCast& cast, const TreeNode& node, double grow, double limit, double& enter) {
  double t0 = -kBoxPadding;
  double t1 = limit + kBoxPadding;
  for (int axis = 0; axis < 3; ++axis) {
    double lo = node.lo[axis];
    double hi = node.hi[axis];
    if (cast.scaled) {
      lo *= cast.scale[axis];
      hi *= cast.scale[axis];
      if (lo > hi) std::swap(lo, hi);
    }
    lo -= grow + kBoxPadding;
    hi += grow + kBoxPadding;
    const double s = cast.start[axis];
    if (cast.dir[axis] == 0) {
      if (s < lo || s > hi) return false;
      continue;
    }
    double ta = (lo - s) * cast.invDir[axis];
    double tb = (hi - s) * cast.invDir[axis];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  enter = t0;
  return true;
}

}  // namespace

template <bool kSphere>
bool CollisionTree::Walk(const LocalCast& cast, LocalHit& best) const {
  if (nodes_.empty() || !(cast.length > 0)) return false;
  const double grow = kSphere ? cast.radius : 0.0;
  auto limit = [&] { return std::min(cast.length, best.distance); };
  double enter = 0;
  if (!EntersBox(cast, nodes_[0], grow, limit(), enter)) return false;

  bool hit = false;
  std::vector<std::pair<double, uint32_t>> stack;  // (entry distance, node)
  stack.reserve(64);
  stack.emplace_back(enter, 0);
  while (!stack.empty()) {
    const auto [entered, index] = stack.back();
    stack.pop_back();
    if (entered > best.distance + kBoxPadding) continue;  // a nearer hit was found meanwhile
    const TreeNode& node = nodes_[index];
    if (node.count > 0) {
      for (uint32_t i = node.first; i < node.first + node.count; ++i)
        hit |= kSphere ? SphereFace(faces_[i], cast, best) : RayFace(faces_[i], cast, best);
      continue;
    }
    // The nearer child goes on the stack last, so it is searched first.
    double enterLow = 0, enterHigh = 0;
    const bool low = EntersBox(cast, nodes_[node.first], grow, limit(), enterLow);
    const bool high = EntersBox(cast, nodes_[node.first + 1], grow, limit(), enterHigh);
    if (low && high && enterLow < enterHigh) {
      stack.emplace_back(enterHigh, node.first + 1);
      stack.emplace_back(enterLow, node.first);
    } else {
      if (low) stack.emplace_back(enterLow, node.first);
      if (high) stack.emplace_back(enterHigh, node.first + 1);
    }
  }
  return hit;
}

bool CollisionTree::RayCast(const LocalCast& cast, LocalHit& best) const { return Walk<false>(cast, best); }

bool CollisionTree::SphereCast(const LocalCast& cast, LocalHit& best) const {
  if (!(cast.radius > 0)) return false;
  return Walk<true>(cast, best);
}

}  // namespace ZYR::collision
