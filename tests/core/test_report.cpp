/*
 * Exercises the ZYR reporting layer, where Error and Warning send text to stderr, to the
 * registered callbacks and to a stored last-error string according to the error mode. In mode 0
 * messages are only recorded, mode 1 reports and returns, and any other mode throws ErrorStop on
 * the main thread. The fixture sets mode 1, installs recording callbacks and drains the occurred
 * flag before each test, so no test depends on the order tests run in. GetErrorOccurred clears the
 * flag as it reads it, which several tests rely on by reading it twice. Further tests cover worker
 * threads, callbacks that report again, concurrent reports and the command-table bindings.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/commands/command_table.h"
#include "engine/core/report.h"
#include "vm/memory/machine_memory.h"

namespace {

// Taken before any test runs, so no test has reported yet.
const std::string g_lastErrorAtStart = ZYR::LastErrorText();

// Filled by the callbacks and cleared in SetUp. Tests that report from several threads at once
// unregister the callbacks first, so only one thread at a time appends here.
std::vector<std::string> g_errors, g_warnings;
void RecordError(const char* text) { g_errors.push_back(text); }
void RecordWarning(const char* text) { g_warnings.push_back(text); }

// GetLastError hands back a buffer in machine memory, which the caller must release. The text is
// copied before the buffer is freed by its offset, so the returned string outlives the buffer.
std::string TakeLastError() {
  char* text = ZYR::GetLastError();
  std::string copy = text;
  ZYR::MachineMemory::Free(ZYR::MachineMemory::OffsetOf(text));
  return copy;
}

class Reporting : public ::testing::Test {
 protected:
  // Reading GetErrorOccurred clears the flag, so this call discards any flag an earlier test left
  // set.
  void SetUp() override {
    ZYR::SetErrorMode(1);
    ZYR::SetErrorCallback(&RecordError);
    ZYR::SetWarningCallback(&RecordWarning);
    ZYR::GetErrorOccurred();
    g_errors.clear();
    g_warnings.clear();
  }
  // Unregistering the callbacks keeps reports made outside this fixture from appending to the
  // shared vectors.
  void TearDown() override {
    ZYR::SetErrorMode(1);
    ZYR::SetErrorCallback(nullptr);
    ZYR::SetWarningCallback(nullptr);
  }
};

}  // namespace

TEST_F(Reporting, LastErrorIsEmptyBeforeAnyReport) { EXPECT_EQ(g_lastErrorAtStart, ""); }

// In mode 0, nothing reaches stderr or the callbacks, yet the error text and the occurred flag are
// still stored.
TEST_F(Reporting, ModeZeroRecordsOnly) {
  ZYR::SetErrorMode(0);
  testing::internal::CaptureStderr();
  ZYR::Error("Sprite 3 does not exist");
  ZYR::Warning("a warning in mode 0");
  std::string output = testing::internal::GetCapturedStderr();
  EXPECT_EQ(output, "");
  EXPECT_TRUE(g_errors.empty());
  EXPECT_TRUE(g_warnings.empty());
  EXPECT_EQ(TakeLastError(), "Sprite 3 does not exist");  // the warning left it unchanged
  // The flag clears on read: the first read gives 1 and the second gives 0.
  EXPECT_EQ(ZYR::GetErrorOccurred(), 1);
  EXPECT_EQ(ZYR::GetErrorOccurred(), 0);
}

// Mode 1 prints each message as four spaces, "> ", the text and a newline. Unlike mode 0, a
// warning here replaces the last-error text.
TEST_F(Reporting, ModeOneReportsAndReturns) {
  testing::internal::CaptureStderr();
  ZYR::Error("Image 5 does not exist");
  ZYR::Warning("Failed to open vertex shader file x for reading");
  std::string output = testing::internal::GetCapturedStderr();
  EXPECT_EQ(output, "    > Image 5 does not exist\n    > Failed to open vertex shader file x for reading\n");
  EXPECT_EQ(g_errors, std::vector<std::string>{"Image 5 does not exist"});
  EXPECT_EQ(g_warnings, std::vector<std::string>{"Failed to open vertex shader file x for reading"});
  EXPECT_EQ(TakeLastError(), "Failed to open vertex shader file x for reading");
  EXPECT_EQ(ZYR::GetErrorOccurred(), 1);  // warnings do not touch the flag...
  testing::internal::CaptureStderr();
  ZYR::Warning("again");
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ZYR::GetErrorOccurred(), 0);  // ...so it stays clear
}

// Only 0 and 1 return; 2, 3 and even negative modes all throw.
TEST_F(Reporting, EveryModeButZeroAndOneStops) {
  for (int mode : {2, 3, -1}) {
    ZYR::SetErrorMode(mode);
    testing::internal::CaptureStderr();
    EXPECT_THROW(ZYR::Error("stop"), ZYR::ErrorStop) << mode;
    testing::internal::GetCapturedStderr();
  }
  ZYR::SetErrorMode(1);
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(ZYR::Error("report only"));
  testing::internal::GetCapturedStderr();
}

// The callback and the last-error text are recorded before the throw, and the thrown ErrorStop
// carries code 1.
TEST_F(Reporting, ModeTwoThrowsAfterReporting) {
  ZYR::SetErrorMode(2);
  testing::internal::CaptureStderr();
  bool thrown = false;
  try {
    ZYR::Error("File 1 does not exist");
  } catch (const ZYR::ErrorStop& stop) {
    thrown = true;
    EXPECT_EQ(stop.code, 1);
  }
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(thrown);
  EXPECT_EQ(g_errors, std::vector<std::string>{"File 1 does not exist"});
  EXPECT_EQ(ZYR::LastErrorText(), "File 1 does not exist");
  // The lock was released before the throw: reporting still works, from this and other threads.
  ZYR::SetErrorMode(1);
  testing::internal::CaptureStderr();
  // If the throw had left the reporting lock held, this worker's Warning would block and the join
  // would never return.
  std::thread([] { ZYR::Warning("from a worker"); }).join();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_warnings.back(), "from a worker");
}

// On a thread other than the main one, mode 2 does not throw: Error returns normally but still
// sets the flag and the text. With no callbacks registered, the worker touches none of the shared
// vectors.
TEST_F(Reporting, BackgroundThreadNeverThrows) {
  ZYR::SetErrorMode(2);
  ZYR::SetErrorCallback(nullptr);
  ZYR::SetWarningCallback(nullptr);
  testing::internal::CaptureStderr();
  bool returned = false, onMain = true;
  EXPECT_TRUE(ZYR::IsMainThread());
  std::thread worker([&] {
    onMain = ZYR::IsMainThread();
    ZYR::Error("Got an int variable update for a non-existant variable");
    returned = true;
  });
  worker.join();
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(returned);
  EXPECT_FALSE(onMain);
  EXPECT_EQ(ZYR::GetErrorOccurred(), 1);
  EXPECT_EQ(ZYR::LastErrorText(), "Got an int variable update for a non-existant variable");
}

namespace {
int g_depth = 0;
// The nested Error calls this callback again while the outer Error is still running. g_depth lets
// only the outer call report again, so the recursion stops after one level. If the reporting lock
// were held across the callback without being reentrant, this would hang.
void ReportAgain(const char* text) {
  g_errors.push_back(text);
  if (g_depth++ == 0) {
    ZYR::Warning(std::string("while reporting: ") + text);
    ZYR::Error("nested");
  }
}
}  // namespace

TEST_F(Reporting, CallbackThatReportsAgainDoesNotDeadlock) {
  g_depth = 0;
  ZYR::SetErrorCallback(&ReportAgain);
  testing::internal::CaptureStderr();
  ZYR::Error("outer");
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_errors, (std::vector<std::string>{"outer", "nested"}));
  EXPECT_EQ(g_warnings, std::vector<std::string>{"while reporting: outer"});
  // The outer report stores its text first; the nested ones come after it.
  EXPECT_EQ(ZYR::LastErrorText(), "nested");
}

// Three workers each send 300 errors and 300 warnings while the main thread sends 300 errors of
// its own, all in mode 2. The go flag holds the workers until every thread exists, so the calls
// overlap. Only main-thread errors throw, so stops must be exactly 300.
TEST_F(Reporting, ConcurrentReportsFromManyThreads) {
  ZYR::SetErrorCallback(nullptr);
  ZYR::SetWarningCallback(nullptr);
  ZYR::SetErrorMode(2);
  testing::internal::CaptureStderr();
  std::atomic<bool> go{false};
  std::vector<std::thread> workers;
  for (int t = 0; t < 3; ++t)
    workers.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < 300; ++i) {
        ZYR::Error("worker error " + std::to_string(t));
        ZYR::Warning("worker warning");
      }
    });
  go = true;
  int stops = 0;
  for (int i = 0; i < 300; ++i) {
    try {
      ZYR::Error("main error");
    } catch (const ZYR::ErrorStop&) {
      ++stops;
    }
  }
  for (std::thread& w : workers) w.join();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(stops, 300);
  EXPECT_EQ(ZYR::GetErrorOccurred(), 1);
  EXPECT_EQ(ZYR::GetErrorOccurred(), 0);
}

// Each case gives an opcode and the name, result letter and argument letters its table entry must
// hold.
TEST_F(Reporting, CommandsAreBound) {
  struct Case {
    int opcode;
    const char* name;
    char result;
    const char* args;
  } cases[] = {{712, "SetErrorMode", 'v', "i"},
               {713, "GetLastError", 's', ""},
               {714, "GetErrorOccurred", 'i', ""},
               {715, "Message", 'v', "s"}};
  for (const Case& k : cases) {
    const ZYR::CommandInfo* c = ZYR::FindCommand(k.opcode);
    ASSERT_NE(c, nullptr) << k.opcode;
    EXPECT_STREQ(c->name, k.name);
    EXPECT_EQ(c->result, k.result);
    EXPECT_STREQ(c->args, k.args);
  }
  ZYR::SetErrorMode(7);
  EXPECT_EQ(ZYR::CurrentErrorMode(), 7);  // stored as given
  testing::internal::CaptureStderr();
  ZYR::Message("hello");  // non-interactive: written out, returns at once
  std::string output = testing::internal::GetCapturedStderr();
  EXPECT_NE(output.find("hello"), std::string::npos);
}
