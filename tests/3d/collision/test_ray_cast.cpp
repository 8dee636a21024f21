// Ray casts: boxes hit from outside, missed from inside and through a back face, the plane
// tolerances, object transforms, several objects, refused inputs, the record's capacity, and a
// random mesh against a brute-force search written here.
#include <limits>

#include "tests/3d/collision/collision_fixtures.h"

using namespace colltest;
using ZYR::collision::RayCast;
using ZYR::collision::SphereCast;
using ZYR::collision::SphereSlide;
using ZYR::collision::Vec3;

namespace {

Vec3 V(const P3& p) { return {p[0], p[1], p[2]}; }
double Dot3(const P3& a, const P3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The finished ray hit for a surface point and normal: each coordinate lifted along the normal
// by 1e-5 of its size, then the whole point by 1e-4.
P3 Lifted(const P3& surface, const P3& n) {
  P3 p{};
  for (int k = 0; k < 3; ++k) p[k] = surface[k] + n[k] * std::fabs(surface[k]) * 1e-5 + n[k] * 1e-4;
  return p;
}

struct OutsideCase {
  P3 start, end;
  P3 surface, normal;  // where the ray meets the box, and the face's outward normal
  double distance;
};

TEST(ObjectRayCast, HitsABoxFromOutside) {
  const Mesh box = BoxMesh(1, 2, 3);
  const auto tree = TreeOf(box);
  const double oblique = 0.5 * std::sqrt(6.0 * 6 + 12.0 * 12);
  const OutsideCase cases[] = {
      {{-10, 0.5, 0.5}, {10, 0.5, 0.5}, {-1, 0.5, 0.5}, {-1, 0, 0}, 9},
      {{10, -1, 2}, {0, -1, 2}, {1, -1, 2}, {1, 0, 0}, 9},
      {{0.2, -7, 0}, {0.2, 7, 0}, {0.2, -2, 0}, {0, -1, 0}, 5},
      {{0, 5, -1}, {0, 1.5, -1}, {0, 2, -1}, {0, 1, 0}, 3},
      {{0, 0, -4}, {0, 0, 0}, {0, 0, -3}, {0, 0, -1}, 1},
      {{0.9, 1.9, 20}, {0.9, 1.9, -20}, {0.9, 1.9, 3}, {0, 0, 1}, 17},
      // Misses the front face's rectangle and meets the left face at half its length.
      {{-4, 0.5, -6}, {2, 0.5, 6}, {-1, 0.5, 0}, {-1, 0, 0}, oblique},
  };
  for (const OutsideCase& c : cases) {
    const CollisionTarget target = Target(*tree, 42);
    CollisionResults results;
    ASSERT_EQ(RayCast({&target, 1}, V(c.start), V(c.end), results), 42u) << c.start[0] << " " << c.start[2];
    EXPECT_EQ(results.Count(), 1);
    EXPECT_EQ(results.ObjectId(0), 42u);
    const P3 point = Lifted(c.surface, c.normal);
    ExpectNear(Point(results, 0), point, 2e-6, "point");
    ExpectNear(Normal(results, 0), c.normal, 1e-6, "normal");
    EXPECT_NEAR(results.Value(0, HitValue::kDistance), c.distance, 1e-5);
    // The move reflected about the normal, and the end moved back in front of the face.
    const P3 delta{c.end[0] - c.start[0], c.end[1] - c.start[1], c.end[2] - c.start[2]};
    const double along = Dot3(delta, c.normal);
    ExpectNear(Bounce(results, 0),
               {delta[0] - 2 * along * c.normal[0], delta[1] - 2 * along * c.normal[1],
                delta[2] - 2 * along * c.normal[2]},
               1e-5, "bounce");
    const double behind = Dot3(c.normal, c.end) - Dot3(c.normal, point) - 1e-4;
    ExpectNear(Slide(results, 0),
               {c.end[0] - behind * c.normal[0], c.end[1] - behind * c.normal[1], c.end[2] - behind * c.normal[2]},
               1e-5, "slide");
  }
}

// A ray that starts inside meets only back faces; from inside one box it passes out through
// the back face and hits the next box.
TEST(ObjectRayCast, PassesThroughBackFaces) {
  const Mesh box = BoxMesh(1, 1, 1);
  const auto tree = TreeOf(box);
  CollisionTransform farther;
  farther.z = 10;
  const CollisionTarget scene[] = {Target(*tree, 1), Target(*tree, 2, farther)};
  CollisionResults results;
  EXPECT_EQ(RayCast({scene, 1}, {0, 0, 0}, {0, 0, 5}, results), 0u);
  EXPECT_EQ(results.Count(), 0);
  EXPECT_EQ(RayCast({scene, 1}, {0, 0, 5}, {0, 0, -5}, results), 1u);  // from outside: hit
  EXPECT_EQ(RayCast({scene, 1}, {0, 0, 0.5}, {0, 0, -5}, results), 0u);
  EXPECT_EQ(results.Count(), 0);
  ASSERT_EQ(RayCast(scene, {0, 0, 0}, {0, 0, 20}, results), 2u);
  EXPECT_NEAR(results.Value(0, HitValue::kDistance), 9, 1e-5);
  ExpectNear(Normal(results, 0), {0, 0, -1}, 1e-6, "normal");
}

// The end must lie behind the face by more than 1e-6; a start up to 1e-6 behind still counts.
TEST(ObjectRayCast, PlaneTolerances) {
  const Mesh box = BoxMesh(1, 1, 1);
  const auto tree = TreeOf(box);
  const CollisionTarget target = Target(*tree, 5);
  struct Case {
    double startZ, endZ;
    bool hit;
  };
  const Case cases[] = {
      {-5, -1, true},         // ends exactly on the face
      {-5, -1 - 5e-7, true},  // ends within the tolerance in front of it
      {-5, -1 - 3e-6, false}, // stops short
      {-1, 0, true},          // starts on the face
      {-1 + 5e-7, 0, true},   // starts within the tolerance behind it
      {-1 + 1e-4, 0, false},  // starts behind it
  };
  for (const Case& c : cases) {
    CollisionResults results;
    EXPECT_EQ(RayCast({&target, 1}, {0.3, 0.3, c.startZ}, {0.3, 0.3, c.endZ}, results), c.hit ? 5u : 0u)
        << c.startZ << " to " << c.endZ;
  }
}

// Points on the shared diagonal of a quad's two triangles hit one of them.
TEST(ObjectRayCast, SharedEdgeHasNoGap) {
  Mesh quad;
  AddWall(quad, 2, 0, 1, -1);
  const auto tree = TreeOf(quad);
  const CollisionTarget target = Target(*tree, 1);
  for (double u : {-0.9, -0.31, 0.0, 0.123456, 0.7, 0.999}) {
    CollisionResults results;
    // The diagonal runs from corner (-1, -1) to (1, 1) of the quad's first and third corners.
    EXPECT_EQ(RayCast({&target, 1}, {u, u, -3}, {u, u, 3}, results), 1u) << u;
    EXPECT_NEAR(results.Value(0, HitValue::kDistance), 3, 1e-5);
  }
}

struct TransformCase {
  const char* what;
  CollisionTransform transform;
  P3 start, end, surface, normal;
  double distance;
};

TEST(ObjectRayCast, UsesTheObjectTransform) {
  const Mesh box = BoxMesh(1, 1, 1);
  const auto tree = TreeOf(box);
  const float half = static_cast<float>(std::sqrt(0.5));
  const TransformCase cases[] = {
      {"moved", {5, 0, 0, 1, 0, 0, 0, 1, 1, 1}, {5, 0.5, -10}, {5, 0.5, 10}, {5, 0.5, -1}, {0, 0, -1}, 9},
      // 90 degrees about y takes local +x to world -z: the box's length 6 lies along z.
      {"turned and stretched",
       {0, 0, 0, half, 0, half, 0, 3, 1, 1},
       {0, 0.5, -10},
       {0, 0.5, 10},
       {0, 0.5, -3},
       {0, 0, -1},
       7},
      {"turned, hit from the side", {0, 0, 0, half, 0, half, 0, 3, 1, 1}, {-10, 0, 2}, {10, 0, 2}, {-1, 0, 2}, {-1, 0, 0}, 9},
      {"squashed", {0, 0, 0, 1, 0, 0, 0, 1, 1, 0.5f}, {0, 0, -10}, {0, 0, 10}, {0, 0, -0.5}, {0, 0, -1}, 9.5},
      {"mirrored", {0, 0, 0, 1, 0, 0, 0, -1, 1, 1}, {-10, 0.2, 0.2}, {10, 0.2, 0.2}, {-1, 0.2, 0.2}, {-1, 0, 0}, 9},
      {"mirrored, far side", {0, 0, 0, 1, 0, 0, 0, -2, 1, 1}, {10, 0.2, 0.2}, {-10, 0.2, 0.2}, {2, 0.2, 0.2}, {1, 0, 0}, 8},
      {"quaternion not unit", {0, 0, 0, 2, 0, 0, 0, 1, 1, 1}, {0, 0, -10}, {0, 0, 10}, {0, 0, -1}, {0, 0, -1}, 9},
      {"quaternion zero", {0, 0, 0, 0, 0, 0, 0, 1, 1, 1}, {0, 0, -10}, {0, 0, 10}, {0, 0, -1}, {0, 0, -1}, 9},
  };
  for (const TransformCase& c : cases) {
    const CollisionTarget target = Target(*tree, 9, c.transform);
    CollisionResults results;
    ASSERT_EQ(RayCast({&target, 1}, V(c.start), V(c.end), results), 9u) << c.what;
    ExpectNear(Point(results, 0), Lifted(c.surface, c.normal), 1e-5, c.what);
    ExpectNear(Normal(results, 0), c.normal, 1e-5, c.what);
    EXPECT_NEAR(results.Value(0, HitValue::kDistance), c.distance, 1e-5) << c.what;
  }
}

// With every object in the list the nearest wins, whatever the order; collision off and a
// missing tree are never hit; instances share one tree with their own transforms.
TEST(ObjectRayCast, NearestOfSeveralObjects) {
  const Mesh box = BoxMesh(1, 1, 1);
  const auto tree = TreeOf(box);
  CollisionTransform near, far;
  near.z = 5;
  far.z = 10;
  far.sx = far.sy = far.sz = 2;
  CollisionTarget nearObject = Target(*tree, 7, near);
  const CollisionTarget farObject = Target(*tree, 3, far);
  const CollisionTarget noTree{nullptr, {}, 8, true};
  CollisionResults results;
  for (const auto& scene : {std::vector<CollisionTarget>{nearObject, farObject, noTree},
                            std::vector<CollisionTarget>{noTree, farObject, nearObject}}) {
    EXPECT_EQ(RayCast(scene, {0, 0, 0}, {0, 0, 20}, results), 7u);
    EXPECT_NEAR(results.Value(0, HitValue::kDistance), 4, 1e-5);
  }
  nearObject.enabled = false;
  const CollisionTarget scene[] = {nearObject, farObject};
  EXPECT_EQ(RayCast(scene, {0, 0, 0}, {0, 0, 20}, results), 3u);
  EXPECT_NEAR(results.Value(0, HitValue::kDistance), 8, 1e-5);
  EXPECT_EQ(RayCast({&nearObject, 1}, {0, 0, 0}, {0, 0, 20}, results), 0u);

  CollisionTree empty;
  const CollisionTarget emptyTree = Target(empty, 4);
  EXPECT_EQ(RayCast({&emptyTree, 1}, {0, 0, -10}, {0, 0, 10}, results), 0u);
}

TEST(ObjectCasts, DegenerateInputsHitNothing) {
  const Mesh box = BoxMesh(1, 1, 1);
  const auto tree = TreeOf(box);
  const CollisionTarget target = Target(*tree, 1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Vec3 a{0, 0, -5}, b{0, 0, 5};
  struct Case {
    const char* what;
    int kind;  // 0 ray, 1 sphere cast, 2 slide
    Vec3 start, end;
    float radius;
  };
  const Case cases[] = {
      {"zero-length ray", 0, a, a, 0},
      {"ray from NaN", 0, {nan, 0, -5}, b, 0},
      {"ray to infinity", 0, a, {0, 0, inf}, 0},
      {"zero radius", 1, a, b, 0},
      {"negative radius", 1, a, b, -1},
      {"NaN radius", 1, a, b, std::numeric_limits<float>::quiet_NaN()},
      {"zero-length sphere", 1, a, a, 1},
      {"slide with zero radius", 2, a, b, 0},
      {"slide with negative radius", 2, a, b, -0.5f},
      {"zero-length slide", 2, a, a, 1},
  };
  for (const Case& c : cases) {
    CollisionResults results;
    ASSERT_EQ(RayCast({&target, 1}, a, b, results), 1u);  // a hit first: the count must drop to 0
    uint32_t hit = 1;
    if (c.kind == 0) hit = RayCast({&target, 1}, c.start, c.end, results);
    if (c.kind == 1) hit = SphereCast({&target, 1}, c.start, c.end, c.radius, results);
    if (c.kind == 2) hit = SphereSlide({&target, 1}, c.start, c.end, c.radius, results);
    EXPECT_EQ(hit, 0u) << c.what;
    EXPECT_EQ(results.Count(), 0) << c.what;
  }
}

// Getters answer for any index inside the capacity, filled or not, and 0 outside it.
TEST(CollisionResultsRecord, IndexBoundedByCapacity) {
  const Mesh box = BoxMesh(1, 1, 1);
  const auto tree = TreeOf(box);
  const CollisionTarget target = Target(*tree, 6);
  struct Case {
    int asked, capacity;
  };
  for (const Case c : {Case{1, 4}, Case{4, 4}, Case{100, 100}, Case{600, 500}}) {
    CollisionResults results(c.asked);
    EXPECT_EQ(results.Capacity(), c.capacity);
    ASSERT_EQ(RayCast({&target, 1}, {0, 0, -5}, {0, 0, 5}, results), 6u);
    EXPECT_NE(results.Value(0, HitValue::kZ), 0);
    EXPECT_EQ(results.ObjectId(0), 6u);
    EXPECT_EQ(results.Value(c.capacity - 1, HitValue::kDistance), 0);  // inside, never filled
    ASSERT_NE(results.Entry(c.capacity - 1), nullptr);
    for (int outside : {-1, c.capacity, 600, std::numeric_limits<int>::max()}) {
      EXPECT_EQ(results.Entry(outside), nullptr);
      EXPECT_EQ(results.ObjectId(outside), 0u);
      for (int v = 0; v <= static_cast<int>(HitValue::kDistance); ++v)
        EXPECT_EQ(results.Value(outside, static_cast<HitValue>(v)), 0) << outside;
    }
  }
}

// Nearest front-facing hit by testing every triangle (Moller-Trumbore, counter-clockwise
// front), or infinity.
double BruteForceRay(const Mesh& m, const P3& s, const P3& e) {
  const P3 d{e[0] - s[0], e[1] - s[1], e[2] - s[2]};
  const double length = std::sqrt(Dot3(d, d));
  const P3 dir{d[0] / length, d[1] / length, d[2] / length};
  double best = std::numeric_limits<double>::infinity();
  auto corner = [&](uint32_t i) {
    return P3{m.positions[3 * i], m.positions[3 * i + 1], m.positions[3 * i + 2]};
  };
  auto sub = [](const P3& a, const P3& b) { return P3{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
  auto cross = [](const P3& a, const P3& b) {
    return P3{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const P3 a = corner(m.indices[t]), b = corner(m.indices[t + 1]), c = corner(m.indices[t + 2]);
    const P3 e1 = sub(b, a), e2 = sub(c, a);
    const P3 p = cross(dir, e2);
    const double det = Dot3(e1, p);
    if (det < 1e-12) continue;  // parallel, or seen from the back
    const P3 tv = sub(s, a);
    const double u = Dot3(tv, p) / det;
    if (u < 0 || u > 1) continue;
    const P3 q = cross(tv, e1);
    const double v = Dot3(dir, q) / det;
    if (v < 0 || u + v > 1) continue;
    const double dist = Dot3(e2, q) / det;
    if (dist >= 0 && dist <= length && dist < best) best = dist;
  }
  return best;
}

TEST(ObjectRayCast, AgreesWithBruteForceOnARandomMesh) {
  const Mesh soup = RandomSoup(4000, 11);
  const auto tree = TreeOf(soup);
  CollisionTransform placed;
  const CollisionTarget target = Target(*tree, 2, placed);
  std::mt19937 random(5);
  std::uniform_real_distribution<double> coordinate(-60, 60);
  int hits = 0;
  for (int i = 0; i < 400; ++i) {
    const P3 s{coordinate(random), coordinate(random), coordinate(random)};
    const P3 e{coordinate(random), coordinate(random), coordinate(random)};
    const double expected = BruteForceRay(soup, s, e);
    CollisionResults results;
    const uint32_t hit = RayCast({&target, 1}, V(s), V(e), results);
    ASSERT_EQ(hit != 0, std::isfinite(expected)) << "ray " << i << " from " << s[0] << "," << s[1] << "," << s[2]
        << " to " << e[0] << "," << e[1] << "," << e[2] << " lib " << results.Value(0, HitValue::kDistance)
        << " face " << results.Entry(0)->faceIndex;
    if (!hit) continue;
    ++hits;
    EXPECT_NEAR(results.Value(0, HitValue::kDistance), expected, 1e-4) << "ray " << i;
  }
  EXPECT_GT(hits, 40);  // the rays above must actually meet the mesh for this to mean anything
}

}  // namespace
