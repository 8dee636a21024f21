// The headless GL context on EGL.
#include "platform/headless_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <string>

namespace ZYR::Platform {
namespace {

// These globals are the whole state of the one context; a set gContext is what marks it as
// existing, and the calls below do nothing while it is unset.
EGLDisplay gDisplay = EGL_NO_DISPLAY;
EGLSurface gSurface = EGL_NO_SURFACE;
EGLContext gContext = EGL_NO_CONTEXT;
// Stays 0 x 0 until a creation fully succeeds and returns to 0 x 0 on destroy, so HeadlessSize
// reports 0 x 0 when there is no context.
int gWidth = 0, gHeight = 0;
std::string gError;

// eglGetError reports the last EGL call on this thread, so this must run straight after the
// failing call, before DestroyHeadlessContext makes more EGL calls.
void SetError(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", unsigned(eglGetError()));
  gError = std::string(what) + " (EGL error " + code + ")";
}

// Mesa's surfaceless platform needs no display server at all; the device platform is the
// fallback for EGL stacks that lack it.
EGLDisplay OpenDisplay() {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  // Without this extension neither platform can be asked for, so there is no display at all.
  if (!getPlatformDisplay) return EGL_NO_DISPLAY;
  EGLint major = 0, minor = 0;
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor)) return display;

  auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
  EGLDeviceEXT device = nullptr;
  EGLint count = 0;
  // Only one device is asked for, so the first one EGL lists is used.
  if (!queryDevices || !queryDevices(1, &device, &count) || count < 1) return EGL_NO_DISPLAY;
  display = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, device, nullptr);
  if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor)) return display;
  return EGL_NO_DISPLAY;
}

}  // namespace

bool CreateHeadlessContext(int width, int height) {
  // A second call keeps the existing context and its size, whatever width and height it asks for.
  if (gContext != EGL_NO_CONTEXT) return true;
  // A pbuffer needs a positive size, so smaller values are raised: 0 x 480 becomes 1 x 480.
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  gDisplay = OpenDisplay();
  if (gDisplay == EGL_NO_DISPLAY) {
    SetError("No offscreen EGL display (surfaceless or device platform) is available");
    return false;
  }
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,     8,                EGL_GREEN_SIZE,      8,
                                     EGL_BLUE_SIZE,    8,                EGL_ALPHA_SIZE,      8,
                                     EGL_DEPTH_SIZE,   24,               EGL_STENCIL_SIZE,    8,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint found = 0;
  if (!eglChooseConfig(gDisplay, configAttributes, &config, 1, &found) || found < 1) {
    SetError("No offscreen OpenGL configuration with RGBA 8888, depth 24 and stencil 8");
    // Each failure tears down what was made so far, display included, so a later call starts from
    // nothing; gError keeps the reason.
    DestroyHeadlessContext();
    return false;
  }
  const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  gSurface = eglCreatePbufferSurface(gDisplay, config, surfaceAttributes);
  if (gSurface == EGL_NO_SURFACE) {
    SetError("Could not create the offscreen surface");
    DestroyHeadlessContext();
    return false;
  }
  // Desktop OpenGL without a version asked for: the driver's compatibility profile, which covers
  // the 2.1 calls the renderer makes.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    SetError("EGL has no desktop OpenGL");
    DestroyHeadlessContext();
    return false;
  }
  gContext = eglCreateContext(gDisplay, config, EGL_NO_CONTEXT, nullptr);
  if (gContext == EGL_NO_CONTEXT || !eglMakeCurrent(gDisplay, gSurface, gSurface, gContext)) {
    SetError("Could not create an offscreen OpenGL context");
    DestroyHeadlessContext();
    return false;
  }
  // The size is recorded only once every step has succeeded.
  gWidth = width;
  gHeight = height;
  return true;
}

void DestroyHeadlessContext() {
  if (gDisplay != EGL_NO_DISPLAY) {
    // Unbinding first lets EGL free the context and surface now rather than when they stop being
    // current.
    eglMakeCurrent(gDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (gContext != EGL_NO_CONTEXT) eglDestroyContext(gDisplay, gContext);
    if (gSurface != EGL_NO_SURFACE) eglDestroySurface(gDisplay, gSurface);
    eglTerminate(gDisplay);
    // Drops this thread's EGL state, the bound API included, so the next creation binds it again.
    eglReleaseThread();
  }
  gDisplay = EGL_NO_DISPLAY;
  gSurface = EGL_NO_SURFACE;
  gContext = EGL_NO_CONTEXT;
  gWidth = gHeight = 0;
}

bool HeadlessContextActive() { return gContext != EGL_NO_CONTEXT; }

// Neither success nor destroy clears gError, so this holds the last failure's text, or "" if none
// occurred.
const char* HeadlessError() { return gError.c_str(); }

void HeadlessSize(int* width, int* height) {
  if (width) *width = gWidth;
  if (height) *height = gHeight;
}

// A pbuffer has a single buffer: the swap only ends the frame's drawing, and what was drawn stays
// readable.
void HeadlessSwap() {
  if (gContext != EGL_NO_CONTEXT) eglSwapBuffers(gDisplay, gSurface);
}

void HeadlessMakeCurrent() {
  if (gContext != EGL_NO_CONTEXT) eglMakeCurrent(gDisplay, gSurface, gSurface, gContext);
}

// A null name gives null instead of reaching EGL.
void* HeadlessGLProcAddress(const char* name) {
  if (!name) return nullptr;
  return reinterpret_cast<void*>(eglGetProcAddress(name));
}

}  // namespace ZYR::Platform
