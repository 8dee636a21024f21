// Rotations, moves and look-at of objects and cameras through their commands, checked by the
// directions they give (the Euler order is this engine's own: tests check what a turn does).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/3d/commands_3d.h"
#include "engine/3d/object_manager.h"
#include "engine/3d/scene.h"
#include "engine/core/report.h"

namespace ZYR {
namespace {

class TransformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetErrorMode(0);  // errors are recorded only
    Reset3D();
  }
  void TearDown() override { Reset3D(); }
};

void ExpectVec(const Vec3& got, float x, float y, float z) {
  EXPECT_NEAR(got.x, x, 1e-4f);
  EXPECT_NEAR(got.y, y, 1e-4f);
  EXPECT_NEAR(got.z, z, 1e-4f);
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
  CreateObjectBox(1, 1, 1, 1);
  const float angles[][3] = {{30, 40, 50}, {-80, 170, -10}, {0, -90, 0}, {45, 0, 135}};
  for (const auto& a : angles) {
    SetObjectRotation(1, a[0], a[1], a[2]);
    EXPECT_NEAR(GetObjectAngleX(1), a[0], 1e-3f);
    EXPECT_NEAR(GetObjectAngleY(1), a[1], 1e-3f);
    EXPECT_NEAR(GetObjectAngleZ(1), a[2], 1e-3f);
  }
  // A turn of 90 degrees about y points the object's z axis along world x.
  SetObjectRotation(1, 0, 90, 0);
  ExpectVec(Objects3D().GetItem(1)->rotation.Rotate({0, 0, 1}), 1, 0, 0);
}

TEST_F(TransformTest, LocalAndGlobalTurnsAndMoves) {
  CreateObjectBox(1, 1, 1, 1);
  // Pitch down 90 degrees about x, then a local turn about y spins about the object's own y
  // (now world z); a global turn about y spins about world y.
  RotateObjectGlobalX(1, 90);
  const cObject3D* o = Objects3D().GetItem(1);
  ExpectVec(o->rotation.Rotate({0, 1, 0}), 0, 0, 1);
  RotateObjectLocalY(1, 90);
  ExpectVec(o->rotation.Rotate({0, 1, 0}), 0, 0, 1);
  ExpectVec(o->rotation.Rotate({1, 0, 0}), 0, 1, 0);
  RotateObjectGlobalY(1, 90);
  ExpectVec(o->rotation.Rotate({0, 1, 0}), 1, 0, 0);
  SetObjectPosition(1, 1, 2, 3);
  MoveObjectLocalY(1, 2);
  ExpectVec(o->position, 3, 2, 3);
}

TEST_F(TransformTest, LookAtKeepsSoundRotations) {
  CreateObjectBox(1, 1, 1, 1);
  SetObjectPosition(1, 0, 0, 0);
  SetObjectLookAt(1, 10, 0, 0, 0);
  const cObject3D* o = Objects3D().GetItem(1);
  ExpectVec(o->rotation.Rotate({0, 0, 1}), 1, 0, 0);
  ExpectVec(o->rotation.Rotate({0, 1, 0}), 0, 1, 0);
  // Roll turns about the facing axis.
  SetObjectLookAt(1, 10, 0, 0, 90);
  ExpectVec(o->rotation.Rotate({0, 0, 1}), 1, 0, 0);
  EXPECT_NEAR(std::fabs(o->rotation.Rotate({0, 1, 0}).z), 1, 1e-4f);
  // Straight up: a direction, no NaN.
  SetObjectLookAt(1, 0, 5, 0, 0);
  ExpectVec(o->rotation.Rotate({0, 0, 1}), 0, 1, 0);
  EXPECT_FALSE(std::isnan(o->rotation.w));
  // At its own position there is no direction: the rotation stays.
  const Quat before = o->rotation;
  SetObjectLookAt(1, 0, 0, 0, 0);
  EXPECT_EQ(o->rotation.w, before.w);
  EXPECT_EQ(o->rotation.x, before.x);

  SetCameraLookAt(1, 0, 10, -20, 0);  // camera 1 stands there
  EXPECT_FALSE(std::isnan(GetCameraQuatW(1)));
  SetCameraLookAt(1, 0, -50, -20, 0);
  ExpectVec(DirectionFromScreen(50, 50), 0, -1, 0);
}

TEST_F(TransformTest, CameraDefaultsAndMoves) {
  // Camera 1 looks at the origin from (0, 10, -20).
  const Vec3 forward = Cameras().GetItem(1)->rotation.Rotate({0, 0, 1});
  const float len = std::sqrt(500.0f);
  ExpectVec(forward, 0, -10 / len, 20 / len);
  MoveCameraLocalZ(1, len);
  EXPECT_NEAR(GetCameraX(1), 0, 1e-4f);
  EXPECT_NEAR(GetCameraY(1), 0, 1e-4f);
  EXPECT_NEAR(GetCameraZ(1), 0, 1e-4f);
  SetCameraRotation(1, 0, -90, 0);
  ExpectVec(Cameras().GetItem(1)->rotation.Rotate({0, 0, 1}), -1, 0, 0);
  EXPECT_NEAR(GetCameraAngleY(1), -90, 1e-3f);
}

TEST_F(TransformTest, ScaleAndTransparencyFlags) {
  CreateObjectBox(1, 1, 1, 1);
  cObject3D* o = Objects3D().GetItem(1);
  EXPECT_EQ(o->flags, 0x7Au);
  SetObjectScale(1, 1, 3, 2);
  EXPECT_EQ(o->maxScale, 3);
  EXPECT_FALSE(o->flags & cObject3D::kUniformScale);
  SetObjectScale(1, 2, 2, 2);
  EXPECT_TRUE(o->flags & cObject3D::kUniformScale);
  // Transparency moves the object to the transparent list at the next draw.
  SetObjectTransparency(1, 1);
  EXPECT_TRUE(o->flags & cObject3D::kTransparencyChanged);
  ObjectMgr().DrawAll();
  EXPECT_TRUE(ObjectMgr().Opaque().empty());
  ASSERT_EQ(ObjectMgr().Transparent().size(), 1u);
  SetObjectTransparency(1, 0);
  ObjectMgr().DrawAll();
  EXPECT_EQ(ObjectMgr().Opaque().size(), 1u);
  EXPECT_EQ(GetObjectDepthWrite(1), 1);
}

}  // namespace
}  // namespace ZYR
