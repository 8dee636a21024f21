// Physics step timings: a many-island scene (400 separate stacks of 3 boxes on one ground) and a
// 20-row pyramid, 600 steps of 1/60 s each with sleeping off, stepped by the library's own b2World::Step and by
// the engine's step with 1 and 2 workers. Prints milliseconds per step and the ratios. Not a test.
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "engine/physics/physics_world.h"

namespace {

using ZYR::cPhysicsWorld;
constexpr int kSteps = 600;
constexpr float kDt = 1.0f / 60.0f;

void AddBox(b2World& w, b2BodyType type, float x, float y, float hx, float hy) {
  b2BodyDef def;
  def.type = type;
  def.position.Set(x, y);
  b2Body* body = w.CreateBody(&def);
  b2PolygonShape box;
  box.SetAsBox(hx, hy);
  body->CreateFixture(&box, 1.0f);
}

void Stacks(b2World& w) {
  AddBox(w, b2_staticBody, 0, 1, 600, 1);
  for (int s = 0; s < 400; ++s) {
    for (int row = 0; row < 3; ++row) AddBox(w, b2_dynamicBody, -500 + s * 2.5f, -0.5f - row * 1.02f, 0.5f, 0.5f);
  }
}

void Pyramid(b2World& w) {
  AddBox(w, b2_staticBody, 0, 1, 60, 1);
  for (int row = 0; row < 20; ++row) {
    for (int i = 0; i < 20 - row; ++i) {
      AddBox(w, b2_dynamicBody, (i - (20 - row) / 2.0f) * 1.05f, -0.5f - row * 1.0f, 0.5f, 0.5f);
    }
  }
}

double Time(const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kSteps; ++i) step();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kSteps;
}

void Run(const char* name, void (*build)(b2World&)) {
  // Sleeping off, so every step solves every island.
  b2World stock(b2Vec2(0, 10));
  stock.SetAllowSleeping(false);
  build(stock);
  const double stockMs = Time([&] { stock.Step(kDt, 10, 10); });
  double oursMs[2] = {0, 0};
  int islands = 0;
  for (int workers : {1, 2}) {
    cPhysicsWorld ours(b2Vec2(0, 10));
    ours.SetThreads(workers);
    ours.World().SetAllowSleeping(false);
    build(ours.World());
    oursMs[workers - 1] = Time([&] { ours.Step(kDt, 10, 10); });
    islands = ours.IslandCount();
  }
  std::printf("%-14s stock %.3f ms/step | ours 1 worker %.3f (%.2fx stock) | 2 workers %.3f (%.2fx faster than 1) | islands %d\n",
              name, stockMs, oursMs[0], oursMs[0] / stockMs, oursMs[1], oursMs[0] / oursMs[1], islands);
}

}  // namespace

int main() {
  Run("many islands", &Stacks);
  Run("pyramid", &Pyramid);
  return 0;
}
