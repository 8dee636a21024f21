// ZYRThread: one background thread with a wake-up event; subclasses supply the body.
//
// Lifecycle: Idle -> Start() -> Running (body executing) -> body returns -> Finished, after which
// the object may be started again. Stop() only asks: it sets the stop flag and signals the wake
// event, so a body sleeping in SleepSafe wakes at once; the body polls StopRequested() after every
// wait and returns. Join() waits for the thread to end.
//
// The wake event is auto-reset: a signal is remembered until one wait consumes it, so a Stop that
// arrives before the body starts waiting is not lost.
//
// A subclass destructor must call its own Stop() and Join() before its members go away: by the
// time this base destructor runs, the subclass part (and its Run) no longer exists. The base
// destructor still stops and joins as a last resort; it never detaches the thread.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace ZYR {

class ZYRThread {
 public:
  ZYRThread() = default;
  virtual ~ZYRThread();
  ZYRThread(const ZYRThread&) = delete;
  ZYRThread& operator=(const ZYRThread&) = delete;

  // The thread body; its result is the thread's exit code.
  virtual uint32_t Run() = 0;
  // Starts the thread unless it is running. A finished thread is joined first, the stop flag
  // and the wake event are reset. If the thread cannot be created, running is cleared again
  // and a warning is reported.
  virtual void Start();
  // Requests a stop and wakes any SleepSafe; does not wait.
  virtual void Stop();

  // Waits for the thread to end (returns at once if there is none, or when called by the body).
  void Join();
  // Waits on the wake event for at most `milliseconds`; returns early when it is signalled, and
  // at once while a stop is requested.
  void SleepSafe(uint32_t milliseconds);
  // Signals the wake event without requesting a stop.
  void Wake();
  bool IsRunning() const { return running.load(); }
  bool StopRequested() const { return stopRequested.load(); }
  // Warns when the thread is still running; never kills it.
  void Terminate();
  uint32_t ExitCode() const { return exitCode.load(); }

 private:
  static void Entry(ZYRThread* self);

  std::thread thread;
  std::atomic<bool> running{false};
  std::atomic<bool> stopRequested{false};
  std::atomic<uint32_t> exitCode{0};
  std::mutex wakeLock;
  std::condition_variable wakeEvent;
  bool signalled = false;  // guarded by wakeLock
};

}  // namespace ZYR
