// The player's start-up, frame pump and shut-down.
#include "player/player_main.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "engine/camera/image_capture.h"
#include "engine/core/report.h"
#include "engine/driver/capture_view.h"
#include "engine/driver/default_media.h"
#include "engine/driver/display.h"
#include "engine/driver/engine.h"
#include "engine/driver/frame.h"
#include "engine/files/file_paths.h"
#include "engine/input/input_state.h"
#include "platform/message_box.h"
#include "platform/single_instance.h"
#include "platform/window.h"
#include "player/error_text.h"
#include "player/headless_start.h"
#include "player/launch_plan.h"
#include "player/player_app.h"
#include "player/scripted_run.h"
#include "player/setup_file.h"
#include "player/window_events.h"
#include "player/window_rules.h"

namespace ZYR {
namespace {

// Runs one step of the player; an exception that escapes it is shown and ends the pump.
template <typename Step>
void Guarded(Step step, bool* quit) {
  try {
    step();
  } catch (...) {
    std::string text = UncaughtExceptionMessage(LastErrorText());
    Platform::ShowMessageBox("Error", text.c_str(), false);
    *quit = true;
  }
}

void FailStart(const char* what) {
  std::string text = std::string(what) + "\n\n" + Platform::LastWindowError();
  Platform::ShowMessageBox("Error", text.c_str(), false);
}

// The window from the setup file, centred on the desktop. False with `exitCode` set when the
// player cannot or need not go on (0: another copy of this application runs already).
bool OpenPlayerWindow(PlayerSetup* setup, Platform::SingleInstance* instance, int* exitCode) {
  *exitCode = 1;
  if (!Platform::InitVideo()) {
    FailStart("The player needs a display to run.");
    return false;
  }
  int desktopWidth = 0, desktopHeight = 0;
  Platform::DesktopSize(&desktopWidth, &desktopHeight);

  *setup = ReadSetupFile(desktopWidth, desktopHeight);
  if (!instance->Claim(setup->title)) {
    Platform::ShutdownWindow();
    *exitCode = 0;  // another copy of this application runs already
    return false;
  }

  int originX = 0, originY = 0;
  CentredOrigin(desktopWidth, desktopHeight, setup->width, setup->height, &originX, &originY);
  WindowPlacement place = PlaceWindow(desktopWidth, desktopHeight, setup->width, setup->height, originX, originY,
                                      setup->fullscreen == 1);
  Platform::WindowConfig config;
  config.title = setup->title.c_str();
  config.width = place.width;
  config.height = place.height;
  config.x = place.x;
  config.y = place.y;
  config.fullscreen = place.fullscreen;
  if (!Platform::CreateMainWindow(config)) {
    FailStart("The player window could not be created.");
    Platform::ShutdownWindow();
    return false;
  }
  return true;
}

}  // namespace

int RunPlayer(int argc, char** argv) {
  // A peer closing a connection must end that connection, not the process.
  std::signal(SIGPIPE, SIG_IGN);
  SetMainThread();

  // Usage, version and a program given by path need no display; their errors come before any window.
  LaunchPlan plan;
  if (std::optional<int> exitCode = PrepareLaunch(argc, argv, &plan)) return *exitCode;
  // The options that steer this start: headless, frame count, screenshots, clock and input.
  const LaunchOptions& launch = plan.options;
  std::string scriptError;
  if (!PrepareScriptedRun(launch, &scriptError)) {
    std::fprintf(stderr, "%s\n", scriptError.c_str());
    return 2;
  }
  PlayerSetup setup;
  Platform::SingleInstance instance;
  int startFailure = 1;
  if (launch.headless ? !StartHeadlessDisplay(&setup) : !OpenPlayerWindow(&setup, &instance, &startFailure)) {
    return startFailure;
  }

  PlayerApp app;
  app.setup = setup;
  app.commandLine = plan.options.commandLine;
  app.program = plan.program;
  app.watch = std::move(plan.watch);
  SetErrorCallback(PlayerErrorCallback);
  ReservedDisplaySetting1(setup.resolutionMode);
  Files::SetCurrentDir("media");
  // The engine writes its own default images and the standby screen's artwork.
  SetDefaultMediaLevel(2);

  if (!InitGraphics()) {
    // The reason has been reported; a player without graphics cannot run anything.
    Platform::ShutdownWindow();
    return 1;
  }
  InitEngine();
  BeginScriptedRun();

  bool quit = false;
  Guarded([&] { app.Begin(); }, &quit);
  DeliverFirstFrameEvents();

  // The pump never waits: a window event when there is one, otherwise one pass of the player.
  Platform::WindowEvent event;
  while (!quit) {
    if (Platform::PollWindowEvent(&event)) {
      if (HandleWindowEvent(event)) quit = true;
    } else if (ImageCaptureViewOpen()) {
      // The camera view replaces the application until one of its buttons closes it.
      Guarded([&] { RunImageCaptureView(); }, &quit);
    } else {
      Guarded([&] { app.Loop(); }, &quit);
    }
  }

  app.End();
  CleanUp();
  Files::CleanUpFileAreas();
  Platform::ShutdownWindow();
  SetErrorCallback(nullptr);
  return FinishScriptedRun();
}

}  // namespace ZYR
