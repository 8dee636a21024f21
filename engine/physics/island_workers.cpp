// Island solving on the calling thread or on the worker pool (see island_workers.h).
#include "engine/physics/island_workers.h"

#include <algorithm>
#include <thread>

#include "dynamics/b2_island.h"
#include "engine/physics/body_access.h"

namespace ZYR {

namespace {
void AddSolveTimes(b2Profile* to, const b2Profile& from) {
  to->solveInit += from.solveInit;
  to->solveVelocity += from.solveVelocity;
  to->solvePosition += from.solvePosition;
}
}  // namespace

// The island is made once with no capacity: each job points its arrays at the job's own, so no
// island allocates per step. Its own (empty) arrays are kept to be freed in stack order.
IslandSolver::IslandSolver()
    : stack(std::make_unique<::b2StackAllocator>()),
      island(std::make_unique<b2Island>(0, 0, 0, stack.get(), nullptr)),
      ownBodies(island->m_bodies),
      ownContacts(island->m_contacts),
      ownJoints(island->m_joints),
      ownPositions(island->m_positions),
      ownVelocities(island->m_velocities) {}

IslandSolver::~IslandSolver() {
  island->m_bodies = ownBodies;
  island->m_contacts = ownContacts;
  island->m_joints = ownJoints;
  island->m_positions = ownPositions;
  island->m_velocities = ownVelocities;
}

void IslandSolver::Prepare(const IslandPass& pass) {
  const size_t needed = static_cast<size_t>(pass.staticSlots) + static_cast<size_t>(pass.largestIsland);
  if (positions.size() < needed) {
    positions.resize(needed);
    velocities.resize(needed);
  }
}

void IslandSolver::Solve(const IslandPass& pass, const IslandJob& job, b2Profile* timings) {
  b2Position* positionBase = positions.data() + pass.staticSlots;
  b2Velocity* velocityBase = velocities.data() + pass.staticSlots;
  for (int32 i = 0; i < job.staticCount; ++i) {
    b2Body* body = job.statics[i];
    const int32 slot = b2RopeJoint::IslandIndex(body);
    const b2Sweep& sweep = b2RopeJoint::Sweep(body);
    positionBase[slot].c = sweep.c;
    positionBase[slot].a = sweep.a;
    velocityBase[slot].v.SetZero();
    velocityBase[slot].w = 0.0f;
  }
  // What b2Island::Add does, over the job's arrays in place.
  for (int32 i = 0; i < job.bodyCount; ++i) b2RopeJoint::IslandIndex(job.bodies[i]) = i;
  island->m_bodies = job.bodies;
  island->m_bodyCount = island->m_bodyCapacity = job.bodyCount;
  island->m_contacts = job.contacts;
  island->m_contactCount = island->m_contactCapacity = job.contactCount;
  island->m_joints = job.joints;
  island->m_jointCount = island->m_jointCapacity = job.jointCount;
  island->m_positions = positionBase;
  island->m_velocities = velocityBase;

  b2Profile profile{};
  island->Solve(&profile, pass.step, pass.gravity, pass.allowSleep);
  AddSolveTimes(timings, profile);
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
  pass = nullptr;
  busyWorkers = 0;
  workerCount = 1;
}

void IslandWorkerPool::SolveAll(const IslandPass& islands, b2Profile* timings) {
  if (islands.islandCount == 0) return;  // nothing to solve: no wake-up, no wait
  // One island has nobody to share it with: waking a worker would only add the hand-off.
  if (workers.size() < 2 || islands.islandCount == 1) {
    mainSolver.Prepare(islands);
    for (int32 i = 0; i < islands.islandCount; ++i) mainSolver.Solve(islands, islands.islands[i], timings);
    return;
  }
  std::unique_lock<std::mutex> guard(queueLock);
  sums = b2Profile{};
  next.store(0, std::memory_order_relaxed);
  // Workers take runs of neighbouring islands (about eight runs each), which keeps each worker
  // on its own stretch of bodies and contacts while still evening out uneven islands.
  chunk = std::max<int32>(1, islands.islandCount / (static_cast<int32>(workers.size()) * 8));
  pass = &islands;
  ++generation;
  workCondition.notify_all();
  // Every island is taken once `next` has passed the last; a worker that took the pass counts
  // as busy until it has finished its islands, so no busy worker means all are solved.
  doneCondition.wait(guard, [&] {
    return busyWorkers == 0 && next.load(std::memory_order_relaxed) >= islands.islandCount;
  });
  pass = nullptr;  // a worker waking late finds nothing to take
  AddSolveTimes(timings, sums);
}

void IslandWorkerPool::WorkerBody(IslandWorkerThread& self) {
  std::unique_lock<std::mutex> guard(queueLock);
  // Passes are numbered from 1 and a pass is in hand only inside SolveAll, so a worker that
  // starts late still takes the pass that is waiting for it.
  uint64_t seen = 0;
  for (;;) {
    workCondition.wait(guard, [&] { return self.StopRequested() || (pass != nullptr && generation != seen); });
    if (self.StopRequested()) return;
    seen = generation;
    const IslandPass& islands = *pass;
    const int32 run = chunk;
    ++busyWorkers;
    guard.unlock();

    self.solver.Prepare(islands);
    b2Profile timings{};
    for (int32 first = next.fetch_add(run, std::memory_order_relaxed); first < islands.islandCount;
         first = next.fetch_add(run, std::memory_order_relaxed)) {
      const int32 end = std::min(first + run, islands.islandCount);
      for (int32 i = first; i < end; ++i) self.solver.Solve(islands, islands.islands[i], &timings);
    }

    guard.lock();
    AddSolveTimes(&sums, timings);
    if (--busyWorkers == 0) doneCondition.notify_all();
  }
}

}  // namespace ZYR
