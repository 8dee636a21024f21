// An OpenGL context without a window or a display server: an EGL pbuffer on Mesa's surfaceless
// platform (or, failing that, the first EGL device), which the renderer draws into as its screen.
//
// It stands in for the player window in headless runs: platform/window.cpp answers the window
// calls (drawable size, swap, GL lookup, current context) from it while it exists, so the engine
// runs unchanged. At most one exists per process. No EGL type leaves this file pair.
#pragma once

namespace ZYR::Platform {

// Creates the context (OpenGL compatibility profile, RGBA 8/8/8/8, depth 24, stencil 8) with a
// width x height pixel surface and makes it current. False (with HeadlessError set) on failure.
bool CreateHeadlessContext(int width, int height);
// Releases the context and the surface; nothing is current afterwards.
void DestroyHeadlessContext();
bool HeadlessContextActive();
const char* HeadlessError();

void HeadlessSize(int* width, int* height);
void HeadlessSwap();
void HeadlessMakeCurrent();
void* HeadlessGLProcAddress(const char* name);

}  // namespace ZYR::Platform
