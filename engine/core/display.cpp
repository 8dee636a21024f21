// Display geometry, conversions, clipping and colours.
#include "engine/core/display.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/engine_hooks.h"
#include "engine/render/gl_api.h"
#include "engine/render/matrix.h"
#include "engine/render/render_state.h"
#include "platform/window.h"

namespace ZYR {

namespace {

// The one display state that every function here reads and writes; Display() returns a reference
// to it and ResetDisplayState restores its defaults.
DisplayState display;

// std::round sends halves away from zero: 2.5 gives 3, -2.5 gives -3.
float Round(float v) { return std::round(v); }

// Colour components are clamped to 0..255 so that no value can reach a neighbouring channel of
// the packed colour.
unsigned PackColor(int red, int green, int blue) {
  auto c = [](int v) -> unsigned { return v < 0 ? 0u : (v > 255 ? 255u : static_cast<unsigned>(v)); };
  // Red takes bits 16 to 23, green 8 to 15, blue 0 to 7: PackColor(300, -5, 128) gives 0xFF0080.
  return (c(red) << 16) | (c(green) << 8) | c(blue);
}

void ComputeScissorClip(DisplayState& d) {
  // Clipping counts as off only when all four scissor values are 0.
  if (d.scissorX1 == 0 && d.scissorY1 == 0 && d.scissorX2 == 0 && d.scissorY2 == 0) {
    // The program turned clipping off altogether, not even to the displayed area.
    d.clipX = d.clipY = d.clipWidth = d.clipHeight = 0;
    return;
  }
  // The corners may come in any order; min and max sort them.
  const float left = std::fmin(d.scissorX1, d.scissorX2), right = std::fmax(d.scissorX1, d.scissorX2);
  const float top = std::fmin(d.scissorY1, d.scissorY2), bottom = std::fmax(d.scissorY1, d.scissorY2);
  const float vw = static_cast<float>(d.virtualWidth), vh = static_cast<float>(d.virtualHeight);
  d.clipX = static_cast<int>(Round(d.viewX + d.viewWidth * left / vw));
  // Device y is taken from the bottom of the virtual area. Example: virtual 100 by 100, view at
  // 0,0 sized 200 by 200, scissor 10,20 to 50,60: clipX 20, clipY 80, clipWidth 80, clipHeight 80.
  d.clipY = static_cast<int>(Round(d.viewY + d.viewHeight * (vh - bottom) / vh));
  d.clipWidth = static_cast<int>(Round(d.viewX + d.viewWidth * right / vw)) - d.clipX;
  d.clipHeight = static_cast<int>(Round(d.viewY + d.viewHeight * (vh - top) / vh)) - d.clipY;
}

void LoadIntoRenderer(const DisplayState& d) {
  const float vw = static_cast<float>(d.virtualWidth), vh = static_cast<float>(d.virtualHeight);
  // The orthographic range spans the whole device in virtual units, shifted by the border so that
  // virtual 0,0 lands on the view corner and the borders remain addressable.
  Renderer::SetOrthoMatrix(Mat4::Ortho(-d.borderX, d.deviceWidth * vw / d.viewWidth - d.borderX, -d.borderY,
                                       vh + d.borderY, 0.0f, 1.0f));
  Renderer::SetProjectionMatrix(Mat4::Perspective(
      d.fieldOfView, static_cast<float>(d.deviceWidth) / static_cast<float>(d.deviceHeight), d.nearRange, d.farRange));
  // Before GL is ready only the matrices are stored; viewport and clip are skipped.
  if (gl::Ready()) {
    Renderer::SetViewport(0, 0, d.deviceWidth, d.deviceHeight);
    ApplyClip();
  }
}

}  // namespace

DisplayState& Display() { return display; }

void ResetDisplayState() { display = DisplayState{}; }

void ComputeDisplayGeometry(DisplayState& d) {
  // A window without area (minimised) has no aspect; keep the last geometry.
  if (d.deviceWidth <= 0 || d.deviceHeight <= 0) return;
  const float dw = static_cast<float>(d.deviceWidth), dh = static_cast<float>(d.deviceHeight);
  const float deviceAspect = dw / dh;
  float vx, vy, vwid, vhei;
  // The view keeps displayAspect and is centred in the device. Example: device 1920 by 1080 with
  // aspect 4/3 takes the middle branch, giving a view 1440 by 1080 at x 240.
  if (d.displayAspect > deviceAspect) {
    vwid = dw;
    vhei = dw / d.displayAspect;
    vx = 0;
    vy = (dh - vhei) / 2;
  } else if (d.displayAspect < deviceAspect) {
    vhei = dh;
    vwid = d.displayAspect * dh;
    vx = (dw - vwid) / 2;
    vy = 0;
  } else {
    vx = vy = 0;
    vwid = dw;
    vhei = dh;
  }
  d.viewX = Round(vx);
  d.viewY = Round(vy);
  // An extreme aspect must not leave a zero-size area to divide by.
  d.viewWidth = std::fmax(Round(vwid), 1.0f);
  d.viewHeight = std::fmax(Round(vhei), 1.0f);

  const float vw = static_cast<float>(d.virtualWidth), vh = static_cast<float>(d.virtualHeight);
  // The border is the view offset in virtual units: with virtual 1024 by 768, 240 device pixels
  // become 240 * 1024 / 1440, about 170.7.
  d.borderX = d.viewX * vw / d.viewWidth;
  d.borderY = d.viewY * vh / d.viewHeight;
  // stretch is 1 when the display aspect equals the ratio of the virtual resolution.
  d.stretch = d.displayAspect / (vw / vh);

  // Once set, a scissor is recomputed against each new geometry; without one, the clip is the view
  // itself.
  if (d.scissorSet) {
    ComputeScissorClip(d);
  } else {
    d.clipX = static_cast<int>(Round(d.viewX));
    d.clipY = static_cast<int>(Round(d.viewY));
    d.clipWidth = static_cast<int>(Round(d.viewX + d.viewWidth)) - d.clipX;
    d.clipHeight = static_cast<int>(Round(d.viewY + d.viewHeight)) - d.clipY;
  }
}

void UpdateDisplay() {
  // Also keeps the perspective matrix from getting a zero-height aspect.
  if (display.deviceWidth <= 0 || display.deviceHeight <= 0) return;
  ComputeDisplayGeometry(display);
  LoadIntoRenderer(display);
}

void ApplyClip() {
  if (!gl::Ready()) return;
  Renderer::SetClip(display.clipX, display.clipY, display.clipWidth, display.clipHeight);
}

int VirtualToDeviceX(float x) {
  // Unlike the scissor mapping, y is not flipped: virtual 0 maps to the top edge of the view.
  return static_cast<int>(Round(display.viewX + display.viewWidth * x / display.virtualWidth));
}

int VirtualToDeviceY(float y) {
  return static_cast<int>(Round(display.viewY + display.viewHeight * y / display.virtualHeight));
}

float DeviceToVirtualX(float x) {
  if (display.viewWidth <= 0) return 0;
  return (x - display.viewX) / display.viewWidth * display.virtualWidth;
}

float DeviceToVirtualY(float y) {
  if (display.viewHeight <= 0) return 0;
  return (y - display.viewY) / display.viewHeight * display.virtualHeight;
}

void SetReportedDeviceSize(int width, int height) {
  // -1 means no override; GetDeviceWidth and GetDeviceHeight then report the real size.
  display.reportedDeviceWidth = width;
  display.reportedDeviceHeight = height;
}

void SetProjectionSettings(float fieldOfView, float nearRange, float farRange) {
  display.fieldOfView = fieldOfView;
  display.nearRange = nearRange;
  display.farRange = farRange;
  UpdateDisplay();
}

void NotifyWindowActivated() {
  // The first activation is the launch itself; only later ones mark a resume for GetResumed.
  if (display.activatedOnce) display.resumed = true;
  display.activatedOnce = true;
}

void UpdateDeviceSize(int width, int height) {
  // With a main window, its drawable size replaces the given arguments.
  if (Platform::HasMainWindow()) Platform::DrawableSize(&width, &height);
  if (width <= 0 || height <= 0) return;  // minimised: nothing to show, nothing to divide by
  const bool changed = width != display.deviceWidth || height != display.deviceHeight;
  display.deviceWidth = width;
  display.deviceHeight = height;
  // In FollowDevice mode the aspect tracks every size change.
  if (display.aspectMode == AspectMode::FollowDevice)
    display.displayAspect = static_cast<float>(width) / static_cast<float>(height);
  // Geometry and renderer are refreshed only when the size actually changed.
  if (changed) UpdateDisplay();
}

void SetVirtualResolution(int width, int height) {
  // Non-positive sizes become 1, so the aspect and every mapping keep a non-zero divisor.
  if (width <= 0) width = 1;
  if (height <= 0) height = 1;
  display.virtualWidth = width;
  display.virtualHeight = height;
  display.aspectMode = AspectMode::FollowVirtual;
  display.displayAspect = static_cast<float>(width) / static_cast<float>(height);
  UpdateDisplay();
  Hooks::VirtualResolutionChanged();
}

void SetDisplayAspect(float aspect) {
  // NaN passes no comparison and would spread into every mapping: treat it as 0.
  if (aspect == 0 || std::isnan(aspect)) {
    display.aspectMode = AspectMode::FollowVirtual;
    display.displayAspect = static_cast<float>(display.virtualWidth) / static_cast<float>(display.virtualHeight);
  } else if (aspect < 0) {
    display.aspectMode = AspectMode::FollowDevice;
    if (display.deviceWidth > 0 && display.deviceHeight > 0)
      display.displayAspect = static_cast<float>(display.deviceWidth) / static_cast<float>(display.deviceHeight);
  } else {
    display.aspectMode = AspectMode::Fixed;
    display.displayAspect = aspect;
  }
  UpdateDisplay();
  Hooks::DisplayAspectChanged();
}

void SetOrientationAllowed(int portrait, int portrait2, int landscape, int landscape2) {
  // Bits 1, 2, 4 and 8 stand for orientations 1 to 4.
  display.allowedOrientations = (portrait ? 1 : 0) | (portrait2 ? 2 : 0) | (landscape ? 4 : 0) | (landscape2 ? 8 : 0);
  // An allowed current orientation stays; otherwise the lowest-numbered allowed one is taken, and
  // with none allowed nothing changes. Example: only the landscape flags (mask 12) move
  // orientation 1 to 3.
  if (display.allowedOrientations & (1 << (display.orientation - 1))) return;
  for (int o = 1; o <= 4; ++o)
    if (display.allowedOrientations & (1 << (o - 1))) {
      // This platform never rotates the picture; only the reported orientation changes.
      display.orientation = o;
      return;
    }
}

int GetDeviceWidth() { return display.reportedDeviceWidth != -1 ? display.reportedDeviceWidth : display.deviceWidth; }
int GetDeviceHeight() { return display.reportedDeviceHeight != -1 ? display.reportedDeviceHeight : display.deviceHeight; }
int GetVirtualWidth() { return display.virtualWidth; }
int GetVirtualHeight() { return display.virtualHeight; }
float GetDisplayAspect() { return display.displayAspect; }
int GetOrientation() { return display.orientation; }

namespace {
// A zero clip width or height means no clipping, the all-zero scissor included.
bool ClipActive() { return display.clipWidth != 0 && display.clipHeight != 0; }
}  // namespace

// With clipping, bounds are the virtual area; without it they reach into the borders, so left is
// -borderX.
float GetScreenBoundsLeft() { return ClipActive() ? 0.0f : -display.borderX; }
float GetScreenBoundsRight() {
  return ClipActive() ? static_cast<float>(display.virtualWidth) : display.virtualWidth + display.borderX;
}
float GetScreenBoundsTop() { return ClipActive() ? 0.0f : -display.borderY; }
float GetScreenBoundsBottom() {
  return ClipActive() ? static_cast<float>(display.virtualHeight) : display.virtualHeight + display.borderY;
}

void SetScissor(float x1, float y1, float x2, float y2) {
  // scissorSet keeps these values in force through later geometry changes.
  display.scissorSet = true;
  display.scissorX1 = x1;
  display.scissorY1 = y1;
  display.scissorX2 = x2;
  display.scissorY2 = y2;
  ComputeScissorClip(display);
  ApplyClip();
}

void SetBorderColor(int red, int green, int blue) { display.borderColor = PackColor(red, green, blue); }

void SetClearColor(int red, int green, int blue) {
  const unsigned color = PackColor(red, green, blue);
  // The border colour follows the clear colour as long as the two are equal; once SetBorderColor
  // gives it another value, clear changes leave it alone.
  if (display.borderColor == display.clearColor) display.borderColor = color;
  display.clearColor = color;
}

void EnableClearDepth(int flag) { display.clearDepthEveryFrame = flag != 0; }
void EnableClearColor(int flag) { display.clearColorEveryFrame = flag != 0; }

void SetViewOffset(float x, float y) {
  display.viewOffsetX = x;
  display.viewOffsetY = y;
  Hooks::ViewMoved();
}

// Zero and negative zooms are raised to 0.001 too, which keeps ScreenToWorld from dividing by
// zero.
void SetViewZoom(float zoom) {
  // Also catches NaN, which would otherwise pass every comparison.
  display.viewZoom = zoom >= 0.001f ? zoom : 0.001f;
  Hooks::ViewMoved();
}

void SetViewZoomMode(int mode) { display.viewZoomMode = mode != 0 ? 1 : 0; }
float GetViewOffsetX() { return display.viewOffsetX; }
float GetViewOffsetY() { return display.viewOffsetY; }
float GetViewZoom() { return display.viewZoom; }

float WorldToScreenX(float x) {
  const DisplayState& d = display;
  // Mode 0 scales around screen 0; mode 1 scales around the centre of the virtual area. Example in
  // mode 1: width 100, zoom 2, offset 0, x 60 gives 50 + 2 * 10 = 70.
  if (d.viewZoomMode == 0) return (x - d.viewOffsetX) * d.viewZoom;
  const float half = d.virtualWidth / 2.0f;
  return half + d.viewZoom * (x - d.viewOffsetX - half);
}

float WorldToScreenY(float y) {
  const DisplayState& d = display;
  if (d.viewZoomMode == 0) return (y - d.viewOffsetY) * d.viewZoom;
  const float half = d.virtualHeight / 2.0f;
  return half + d.viewZoom * (y - d.viewOffsetY - half);
}

float ScreenToWorldX(float x) {
  const DisplayState& d = display;
  if (d.viewZoomMode == 0) return x / d.viewZoom + d.viewOffsetX;
  const float half = d.virtualWidth / 2.0f;
  // Inverse of WorldToScreenX: with the same settings, 70 gives 50 + (70 - 50) / 2 = 60.
  return half + d.viewOffsetX + (x - half) / d.viewZoom;
}

float ScreenToWorldY(float y) {
  const DisplayState& d = display;
  if (d.viewZoomMode == 0) return y / d.viewZoom + d.viewOffsetY;
  const float half = d.virtualHeight / 2.0f;
  return half + d.viewOffsetY + (y - half) / d.viewZoom;
}

// Scaled down by 10000, so 5000 gives 0.5.
void SetGlobal3DDepth(int depth) { display.global3DDepth = depth / 10000.0f; }

int GetResumed() {
  // Read and clear: each resume is reported once.
  const int r = display.resumed ? 1 : 0;
  display.resumed = false;
  return r;
}

// Clamped to 0..1; the next setting keeps only whether its value is non-zero.
void ReservedDisplaySetting1(int value) { display.reserved1 = value < 0 ? 0 : (value > 1 ? 1 : value); }
void ReservedDisplaySetting2(int value) { display.reserved2 = value != 0 ? 1 : 0; }
void ReservedDisplaySetting3(int a, int b) {
  display.reserved3a = a;
  display.reserved3b = b;
}

}  // namespace ZYR
