// Engine start, reset and clean-up.
#include "engine/driver/engine.h"

#include <string>

#include "engine/core/random.h"
#include "engine/core/report.h"
#include "engine/driver/default_media.h"
#include "engine/driver/display.h"
#include "engine/driver/engine_hooks.h"
#include "engine/driver/frame.h"
#include "engine/driver/frame_stats.h"
#include "engine/driver/subsystems.h"
#include "engine/render/gl_api.h"
#include "engine/render/graphics_support.h"
#include "engine/render/render_state.h"
#include "engine/render/shader.h"
#include "platform/window.h"

namespace ZYR {

bool InitGraphics() {
  if (!Platform::HasMainWindow()) {
    Error("Failed to get DC");
    return false;
  }
  Platform::MakeContextCurrent();

  std::string missing;
  if (!gl::LoadGLEntryPoints(&Platform::GetGLProcAddress, missing)) {
    // The caller ends the process with a non-zero exit code: the program cannot run here.
    Message(("Failed to load OpenGL extension " + missing).c_str());
    Message("Your graphics card does not support one or more OpenGL features required by this program. Please check "
            "if there are any driver updates available for your card.");
    return false;
  }
  Renderer::InitRenderState();

  DisplayState& d = Display();
  Platform::DrawableSize(&d.deviceWidth, &d.deviceHeight);
  SetReportedDeviceSize(-1, -1);

  StartTimer();
  Random::SeedFromClock();

  Renderer::SetClip(0, 0, 0, 0);
  Platform::SetSwapInterval(0);
  Frame().vsyncActive = Platform::SetSwapInterval(1);
  Frame().minFrameTime = 1.0f / 70.0f;

  DetectGraphicsSupport();

  Hooks::StartGraphicsSubsystems();
  return true;
}

void InitEngine() {
  DisplayState& d = Display();
  d.virtualWidth = 100;
  d.virtualHeight = 100;
  d.aspectMode = AspectMode::FollowVirtual;
  d.displayAspect = 1.0f;
  StartTimer();

  Hooks::CreatePhysicsWorld();
  WriteDefaultMedia();

  UpdateDisplay();
  // The built-in shaders, the print text and clear key tables (engine/driver/subsystems.cpp).
  StartSubsystems();
  Hooks::StartSound();
  Hooks::CreatePhysicsBoundaries();
  Hooks::CreateDefaultCamera();

  Frame().lastFrameStart = Frame().previousFrameTime = RefreshElapsed();

  // The splash, if any, stays until the second front pass counted from here.
  Frame().render2DFrontCalls = 0;
  Hooks::ShowSplash();
}

void ResetEngine() {
  FrameState& f = Frame();
  f.sleepAllowed = true;
  SetVSync(1);

  DisplayState& d = Display();
  d.scissorSet = false;
  d.scissorX1 = d.scissorY1 = d.scissorX2 = d.scissorY2 = 0;
  SetVirtualResolution(100, 100);
  SetDisplayAspect(2.0f / 3.0f);
  SetOrientationAllowed(1, 1, 1, 1);
  d.clearColorEveryFrame = true;
  d.clearDepthEveryFrame = true;
  d.clearColor = 0;
  d.borderColor = 0;
  d.viewOffsetX = d.viewOffsetY = 0;
  d.viewZoom = 1.0f;
  d.viewZoomMode = 0;

  ResetSubsystems();

  f.minFrameTime = 1.0f / 60.0f;
  Random::ResetSeed();
  FrameStats::ResetTimings();
  Hooks::CreatePhysicsBoundaries();
}

void CleanUp() {
  Hooks::RemoveSplashSprite();
  ReleaseSubsystems();
  // The renderer itself goes last, after every subsystem has let go of its GL objects.
  cShader::ReleaseAll();
  Renderer::InvalidateCache();
  Renderer::SetActiveShader(nullptr);
  gl::Unload();
}

}  // namespace ZYR
