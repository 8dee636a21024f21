// Sphere slides: along a floor, into a corner of three surfaces, and along the crease of a
// wedge; positions checked against where a sphere touching those planes must be.
#include "tests/3d/collision/collision_fixtures.h"

using namespace colltest;
using ZYR::collision::SphereSlide;

namespace {

void ExpectEntryZeroIsLastPass(const CollisionResults& r) {
  ExpectNear(Point(r, 0), Point(r, r.Count()), 0, "entry 0 point");
  ExpectNear(Slide(r, 0), Slide(r, r.Count()), 0, "entry 0 slide");
  ExpectNear(Normal(r, 0), Normal(r, r.Count()), 0, "entry 0 normal");
  EXPECT_EQ(r.ObjectId(0), r.ObjectId(r.Count()));
}

TEST(ObjectSphereSlide, SlidesAlongAFloor) {
  Mesh floor;
  AddWall(floor, 1, 0, 50, 1);
  const auto tree = TreeOf(floor);
  const CollisionTarget target = Target(*tree, 11);
  CollisionResults results;
  // Down at 45 degrees: touches the floor at (2, 1, 0), then slides the rest of the way.
  ASSERT_EQ(SphereSlide({&target, 1}, {0, 3, 0}, {4, -1, 0}, 1.0f, results), 11u);
  EXPECT_EQ(results.Count(), 1);
  ExpectNear(Point(results, 1), {2, 1.0001, 0}, 1e-5, "contact");
  ExpectNear(Normal(results, 1), {0, 1, 0}, 1e-6, "normal");
  // The end (4, -1) lifted to 1e-4 above the plane through the contact.
  ExpectNear(Slide(results, 1), {4, 1.0002, 0}, 1e-5, "final");
  ExpectEntryZeroIsLastPass(results);

  EXPECT_EQ(SphereSlide({&target, 1}, {0, 3, 0}, {4, 2, 0}, 1.0f, results), 0u);
  EXPECT_EQ(results.Count(), 0);
}

// A floor (object 11) and two walls (object 12) meeting in a corner at x = 5, z = 5: the
// sphere touches the floor, slides into one wall, then the other, and stops in the corner.
TEST(ObjectSphereSlide, StopsInACornerOfThreeSurfaces) {
  Mesh floor, walls;
  AddWall(floor, 1, 0, 50, 1);
  AddWall(walls, 0, 5, 50, -1);
  AddWall(walls, 2, 5, 50, -1);
  const auto floorTree = TreeOf(floor);
  const auto wallTree = TreeOf(walls);
  const CollisionTarget scene[] = {Target(*floorTree, 11), Target(*wallTree, 12)};
  CollisionResults results;
  ASSERT_EQ(SphereSlide(scene, {0, 2, 0}, {8, -2, 7}, 1.0f, results), 11u);
  ASSERT_EQ(results.Count(), 3);
  ExpectNear(Normal(results, 1), {0, 1, 0}, 1e-6, "first normal");
  ExpectNear(Normal(results, 2), {-1, 0, 0}, 1e-6, "second normal");
  ExpectNear(Normal(results, 3), {0, 0, -1}, 1e-6, "third normal");
  EXPECT_EQ(results.ObjectId(1), 11u);
  EXPECT_EQ(results.ObjectId(2), 12u);
  EXPECT_EQ(results.ObjectId(3), 12u);
  // Touching all three: one radius from each plane.
  ExpectNear(Slide(results, 3), {4, 1, 4}, 1e-3, "final");
  ExpectEntryZeroIsLastPass(results);
}

// A floor, a wall at x = 5 and a slanted surface facing (1, -1, -1): sliding along the wall the
// sphere meets the slant, whose slide would push it into both the floor and the wall, so it
// stops where it touched the slant.
TEST(ObjectSphereSlide, StopsWhenTheLastSurfacePushesIntoBothEarlierOnes) {
  Mesh scene;
  AddWall(scene, 1, 0, 50, 1);
  AddWall(scene, 0, 5, 50, -1);
  // The slant: the plane (x - y - z + 5) / sqrt(3) = 0 through (4, 1, 8), as a large quad.
  const double k = 1 / std::sqrt(3.0);
  const P3 n{k, -k, -k};
  const P3 u{20 / std::sqrt(2.0), 20 / std::sqrt(2.0), 0};  // along the plane
  const P3 w{n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
  auto at = [&](double a, double b) {
    return P3{4 + a * u[0] + b * w[0], 1 + a * u[1] + b * w[1], 8 + a * u[2] + b * w[2]};
  };
  scene.AddQuad(at(-1, -1), at(1, -1), at(1, 1), at(-1, 1), n);
  const auto tree = TreeOf(scene);
  const CollisionTarget target = Target(*tree, 31);
  CollisionResults results;
  ASSERT_EQ(SphereSlide({&target, 1}, {0, 2, 0}, {8, -2, 7}, 1.0f, results), 31u);
  ASSERT_EQ(results.Count(), 3);
  ExpectNear(Normal(results, 1), {0, 1, 0}, 1e-6, "floor normal");
  ExpectNear(Normal(results, 2), {-1, 0, 0}, 1e-6, "wall normal");
  ExpectNear(Normal(results, 3), n, 1e-6, "slant normal");
  // No move is left: the final position is the last contact.
  ExpectNear(Slide(results, 3), Point(results, 3), 1e-6, "final");
  const P3 final = Slide(results, 3);
  EXPECT_NEAR(final[0], 4, 1e-3);
  EXPECT_NEAR(final[1], 1, 1e-3);
  EXPECT_NEAR((final[0] - final[1] - final[2] + 5) * k, 1, 1e-3);  // one radius from the slant
  ExpectEntryZeroIsLastPass(results);
}

// A floor and an overhang x + y = 5 facing down and left form a 45-degree wedge. Sliding off
// the overhang drives the sphere into the floor, so the rest of the move follows the crease
// (along z): it ends touching both surfaces with the whole z move kept.
TEST(ObjectSphereSlide, FollowsTheCreaseOfAWedge) {
  Mesh wedge;
  AddWall(wedge, 1, 0, 50, 1);
  wedge.AddQuad({5, 0, -50}, {-5, 10, -50}, {-5, 10, 50}, {5, 0, 50}, {-1, -1, 0});
  const auto tree = TreeOf(wedge);
  const CollisionTarget target = Target(*tree, 21);
  CollisionResults results;
  ASSERT_EQ(SphereSlide({&target, 1}, {0, 1.5, 0}, {6, 0.5, 6}, 1.0f, results), 21u);
  ASSERT_EQ(results.Count(), 2);
  const double h = std::sqrt(0.5);
  ExpectNear(Normal(results, 1), {-h, -h, 0}, 1e-6, "overhang normal");
  ExpectNear(Normal(results, 2), {0, 1, 0}, 1e-6, "floor normal");
  const P3 final = Slide(results, 2);
  EXPECT_NEAR(final[1], 1, 1e-3);                         // one radius above the floor
  EXPECT_NEAR(final[0] + final[1], 5 - std::sqrt(2.0), 1e-3);  // one radius from the overhang
  EXPECT_NEAR(final[2], 6, 1e-4);                         // the move along the crease is kept
  ExpectEntryZeroIsLastPass(results);
}

}  // namespace
