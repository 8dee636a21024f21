// Physics step timings: a many-island scene (400 separate stacks of 3 boxes on one ground) and a
// 20-row pyramid, 600 steps of 1/60 s each with sleeping off, stepped by the library's own
// b2World::Step ("stock") and by the engine's step with 1 and 2 workers. Each round runs every
// side once, alternating, so all sides see the same load; the figures are medians over rounds.
// Prints one line per scene and side (milliseconds per step, and for the engine's step where
// the time goes), then the ratios. Not a test.
//
//   physics_bench [--rounds N] [--scene stacks|pyramid] [--side stock|1|2|...]
// A scene or side given alone runs only that one (for a profiler).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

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

struct Scene {
  const char* name;
  void (*build)(b2World&);
};
constexpr Scene kScenes[] = {{"stacks", &Stacks}, {"pyramid", &Pyramid}};

// Milliseconds per step: the whole step and, for the engine's step, its parts.
struct Timing {
  double step = 0, broadphase = 0, collide = 0, build = 0, solve = 0, toi = 0;
  int islands = 0;
};

using Clock = std::chrono::steady_clock;

Timing TimeStock(const Scene& scene) {
  b2World world(b2Vec2(0, 10));
  world.SetAllowSleeping(false);  // every step solves every island
  scene.build(world);
  Timing t;
  const auto start = Clock::now();
  for (int i = 0; i < kSteps; ++i) {
    world.Step(kDt, 10, 10);
    // The library's solve holds its island searches, the islands and the synchronisation
    // after them (its broad-phase time).
    const b2Profile& p = world.GetProfile();
    t.broadphase += p.broadphase;
    t.collide += p.collide;
    t.solve += p.solve - p.broadphase;
    t.toi += p.solveTOI;
  }
  t.step = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kSteps;
  for (double* part : {&t.broadphase, &t.collide, &t.solve, &t.toi}) *part /= kSteps;
  return t;
}

Timing TimeOurs(const Scene& scene, int workers) {
  cPhysicsWorld world(b2Vec2(0, 10));
  world.SetThreads(workers);
  world.World().SetAllowSleeping(false);
  scene.build(world.World());
  Timing t;
  const auto start = Clock::now();
  for (int i = 0; i < kSteps; ++i) {
    world.Step(kDt, 10, 10);
    // The step's own timers: the island pass's set-up (building every island) is its solve
    // initialisation less the per-island initialisation, which the solve includes.
    const b2Profile& p = world.Profile();
    t.broadphase += p.broadphase;
    t.collide += p.collide;
    t.build += world.IslandBuildTime();
    t.solve += p.solve - world.IslandBuildTime();
    t.toi += p.solveTOI;
  }
  t.step = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kSteps;
  for (double* part : {&t.broadphase, &t.collide, &t.build, &t.solve, &t.toi}) *part /= kSteps;
  t.islands = world.IslandCount();
  return t;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  std::string onlyScene, onlySide;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--rounds")) rounds = std::max(1, std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--scene")) onlyScene = argv[i + 1];
    else if (!std::strcmp(argv[i], "--side")) onlySide = argv[i + 1];
    else {
      std::fprintf(stderr, "usage: physics_bench [--rounds N] [--scene stacks|pyramid] [--side stock|1|2|...]\n");
      return 2;
    }
  }
  std::vector<std::string> sides = {"stock", "1", "2"};
  if (!onlySide.empty()) sides = {onlySide};

  for (const Scene& scene : kScenes) {
    if (!onlyScene.empty() && onlyScene != scene.name) continue;
    std::map<std::string, std::vector<Timing>> runs;
    for (int r = 0; r < rounds; ++r) {
      for (const std::string& side : sides) {
        runs[side].push_back(side == "stock" ? TimeStock(scene) : TimeOurs(scene, std::atoi(side.c_str())));
      }
    }
    std::map<std::string, double> median;
    for (const std::string& side : sides) {
      const std::vector<Timing>& all = runs[side];
      auto part = [&](double Timing::*field) {
        std::vector<double> v;
        for (const Timing& t : all) v.push_back(t.*field);
        return Median(v);
      };
      median[side] = part(&Timing::step);
      if (side == "stock") {
        std::printf("%-8s stock      %7.3f ms/step  (broad-phase %.3f, collide %.3f, islands built and solved %.3f, "
                    "impacts %.3f)\n",
                    scene.name, median[side], part(&Timing::broadphase), part(&Timing::collide), part(&Timing::solve),
                    part(&Timing::toi));
      } else {
        std::printf("%-8s %2s worker%s %7.3f ms/step  (broad-phase %.3f, collide %.3f, island building %.3f, "
                    "island solving %.3f, impacts %.3f; %d islands)\n",
                    scene.name, side.c_str(), side == "1" ? " " : "s", median[side], part(&Timing::broadphase),
                    part(&Timing::collide), part(&Timing::build), part(&Timing::solve), part(&Timing::toi),
                    all.back().islands);
      }
    }
    if (median.count("stock") && median.count("1")) {
      std::printf("%-8s ratio ours 1 worker / stock: %.2f (goal <= 1)\n", scene.name, median["1"] / median["stock"]);
    }
    if (median.count("1") && median.count("2")) {
      std::printf("%-8s speed-up 2 workers over 1: %.2fx (goal >= 1.6 on stacks)\n", scene.name,
                  median["1"] / median["2"]);
    }
    // One line a script can read: scene, then side=ms pairs.
    std::printf("result %s", scene.name);
    for (const std::string& side : sides) std::printf(" %s=%.4f", side.c_str(), median[side]);
    std::printf("\n");
  }
  return 0;
}
