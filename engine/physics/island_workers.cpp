// Island solving on the calling thread or on the worker pool (see island_workers.h).
#include "engine/physics/island_workers.h"

#include <thread>

#include "dynamics/b2_island.h"
#include "engine/physics/body_access.h"

namespace ZYR {

IslandSolver::IslandSolver() : stack(std::make_unique<::b2StackAllocator>()) {}

void IslandSolver::Solve(const IslandJob& job, b2Profile* timings) {
  const IslandRecord& record = job.island;
  const size_t needed = static_cast<size_t>(job.staticSlots) + static_cast<size_t>(record.bodyCount);
  if (positions.size() < needed) {
    positions.resize(needed);
    velocities.resize(needed);
  }
  b2Position* positionBase = positions.data() + job.staticSlots;
  b2Velocity* velocityBase = velocities.data() + job.staticSlots;
  for (int32 i = 0; i < record.staticCount; ++i) {
    b2Body* body = record.statics[i];
    const int32 slot = b2RopeJoint::IslandIndex(body);
    const b2Sweep& sweep = b2RopeJoint::Sweep(body);
    positionBase[slot].c = sweep.c;
    positionBase[slot].a = sweep.a;
    velocityBase[slot].v.SetZero();
    velocityBase[slot].w = 0.0f;
  }

  b2Island island(record.bodyCount, record.contactCount, record.jointCount, stack.get(), nullptr);
  for (int32 i = 0; i < record.bodyCount; ++i) island.Add(record.bodies[i]);
  for (int32 i = 0; i < record.contactCount; ++i) island.Add(record.contacts[i]);
  for (int32 i = 0; i < record.jointCount; ++i) island.Add(record.joints[i]);

  // The island's own arrays stay allocated (its destructor frees them in stack order); the
  // solve runs on this thread's buffers, which also hold the static bodies below index 0.
  b2Position* ownPositions = island.m_positions;
  b2Velocity* ownVelocities = island.m_velocities;
  island.m_positions = positionBase;
  island.m_velocities = velocityBase;
  b2Profile profile{};
  island.Solve(&profile, job.step, job.gravity, job.allowSleep);
  island.m_positions = ownPositions;
  island.m_velocities = ownVelocities;
  timings->solveInit += profile.solveInit;
  timings->solveVelocity += profile.solveVelocity;
  timings->solvePosition += profile.solvePosition;
}

IslandWorkerThread::~IslandWorkerThread() {
  Stop();
  Join();
}

uint32_t IslandWorkerThread::Run() {
  pool.WorkerBody(*this);
  return 0;
}

IslandWorkerPool::IslandWorkerPool() = default;

IslandWorkerPool::~IslandWorkerPool() { StopThreads(); }

void IslandWorkerPool::SetThreads(int n) {
  StopThreads();
  if (n < 0) n = static_cast<int>(std::thread::hardware_concurrency());
  if (n <= 0) n = 1;
  workerCount = n;
  if (n < 2) return;
  for (int i = 0; i < n; ++i) {
    workers.push_back(std::make_unique<IslandWorkerThread>(*this));
    workers.back()->Start();
  }
}

void IslandWorkerPool::StopThreads() {
  for (auto& worker : workers) worker->Stop();
  {
    // Taking the lock orders the stop flags before the wake-up: a worker either sees its flag
    // before it waits or is already waiting when the broadcast comes.
    std::lock_guard<std::mutex> guard(queueLock);
    workCondition.notify_all();
  }
  for (auto& worker : workers) worker->Join();
  workers.clear();
  std::lock_guard<std::mutex> guard(queueLock);
  queue = nullptr;
  busyWorkers = 0;
  allDone = true;
  workerCount = 1;
}

IslandJob* IslandWorkerPool::PopLocked() {
  IslandJob* job = queue;
  if (job) queue = job->next;
  return job;
}

void IslandWorkerPool::SolveAll(IslandJob* jobs, b2Profile* timings) {
  if (!jobs) return;  // nothing queued: no wait
  if (workers.size() < 2) {
    for (IslandJob* job = jobs; job; job = job->next) mainSolver.Solve(*job, timings);
    return;
  }
  std::unique_lock<std::mutex> guard(queueLock);
  sums = b2Profile{};
  queue = jobs;
  allDone = false;
  workCondition.notify_all();
  doneCondition.wait(guard, [this] { return allDone; });
  timings->solveInit += sums.solveInit;
  timings->solveVelocity += sums.solveVelocity;
  timings->solvePosition += sums.solvePosition;
}

void IslandWorkerPool::WorkerBody(IslandWorkerThread& self) {
  std::unique_lock<std::mutex> guard(queueLock);
  for (;;) {
    workCondition.wait(guard, [&] { return queue != nullptr || self.StopRequested(); });
    if (self.StopRequested()) return;
    IslandJob* job = PopLocked();
    ++busyWorkers;
    while (job) {
      guard.unlock();
      b2Profile timings{};
      self.solver.Solve(*job, &timings);
      guard.lock();
      sums.solveInit += timings.solveInit;
      sums.solveVelocity += timings.solveVelocity;
      sums.solvePosition += timings.solvePosition;
      job = PopLocked();
    }
    if (--busyWorkers == 0) {
      allDone = true;
      doneCondition.notify_all();
    }
  }
}

}  // namespace ZYR
