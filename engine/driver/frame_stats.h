// Frame statistics the engine records while it updates and draws, read by the statistics
// commands. All timings are seconds and 0 after ResetEngine.
#pragma once

namespace ZYR::FrameStats {

// The smoothed frame rate that Swap maintains.
float ScreenFPS();
// Seconds in the last Update2D plus any Update3D after it.
float UpdateTime();
// Seconds in the last physics step (the physics code records it with SetPhysicsTime).
float PhysicsTime();
void SetPhysicsTime(float seconds);
// Seconds in the last Render2DBack plus Render2DFront.
float DrawingTime();
// Seconds spent presenting the frame in the last Swap.
float PresentTime();
// Back to 0 (ResetEngine).
void ResetTimings();

}  // namespace ZYR::FrameStats
