// The display's plain state: virtual resolution, the letterboxed area that shows it inside the
// window, view offset and zoom, clipping, clear and border colours, orientation bookkeeping; with
// the read-only mappings between virtual units, device pixels and the world that the drawing
// subsystems use. The commands that change the display (and tell the other subsystems about it)
// live in the engine driver (engine/driver/display.h).
//
// Units: virtual units (what programs use, default 100 x 100, y downwards) and device pixels.
// The displayed area is the largest rectangle of the display aspect centred in the window,
// rounded to whole pixels; borders are measured in virtual units from the rounded values.
// Main thread only.
#pragma once

namespace ZYR {

enum class AspectMode { FollowVirtual, FollowDevice, Fixed };

struct DisplayState {
  int deviceWidth = 0, deviceHeight = 0;
  int reportedDeviceWidth = -1, reportedDeviceHeight = -1;
  int virtualWidth = 100, virtualHeight = 100;
  float displayAspect = 1.0f;
  AspectMode aspectMode = AspectMode::FollowVirtual;
  float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
  float borderX = 0, borderY = 0;
  float stretch = 1.0f;
  bool scissorSet = false;
  float scissorX1 = 0, scissorY1 = 0, scissorX2 = 0, scissorY2 = 0;
  int clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;  // origin bottom-left; all 0 = none
  float viewOffsetX = 0, viewOffsetY = 0;
  float viewZoom = 1.0f;
  int viewZoomMode = 0;
  unsigned clearColor = 0, borderColor = 0;  // 0xRRGGBB
  bool clearColorEveryFrame = true, clearDepthEveryFrame = true;
  int orientation = 1;
  int allowedOrientations = 15;
  float global3DDepth = 0.5f;
  // 3D projection settings, owned by the camera code and used when the display is recomputed.
  float fieldOfView = 45.0f, nearRange = 1.0f, farRange = 1000.0f;
  int reserved1 = 0, reserved2 = 0, reserved3a = 0, reserved3b = 0;
  bool resumed = false;
  bool activatedOnce = false;
};

// The one display of the process.
DisplayState& Display();
// Back to the state of a fresh process (tests, and the base of ResetEngine).
void ResetDisplayState();

// Recomputes the displayed area, borders, stretch and clipping, and (with a context) loads the
// viewport and both projections into the renderer. Does nothing while the window has no area.
void UpdateDisplay();
// Letterbox and clip maths alone, without touching the renderer.
void ComputeDisplayGeometry(DisplayState& d);
// The clipping rectangle of the scissor corners (all four 0: no clipping at all).
void ComputeScissorClip(DisplayState& d);
// Re-applies the current clipping rectangle to the renderer.
void ApplyClip();

int VirtualToDeviceX(float x);
int VirtualToDeviceY(float y);
float DeviceToVirtualX(float x);
float DeviceToVirtualY(float y);

// Commands that only read the display.
float GetScreenBoundsLeft();
float GetScreenBoundsRight();
float GetScreenBoundsTop();
float GetScreenBoundsBottom();
float WorldToScreenX(float x);
float WorldToScreenY(float y);
float ScreenToWorldX(float x);
float ScreenToWorldY(float y);

}  // namespace ZYR
