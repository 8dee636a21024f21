// The collision commands over a stand-in for the 3D objects: two boxes and an instance of one,
// found through the lookup the objects' owner connects.
#include <cstring>
#include <map>

#include "engine/3d/collision/collision_commands.h"
#include "engine/3d/collision/object_collision.h"
#include "engine/commands/command_table.h"
#include "tests/3d/collision/collision_fixtures.h"

using namespace colltest;
using namespace ZYR;
using collision::ObjectCollisionLookup;

namespace {

// The stand-in scene: object ID -> target. Object 9 is an instance of 5 (the same tree).
std::map<uint32_t, CollisionTarget>& Scene() {
  // The function-local static is shared by the lookup callbacks and the fixture. SetUp assigns it
  // afresh for each test, so a change such as disabling object 5 does not carry into the next
  // test.
  static std::map<uint32_t, CollisionTarget> scene;
  return scene;
}

// Copies the target for a known ID and returns false otherwise; the tests expect unknown and
// negative IDs to hit nothing.
bool FindObject(uint32_t id, CollisionTarget& out) {
  const auto it = Scene().find(id);
  if (it == Scene().end()) return false;
  out = it->second;
  return true;
}

// Appends every target in ascending ID order (5, then 9) and does not clear out first.
void ListObjects(std::vector<CollisionTarget>& out) {
  for (const auto& [id, target] : Scene()) out.push_back(target);
}

class CollisionCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    CollisionTransform nearer, farther;
    nearer.z = 10;
    farther.z = 20;
    // Both objects share box_'s tree, whose half-extents are 1, so their near faces lie at z = 9
    // and z = 19.
    Scene() = {{5, Target(*box_, 5, nearer)}, {9, Target(*box_, 9, farther)}};
    // The hits left by the previous test are cleared here; GettersAreBoundedByTheCapacity shows
    // the count drops to 0 after a reset.
    collision::SetObjectCollisionLookup({&FindObject, &ListObjects});
    collision::ResetObjectCollision();
  }
  void TearDown() override {
    // Disconnects the callbacks, so later tests do not reach this file's static scene through
    // them.
    collision::SetObjectCollisionLookup({});
    collision::ResetObjectCollision();
  }

  Mesh boxMesh_ = BoxMesh(1, 1, 1);
  std::unique_ptr<CollisionTree> box_ = TreeOf(boxMesh_);
};

TEST_F(CollisionCommands, CastsAnswerOneForAnObjectAndTheIdForEveryObject) {
  EXPECT_EQ(ObjectRayCast(9, 0, 0, 0, 0, 0, 30), 1);
  // Object 9's box is centred at z = 20, so the ray from the origin meets its face at 20 - 1 = 19.
  EXPECT_NEAR(GetObjectRayCastDistance(0), 19, 1e-5);  // the instance's own transform
  EXPECT_EQ(GetObjectRayCastHitID(0), 9);
  // ID 0 casts against every object and answers the ID of the nearest hit: object 5, whose face at
  // z = 9 comes first.
  EXPECT_EQ(ObjectRayCast(0, 0, 0, 0, 0, 0, 30), 5);
  // The face at z = 9 is lifted toward the ray start by 1e-4, then by 1e-5 of 9, which is 9e-5.
  EXPECT_NEAR(GetObjectRayCastZ(0), 9 - 1e-4 - 9e-5, 1e-5);
  EXPECT_FLOAT_EQ(GetObjectRayCastNormalZ(0), -1);
  // The move (0, 0, 30) reflected about the normal (0, 0, -1) gives a bounce of (0, 0, -30).
  EXPECT_FLOAT_EQ(GetObjectRayCastBounceZ(0), -30);
  EXPECT_EQ(GetObjectRayCastNumHits(), 1);

  // This edits the entry in the map, which FindObject and ListObjects copy out on the next cast.
  Scene()[5].enabled = false;  // collision mode off
  EXPECT_EQ(ObjectRayCast(0, 0, 0, 0, 0, 0, 30), 9);
  EXPECT_EQ(ObjectSphereCast(0, 0, 0, 0, 0, 0, 30, 2), 9);
  // A sphere of radius 2 touches the face at z = 19 when its centre reaches 17.
  EXPECT_NEAR(GetObjectRayCastDistance(0), 17, 1e-5);
  EXPECT_EQ(ObjectSphereSlide(9, 0, 0, 0, 0, 0, 30, 2), 1);
  EXPECT_EQ(GetObjectRayCastNumHits(), 1);

  // Unknown and negative IDs hit nothing and leave no hits to read.
  for (int id : {77, -5}) {
    EXPECT_EQ(ObjectRayCast(id, 0, 0, 0, 0, 0, 30), 0) << id;
    EXPECT_EQ(GetObjectRayCastNumHits(), 0) << id;
  }
}

TEST_F(CollisionCommands, GettersAreBoundedByTheCapacity) {
  // The ray runs parallel to z at x = 0.5 and enters box 5 through its face at z = 9, so the hit's
  // X stays 0.5.
  ASSERT_EQ(ObjectRayCast(5, 0.5f, 0.5f, 0, 0.5f, 0.5f, 30), 1);
  EXPECT_FLOAT_EQ(GetObjectRayCastX(0), 0.5f);
  for (int index : {-1, 4, 600}) {
    EXPECT_EQ(GetObjectRayCastX(index), 0) << index;
    EXPECT_EQ(GetObjectRayCastHitID(index), 0) << index;
    EXPECT_EQ(GetObjectRayCastDistance(index), 0) << index;
  }
  // After the reset the record is empty: the count is 0 and index 0 reads 0 again.
  collision::ResetObjectCollision();
  EXPECT_EQ(GetObjectRayCastNumHits(), 0);
  EXPECT_EQ(GetObjectRayCastX(0), 0);
}

TEST_F(CollisionCommands, WithoutALookupEveryCastMisses) {
  // Drops the lookup that SetUp connected; TearDown clears it again without harm.
  collision::SetObjectCollisionLookup({});
  EXPECT_EQ(ObjectRayCast(0, 0, 0, 0, 0, 0, 30), 0);
  EXPECT_EQ(ObjectSphereCast(5, 0, 0, 0, 0, 0, 30, 1), 0);
}

TEST(CollisionCommandTable, OpcodesAndNames) {
  // The opcodes run from 1151 to 1168 with one per command, and FindCommand must map each to
  // exactly this name.
  const std::pair<int, const char*> rows[] = {
      {1151, "ObjectRayCast"},          {1152, "ObjectSphereCast"},        {1153, "ObjectSphereSlide"},
      {1154, "GetObjectRayCastNumHits"}, {1155, "GetObjectRayCastHitID"},  {1156, "GetObjectRayCastX"},
      {1157, "GetObjectRayCastY"},      {1158, "GetObjectRayCastZ"},       {1159, "GetObjectRayCastSlideX"},
      {1160, "GetObjectRayCastSlideY"}, {1161, "GetObjectRayCastSlideZ"},  {1162, "GetObjectRayCastNormalX"},
      {1163, "GetObjectRayCastNormalY"}, {1164, "GetObjectRayCastNormalZ"}, {1165, "GetObjectRayCastBounceX"},
      {1166, "GetObjectRayCastBounceY"}, {1167, "GetObjectRayCastBounceZ"}, {1168, "GetObjectRayCastDistance"},
  };
  for (const auto& [opcode, name] : rows) {
    const CommandInfo* command = FindCommand(opcode);
    // ASSERT stops at the first missing opcode, before command->name would dereference a null
    // pointer.
    ASSERT_NE(command, nullptr) << opcode;
    EXPECT_STREQ(command->name, name) << opcode;
  }
}

}  // namespace
