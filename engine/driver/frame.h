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
