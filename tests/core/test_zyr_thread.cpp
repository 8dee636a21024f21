#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/report.h"
#include "engine/core/zyr_thread.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sleeps in SleepSafe until stopped; counts its runs and loop turns.
class Sleeper : public ZYR::ZYRThread {
 public:
  explicit Sleeper(uint32_t sleepMs = 60000) : sleepMs(sleepMs) {}
  ~Sleeper() override {
    Stop();
    Join();
  }
  uint32_t Run() override {
    runs++;
    started = true;
    while (!StopRequested()) {
      SleepSafe(sleepMs);
      turns++;
    }
    return 7;
  }
  uint32_t sleepMs;
  std::atomic<int> runs{0}, turns{0};
  std::atomic<bool> started{false};
};

void WaitFor(const std::atomic<bool>& flag) {
  auto end = Clock::now() + std::chrono::seconds(10);
  while (!flag.load() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::vector<std::string> g_warnings;
void RecordWarning(const char* text) { g_warnings.push_back(text); }

}  // namespace

TEST(ZYRThread, StopWakesALongSleepAtOnce) {
  Sleeper t;
  t.Start();
  WaitFor(t.started);
  ASSERT_TRUE(t.IsRunning());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let it reach SleepSafe
  auto begin = Clock::now();
  t.Stop();
  t.Join();
  EXPECT_LT(SecondsSince(begin), 0.5);
  EXPECT_FALSE(t.IsRunning());
  EXPECT_EQ(t.ExitCode(), 7u);
  EXPECT_EQ(t.turns.load(), 1);  // one loop turn after the stop
}

TEST(ZYRThread, StartTwiceRunsOnceAndRestartAfterJoin) {
  Sleeper t;
  t.Start();
  t.Start();
  WaitFor(t.started);
  t.Stop();
  t.Join();
  EXPECT_EQ(t.runs.load(), 1);

  t.started = false;
  t.Start();  // a finished thread may be started again; the stop flag is cleared
  WaitFor(t.started);
  EXPECT_TRUE(t.IsRunning());
  EXPECT_FALSE(t.StopRequested());
  t.Stop();
  t.Join();
  EXPECT_EQ(t.runs.load(), 2);

  // Restart without an explicit Join after the body ended by itself.
  class Once : public ZYR::ZYRThread {
   public:
    ~Once() override { Join(); }
    uint32_t Run() override { return ++runs; }
    std::atomic<uint32_t> runs{0};
  } once;
  for (int i = 0; i < 3; ++i) {
    once.Start();
    while (once.IsRunning()) std::this_thread::yield();
  }
  once.Join();
  EXPECT_EQ(once.runs.load(), 3u);
}

TEST(ZYRThread, SleepSafeTimesOutAndWakeIsRemembered) {
  class Napper : public ZYR::ZYRThread {
   public:
    uint32_t Run() override { return 0; }
  } n;
  auto begin = Clock::now();
  n.SleepSafe(30);
  double slept = SecondsSince(begin);
  EXPECT_GE(slept, 0.025);
  EXPECT_LT(slept, 1.0);
  // A signal given before the wait is kept until one wait consumes it (auto-reset).
  n.Wake();
  begin = Clock::now();
  n.SleepSafe(60000);
  EXPECT_LT(SecondsSince(begin), 0.5);
  begin = Clock::now();
  n.SleepSafe(30);
  EXPECT_GE(SecondsSince(begin), 0.025);
}

TEST(ZYRThread, StopBeforeTheBodyRunsSkipsIt) {
  // Stop between Start and the body: Stop is called at once, usually before the new thread
  // gets to its entry; either way the body sees the stop and the thread ends.
  for (int i = 0; i < 50; ++i) {
    Sleeper t;
    t.Start();
    t.Stop();
    t.Join();
    EXPECT_FALSE(t.IsRunning());
    EXPECT_LE(t.runs.load(), 1);
    if (t.runs.load() == 0) {
      EXPECT_EQ(t.ExitCode(), 0u);
    }
  }
}

TEST(ZYRThread, DestroyingARunningObjectStopsItWithoutWarning) {
  g_warnings.clear();
  ZYR::SetWarningCallback(&RecordWarning);
  auto begin = Clock::now();
  {
    Sleeper t;
    t.Start();
    WaitFor(t.started);
  }
  EXPECT_LT(SecondsSince(begin), 5.0);
  ZYR::SetWarningCallback(nullptr);
  EXPECT_TRUE(g_warnings.empty());
}
