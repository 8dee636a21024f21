// The emitter's update step in-process, where every particle can be seen: which random values
// a particle takes and in what order, the ring kept in order when it grows, forces by age,
// colour keys, the last step of a dying particle, and hostile steps. No window is needed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/random.h"
#include "engine/image/image.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/display_state.h"
#include "engine/sprite/sprite_manager.h"

namespace ZYR::test {
namespace {

// The generator as programs know it, written out independently of the engine's code.
struct Lcg {
  uint32_t seed;
  float Fraction() {
    seed = seed * 214013u + 2531011u;
    return static_cast<float>(seed >> 16) / 65535.0f;
  }
};

class ParticleUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDisplayState(); }
  void TearDown() override { ResetDisplayState(); }

  // Makes `e` give one particle per `step` seconds, standing still.
  static void OneAtATime(cParticleEmitter& e, float step) {
    e.SetDirection(0, 0);
    e.SetAngleRad(0);
    e.SetFrequency(1.0f / step);
  }
};

TEST_F(ParticleUpdateTest, ParticleTakesZoneSpreadAndSpeedFromTheGeneratorInThatOrder) {
  Display().stretch = 2;
  cParticleEmitter e(1, 5, 7);
  e.SetStartZone(10, 20, 0, 0);  // stored as 0, 0, 10, 20
  e.SetDirection(3, 10);
  e.SetAngleRad(1.0f);
  e.SetVelocityRange(3, 1);
  Random::Seed(99);
  e.Update(0.1f);  // 10 per second: one particle

  Lcg lcg{99};
  const double rx = lcg.Fraction(), ry = lcg.Fraction(), rs = lcg.Fraction(), rv = lcg.Fraction();
  const double theta = 1.0 * (rs - 0.5);
  const double factor = 1 + rv * 2;
  const double vx = (3 * std::cos(theta) - 10 * std::sin(theta) / 2) * factor;
  const double vy = (2 * 3 * std::sin(theta) + 10 * std::cos(theta)) * factor;
  ASSERT_EQ(e.AliveCount(), 1u);
  const cParticle& p = e.Slot(0);
  EXPECT_NEAR(p.vx, vx, 1e-4);
  EXPECT_NEAR(p.vy, vy, 1e-4);
  // Emitted, then moved by the same step.
  EXPECT_NEAR(p.x, 5 + rx * 10 + 0.1 * vx, 1e-4);
  EXPECT_NEAR(p.y, 7 + ry * 20 + 0.1 * vy, 1e-4);
  EXPECT_FLOAT_EQ(p.age, 0.1f);
  // Four values and no more.
  EXPECT_EQ(Random::State(), lcg.seed);
}

TEST_F(ParticleUpdateTest, FractionalParticlesAreOwedToTheNextStep) {
  cParticleEmitter e(1, 0, 0);
  e.Update(0.25f);
  EXPECT_EQ(e.GetEmitted(), 2);
  EXPECT_FLOAT_EQ(e.Accumulator(), 0.5f);
  e.Update(0.25f);
  EXPECT_EQ(e.GetEmitted(), 5);
  EXPECT_FLOAT_EQ(e.Accumulator(), 0.0f);
}

TEST_F(ParticleUpdateTest, GrowingRingInsertsEmptySlotsAtTheNextSlotAndKeepsTheOrder) {
  cParticleEmitter e(1, 0, 0);
  e.SetDirection(0, 0);
  ASSERT_EQ(e.Capacity(), 12u);  // until frequency or life is set
  for (int i = 0; i < 15; ++i) e.Update(0.1f);  // one particle per step: the ring wrapped
  ASSERT_EQ(e.NextSlot(), 3u);

  e.SetFrequency(10);  // ceil(10 x 3) + 2
  ASSERT_EQ(e.Capacity(), 32u);
  EXPECT_EQ(e.NextSlot(), 3u);
  for (uint32_t i = 3; i < 23; ++i) EXPECT_FALSE(e.Slot(i).alive) << "slot " << i;
  // Newest first: slots 2, 1, 0, then 31 down to 23, ages rising one step at a time.
  std::vector<uint32_t> order = {2, 1, 0};
  for (uint32_t i = 31; i >= 23; --i) order.push_back(i);
  for (size_t k = 0; k < order.size(); ++k) {
    ASSERT_TRUE(e.Slot(order[k]).alive) << "slot " << order[k];
    EXPECT_NEAR(e.Slot(order[k]).age, 0.1 * (k + 1), 1e-4) << "slot " << order[k];
  }
  // The new slots are written first; the ring never shrinks.
  e.Update(0.1f);
  EXPECT_TRUE(e.Slot(3).alive);
  e.SetFrequency(0.1f);
  e.SetLife(0.001f);
  EXPECT_EQ(e.Capacity(), 32u);
}

TEST_F(ParticleUpdateTest, ForcesPushOnlyWhileStartIsAtMostAgeAndAgeIsBelowEnd) {
  struct Case {
    float start, end;
    float vx;  // after ages 0.5, 1.0, 1.5 and 2.0 with a force of 10 per second
  };
  const Case cases[] = {
      {1, 2, 10},      // ages 1.0 and 1.5
      {0, 0.5f, 0},    // 0.5 is already past the end
      {-3, 1, 5},      // a start below 0 counts as 0: age 0.5 only
      {2, 2, 0},       // empty: ignored
      {1.5f, 1, 0},    // reversed: ignored
      {2, 100, 5},     // age 2.0 only
  };
  for (const Case& c : cases) {
    cParticleEmitter e(1, 0, 0);
    OneAtATime(e, 0.5f);
    e.SetMax(1);
    e.AddForce(c.start, c.end, 10, 0);
    for (int i = 0; i < 4; ++i) e.Update(0.5f);
    EXPECT_FLOAT_EQ(e.Slot(0).vx, c.vx) << "force " << c.start << " .. " << c.end;
  }
  // Forces add up, and the position takes each step's velocity: 0 + 2.5 + 5 + 5.
  cParticleEmitter e(1, 0, 0);
  OneAtATime(e, 0.5f);
  e.SetMax(1);
  e.AddForce(1, 2, 10, 0);
  e.AddForce(0, 10, 0, -4);
  for (int i = 0; i < 4; ++i) e.Update(0.5f);
  EXPECT_FLOAT_EQ(e.Slot(0).x, 12.5f);
  EXPECT_FLOAT_EQ(e.Slot(0).vy, -8.0f);
}

TEST_F(ParticleUpdateTest, ColourFollowsTheKeysByAge) {
  struct Step {
    float age;
    uint8_t r, b;
  };
  // Red at 0, blue at 2, interpolated and floored; past the last key the colour stays as last
  // computed.
  const Step steps[] = {{0.5f, 191, 63}, {1.0f, 127, 127}, {1.5f, 63, 191}, {2.0f, 63, 191}, {2.5f, 63, 191}};
  cParticleEmitter e(1, 0, 0);
  OneAtATime(e, 0.5f);
  e.SetMax(1);
  e.AddColorKey(2, 0, 0, 255, 255);
  e.AddColorKey(0, 255, 0, 0, 255);
  for (const Step& s : steps) {
    e.Update(0.5f);
    ASSERT_FLOAT_EQ(e.Slot(0).age, s.age);
    EXPECT_EQ(e.Slot(0).color[0], s.r) << "age " << s.age;
    EXPECT_EQ(e.Slot(0).color[2], s.b) << "age " << s.age;
  }

  // The start colour is the earliest key below 10000 s, whatever the particle's age; channels
  // out of range are limited.
  cParticleEmitter late(1, 0, 0);
  OneAtATime(late, 0.5f);
  late.AddColorKey(10000, 1, 2, 3, 4);
  late.AddColorKey(5, -20, 999, 7, 255);
  late.Update(0.5f);
  const uint8_t* c = late.Slot(0).color;
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[1], 255);
  EXPECT_EQ(c[2], 7);
  EXPECT_EQ(c[3], 255);
}

TEST_F(ParticleUpdateTest, DyingParticleStillMovesInItsLastStep) {
  cParticleEmitter e(1, 0, 0);
  e.SetDirection(0, 10);
  e.SetAngleRad(0);
  e.SetFrequency(1 / 0.75f);
  e.SetLife(1);
  e.SetMax(1);
  e.Update(0.75f);
  e.Update(0.75f);  // age 1.5: past its life
  EXPECT_FALSE(e.Slot(0).alive);
  EXPECT_FLOAT_EQ(e.Slot(0).y, 15.0f);
  EXPECT_TRUE(e.AnyAlive());  // it was alive when this update began
  EXPECT_FALSE(e.GetMaxReached());
  e.Update(0.75f);
  EXPECT_FALSE(e.AnyAlive());
  EXPECT_TRUE(e.GetMaxReached());
  EXPECT_FLOAT_EQ(e.Slot(0).y, 15.0f);
}

TEST_F(ParticleUpdateTest, HugeAndInvalidStepsEndAtOnceAndLeaveTheEmitterUsable) {
  for (float t : {1e9f, 1e30f, INFINITY}) {
    cParticleEmitter e(1, 0, 0);
    e.SetFrequency(500);
    e.Update(t);
    EXPECT_LE(e.GetEmitted(), static_cast<int>(e.Capacity())) << t;
    EXPECT_TRUE(std::isfinite(e.Accumulator()) && e.Accumulator() < 1) << t;
    e.Update(0.25f);
    EXPECT_EQ(e.AliveCount(), 125u) << t;
  }
  cParticleEmitter e(1, 0, 0);
  for (float t : {0.0f, -1.0f, NAN, -INFINITY}) e.Update(t);
  EXPECT_EQ(e.GetEmitted(), 0);
  EXPECT_FLOAT_EQ(e.Accumulator(), 0.0f);
}

TEST_F(ParticleUpdateTest, DeletedImageIsForgotten) {
  auto* image = new cImage();
  const std::vector<uint8_t> red(4 * 4 * 4, 255);
  image->CreateFromPixels(4, 4, red.data());
  cParticleEmitter e(1, 0, 0);
  e.SetImage(image);
  ASSERT_EQ(e.GetImage(), image);
  delete image;
  EXPECT_EQ(e.GetImage(), nullptr);
}

TEST_F(ParticleUpdateTest, EmitterIsInTheDrawListWhileItsDepthIsAboveZero) {
  cSpriteMgr manager;
  {
    cParticleEmitter e(1, 0, 0);
    e.SetSpriteManager(&manager);
    EXPECT_TRUE(e.InSpriteList());  // depth 10
    e.SetDepth(0);
    EXPECT_FALSE(e.InSpriteList());
    e.SetDepth(-4);
    EXPECT_FALSE(e.InSpriteList());
    EXPECT_EQ(e.GetDepth(), -4);
    e.SetDepth(7000);
    EXPECT_TRUE(e.InSpriteList());
    EXPECT_EQ(manager.ListSize(cSpriteMgr::kBackBlended), 1);
  }
  // Destroyed: out of the lists.
  EXPECT_EQ(manager.ListSize(cSpriteMgr::kBackBlended), 0);
}

}  // namespace
}  // namespace ZYR::test
