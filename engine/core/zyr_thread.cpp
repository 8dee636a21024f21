// ZYRThread on std::thread, with the wake event built from a mutex, a condition variable and a
// "signalled" flag.
#include "engine/core/zyr_thread.h"

#include <chrono>
#include <system_error>

#include "engine/core/report.h"

namespace ZYR {

ZYRThread::~ZYRThread() {
  stopRequested.store(true);
  Wake();
  // Joined whenever a thread exists: a joinable std::thread must never be destroyed, and a
  // detached body would go on using this object after it is freed.
  Join();
  Terminate();
  // Only a body that destroys its own object gets here with a joinable thread; it cannot join
  // itself, and it returns without touching the object again.
  if (thread.joinable()) thread.detach();
}

void ZYRThread::Entry(ZYRThread* self) {
  if (!self) return;
  if (self->stopRequested.load()) {
    // Stopped before the body got to run: end with 0 without calling it, and show as finished.
    self->exitCode.store(0);
    self->running.store(false);
    return;
  }
  self->exitCode.store(self->Run());
  self->running.store(false);
}

void ZYRThread::Start() {
  if (running.load()) return;
  // A finished thread must be joined before its std::thread can be reused.
  if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
  stopRequested.store(false);
  running.store(true);
  {
    std::lock_guard<std::mutex> guard(wakeLock);
    signalled = false;
  }
  try {
    thread = std::thread(&ZYRThread::Entry, this);
  } catch (const std::system_error&) {
    // Left set, running would claim for ever that work is in progress.
    running.store(false);
    Warning("Failed to start a thread");
  }
}

void ZYRThread::Stop() {
  stopRequested.store(true);
  Wake();
}

void ZYRThread::Wake() {
  {
    std::lock_guard<std::mutex> guard(wakeLock);
    signalled = true;
  }
  wakeEvent.notify_all();
}

void ZYRThread::Join() {
  if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
}

void ZYRThread::SleepSafe(uint32_t milliseconds) {
  std::unique_lock<std::mutex> lock(wakeLock);
  wakeEvent.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return signalled || stopRequested.load(); });
  signalled = false;  // auto-reset: one wait consumes one signal; a stop ends every wait
}

void ZYRThread::Terminate() {
  if (thread.joinable() && running.load()) Warning("Forcing a thread to terminate, this may cause a crash...");
}

}  // namespace ZYR
