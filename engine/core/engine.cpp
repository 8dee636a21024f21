// Engine start, reset and clean-up.
#include "engine/core/engine.h"

#include <string>

#include "engine/core/default_media.h"
#include "engine/core/display.h"
#include "engine/core/engine_hooks.h"
#include "engine/core/frame.h"
#include "engine/core/frame_stats.h"
#include "engine/core/random.h"
#include "engine/core/report.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/debug_lines.h"
#include "engine/render/gl_api.h"
#include "engine/render/render_state.h"
#include "engine/render/shader.h"
#include "engine/render/shader_registry.h"
#include "platform/window.h"

namespace ZYR {

namespace {

bool anySizeTextures = false;
bool pointSprites = false;

// Both the extension list and the name are padded with spaces so that only a whole space-separated
// token matches; a name that is merely a prefix of a longer extension is not found, and a null
// list counts as absent.
bool HasExtension(const char* name) {
  const char* extensions = reinterpret_cast<const char*>(gl::GetString(GL_EXTENSIONS));
  if (!extensions) return false;
  const std::string all = std::string(" ") + extensions + " ";
  return all.find(std::string(" ") + name + " ") != std::string::npos;
}

}  // namespace

bool GraphicsSupportAnySizeTextures() { return anySizeTextures; }
bool GraphicsSupportPointSprites() { return pointSprites; }

bool InitGraphics() {
  if (!Platform::HasMainWindow()) {
    Error("Failed to get DC");
    return false;
  }
  // The context is made current here, before the entry points are loaded and before any gl call
  // below.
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
  // Clears any reported-size override, so the device size queries give the drawable size just
  // read.
  SetReportedDeviceSize(-1, -1);

  StartTimer();
  Random::SeedFromClock();

  Renderer::SetClip(0, 0, 0, 0);
  Platform::SetSwapInterval(0);
  // The interval is first set to 0, then to 1; vsyncActive keeps whatever the second call returns.
  Frame().vsyncActive = Platform::SetSwapInterval(1);
  // About 14.3 ms; ResetEngine later sets 1/60 s instead.
  Frame().minFrameTime = 1.0f / 70.0f;

  const char* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
  // Any version string not starting with "1." counts as supporting any texture size; a null
  // version string also gives true, because the bracketed test is then false.
  anySizeTextures = HasExtension("GL_ARB_texture_non_power_of_two") || !(version && version[0] == '1' && version[1] == '.');
  pointSprites = HasExtension("GL_ARB_point_sprite");

  // Reached only when every step above has succeeded.
  Hooks::StartGraphicsSubsystems();
  return true;
}

void InitEngine() {
  DisplayState& d = Display();
  // Set directly on the state, not through the commands; the single UpdateDisplay below computes
  // the geometry from these values.
  d.virtualWidth = 100;
  d.virtualHeight = 100;
  d.aspectMode = AspectMode::FollowVirtual;
  d.displayAspect = 1.0f;
  StartTimer();

  Hooks::CreatePhysicsWorld();
  WriteDefaultMedia();

  UpdateDisplay();
  CreateBuiltInShaders();
  Hooks::StartSound();
  Hooks::CreatePhysicsBoundaries();
  Hooks::CreateDefaultCamera();
  Hooks::CreatePrintText();
  Hooks::ClearKeyboardState();

  // Both times start from the same moment, so the first frame is measured from the end of
  // start-up.
  Frame().lastFrameStart = Frame().previousFrameTime = RefreshElapsed();

  // Both branches swap twice; the splash branch adds a one-second sleep after the swaps.
  if (Hooks::ShowSplash()) {
    Swap();
    Swap();
    Sleep(1000);
  } else {
    Swap();
    Swap();
  }
}

void ResetEngine() {
  FrameState& f = Frame();
  f.sleepAllowed = true;
  SetVSync(1);

  DisplayState& d = Display();
  d.scissorSet = false;
  d.scissorX1 = d.scissorY1 = d.scissorX2 = d.scissorY2 = 0;
  SetVirtualResolution(100, 100);
  // After a reset the aspect is 2/3, unlike the 1.0 that InitEngine sets.
  SetDisplayAspect(2.0f / 3.0f);
  SetOrientationAllowed(1, 1, 1, 1);
  d.clearColorEveryFrame = true;
  d.clearDepthEveryFrame = true;
  d.clearColor = 0;
  d.borderColor = 0;
  d.viewOffsetX = d.viewOffsetY = 0;
  d.viewZoom = 1.0f;
  d.viewZoomMode = 0;

  DeleteAllShaders();
  ClearDebugLines();
  Hooks::ResetSubsystems();

  f.minFrameTime = 1.0f / 60.0f;
  Random::ResetSeed();
  FrameStats::ResetTimings();
  // Boundaries are recreated last, after the subsystems have been reset.
  Hooks::CreatePhysicsBoundaries();
}

void CleanUp() {
  DeleteWrittenDefaultMedia();
  DeleteAllShaders();
  DeleteBuiltInShaders();
  ClearDebugLines();
  Hooks::ReleaseSubsystems();
  cShader::ReleaseAll();
  Renderer::InvalidateCache();
  Renderer::SetActiveShader(nullptr);
  // The GL entry points are unloaded only after every shader and the renderer cache have been
  // released.
  gl::Unload();
}

}  // namespace ZYR
