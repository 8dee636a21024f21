// Frame counting, screenshots and scripted input of command-line runs.
#include "player/scripted_run.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/core/random.h"
#include "engine/driver/display.h"
#include "engine/driver/frame.h"
#include "engine/image/image_encode.h"
#include "engine/image/image_grab.h"
#include "platform/base/file_read.h"
#include "platform/base/file_write.h"
#include "player/input_script.h"
#include "player/player_app.h"
#include "player/window_events.h"

namespace ZYR {
namespace {

constexpr uint64_t kLargestInputScript = 16u << 20;

struct PendingShot {
  ScreenshotRequest request;
  bool written = false;
  bool failed = false;
};

struct RunState {
  long frameLimit = 0;
  bool fixedClock = false;
  std::vector<PendingShot> shots;
  InputScript input;
  size_t nextEvent = 0;
  long framesShown = 0;
  int pointerX = 0, pointerY = 0;
  bool limitReached = false;
};

RunState gRun;

void Deliver(Platform::WindowEvent event) {
  if (event.type == Platform::WindowEventType::MouseMove) {
    gRun.pointerX = event.x;
    gRun.pointerY = event.y;
  } else if (event.type == Platform::WindowEventType::MouseButton) {
    event.x = gRun.pointerX;
    event.y = gRun.pointerY;
  }
  // A scripted quit is not an event the script can give; the result is ignored.
  HandleWindowEvent(event);
}

// Delivers every event due before frame `frame` is drawn.
void DeliverEventsUpTo(long frame) {
  const std::vector<ScriptedEvent>& events = gRun.input.events;
  while (gRun.nextEvent < events.size() && events[gRun.nextEvent].frame <= frame) {
    Deliver(events[gRun.nextEvent++].event);
  }
}

// The whole device-sized back buffer as an opaque PNG: the frame is cleared with alpha 0, but on
// a screen every pixel is opaque.
bool WriteScreenshot(const std::string& path) {
  const DisplayState& d = Display();
  GrabRect rect;
  rect.width = d.deviceWidth;
  rect.height = d.deviceHeight;
  std::vector<uint8_t> rgba;
  if (rect.width <= 0 || rect.height <= 0 || !ReadBackBuffer(rect, rgba)) return false;
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  std::vector<uint8_t> png;
  if (!ImageEncode::EncodePNG(uint32_t(rect.width), uint32_t(rect.height), rgba.data(), png)) return false;
  return Platform::WriteWholeFile(path, png);
}

void OnFrameDrawn() {
  const long frame = gRun.framesShown + 1;
  for (PendingShot& shot : gRun.shots) {
    if (shot.request.frame != frame || shot.written || shot.failed) continue;
    shot.written = WriteScreenshot(shot.request.file);
    shot.failed = !shot.written;
    if (shot.failed) std::fprintf(stderr, "Could not write the screenshot of frame %ld to %s\n", frame, shot.request.file.c_str());
  }
}

void OnFrameEnded() {
  gRun.framesShown++;
  if (gRun.frameLimit > 0 && gRun.framesShown >= gRun.frameLimit) {
    if (!gRun.limitReached) {
      gRun.limitReached = true;
      // The program is unloaded at once: a stop request alone would let the rest of its slice
      // run, many frames when it calls Sync as a command. The machine returns from its slice when
      // it finds itself unloaded; then the pump ends.
      if (PlayerApp* app = PlayerApp::Instance()) app->Stop();
      Platform::PostQuit();
    }
    return;
  }
  DeliverEventsUpTo(gRun.framesShown + 1);
}

}  // namespace

bool PrepareScriptedRun(const LaunchOptions& options, std::string* error) {
  gRun = RunState{};
  gRun.frameLimit = options.frames;
  // Screenshot paths are taken from the folder the player was started in, before the engine
  // moves the working folder.
  for (const ScreenshotRequest& request : options.screenshots) {
    PendingShot shot;
    shot.request = request;
    std::error_code ignored;
    std::filesystem::path absolute = std::filesystem::absolute(request.file, ignored);
    if (!absolute.empty()) shot.request.file = absolute.string();
    gRun.shots.push_back(shot);
  }
  if (!options.inputScript.empty()) {
    std::string text;
    const Platform::ReadStatus status = Platform::ReadWholeFile(options.inputScript, kLargestInputScript, &text);
    if (status != Platform::ReadStatus::Ok) {
      *error = options.inputScript + ": the input file " +
               (status == Platform::ReadStatus::Missing    ? "does not exist"
                : status == Platform::ReadStatus::TooLarge ? "is too large"
                                                           : "cannot be read");
      return false;
    }
    std::string why;
    if (!ParseInputScript(text, &gRun.input, &why)) {
      *error = options.inputScript + ":" + why;
      return false;
    }
  }
  gRun.fixedClock = options.fixedFrameSeconds > 0;
  SetFixedFrameTime(options.fixedFrameSeconds);
  return true;
}

void BeginScriptedRun() {
  if (gRun.fixedClock) {
    // The engine's start may have drawn frames of its own; the program's clock starts at 0.
    ResetTimer();
    Random::ResetSeed();
  }
  FrameObserver observer;
  observer.drawn = &OnFrameDrawn;
  observer.ended = &OnFrameEnded;
  SetFrameObserver(observer);
}

void DeliverFirstFrameEvents() { DeliverEventsUpTo(1); }

int FinishScriptedRun() {
  SetFrameObserver(FrameObserver{});
  int exitCode = 0;
  for (const PendingShot& shot : gRun.shots) {
    if (shot.failed) exitCode = 1;
    if (shot.written || shot.failed) continue;
    std::fprintf(stderr, "The screenshot of frame %ld (%s) was not taken: the run ended after %ld frames\n",
                 shot.request.frame, shot.request.file.c_str(), gRun.framesShown);
    exitCode = 1;
  }
  return exitCode;
}

long ScriptedFramesShown() { return gRun.framesShown; }

}  // namespace ZYR
