// The display: virtual resolution, the letterboxed area that shows it inside the window, view
// offset and zoom, clipping, clear and border colours, orientation bookkeeping.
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
// Re-applies the current clipping rectangle to the renderer.
void ApplyClip();

int VirtualToDeviceX(float x);
int VirtualToDeviceY(float y);
float DeviceToVirtualX(float x);
float DeviceToVirtualY(float y);

// The device size that GetDeviceWidth/Height report instead of the real one (-1: none).
void SetReportedDeviceSize(int width, int height);
// The 3D projection changed (camera settings).
void SetProjectionSettings(float fieldOfView, float nearRange, float farRange);
// The window was activated; every activation after the first makes GetResumed report once.
void NotifyWindowActivated();

// Commands.
void SetVirtualResolution(int width, int height);
void SetDisplayAspect(float aspect);
void SetOrientationAllowed(int portrait, int portrait2, int landscape, int landscape2);
int GetDeviceWidth();
int GetDeviceHeight();
int GetVirtualWidth();
int GetVirtualHeight();
float GetDisplayAspect();
int GetOrientation();
float GetScreenBoundsLeft();
float GetScreenBoundsRight();
float GetScreenBoundsTop();
float GetScreenBoundsBottom();
void SetScissor(float x1, float y1, float x2, float y2);
void SetBorderColor(int red, int green, int blue);
void SetClearColor(int red, int green, int blue);
void EnableClearDepth(int flag);
void EnableClearColor(int flag);
void SetViewOffset(float x, float y);
void SetViewZoom(float zoom);
void SetViewZoomMode(int mode);
float GetViewOffsetX();
float GetViewOffsetY();
float GetViewZoom();
float WorldToScreenX(float x);
float WorldToScreenY(float y);
float ScreenToWorldX(float x);
float ScreenToWorldY(float y);
void SetGlobal3DDepth(int depth);
int GetResumed();
void ReservedDisplaySetting1(int value);
void ReservedDisplaySetting2(int value);
void ReservedDisplaySetting3(int a, int b);

}  // namespace ZYR
