// Engine-level checks of what a program cannot see directly: gears destroyed before the joints
// and bodies they couple (no step ever touches a freed joint), contact queries letting go of
// contacts the world destroys between steps, sprite shapes following the sprite's scale and
// flip, the outline cache, and the debug picture's primitives and culling.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/image/image.h"
#include "engine/physics/contact_queries.h"
#include "engine/physics/debug_draw.h"
#include "engine/physics/joints.h"
#include "engine/physics/outline.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/sprite_physics.h"
#include "engine/sprite/sprite.h"

namespace ZYR {
namespace {

class PhysicsScene : public ::testing::Test {
 protected:
  void SetUp() override {
    CreatePhysicsWorld();
    Physics().SetThreads(2);
    CreatePhysicsBoundaries();
  }
  void TearDown() override {
    DestroyAllSprites();
    DestroyPhysicsWorld();
  }

  // A registered 10 x 10 sprite at (x, y) with a body (0 static, 1 dynamic) or without one (-1).
  cSprite& AddSprite(int id, float x, float y, int mode) {
    auto* s = new cSprite;
    s->Construct();
    s->id = id;
    Sprites().AddItem(s, id);
    s->SetSize(10, 10);
    s->SetPositionByOffset(x, y);
    if (mode >= 0) SetSpritePhysicsOn(*s, mode);
    return *s;
  }

  int Hinge(int id, cSprite& anchor, cSprite& wheel) {
    b2RevoluteJointDef def;
    def.Initialize(BodyOf(anchor), BodyOf(wheel), ToPhysics(wheel.x, wheel.y));
    return CreateRegisteredJoint(def, id);
  }

  int Gear(int id, int joint1, int joint2) {
    b2GearJointDef def;
    def.joint1 = Joints().GetItem(joint1);
    def.joint2 = Joints().GetItem(joint2);
    def.bodyA = def.joint1->GetBodyB();
    def.bodyB = def.joint2->GetBodyB();
    def.ratio = 1;
    return CreateRegisteredJoint(def, id);
  }

  void Step(int steps) {
    for (int i = 0; i < steps; ++i) StepPhysics(1.0f / 60.0f);
  }
};

// Every way a coupled joint can go takes its gear first; stepping afterwards would read the
// freed joint (AddressSanitizer names it) if the gear stayed.
TEST_F(PhysicsScene, GearGoesBeforeTheJointsAndBodiesItCouples) {
  struct Case {
    const char* what;
    void (*remove)();
    bool hingeOneGone;
  };
  const Case cases[] = {
      {"joint deleted", [] { DestroyRegisteredJoint(1); }, true},
      {"wheel body deleted", [] { DestroySpriteBody(*Sprites().GetItem(3)); }, true},
      {"wheel sprite deleted", [] { DestroySpriteByID(3); }, true},
      {"anchor sprite deleted", [] { DestroySpriteByID(1); }, true},
      {"other wheel deleted", [] { DestroySpriteByID(4); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DestroyAllSprites();
    CreatePhysicsWorld();
    CreatePhysicsBoundaries();
    Physics().SetThreads(2);
    cSprite& anchor1 = AddSprite(1, 20, 50, 0);
    cSprite& anchor2 = AddSprite(2, 80, 50, 0);
    cSprite& wheel1 = AddSprite(3, 20, 50, 1);
    cSprite& wheel2 = AddSprite(4, 80, 50, 1);
    ASSERT_EQ(Hinge(1, anchor1, wheel1), 1);
    ASSERT_EQ(Hinge(2, anchor2, wheel2), 2);
    ASSERT_EQ(Gear(3, 1, 2), 3);
    BodyOf(wheel1)->SetAngularVelocity(2);
    Step(5);
    c.remove();
    EXPECT_EQ(Joints().GetItem(3), nullptr);
    EXPECT_EQ(Joints().GetItem(1) == nullptr, c.hingeOneGone);
    EXPECT_EQ(Physics().World().GetJointCount(), Joints().GetCount());
    Step(5);
  }
}

TEST_F(PhysicsScene, JointToItsOwnBodyIsRefused) {
  cSprite& a = AddSprite(1, 50, 50, 1);
  b2WeldJointDef def;
  def.Initialize(BodyOf(a), BodyOf(a), BodyOf(a)->GetPosition());
  EXPECT_EQ(CreateRegisteredJoint(def, 7), 0);
  EXPECT_EQ(Physics().World().GetJointCount(), 0);
}

// Switching a body off destroys its contacts at once; every iterator that pointed at one of
// them lets go instead of following freed memory.
TEST_F(PhysicsScene, ContactQueriesForgetContactsDestroyedBetweenSteps) {
  cSprite& low = AddSprite(1, 50, 94, 1);
  cSprite& high = AddSprite(2, 50, 84, 1);
  Step(60);
  ASSERT_EQ(FirstWorldContact(), 1);
  ASSERT_EQ(FirstSpriteContact(high), 1);
  ASSERT_EQ(FindPhysicsCollision(high, low), 1);
  BodyOf(low)->SetEnabled(false);
  BodyOf(high)->SetEnabled(false);
  EXPECT_EQ(CurrentWorldContact(), nullptr);
  EXPECT_EQ(NextWorldContact(), 0);
  EXPECT_EQ(CurrentSpriteContact(), nullptr);
  EXPECT_EQ(NextSpriteContact(), 0);
  EXPECT_EQ(CollisionContact(), nullptr);
}

std::vector<b2Vec2> PolygonPoints(const b2Shape* shape) {
  const auto* polygon = static_cast<const b2PolygonShape*>(shape);
  return std::vector<b2Vec2>(polygon->m_vertices, polygon->m_vertices + polygon->m_count);
}

float Extent(const std::vector<b2Vec2>& points, float b2Vec2::*axis, bool high) {
  float v = points[0].*axis;
  for (const b2Vec2& p : points) v = high ? std::max(v, p.*axis) : std::min(v, p.*axis);
  return v;
}

// A custom polygon right of the offset point: scaling stretches it with the sprite, flipping
// mirrors it across the offset point; the body's fixture follows the main shape.
TEST_F(PhysicsScene, ShapesFollowScaleFlipAndClone) {
  cSprite& s = AddSprite(1, 50, 50, 1);
  const float triangle[] = {1, 0, 5, 0, 1, 4};
  SetSpriteShapePolygon(s, 3, triangle);
  s.SetScale(2, 1);
  std::vector<b2Vec2> points = PolygonPoints(MainShapeOf(s));
  EXPECT_NEAR(Extent(points, &b2Vec2::x, true), 10 * 0.2f, 1e-5f);
  EXPECT_NEAR(Extent(points, &b2Vec2::y, true), 4 * 0.2f, 1e-5f);
  std::vector<b2Vec2> fixture = PolygonPoints(BodyOf(s)->GetFixtureList()->GetShape());
  EXPECT_NEAR(Extent(fixture, &b2Vec2::x, true), 10 * 0.2f, 1e-5f);

  s.SetFlip(1, 0);
  points = PolygonPoints(MainShapeOf(s));
  EXPECT_NEAR(Extent(points, &b2Vec2::x, false), -10 * 0.2f, 1e-5f);
  EXPECT_NEAR(Extent(points, &b2Vec2::x, true), -2 * 0.2f, 1e-5f);
  fixture = PolygonPoints(BodyOf(s)->GetFixtureList()->GetShape());
  EXPECT_NEAR(Extent(fixture, &b2Vec2::x, false), -10 * 0.2f, 1e-5f);
  EXPECT_GT(BodyOf(s)->GetMass(), 0);

  // A circle's radius is its radius at the last rebuild times the larger factor.
  cSprite& round = AddSprite(2, 20, 20, -1);
  SetSpriteShapeKind(round, 2);
  const float built = MainShapeOf(round)->m_radius;
  round.SetScale(1, 3);
  EXPECT_NEAR(MainShapeOf(round)->m_radius, built * 3, 1e-5f);

  // A clone takes a copy of the shape and no body.
  std::unique_ptr<cSprite> copy(cSprite::Clone(s));
  ASSERT_NE(MainShapeOf(*copy), nullptr);
  EXPECT_NE(MainShapeOf(*copy), MainShapeOf(s));
  EXPECT_EQ(PolygonPoints(MainShapeOf(*copy)).size(), PolygonPoints(MainShapeOf(s)).size());
  EXPECT_EQ(BodyOf(*copy), nullptr);
}

TEST(OutlineCache, SameRectangleAndLimitReuseTheOutline) {
  std::vector<uint8_t> rgba(16 * 16 * 4, 0);
  for (int y = 4; y < 12; ++y) {
    for (int x = 4; x < 12; ++x) rgba[(y * 16 + x) * 4 + 3] = 255;
  }
  cImage image;
  ASSERT_TRUE(image.CreateFromPixels(16, 16, rgba.data()));
  const uint64_t before = OutlinesBuilt();
  const std::vector<b2Vec2> first = ImageOutline(image, 0, 0, 1, 1, 8);
  const std::vector<b2Vec2> again = ImageOutline(image, 1, 1, 0, 0, 8);  // the same rectangle, ordered
  EXPECT_EQ(OutlinesBuilt(), before + 1);
  ASSERT_EQ(first.size(), again.size());
  ImageOutline(image, 0, 0, 1, 1, 3);
  EXPECT_EQ(OutlinesBuilt(), before + 2);
  ImageOutline(image, 0, 0, 0.5f, 1, 3);
  EXPECT_EQ(OutlinesBuilt(), before + 3);
}

// One dynamic box on screen gives a half-strength fill and a full outline; a box far off the
// screen gives nothing.
TEST_F(PhysicsScene, DebugPictureFillsOutlinesAndSkipsWhatIsOffScreen) {
  RemovePhysicsWalls();
  AddSprite(1, 50, 50, 1);
  cPhysicsDebugDraw picture;
  CollectPhysicsDebug(picture);
  int fans = 0, loops = 0;
  for (const cPhysicsDebugDraw::Primitive& p : picture.primitives) {
    const cPhysicsDebugDraw::Vertex& v = picture.vertices[static_cast<size_t>(p.first)];
    if (p.mode == 2) {
      ++fans;
      EXPECT_EQ(v.a, 127);
      EXPECT_EQ(p.count, 4);
    }
    if (p.mode == 3) {
      ++loops;
      EXPECT_EQ(v.a, 255);
    }
  }
  EXPECT_EQ(fans, 1);
  EXPECT_EQ(loops, 1);
  // The box's corners in world units are its corners on the screen (no view offset).
  float left = 1e9f, right = -1e9f;
  for (const cPhysicsDebugDraw::Vertex& v : picture.vertices) {
    left = std::min(left, v.x);
    right = std::max(right, v.x);
  }
  EXPECT_NEAR(left, 45, 1e-3f);
  EXPECT_NEAR(right, 55, 1e-3f);

  DestroyAllSprites();
  AddSprite(2, 5000, 50, 1);
  cPhysicsDebugDraw far;
  CollectPhysicsDebug(far);
  EXPECT_TRUE(far.primitives.empty());
}

}  // namespace
}  // namespace ZYR
