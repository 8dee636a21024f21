// Test support: a private home folder and the engine started on a real window, for the screen
// tests of several folders. Nothing here touches the real home; without a display the engine
// simply does not start and the screen tests skip.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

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

// Opens a window of the given size and starts the engine on it; false when there is no display.
inline bool StartEngineOnWindow(const char* title, int width, int height) {
  if (!Platform::InitVideo()) return false;
  Platform::WindowConfig config;
  config.title = title;
  config.width = width;
  config.height = height;
  if (!Platform::CreateMainWindow(config)) return false;
  if (!InitGraphics()) return false;
  InitEngine();
  return true;
}

// Undoes StartEngineOnWindow (whether or not it succeeded) and removes the private home.
inline void StopEngineOnWindow(bool started, const std::string& home) {
  if (started) CleanUp();
  Platform::ShutdownWindow();
  if (!home.empty()) std::filesystem::remove_all(home);
}

}  // namespace ZYR::TestSupport
