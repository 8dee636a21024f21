// The engine's world step and its island workers: islands counted per step, results independent
// of the number of workers (bit for bit), and equal to Box2D's own step when continuous
// collision is off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engine/physics/physics_world.h"

namespace ZYR {
namespace {

constexpr float kDt = 1.0f / 60.0f;

b2Body* AddBox(b2World& w, b2BodyType type, float x, float y, float hx, float hy, float angle = 0) {
  b2BodyDef def;
  def.type = type;
  def.position.Set(x, y);
  def.angle = angle;
  b2Body* body = w.CreateBody(&def);
  b2PolygonShape box;
  box.SetAsBox(hx, hy);
  body->CreateFixture(&box, 1.0f);
  return body;
}

// Stacks and a 12-gon resting on a shared ground, pendulums on static anchors, a motorised
// wheel, a kinematic paddle, a bullet and a sensor: many islands that share static bodies.
void BuildScene(b2World& w, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> jitter(-0.05f, 0.05f);
  b2Body* ground = AddBox(w, b2_staticBody, 0, 0, 60, 1);
  AddBox(w, b2_staticBody, -60, 20, 1, 20);
  for (int stack = 0; stack < 8; ++stack) {
    for (int row = 0; row < 5; ++row) {
      AddBox(w, b2_dynamicBody, -40 + stack * 10 + jitter(random), 2 + row * 2.1f, 0.9f, 0.9f, jitter(random));
    }
  }
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set(30, 8);
  b2Body* gon = w.CreateBody(&def);
  b2Vec2 points[12];
  for (int i = 0; i < 12; ++i) points[i].Set(1.5f * cosf(i * b2_pi / 6), 1.5f * sinf(i * b2_pi / 6));
  b2PolygonShape polygon;
  polygon.Set(points, 12);
  gon->CreateFixture(&polygon, 2.0f);

  for (int i = 0; i < 4; ++i) {
    b2Body* anchor = AddBox(w, b2_staticBody, -20 + i * 12, 30, 0.2f, 0.2f);
    b2Body* bob = AddBox(w, b2_dynamicBody, -15 + i * 12, 30, 0.5f, 0.5f);
    b2RevoluteJointDef joint;
    joint.Initialize(anchor, bob, anchor->GetPosition());
    joint.enableMotor = i == 3;
    joint.motorSpeed = 2;
    joint.maxMotorTorque = 50;
    w.CreateJoint(&joint);
    b2DistanceJointDef rope;
    b2Body* tail = AddBox(w, b2_dynamicBody, -15 + i * 12, 25, 0.3f, 0.3f);
    rope.Initialize(bob, tail, bob->GetPosition(), tail->GetPosition());
    w.CreateJoint(&rope);
  }
  b2Body* paddle = AddBox(w, b2_kinematicBody, 0, 12, 4, 0.3f);
  paddle->SetAngularVelocity(1.0f);
  b2Body* bullet = AddBox(w, b2_dynamicBody, 50, 20, 0.2f, 0.2f);
  bullet->SetBullet(true);
  bullet->SetLinearVelocity(b2Vec2(-80, -5));
  b2Body* sensor = AddBox(w, b2_staticBody, 10, 3, 3, 3);
  sensor->GetFixtureList()->SetSensor(true);
  (void)ground;
}

// Every body's position, angle, velocities and awake flag, as raw bits.
std::vector<uint32_t> Snapshot(const b2World& w) {
  std::vector<uint32_t> bits;
  auto put = [&](float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    bits.push_back(u);
  };
  for (const b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
    put(b->GetPosition().x);
    put(b->GetPosition().y);
    put(b->GetAngle());
    put(b->GetLinearVelocity().x);
    put(b->GetLinearVelocity().y);
    put(b->GetAngularVelocity());
    bits.push_back(b->IsAwake());
  }
  return bits;
}

TEST(PhysicsWorld, SeparateFallingBodiesAreSeparateIslands) {
  cPhysicsWorld world(b2Vec2(0, 10));
  world.SetThreads(0);
  for (int i = 0; i < 3; ++i) AddBox(world.World(), b2_dynamicBody, i * 10.0f, 0, 1, 1);
  world.Step(kDt, 8, 3);
  EXPECT_EQ(world.IslandCount(), 3);
  EXPECT_EQ(world.ThreadCount(), 1);
}

TEST(PhysicsWorld, AnyNumberOfWorkersGivesTheSerialResultBitForBit) {
  for (bool continuous : {true, false}) {
    SCOPED_TRACE(continuous ? "continuous" : "discrete");
    cPhysicsWorld serial(b2Vec2(0, 10));
    serial.SetThreads(0);
    serial.World().SetContinuousPhysics(continuous);
    BuildScene(serial.World(), 7);
    std::vector<std::unique_ptr<cPhysicsWorld>> parallel;
    for (int threads : {1, 2, 4}) {
      parallel.push_back(std::make_unique<cPhysicsWorld>(b2Vec2(0, 10)));
      parallel.back()->SetThreads(threads);
      parallel.back()->World().SetContinuousPhysics(continuous);
      BuildScene(parallel.back()->World(), 7);
    }
    for (int step = 0; step < 400; ++step) {
      if (step == 150) {
        // Worker counts change mid-run; a sleeping stack is woken by an impulse.
        parallel[2]->SetThreads(1);
        parallel[0]->SetThreads(3);
      }
      if (step == 300) {
        for (auto* w : {&serial, parallel[0].get(), parallel[1].get(), parallel[2].get()}) {
          b2Body* b = w->World().GetBodyList();
          for (int i = 0; i < 10; ++i) b = b->GetNext();
          b->ApplyLinearImpulseToCenter(b2Vec2(5, -20), true);
        }
      }
      serial.Step(kDt, 8, 3);
      const std::vector<uint32_t> expected = Snapshot(serial.World());
      for (auto& w : parallel) {
        w->Step(kDt, 8, 3);
        ASSERT_EQ(Snapshot(w->World()), expected) << "step " << step << ", " << w->ThreadCount() << " workers";
        ASSERT_EQ(w->IslandCount(), serial.IslandCount()) << "step " << step;
      }
    }
    EXPECT_GT(serial.IslandCount(), 3);
  }
}

TEST(PhysicsWorld, DiscreteStepMatchesTheLibrarysOwnStep) {
  // Without continuous collision the engine's step order gives the library's results exactly.
  cPhysicsWorld ours(b2Vec2(0, 10));
  ours.SetThreads(2);
  ours.World().SetContinuousPhysics(false);
  BuildScene(ours.World(), 3);
  b2World stock(b2Vec2(0, 10));
  stock.SetContinuousPhysics(false);
  BuildScene(stock, 3);
  for (int step = 0; step < 300; ++step) {
    ours.Step(kDt, 8, 3);
    stock.Step(kDt, 8, 3);
    ASSERT_EQ(Snapshot(ours.World()), Snapshot(stock)) << "step " << step;
  }
}

TEST(PhysicsWorld, SleepingWorldSolvesNoIslandAndStepsAllocateNothing) {
  cPhysicsWorld world(b2Vec2(0, 10));
  world.SetThreads(2);
  world.World().SetAllowSleeping(false);
  AddBox(world.World(), b2_staticBody, 0, 10, 50, 1);
  for (int i = 0; i < 5; ++i) AddBox(world.World(), b2_dynamicBody, i * 5.0f, 0, 1, 1);
  for (int step = 0; step < 150; ++step) world.Step(kDt, 8, 3);
  // Five boxes resting on one shared ground: five islands.
  EXPECT_EQ(world.IslandCount(), 5);
  const uint64_t before = b2AllocCount.load();
  for (int step = 0; step < 30; ++step) world.Step(kDt, 8, 3);
  EXPECT_EQ(b2AllocCount.load(), before) << "island solving allocated from the heap";

  world.World().SetAllowSleeping(true);
  auto anyAwake = [&] {
    for (b2Body* b = world.World().GetBodyList(); b; b = b->GetNext()) {
      if (b->IsAwake() && b->GetType() != b2_staticBody) return true;
    }
    return false;
  };
  for (int step = 0; step < 600 && anyAwake(); ++step) world.Step(kDt, 8, 3);
  ASSERT_FALSE(anyAwake());
  world.Step(kDt, 8, 3);
  EXPECT_EQ(world.IslandCount(), 0);
}

// Every joint kind hung on static anchors, gears among them (a gear also reads the static
// bodies of the two joints it couples): 1000 steps with 4 workers equal the serial solve bit for
// bit. Under ThreadSanitizer this is the scene that shows whether workers share any write.
void BuildJointScene(b2World& w) {
  for (int i = 0; i < 6; ++i) {
    const float x = -30.0f + 12.0f * i;
    b2Body* anchorA = AddBox(w, b2_staticBody, x, 0, 0.2f, 0.2f);
    b2Body* anchorB = AddBox(w, b2_staticBody, x + 5, 0, 0.2f, 0.2f);
    b2Body* wheelA = AddBox(w, b2_dynamicBody, x, 0, 1, 1);
    b2Body* slider = AddBox(w, b2_dynamicBody, x + 5, 3, 0.5f, 0.5f);
    b2RevoluteJointDef hinge;
    hinge.Initialize(anchorA, wheelA, anchorA->GetPosition());
    hinge.enableMotor = true;
    hinge.motorSpeed = 1.0f + i;
    hinge.maxMotorTorque = 100;
    b2Joint* turn = w.CreateJoint(&hinge);
    b2PrismaticJointDef rail;
    rail.Initialize(anchorB, slider, slider->GetPosition(), b2Vec2(0, 1));
    rail.enableLimit = true;
    rail.lowerTranslation = -2;
    rail.upperTranslation = 2;
    b2Joint* slide = w.CreateJoint(&rail);
    b2GearJointDef gear;
    gear.bodyA = wheelA;
    gear.bodyB = slider;
    gear.joint1 = turn;
    gear.joint2 = slide;
    gear.ratio = 0.5f;
    w.CreateJoint(&gear);
    b2Body* car = AddBox(w, b2_dynamicBody, x, 8, 1, 0.3f);
    b2Body* tyre = AddBox(w, b2_dynamicBody, x, 9, 0.4f, 0.4f);
    b2WheelJointDef axle;
    axle.Initialize(car, tyre, tyre->GetPosition(), b2Vec2(0, 1));
    b2LinearStiffness(axle.stiffness, axle.damping, 2.0f, 0.7f, car, tyre);
    w.CreateJoint(&axle);
    b2PulleyJointDef pulley;
    pulley.Initialize(car, wheelA, b2Vec2(x, 4), b2Vec2(x + 2, -4), car->GetPosition(), wheelA->GetPosition(), 1);
    w.CreateJoint(&pulley);
    b2MouseJointDef mouse;
    mouse.bodyA = anchorB;
    mouse.bodyB = tyre;
    mouse.target = tyre->GetPosition() + b2Vec2(1, 0);
    mouse.maxForce = 50;
    b2LinearStiffness(mouse.stiffness, mouse.damping, 5.0f, 0.7f, anchorB, tyre);
    w.CreateJoint(&mouse);
  }
  AddBox(w, b2_staticBody, 0, 20, 60, 1);
}

TEST(PhysicsWorld, JointsOnStaticAnchorsSolveInParallelAsSerially) {
  cPhysicsWorld serial(b2Vec2(0, 10));
  serial.SetThreads(0);
  BuildJointScene(serial.World());
  cPhysicsWorld parallel(b2Vec2(0, 10));
  parallel.SetThreads(4);
  BuildJointScene(parallel.World());
  int mostIslands = 0;
  for (int step = 0; step < 1000; ++step) {
    serial.Step(kDt, 8, 3);
    parallel.Step(kDt, 8, 3);
    ASSERT_EQ(Snapshot(parallel.World()), Snapshot(serial.World())) << "step " << step;
    mostIslands = std::max(mostIslands, parallel.IslandCount());
  }
  // Six separate machines (they fall asleep before the end).
  EXPECT_GE(mostIslands, 6);
}

TEST(PhysicsWorld, WorkersStartedJustBeforeAStepTakeIt) {
  // The first step comes right after the workers are started, often before their threads run:
  // a worker starting late must still take the waiting islands (it once waited for the next
  // step instead, and the step never ended).
  for (int round = 0; round < 200; ++round) {
    cPhysicsWorld world(b2Vec2(0, 10));
    world.SetThreads(round % 2 ? 2 : 3);
    for (int i = 0; i < 4; ++i) AddBox(world.World(), b2_dynamicBody, i * 10.0f, 0, 1, 1);
    world.Step(kDt, 8, 3);
    ASSERT_EQ(world.IslandCount(), 4);
  }
}

TEST(TempAllocator, BlocksGrowAndResetKeepsTheFirst) {
  b2TempAllocator temp;
  EXPECT_EQ(temp.BlockCount(), 1);
  void* a = temp.Allocate(100);
  void* b = temp.Allocate(100);
  EXPECT_NE(a, b);
  temp.Allocate(2500000);  // larger than a block: a block of its own size
  EXPECT_EQ(temp.BlockCount(), 2);
  EXPECT_GE(temp.NewestBlockSize(), 2500000u);
  temp.Allocate(10);  // does not fit the exact-size block: a new standard block
  EXPECT_EQ(temp.BlockCount(), 3);
  EXPECT_EQ(temp.NewestBlockSize(), b2TempAllocator::kBlockSize);
  temp.Reset();
  EXPECT_EQ(temp.BlockCount(), 1);
  EXPECT_EQ(temp.Allocate(100), a);
}

}  // namespace
}  // namespace ZYR
