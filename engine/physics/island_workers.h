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
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/zyr_thread.h"
#include "engine/physics/box2d.h"

namespace ZYR {

struct IslandRecord {
  b2Body** bodies = nullptr;  // dynamic and kinematic, in the search's order
  b2Body** statics = nullptr;
  b2Contact** contacts = nullptr;
  b2Joint** joints = nullptr;
  int32 bodyCount = 0, staticCount = 0, contactCount = 0, jointCount = 0;
};

struct IslandJob {
  IslandJob* next = nullptr;
  IslandRecord island;
  b2TimeStep step{};
  b2Vec2 gravity{0, 0};
  bool allowSleep = true;
  int32 staticSlots = 0;  // static bodies given a slot in this pass (the buffer's negative part)
};

// One thread's means to solve islands: its own Box2D stack and its own position and velocity
// buffers, grown when an island needs more.
class IslandSolver {
 public:
  IslandSolver();
  void Solve(const IslandJob& job, b2Profile* timings);

 private:
  std::unique_ptr<::b2StackAllocator> stack;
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
  // Stops and joins every worker, drops queued jobs, leaves a count of 1.
  void StopThreads();
  int WorkerCount() const { return workerCount; }

  // Solves the linked jobs and returns when all are done; adds their initialisation, velocity
  // and position times to `timings`.
  void SolveAll(IslandJob* jobs, b2Profile* timings);

 private:
  friend class IslandWorkerThread;
  void WorkerBody(IslandWorkerThread& self);
  IslandJob* PopLocked();

  std::mutex queueLock;  // guards everything below up to the workers
  std::condition_variable workCondition;
  std::condition_variable doneCondition;
  IslandJob* queue = nullptr;
  int busyWorkers = 0;
  bool allDone = true;
  b2Profile sums{};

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
