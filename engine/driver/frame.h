// The frame: update, render passes, present, rate control and timers.
//
// Timing uses a monotonic counter in nanoseconds. `elapsed` is refreshed by every timing read;
// the limiter sleeps all but 3 ms of the remaining frame time and busy-waits the rest.
// Main thread only.
#pragma once

namespace ZYR {

struct FrameState {
  float minFrameTime = 1.0f / 60.0f;  // 0: no limit
  bool sleepAllowed = true;
  bool vsyncActive = false;
  float frameTime = 0;
  float fpsSmoothed = 60.0f;
  double elapsed = 0;
  double lastFrameStart = 0;
  double previousFrameTime = 0;
  int render2DFrontCalls = 0;
};

FrameState& Frame();

// Restarts the timer at 0 without moving the frame marks (engine start).
void StartTimer();
// Seconds since the timer start; refreshes `elapsed`.
double RefreshElapsed();
// Milliseconds the limiter sleeps before busy-waiting: floor((minFrameTime - sinceFrameStart)
// * 1000) - 3 when that floor is above 3, else 0.
int LimiterSleepMs(float minFrameTime, double sinceFrameStart);

// A fixed frame time: with seconds > 0 the engine's clock stops following real time and moves
// by exactly `seconds` at every Swap, and the frame-rate limiter no longer waits, so a run gives
// the same times, and with them the same pictures, every time. 0 returns to real time. Set before
// the engine starts (the clock restarts at 0).
void SetFixedFrameTime(double seconds);
double FixedFrameTime();

// Called by every Swap: `drawn` when the frame is complete and not yet presented (the back buffer
// holds it), `ended` after the frame ends (presented, input advanced, clock moved). Either may be
// null. For the player's scripted and recorded runs.
struct FrameObserver {
  void (*drawn)() = nullptr;
  void (*ended)() = nullptr;
};
void SetFrameObserver(const FrameObserver& observer);

// Frame pieces that return how many items they drew.
int DrawBackPass();
int Draw3DPass();

// Commands.
void SetSyncRate(float fps, int mode);
void SetVSync(int mode);
void Update2D(float time);
void Update3D(float time);
void Render2DBack();
void Render3D();
void Render2DFront();
void ClearScreen();
void ClearDepthBuffer();
float Timer();
int GetSeconds();
float GetFrameTime();
int GetMilliseconds();
void ResetTimer();
void Sleep(int milliseconds);

}  // namespace ZYR
