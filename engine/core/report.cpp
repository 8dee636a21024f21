// Error and warning reporting.
//
// One process-wide recursive lock guards the last-error text, the callbacks and the debugger
// output; recursive because a callback may itself report. The lock is held by an RAII guard that
// is released before ErrorStop is thrown, so a stop never leaves the lock taken. Only the main
// thread throws: an error raised on a network or transfer thread is recorded and reported, and
// that thread carries on.
#include "engine/core/report.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/message_box.h"
#include "vm/memory/machine_memory.h"

namespace ZYR {

namespace {

struct ReportState {
  std::recursive_mutex lock;
  std::string lastError;
  ReportCallback errorCallback = nullptr;
  ReportCallback warningCallback = nullptr;
};

ReportState& State() {
  static ReportState state;
  return state;
}

std::atomic<int> g_errorMode{1};
std::atomic<bool> g_errorOccurred{false};

// Initialised during start-up, which runs on the thread that starts the process.
std::thread::id g_mainThread = std::this_thread::get_id();
std::mutex g_mainThreadLock;

void DebuggerOutput(const std::string& text) {
  std::fputs("    > ", stderr);
  std::fputs(text.c_str(), stderr);
  std::fputs("\n", stderr);
}

}  // namespace

void Error(const char* message) { Error(std::string(message ? message : "")); }

void Error(const std::string& message) {
  bool stop = false;
  {
    ReportState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    g_errorOccurred.store(true);
    s.lastError = message;
    const int mode = g_errorMode.load();
    if (mode != 0) {
      if (ReportCallback callback = s.errorCallback) {
        const std::string copy = message;
        callback(copy.c_str());
      }
      DebuggerOutput(message);
      stop = (mode != 1);  // 2 is the documented stop mode; any other non-zero mode stops too
    }
  }
  // Thrown outside the lock; a background thread never throws (it would end the process).
  if (stop && IsMainThread()) throw ErrorStop{};
}

void Warning(const char* message) { Warning(std::string(message ? message : "")); }

void Warning(const std::string& message) {
  if (g_errorMode.load() == 0) return;
  ReportState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  if (ReportCallback callback = s.warningCallback) {
    const std::string copy = message;
    callback(copy.c_str());
  }
  s.lastError = message;
  DebuggerOutput(message);
}

void SetErrorCallback(ReportCallback callback) {
  ReportState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  s.errorCallback = callback;
}

void SetWarningCallback(ReportCallback callback) {
  ReportState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  s.warningCallback = callback;
}

int CurrentErrorMode() { return g_errorMode.load(); }

std::string LastErrorText() {
  ReportState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  return s.lastError;
}

void SetMainThread() {
  std::lock_guard<std::mutex> guard(g_mainThreadLock);
  g_mainThread = std::this_thread::get_id();
}

bool IsMainThread() {
  std::lock_guard<std::mutex> guard(g_mainThreadLock);
  return std::this_thread::get_id() == g_mainThread;
}

void SetErrorMode(int mode) { g_errorMode.store(mode); }

char* GetLastError() { return CopyText(LastErrorText().c_str()); }

int GetErrorOccurred() { return g_errorOccurred.exchange(false) ? 1 : 0; }

void Message(const char* text) { Platform::ShowMessageBox("Message", text ? text : ""); }

}  // namespace ZYR
