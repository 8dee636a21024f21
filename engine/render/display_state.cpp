// The display state, its letterbox and clip geometry, and the read-only mappings.
#include "engine/render/display_state.h"

#include <cmath>

#include "engine/render/gl_api.h"
#include "engine/render/matrix.h"
#include "engine/render/render_state.h"

namespace ZYR {

namespace {

DisplayState display;

float Round(float v) { return std::round(v); }

void LoadIntoRenderer(const DisplayState& d) {
  const float vw = static_cast<float>(d.virtualWidth), vh = static_cast<float>(d.virtualHeight);
  // The x range is the whole window in virtual units, shifted so virtual 0 lands on the left edge
  // of the displayed area; e.g. window 200 wide, virtual width 100, viewWidth 100 and borderX 50
  // give -50..150. Top is passed as the smaller y, so y runs downwards.
  Renderer::SetOrthoMatrix(Mat4::Ortho(-d.borderX, d.deviceWidth * vw / d.viewWidth - d.borderX, -d.borderY,
                                       vh + d.borderY, 0.0f, 1.0f));
  // The perspective aspect is that of the whole window, not of the displayed area.
  Renderer::SetProjectionMatrix(Mat4::Perspective(
      d.fieldOfView, static_cast<float>(d.deviceWidth) / static_cast<float>(d.deviceHeight), d.nearRange, d.farRange));
  if (gl::Ready()) {
    Renderer::SetViewport(0, 0, d.deviceWidth, d.deviceHeight);
    ApplyClip();
  }
}

}  // namespace

DisplayState& Display() { return display; }

void ResetDisplayState() { display = DisplayState{}; }

void ComputeScissorClip(DisplayState& d) {
  // All four corners zero yields the all-zero rectangle that means no clipping.
  if (d.scissorX1 == 0 && d.scissorY1 == 0 && d.scissorX2 == 0 && d.scissorY2 == 0) {
    // The program turned clipping off altogether, not even to the displayed area.
    d.clipX = d.clipY = d.clipWidth = d.clipHeight = 0;
    return;
  }
  // Corners may be given in either order.
  const float left = std::fmin(d.scissorX1, d.scissorX2), right = std::fmax(d.scissorX1, d.scissorX2);
  const float top = std::fmin(d.scissorY1, d.scissorY2), bottom = std::fmax(d.scissorY1, d.scissorY2);
  const float vw = static_cast<float>(d.virtualWidth), vh = static_cast<float>(d.virtualHeight);
  d.clipX = static_cast<int>(Round(d.viewX + d.viewWidth * left / vw));
  // The clip origin is bottom-left while virtual y runs down, so the lower edge is measured from
  // vh - bottom; e.g. virtual height 100, view 0..100 and scissor y 10..30 give clipY 70 and
  // height 20.
  d.clipY = static_cast<int>(Round(d.viewY + d.viewHeight * (vh - bottom) / vh));
  // Width and height come from rounding each edge separately, so rectangles that share a virtual
  // edge share a pixel edge.
  d.clipWidth = static_cast<int>(Round(d.viewX + d.viewWidth * right / vw)) - d.clipX;
  d.clipHeight = static_cast<int>(Round(d.viewY + d.viewHeight * (vh - top) / vh)) - d.clipY;
}

void ComputeDisplayGeometry(DisplayState& d) {
  // A window without area (minimised) has no aspect; keep the last geometry.
  if (d.deviceWidth <= 0 || d.deviceHeight <= 0) return;
  const float dw = static_cast<float>(d.deviceWidth), dh = static_cast<float>(d.deviceHeight);
  const float deviceAspect = dw / dh;
  float vx, vy, vwid, vhei;
  // Display wider than the window: full width with bars above and below; the next branch puts bars
  // left and right, e.g. a 200x100 window with aspect 1 gives a 100x100 area at x 50.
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
  // Borders convert the rounded pixel offsets back to virtual units, so they match what the ortho
  // matrix and the screen bounds use.
  d.borderX = d.viewX * vw / d.viewWidth;
  d.borderY = d.viewY * vh / d.viewHeight;
  // 1 when the display aspect equals the virtual aspect.
  d.stretch = d.displayAspect / (vw / vh);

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
  // Checked here too so that a window without area leaves the renderer untouched, not just the
  // geometry.
  if (display.deviceWidth <= 0 || display.deviceHeight <= 0) return;
  ComputeDisplayGeometry(display);
  LoadIntoRenderer(display);
}

void ApplyClip() {
  if (!gl::Ready()) return;
  Renderer::SetClip(display.clipX, display.clipY, display.clipWidth, display.clipHeight);
}

int VirtualToDeviceX(float x) {
  return static_cast<int>(Round(display.viewX + display.viewWidth * x / display.virtualWidth));
}

int VirtualToDeviceY(float y) {
  return static_cast<int>(Round(display.viewY + display.viewHeight * y / display.virtualHeight));
}

float DeviceToVirtualX(float x) {
  // Before any geometry is computed the area is 0 wide; answers 0 instead of dividing by it.
  if (display.viewWidth <= 0) return 0;
  return (x - display.viewX) / display.viewWidth * display.virtualWidth;
}

float DeviceToVirtualY(float y) {
  if (display.viewHeight <= 0) return 0;
  return (y - display.viewY) / display.viewHeight * display.virtualHeight;
}

namespace {
bool ClipActive() { return display.clipWidth != 0 && display.clipHeight != 0; }
}  // namespace

// With clipping on, the bounds stop at the virtual area; with none, they reach into the borders.
float GetScreenBoundsLeft() { return ClipActive() ? 0.0f : -display.borderX; }
float GetScreenBoundsRight() {
  return ClipActive() ? static_cast<float>(display.virtualWidth) : display.virtualWidth + display.borderX;
}
float GetScreenBoundsTop() { return ClipActive() ? 0.0f : -display.borderY; }
float GetScreenBoundsBottom() {
  return ClipActive() ? static_cast<float>(display.virtualHeight) : display.virtualHeight + display.borderY;
}

float WorldToScreenX(float x) {
  const DisplayState& d = display;
  // Zoom mode 0 scales about the world origin; any other mode scales about the centre of the
  // virtual area, e.g. width 100, zoom 2, no offset: x 75 maps to 50 + 2 * 25 = 100.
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
  // Inverse of WorldToScreenX for the same mode.
  if (d.viewZoomMode == 0) return x / d.viewZoom + d.viewOffsetX;
  const float half = d.virtualWidth / 2.0f;
  return half + d.viewOffsetX + (x - half) / d.viewZoom;
}

float ScreenToWorldY(float y) {
  const DisplayState& d = display;
  if (d.viewZoomMode == 0) return y / d.viewZoom + d.viewOffsetY;
  const float half = d.virtualHeight / 2.0f;
  return half + d.viewOffsetY + (y - half) / d.viewZoom;
}

}  // namespace ZYR
