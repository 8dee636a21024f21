// The display commands: they change the display state (engine/render/display_state.h) and tell
// the subsystems that follow it (print text size, physics walls) through the engine hooks.
// Main thread only.
#pragma once

#include "engine/render/display_state.h"

namespace ZYR {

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
void SetGlobal3DDepth(int depth);
int GetResumed();
void ReservedDisplaySetting1(int value);
void ReservedDisplaySetting2(int value);
void ReservedDisplaySetting3(int a, int b);

}  // namespace ZYR
