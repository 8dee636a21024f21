// Test support: a private home folder and the engine started on a real window, for the screen
// tests of several folders. Nothing here touches the real home; without a display the engine
// does not start and the screen tests skip, or fail when a screen is required
// (tests/support/screen_required.h).
#pragma once
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/driver/engine.h"
#include "platform/window.h"

namespace ZYR::TestSupport {

// A fresh folder under /tmp that becomes HOME (documents inside it); "" when it cannot be made.
inline std::string MakePrivateHome(const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  if (!mkdtemp(pattern.data())) return std::string();
  setenv("HOME", pattern.c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (pattern + "/Documents").c_str(), 1);
  return pattern;
}

// Why the last StartEngineOnWindow failed; "" after a success.
inline std::string& ScreenStartFailure() {
  static std::string why;
  return why;
}

// Starts the video system. A loaded machine running many screen tests at once sometimes has the
// X server refuse a connection for a moment, so a failure is retried a few times before it
// counts; a machine without a display or with a broken stack still fails within a second.
inline bool StartVideo() {
  const int attempts = std::getenv("DISPLAY") ? 5 : 1;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (Platform::InitVideo()) return true;
    if (attempt + 1 < attempts) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return false;
}

// Opens a window of the given size and starts the engine on it; false when there is no display
// (or no window or OpenGL: ScreenStartFailure says which).
inline bool StartEngineOnWindow(const char* title, int width, int height) {
  ScreenStartFailure().clear();
  if (!StartVideo()) {
    ScreenStartFailure() = std::string("no video: ") + Platform::LastWindowError();
    return false;
  }
  Platform::WindowConfig config;
  config.title = title;
  config.width = width;
  config.height = height;
  if (!Platform::CreateMainWindow(config)) {
    ScreenStartFailure() = std::string("no window: ") + Platform::LastWindowError();
    return false;
  }
  if (!InitGraphics()) {
    ScreenStartFailure() = "no OpenGL (the messages above say why)";
    return false;
  }
  InitEngine();
  return true;
}

// Undoes StartEngineOnWindow (whether or not it succeeded) and removes the private home.
inline void StopEngineOnWindow(bool started, const std::string& home) {
  if (started) CleanUp();
  Platform::ShutdownWindow();
  if (!home.empty()) std::filesystem::remove_all(home);
}

// A test binary's engine on one window for all its tests: a private home and the engine started
// before the first test, stopped after the last. `*ready` says whether it started.
class EngineWindowEnvironment : public ::testing::Environment {
 public:
  EngineWindowEnvironment(const char* homePrefix, const char* title, int width, int height, bool* ready)
      : homePrefix(homePrefix), title(title), width(width), height(height), ready(ready) {}
  void SetUp() override {
    home = MakePrivateHome(homePrefix);
    if (home.empty()) return;
    *ready = StartEngineOnWindow(title, width, height);
  }
  void TearDown() override { StopEngineOnWindow(*ready, home); }

 private:
  const char* homePrefix;
  const char* title;
  int width, height;
  bool* ready;
  std::string home;
};

}  // namespace ZYR::TestSupport
