// Helpers of the HTTP tests: reports captured from any thread, texts taken from the machine,
// bounded polling, and a private file tree for downloads and uploads.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/report.h"
#include "engine/http/http_commands.h"
#include "tests/support/file_tree.h"
#include "vm/memory/machine_memory.h"

namespace ZYR::TestSupport {

// Warnings arrive on connection threads, so the lists are guarded.
class ThreadSafeReports {
 public:
  static ThreadSafeReports& Get() {
    static ThreadSafeReports instance;
    return instance;
  }
  void Start() {
    {
      std::lock_guard<std::mutex> hold(lock);
      errors.clear();
      warnings.clear();
    }
    SetErrorCallback([](const char* text) { Get().Add(Get().errors, text); });
    SetWarningCallback([](const char* text) { Get().Add(Get().warnings, text); });
  }
  void Stop() {
    SetErrorCallback(nullptr);
    SetWarningCallback(nullptr);
  }
  std::vector<std::string> TakeErrors() { return Take(errors); }
  std::vector<std::string> TakeWarnings() { return Take(warnings); }

 private:
  void Add(std::vector<std::string>& list, const char* text) {
    std::lock_guard<std::mutex> hold(lock);
    list.push_back(text);
  }
  std::vector<std::string> Take(std::vector<std::string>& list) {
    std::lock_guard<std::mutex> hold(lock);
    std::vector<std::string> taken;
    taken.swap(list);
    return taken;
  }
  std::mutex lock;
  std::vector<std::string> errors, warnings;
};

inline std::vector<std::string> Warned() { return ThreadSafeReports::Get().TakeWarnings(); }
inline std::vector<std::string> Erred() { return ThreadSafeReports::Get().TakeErrors(); }
using Texts = std::vector<std::string>;

// A text a command returned, copied and given back to the machine.
inline std::string Take(char* text) {
  std::string copy = text ? text : "";
  if (text) MachineMemory::Free(MachineMemory::OffsetOf(text));
  return copy;
}

// Polls until `done` holds, for at most `seconds`; true when it held.
template <class Done>
bool PollUntil(Done done, double seconds = 20.0) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every test starts with a private write area, no connections and captured reports.
class HttpTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.CreateFileTree("zyr-http", "httptest");
    ThreadSafeReports::Get().Start();
  }
  void TearDown() override {
    DeleteAllHTTPConnections();
    ThreadSafeReports::Get().Stop();
    tree.RemoveFileTree();
  }
  PrivateFileTree tree;
};

}  // namespace ZYR::TestSupport
