// Sphere casts against faces, edges and corners of a box, one-sidedness, transforms, and a
// low-polygon ball against a search that walks the path with a point-to-triangle distance
// written here.
#include <limits>

#include "tests/3d/collision/collision_fixtures.h"

using namespace colltest;
using ZYR::collision::SphereCast;
using ZYR::collision::Vec3;

namespace {

Vec3 V(const P3& p) { return {p[0], p[1], p[2]}; }

struct ContactCase {
  const char* what;
  P3 start, end;
  double radius;
  P3 centre, normal;  // the centre at contact, and the contact normal
  double distance;
};

TEST(ObjectSphereCast, TouchesFacesEdgesAndCorners) {
  const Mesh box = BoxMesh(1, 1, 1);
  const auto tree = TreeOf(box);
  const double r3 = 1 / std::sqrt(3.0);
  const double diagonal = std::sqrt(3.0) * 3;  // |(4, 4, 4) - (1, 1, 1)|
  const ContactCase cases[] = {
      {"face", {0.3, -0.2, -6}, {0.3, -0.2, 6}, 0.5, {0.3, -0.2, -1.5}, {0, 0, -1}, 4.5},
      // Passes 0.3 above the top face's level: meets the edge x = -1, y = 1 where
      // (x + 1)^2 + 0.3^2 = 0.5^2.
      {"edge", {-5, 1.3, 0}, {5, 1.3, 0}, 0.5, {-1.4, 1.3, 0}, {-0.8, 0.6, 0}, 3.6},
      {"corner", {4, 4, 4}, {-4, -4, -4}, 0.6, {1 + 0.6 * r3, 1 + 0.6 * r3, 1 + 0.6 * r3}, {r3, r3, r3},
       diagonal - 0.6},
      // Poking 0.2 below the top face's level, it meets the front face's top edge (z = -1,
      // y = 1) where (z + 1)^2 + 0.3^2 = 0.5^2, before the front face's plane would stop it.
      {"edge from the side", {0, 1.3, -6}, {0, 1.3, 6}, 0.5, {0, 1.3, -1.4}, {0, 0.6, -0.8}, 4.6},
  };
  for (const ContactCase& c : cases) {
    const CollisionTarget target = Target(*tree, 3);
    CollisionResults results;
    ASSERT_EQ(SphereCast({&target, 1}, V(c.start), V(c.end), static_cast<float>(c.radius), results), 3u) << c.what;
    EXPECT_EQ(results.Count(), 1);
    // A sphere's hit is lifted by 1e-4 along the normal, without the per-coordinate part.
    const P3 lifted{c.centre[0] + 1e-4 * c.normal[0], c.centre[1] + 1e-4 * c.normal[1],
                    c.centre[2] + 1e-4 * c.normal[2]};
    ExpectNear(Point(results, 0), lifted, 1e-5, c.what);
    ExpectNear(Normal(results, 0), c.normal, 1e-5, c.what);
    EXPECT_NEAR(results.Value(0, HitValue::kDistance), c.distance, 1e-5) << c.what;
  }
}

TEST(ObjectSphereCast, MissesAndBackSides) {
  const Mesh box = BoxMesh(1, 1, 1);
  const auto tree = TreeOf(box);
  const CollisionTarget target = Target(*tree, 3);
  struct Case {
    const char* what;
    P3 start, end;
    double radius;
  };
  const Case cases[] = {
      {"passes the edge just clear", {-5, 1.51, 0}, {5, 1.51, 0}, 0.5},
      {"passes the corner just clear", {-5, 1.36, 1.36}, {5, 1.36, 1.36}, 0.5},
      {"stops short", {0, 0, -6}, {0, 0, -1.6}, 0.5},
      {"from inside out", {0, 0, 0}, {0, 0, 6}, 0.5},
      {"from inside past an edge", {0, 0.8, 0}, {0, 0.8, 6}, 0.5},
      {"moving away", {0, 0, -3}, {0, 0, -9}, 1},
  };
  for (const Case& c : cases) {
    CollisionResults results;
    EXPECT_EQ(SphereCast({&target, 1}, V(c.start), V(c.end), static_cast<float>(c.radius), results), 0u) << c.what;
  }
  // The same edge pass 0.49 above the top is a hit, so the miss above is the distance's doing.
  CollisionResults results;
  EXPECT_EQ(SphereCast({&target, 1}, {-5, 1.49, 0}, {5, 1.49, 0}, 0.5f, results), 3u);
}

// A stretched box keeps a round sphere: contact where the sphere meets the scaled surface.
TEST(ObjectSphereCast, ScaledObjectIsMeasuredInWorldUnits) {
  const Mesh box = BoxMesh(1, 1, 1);
  const auto tree = TreeOf(box);
  CollisionTransform stretched;
  stretched.sx = 4;
  stretched.x = 10;
  const CollisionTarget target = Target(*tree, 3, stretched);
  CollisionResults results;
  ASSERT_EQ(SphereCast({&target, 1}, {0, 0, 0}, {20, 0, 0}, 1.5f, results), 3u);
  EXPECT_NEAR(results.Value(0, HitValue::kDistance), 4.5, 1e-5);  // face at x = 6, centre at 4.5
  // 0.6 above the top, moving back along x: meets the stretched box's edge x = 14, y = 1.
  ASSERT_EQ(SphereCast({&target, 1}, {20, 1.6, 0}, {0, 1.6, 0}, 1.0f, results), 3u);
  EXPECT_NEAR(results.Value(0, HitValue::kX), 14.8 + 1e-4 * 0.8, 1e-5);
  ExpectNear(Normal(results, 0), {0.8, 0.6, 0}, 1e-5, "edge normal");
}

// Closest point of triangle abc to p (the region method), for the reference search below.
P3 ClosestOnTriangle(const P3& p, const P3& a, const P3& b, const P3& c) {
  auto sub = [](const P3& x, const P3& y) { return P3{x[0] - y[0], x[1] - y[1], x[2] - y[2]}; };
  auto dot = [](const P3& x, const P3& y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
  auto at = [](const P3& o, const P3& d, double t) { return P3{o[0] + t * d[0], o[1] + t * d[1], o[2] + t * d[2]}; };
  const P3 ab = sub(b, a), ac = sub(c, a), ap = sub(p, a);
  const double d1 = dot(ab, ap), d2 = dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const P3 bp = sub(p, b);
  const double d3 = dot(ab, bp), d4 = dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return at(a, ab, d1 / (d1 - d3));
  const P3 cp = sub(p, c);
  const double d5 = dot(ab, cp), d6 = dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return at(a, ac, d2 / (d2 - d6));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return at(b, sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const double denom = 1 / (va + vb + vc);
  const double v = vb * denom, w = vc * denom;
  return {a[0] + ab[0] * v + ac[0] * w, a[1] + ab[1] * v + ac[1] * w, a[2] + ab[2] * v + ac[2] * w};
}

double DistanceToMesh(const Mesh& m, const P3& p) {
  double best = std::numeric_limits<double>::infinity();
  auto corner = [&](uint32_t i) {
    return P3{m.positions[3 * i], m.positions[3 * i + 1], m.positions[3 * i + 2]};
  };
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const P3 q = ClosestOnTriangle(p, corner(m.indices[t]), corner(m.indices[t + 1]), corner(m.indices[t + 2]));
    best = std::min(best, std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                    (p[2] - q[2]) * (p[2] - q[2])));
  }
  return best;
}

// A closed ball of `rings` x `segments` quads, faces outwards.
Mesh Ball(double radius, int rings, int segments) {
  Mesh m;
  const double pi = std::acos(-1.0);
  auto at = [&](int i, int j) {
    const double phi = pi * i / rings, theta = 2 * pi * j / segments;
    return P3{radius * std::sin(phi) * std::cos(theta), radius * std::cos(phi), radius * std::sin(phi) * std::sin(theta)};
  };
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      const P3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      const P3 mid{(a[0] + c[0]) / 2, (a[1] + c[1]) / 2, (a[2] + c[2]) / 2};
      if (i < rings - 1) m.AddTriangle(a, b, c, mid);  // b and c are the bottom pole on the last ring
      if (i > 0) m.AddTriangle(a, c, d, mid);          // a and d are the top pole on the first ring
    }
  return m;
}

// First contact of spheres cast from outside at a convex ball: where the centre first comes
// within the radius of the mesh, found by stepping along the path and halving the last step.
TEST(ObjectSphereCast, AgreesWithAPathSearchOnAConvexMesh) {
  const Mesh ball = Ball(3, 6, 8);
  const auto tree = TreeOf(ball);
  const CollisionTarget target = Target(*tree, 4);
  std::mt19937 random(3);
  std::uniform_real_distribution<double> unit(-1, 1), radii(0.2, 2);
  int hits = 0;
  for (int i = 0; i < 150; ++i) {
    const double r = radii(random);
    const P3 s{unit(random) * 10, unit(random) * 10, unit(random) * 10};
    const bool inside = s[0] * s[0] + s[1] * s[1] + s[2] * s[2] < 3.2 * 3.2;
    if (inside || DistanceToMesh(ball, s) < r + 0.05) continue;
    const P3 e{unit(random) * 3, unit(random) * 3, unit(random) * 3};  // aimed near the ball
    const P3 d{e[0] - s[0], e[1] - s[1], e[2] - s[2]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    auto centre = [&](double t) { return P3{s[0] + d[0] * t / length, s[1] + d[1] * t / length, s[2] + d[2] * t / length}; };
    double expected = std::numeric_limits<double>::infinity();
    const double step = 0.01;
    for (double t = step; t <= length; t += step)
      if (DistanceToMesh(ball, centre(t)) <= r) {
        double lo = t - step, hi = t;
        for (int k = 0; k < 40; ++k) ((DistanceToMesh(ball, centre((lo + hi) / 2)) <= r) ? hi : lo) = (lo + hi) / 2;
        expected = hi;
        break;
      }
    CollisionResults results;
    const uint32_t hit = SphereCast({&target, 1}, V(s), V(e), static_cast<float>(r), results);
    // Paths that only graze within a step of the mesh are left out: both answers are fair.
    if (hit == 0 && !std::isfinite(expected)) continue;
    ASSERT_TRUE(hit != 0 && std::isfinite(expected)) << "cast " << i << " hit " << hit << " expected " << expected;
    ++hits;
    EXPECT_NEAR(results.Value(0, HitValue::kDistance), expected, 1e-4)
        << "cast " << i << " from " << s[0] << "," << s[1] << "," << s[2] << " to " << e[0] << "," << e[1] << ","
        << e[2] << " radius " << r << " face " << results.Entry(0)->faceIndex;
    // The contact normal points from the nearest surface point to the centre.
    const P3 c = centre(expected);
    const P3 n = Normal(results, 0);
    const double clearance = DistanceToMesh(ball, {c[0] + n[0] * 0.01, c[1] + n[1] * 0.01, c[2] + n[2] * 0.01});
    EXPECT_NEAR(clearance, r + 0.01, 1e-3) << "cast " << i;
  }
  EXPECT_GT(hits, 50);
}

}  // namespace
