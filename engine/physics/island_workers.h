// Island solving, on the calling thread or on a pool of worker threads.
//
// The main thread builds every island of a step (its non-static bodies, the static bodies it
// touches, its contacts and joints) before any is solved. A static body may belong to several
// islands at once: before solving starts, the main thread gives each static body met in the pass
// a slot g and stores -(g+1) as its island index. Every island is solved with Box2D's own island
// solver, holding only its non-static bodies (indices 0..n-1); the positions and velocities the
// solver reads are pointed at a private buffer whose entries below index 0 hold the static
// bodies' state, so the contact solver and the joints read a static body through its negative
// index. While workers run, nobody writes a static body or its index, and every dynamic or
// kinematic body, contact and joint belongs to exactly one island: the solve is race-free and
// its arithmetic is Box2D's, so any number of workers gives the serial result bit for bit.
//
// Hand-off: a step's islands are one array (an IslandPass). The workers are woken once per step
// and take runs of islands by an atomic index, so a step of many small islands costs one wake-up and one
// lock per worker, not one per island.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/zyr_thread.h"
#include "engine/physics/box2d.h"

class b2Island;

namespace ZYR {

// One island of a pass; its arrays point into the pass's shared arrays.
struct IslandJob {
  b2Body** bodies = nullptr;  // dynamic and kinematic, in the search's order
  b2Body** statics = nullptr;
  b2Contact** contacts = nullptr;
  b2Joint** joints = nullptr;
  int32 bodyCount = 0, staticCount = 0, contactCount = 0, jointCount = 0;
};

// Every island of one step and what they share.
struct IslandPass {
  IslandJob* islands = nullptr;
  int32 islandCount = 0;
  int32 largestIsland = 0;  // most non-static bodies in one island
  int32 staticSlots = 0;    // static bodies given a slot in this pass (the buffers' negative part)
  b2TimeStep step{};
  b2Vec2 gravity{0, 0};
  bool allowSleep = true;
};

// One thread's means to solve islands: its own Box2D stack, one Box2D island whose arrays are
// pointed at each job's, and its own position and velocity buffers, grown when a pass needs more.
class IslandSolver {
 public:
  IslandSolver();
  ~IslandSolver();
  IslandSolver(const IslandSolver&) = delete;
  IslandSolver& operator=(const IslandSolver&) = delete;

  // Makes the buffers large enough for the pass; call before solving any of its islands.
  void Prepare(const IslandPass& pass);
  // Solves one island of the pass and adds its initialisation, velocity and position times.
  void Solve(const IslandPass& pass, const IslandJob& job, b2Profile* timings);

 private:
  std::unique_ptr<::b2StackAllocator> stack;
  std::unique_ptr<b2Island> island;  // declared after the stack: freed into it first
  b2Body** ownBodies;
  b2Contact** ownContacts;
  b2Joint** ownJoints;
  b2Position* ownPositions;
  b2Velocity* ownVelocities;
  std::vector<b2Position> positions;
  std::vector<b2Velocity> velocities;
};

class IslandWorkerThread;

class IslandWorkerPool {
 public:
  IslandWorkerPool();
  ~IslandWorkerPool();
  IslandWorkerPool(const IslandWorkerPool&) = delete;
  IslandWorkerPool& operator=(const IslandWorkerPool&) = delete;

  // Stops the running workers; n < 0 means the processor count, n <= 0 then becomes 1; with
  // 2 or more, starts n workers. 1 means islands are solved on the calling thread.
  void SetThreads(int n);
  // Stops and joins every worker, drops a pass in hand, leaves a count of 1.
  void StopThreads();
  int WorkerCount() const { return workerCount; }

  // Solves every island of the pass and returns when all are done; adds their initialisation,
  // velocity and position times to `timings`. A pass without islands returns at once.
  void SolveAll(const IslandPass& pass, b2Profile* timings);

 private:
  friend class IslandWorkerThread;
  void WorkerBody(IslandWorkerThread& self);

  std::mutex queueLock;  // guards everything below up to `next`
  std::condition_variable workCondition;
  std::condition_variable doneCondition;
  const IslandPass* pass = nullptr;  // the pass in hand, null between steps
  uint64_t generation = 0;           // numbers the passes handed out (from 1), so a worker takes each once
  int busyWorkers = 0;               // workers that took the pass and have not finished with it
  int32 chunk = 1;                   // islands a worker takes at a time
  b2Profile sums{};
  std::atomic<int32> next{0};  // the pass's next island not yet taken

  std::vector<std::unique_ptr<IslandWorkerThread>> workers;
  int workerCount = 1;
  IslandSolver mainSolver;
};

class IslandWorkerThread : public ZYRThread {
 public:
  explicit IslandWorkerThread(IslandWorkerPool& pool) : pool(pool) {}
  ~IslandWorkerThread() override;
  uint32_t Run() override;
  IslandSolver solver;

 private:
  IslandWorkerPool& pool;
};

}  // namespace ZYR
