// The frame: Update2D/Update3D, the three render passes, Swap with its limiter, and timers.
#include "engine/driver/frame.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

#include "engine/core/draw_counters.h"
#include "engine/driver/display.h"
#include "engine/driver/engine.h"
#include "engine/driver/engine_hooks.h"
#include "engine/driver/frame_stats.h"
#include "engine/render/debug_lines.h"
#include "engine/render/gl_api.h"
#include "engine/render/render_state.h"
#include "platform/window.h"

namespace ZYR {

namespace {

using Clock = std::chrono::steady_clock;
// Tick counts convert to seconds through this: a fixed frame time of 1/60 s becomes
// llround(16666666.67) = 16666667 ticks per Swap.
constexpr int64_t kFrequency = 1000000000;  // counter ticks per second (nanoseconds)

// The single FrameState behind Frame(); the timers below refresh its elapsed, and Swap sets its
// frame marks and frameTime.
FrameState frame;
Clock::time_point timerStart = Clock::now();

// Seconds read by FrameStats; Update2D sets updateTime and Update3D adds to it, so an Update3D
// call alone adds onto the previous frame's value.
float updateTime = 0, physicsTime = 0, drawBackTime = 0, drawFrontTime = 0, presentTime = 0;

// With a fixed frame time the clock reads this count instead of the steady clock.
int64_t fixedStepTicks = 0;
// Advanced by fixedStepTicks at each Swap and zeroed by StartTimer; read only while a fixed step
// is set.
int64_t virtualTicks = 0;
FrameObserver observer;

// Every timer read comes through here, so with a fixed step the clock ignores real time entirely.
int64_t TicksSinceStart() {
  if (fixedStepTicks > 0) return virtualTicks;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - timerStart).count();
}

// The depth buffer shares its words with the stencil bits, which nothing draws with: clearing
// both together lets the driver fill the words whole instead of masking the stencil byte out.
constexpr GLbitfield kDepthClearBits = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

// Pass durations always use the real clock, even with a fixed frame time.
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The colour is packed 0xRRGGBB: 0x336699 gives red 0.2, green 0.4, blue 0.6; bits above 24 are
// ignored and alpha is always 0.
void ClearWithColor(unsigned color, bool withDepth) {
  gl::ClearColor(((color >> 16) & 255) / 255.0f, ((color >> 8) & 255) / 255.0f, (color & 255) / 255.0f, 0.0f);
  gl::Clear(GL_COLOR_BUFFER_BIT | (withDepth ? kDepthClearBits : 0));
}

// The drawn observer runs before the swap, while the back buffer still holds the frame;
// ClearScreen then prepares the next frame, and its time counts in presentTime.
void Present() {
  const Clock::time_point start = Clock::now();
  if (observer.drawn) observer.drawn();
  if (Platform::HasMainWindow()) Platform::SwapWindow();
  ClearScreen();
  presentTime = static_cast<float>(SecondsSince(start));
}

}  // namespace

FrameState& Frame() { return frame; }

void SetFixedFrameTime(double seconds) {
  // Zero or negative seconds give 0 ticks, the real clock; either way the timer restarts at 0.
  fixedStepTicks = seconds > 0 ? static_cast<int64_t>(std::llround(seconds * static_cast<double>(kFrequency))) : 0;
  StartTimer();
}

double FixedFrameTime() { return static_cast<double>(fixedStepTicks) / static_cast<double>(kFrequency); }

void SetFrameObserver(const FrameObserver& newObserver) { observer = newObserver; }

void StartTimer() {
  timerStart = Clock::now();
  virtualTicks = 0;
  frame.elapsed = 0;
}

double RefreshElapsed() {
  frame.elapsed = static_cast<double>(TicksSinceStart()) / static_cast<double>(kFrequency);
  return frame.elapsed;
}

// With minFrameTime 1/60 and 5 ms already spent, floor(11.67) = 11, so it sleeps 8 ms and the last
// 3 ms are busy-waited; a frame already over time gives 0.
int LimiterSleepMs(float minFrameTime, double sinceFrameStart) {
  const double ms = std::floor((minFrameTime - sinceFrameStart) * 1000.0);
  return ms > 3 ? static_cast<int>(ms) - 3 : 0;
}

void SetVSync(int mode) {
  // vsyncActive is true only when the window took the swap interval and mode is above 0; any
  // positive mode also moves the limiter to 1/70 s.
  frame.vsyncActive = false;
  // No desktop compositor to wait on here: vertical sync is the swap interval.
  if (Platform::HasMainWindow() && Platform::SetSwapInterval(mode)) frame.vsyncActive = mode > 0;
  if (mode > 0) frame.minFrameTime = 1.0f / 70.0f;
}

void SetSyncRate(float fps, int mode) {
  // Only mode 0 sleeps; other modes busy-wait the whole remainder. Exactly 60 fps uses vertical
  // sync instead; 30 fps gives a 0.0333 s minimum, and 0.5 or less removes the limit.
  frame.sleepAllowed = mode == 0;
  if (fps == 60.0f) {
    SetVSync(1);
    return;
  }
  SetVSync(0);
  frame.minFrameTime = fps <= 0.5f ? 0.0f : 1.0f / fps;
}

void Update2D(float time) {
  const Clock::time_point start = Clock::now();
  // A time of 0 means the last measured frame time, already capped at 0.2 s by Swap.
  if (time == 0) time = frame.frameTime;
  Hooks::StepPhysicsForFrame(time);
  Hooks::UpdateSprites(time);
  Hooks::UpdateParticles(time);
  Hooks::UpdateTexts(time);
  updateTime = static_cast<float>(SecondsSince(start));
}

void Update3D(float time) {
  const Clock::time_point start = Clock::now();
  if (time == 0) time = frame.frameTime;
  Hooks::Update3DScene(time);
  updateTime += static_cast<float>(SecondsSince(start));
}

void Update(float time) {
  Update2D(time);
  Update3D(time);
}

int DrawBackPass() {
  DrawCounters::BeginRender2DBack();
  const Clock::time_point start = Clock::now();
  const int drawn = Hooks::DrawBackItems(Display().global3DDepth);
  drawBackTime = static_cast<float>(SecondsSince(start));
  return drawn;
}

int Draw3DPass() {
  DrawCounters::BeginRender3D();
  return Hooks::Draw3DObjects();
}

void Render2DBack() { DrawBackPass(); }
void Render3D() { Draw3DPass(); }

void Render2DFront() {
  const Clock::time_point start = Clock::now();
  // InitEngine zeroes this counter before the splash; the splash presents through Swap, not here,
  // so the splash goes on the second front pass the program draws.
  if (++frame.render2DFrontCalls == 2) Hooks::RemoveSplashSprite();
  Hooks::DrawFrontItems(Display().global3DDepth);
  Hooks::DrawVirtualControls();
  DrawDebugLines();
  Hooks::DrawPrintText();
  Hooks::DrawPhysicsDebug();
  Hooks::DrawMouseCursor();
  Hooks::DrawTextInputOverlay();
  drawFrontTime = static_cast<float>(SecondsSince(start));
}

void Render() {
  // Depth is cleared between passes only when the pass before drew something.
  if (DrawBackPass() > 0) ClearDepthBuffer();
  if (Draw3DPass() > 0) ClearDepthBuffer();
  Render2DFront();
}

void Swap() {
  Hooks::ClearPrintText();
  // With vertical sync the present comes first and its wait is the frame's pacing; without it the
  // commands are flushed now and the present comes after the limiter.
  if (frame.vsyncActive) {
    Present();
  } else if (gl::Ready()) {
    gl::Flush();
  }
  Hooks::AdvanceInput();

  // Under a fixed step the clock moves exactly one step per Swap, before the frame marks are
  // taken.
  if (fixedStepTicks > 0) virtualTicks += fixedStepTicks;
  RefreshElapsed();
  // The fixed clock does not move while waiting, so there is nothing to wait for.
  if (frame.minFrameTime > 0 && fixedStepTicks == 0) {
    if (frame.sleepAllowed) {
      const int ms = LimiterSleepMs(frame.minFrameTime, frame.elapsed - frame.lastFrameStart);
      if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    // Busy-waits, refreshing elapsed each turn, until minFrameTime has passed since the last frame
    // start.
    while (RefreshElapsed() - frame.lastFrameStart < frame.minFrameTime) {
    }
  }
  frame.lastFrameStart = frame.elapsed;
  // Measured between consecutive frame ends, so it includes the limiter's wait.
  frame.frameTime = static_cast<float>(frame.elapsed - frame.previousFrameTime);
  frame.previousFrameTime = frame.elapsed;

  if (!frame.vsyncActive) Present();

  // Smoothed on the measured time; only the reported frame time is capped.
  frame.fpsSmoothed = frame.fpsSmoothed * 0.95f + 0.05f * (frame.frameTime > 0 ? 1.0f / frame.frameTime : 60.0f);
  // A 0.5 s stall is reported as 0.2 s, while the smoothed rate above already took in 2 fps.
  if (frame.frameTime > 0.2f) frame.frameTime = 0.2f;
  if (observer.ended) observer.ended();
}

void Sync() {
  Update2D(0);
  Update3D(0);
  Render();
  Swap();
}

void ClearScreen() {
  if (!gl::Ready()) return;
  const DisplayState& d = Display();
  Renderer::SetDepthWrite(true);
  Renderer::SetClip(0, 0, 0, 0);
  if (!d.clearColorEveryFrame) {
    if (d.clearDepthEveryFrame) gl::Clear(kDepthClearBits);
  } else if (d.viewX != 0 || d.viewY != 0) {
    ClearWithColor(d.borderColor, d.clearDepthEveryFrame);
    if (d.clearColor != d.borderColor) {
      const int x = static_cast<int>(std::round(d.viewX)), y = static_cast<int>(std::round(d.viewY));
      Renderer::SetClip(x, y, static_cast<int>(std::round(d.viewX + d.viewWidth)) - x,
                        static_cast<int>(std::round(d.viewY + d.viewHeight)) - y);
      ClearWithColor(d.clearColor, false);
    }
  } else {
    ClearWithColor(d.clearColor, d.clearDepthEveryFrame);
  }
  // The clip set for clearing serves only the clears; ApplyClip follows them.
  ApplyClip();
}

void ClearDepthBuffer() {
  if (!gl::Ready()) return;
  Renderer::SetDepthWrite(true);
  Renderer::SetClip(0, 0, 0, 0);
  gl::Clear(kDepthClearBits);
  ApplyClip();
}

float Timer() { return static_cast<float>(RefreshElapsed()); }

int GetSeconds() { return static_cast<int>(std::floor(RefreshElapsed())); }

float GetFrameTime() { return frame.frameTime; }

// Also refreshes elapsed; 1.5 s is 1500000000 ticks, returned as 1500.
int GetMilliseconds() {
  const int64_t ticks = TicksSinceStart();
  frame.elapsed = static_cast<double>(ticks) / static_cast<double>(kFrequency);
  return static_cast<int>(ticks * 1000 / kFrequency);
}

// The frame marks move back by elapsed before the restart: with elapsed 100.0 and lastFrameStart
// 99.99, lastFrameStart becomes -0.01, so the next frame time and limiter interval are unchanged.
void ResetTimer() {
  RefreshElapsed();
  frame.lastFrameStart -= frame.elapsed;
  frame.previousFrameTime -= frame.elapsed;
  StartTimer();
}

void Sleep(int milliseconds) {
  // A negative time returns at once rather than becoming a huge unsigned wait.
  if (milliseconds <= 0) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace FrameStats {
float ScreenFPS() { return frame.fpsSmoothed; }
float UpdateTime() { return updateTime; }
float PhysicsTime() { return physicsTime; }
void SetPhysicsTime(float seconds) { physicsTime = seconds; }
// The 3D pass is not timed, so it is not in this sum.
float DrawingTime() { return drawBackTime + drawFrontTime; }
float PresentTime() { return presentTime; }
void ResetTimings() { updateTime = physicsTime = drawBackTime = drawFrontTime = presentTime = 0; }
}  // namespace FrameStats

}  // namespace ZYR
