// The network tests' support: Python peers started as child processes that print the port they
// listen on, reports captured in order, and a private file tree.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/report.h"
#include "tests/support/file_tree.h"
#include "tests/support/report_capture.h"
#include "vm/memory/machine_memory.h"

namespace zyr_test {

using ZYR::TestSupport::Errors;
using ZYR::TestSupport::TakeError;
using ZYR::TestSupport::TakeWarning;
using ZYR::TestSupport::Warnings;

// A machine-owned text handed back by a command, freed after copying.
inline std::string Take(char* text) {
  std::string out = text ? text : "";
  if (text) ZYR::MachineMemory::Free(ZYR::MachineMemory::OffsetOf(text));
  return out;
}

// Polls `done` until it holds or `seconds` pass; whether it held.
template <class F>
bool WaitFor(F done, int seconds = 10) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A Python peer from tests/net/peers. Its first line of output is the port it listens on; the
// rest is read by Finish(). Every peer ends by itself within its own time-outs.
class Peer {
 public:
  Peer(const std::string& script, const std::string& arguments) {
    // The system interpreter starts in a tenth of the time a version-manager shim takes.
    const char* python = std::getenv("ZYR_PYTHON");
    std::string interpreter = python ? python : (ZYR::TestSupport::Exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3");
    std::string command = interpreter + " " + ZYR_NET_PEERS + "/" + script + " " + arguments;
    pipe = popen(command.c_str(), "r");
    if (pipe) port = std::atoi(Line().c_str());
  }
  ~Peer() { Finish(); }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // The next line of output without its end ("" at the end).
  std::string Line() {
    std::string line;
    char chunk[4096];
    while (pipe && std::fgets(chunk, sizeof chunk, pipe)) {
      line += chunk;
      if (!line.empty() && line.back() == '\n') {
        line.pop_back();
        break;
      }
    }
    return line;
  }
  // Everything the peer still prints, once it has ended; its exit status in `status`.
  std::string Finish(int* status = nullptr) {
    std::string rest;
    if (!pipe) return rest;
    char chunk[4096];
    while (std::fgets(chunk, sizeof chunk, pipe)) rest += chunk;
    int code = pclose(pipe);
    pipe = nullptr;
    if (status) *status = code;
    return rest;
  }

  int port = 0;

 private:
  FILE* pipe = nullptr;
};

// Guards the captured warnings while network threads may still be reporting.
inline std::mutex& WarningsLock() {
  static std::mutex lock;
  return lock;
}

// A copy of the warnings captured so far, safe while other threads report.
inline std::vector<std::string> WarningsNow() {
  std::lock_guard<std::mutex> guard(WarningsLock());
  return Warnings();
}

class NetTest : public ::testing::Test, protected ZYR::TestSupport::PrivateFileTree {
 protected:
  void SetUp() override {
    CreateFileTree("zyr-net", "nettest");
    ZYR::SetErrorMode(1);
    ZYR::TestSupport::CaptureReports();
    ZYR::SetWarningCallback([](const char* text) {
      std::lock_guard<std::mutex> guard(WarningsLock());
      Warnings().push_back(text);
    });
  }
  void TearDown() override {
    ZYR::TestSupport::StopCapturingReports();
    RemoveFileTree();
  }
};

}  // namespace zyr_test
