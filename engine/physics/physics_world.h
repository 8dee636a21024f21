// The physics world: Box2D's world driven by the engine's own step (broad-phase synchronisation
// at the start of every step, islands built on the calling thread and solved by the island
// worker pool, time-of-impact events as Box2D solves them), with the counters that the
// commands read: islands solved in the last step and the step's timings.
#pragma once
#include <memory>

#include "engine/physics/allocators.h"
#include "engine/physics/box2d.h"
#include "engine/physics/island_workers.h"

namespace ZYR {

class cPhysicsWorld {
 public:
  // Starts with one worker per processor.
  explicit cPhysicsWorld(const b2Vec2& gravity);
  ~cPhysicsWorld();
  cPhysicsWorld(const cPhysicsWorld&) = delete;
  cPhysicsWorld& operator=(const cPhysicsWorld&) = delete;

  b2World& World() { return *world; }
  const b2World& World() const { return *world; }

  void SetThreads(int n) { workers.SetThreads(n); }
  void StopThreads() { workers.StopThreads(); }
  int ThreadCount() const { return workers.WorkerCount(); }

  void Step(float dt, int32 velocityIterations, int32 positionIterations);

  // Islands solved in the last step.
  int IslandCount() const { return islandCount; }
  // Milliseconds the last step spent building its islands (part of the profile's solve
  // initialisation).
  float IslandBuildTime() const { return islandBuildTime; }
  // Milliseconds of the last step (step, collide, solve and its parts, broad-phase, impacts).
  const b2Profile& Profile() const { return world->GetProfile(); }

  b2TempAllocator& TempAllocator() { return temp; }

 private:
  friend class ::b2Controller;
  std::unique_ptr<b2World> world;
  b2TempAllocator temp;
  IslandWorkerPool workers;
  int islandCount = 0;
  float islandBuildTime = 0;
};

}  // namespace ZYR
