// Engine start, frame and shutdown: what the player and the machine call.
// Implemented by the engine driver (engine/driver/).
#pragma once

namespace ZYR {

// Starts the renderer on the current GL context. False when the context lacks what the engine
// needs; the reason has been reported and the player exits with a non-zero code.
bool InitGraphics();
// Brings up every subsystem (after InitGraphics), once per process.
void InitEngine();
// Deletes every engine object and restores all defaults, between applications.
void ResetEngine();
// Releases everything at exit; deletes only the default media files written by this run.
void CleanUp();

// The frame (also commands 253-257, 991-994).
void Sync();
void Update(float time);
void Render();
void Swap();

// The window's client size changed (the window calls it with zeros on every resize).
void UpdateDeviceSize(int width, int height);

}  // namespace ZYR
