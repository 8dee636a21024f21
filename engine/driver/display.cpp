// The display commands: settings, clipping and colours, and the hooks that follow them.
#include "engine/driver/display.h"

#include <cmath>

#include "engine/driver/engine.h"
#include "engine/driver/engine_hooks.h"
#include "platform/window.h"

namespace ZYR {

namespace {

// Colour components are clamped to 0..255 so that no value can reach a neighbouring channel of
// the packed colour.
unsigned PackColor(int red, int green, int blue) {
  // Example: (300, -5, 128) packs as 0xFF0080, because 300 is cut to 255 and -5 to 0 before
  // shifting.
  auto c = [](int v) -> unsigned { return v < 0 ? 0u : (v > 255 ? 255u : static_cast<unsigned>(v)); };
  return (c(red) << 16) | (c(green) << 8) | c(blue);
}

}  // namespace

void SetReportedDeviceSize(int width, int height) {
  Display().reportedDeviceWidth = width;
  Display().reportedDeviceHeight = height;
}

void SetProjectionSettings(float fieldOfView, float nearRange, float farRange) {
  Display().fieldOfView = fieldOfView;
  Display().nearRange = nearRange;
  Display().farRange = farRange;
  UpdateDisplay();
}

void NotifyWindowActivated() {
  // The first activation happens at start and only arms the flag; each later one sets resumed,
  // which GetResumed reports once and then clears.
  if (Display().activatedOnce) Display().resumed = true;
  Display().activatedOnce = true;
}

void UpdateDeviceSize(int width, int height) {
  // With a main window, its drawable size replaces the passed size.
  if (Platform::HasMainWindow()) Platform::DrawableSize(&width, &height);
  if (width <= 0 || height <= 0) return;  // minimised: nothing to show, nothing to divide by
  const bool changed = width != Display().deviceWidth || height != Display().deviceHeight;
  Display().deviceWidth = width;
  Display().deviceHeight = height;
  // Only in FollowDevice mode does a device resize change the aspect; Fixed and FollowVirtual keep
  // theirs.
  if (Display().aspectMode == AspectMode::FollowDevice)
    Display().displayAspect = static_cast<float>(width) / static_cast<float>(height);
  if (changed) UpdateDisplay();
}

void SetVirtualResolution(int width, int height) {
  // Non-positive sizes become 1 so that the aspect division below never divides by zero; (0, 720)
  // becomes 1 x 720.
  if (width <= 0) width = 1;
  if (height <= 0) height = 1;
  Display().virtualWidth = width;
  Display().virtualHeight = height;
  // Setting a resolution also drops a fixed or device-following aspect in favour of the virtual
  // one.
  Display().aspectMode = AspectMode::FollowVirtual;
  Display().displayAspect = static_cast<float>(width) / static_cast<float>(height);
  UpdateDisplay();
  Hooks::VirtualResolutionChanged();
}

void SetDisplayAspect(float aspect) {
  // NaN passes no comparison and would spread into every mapping: treat it as 0.
  if (aspect == 0 || std::isnan(aspect)) {
    // 0 or NaN follows the virtual size, a negative value follows the device, and a positive value
    // is fixed.
    Display().aspectMode = AspectMode::FollowVirtual;
    Display().displayAspect = static_cast<float>(Display().virtualWidth) / static_cast<float>(Display().virtualHeight);
  } else if (aspect < 0) {
    Display().aspectMode = AspectMode::FollowDevice;
    // Before any device size is known the aspect keeps its previous value until UpdateDeviceSize
    // sets it.
    if (Display().deviceWidth > 0 && Display().deviceHeight > 0)
      Display().displayAspect = static_cast<float>(Display().deviceWidth) / static_cast<float>(Display().deviceHeight);
  } else {
    Display().aspectMode = AspectMode::Fixed;
    Display().displayAspect = aspect;
  }
  UpdateDisplay();
  Hooks::DisplayAspectChanged();
}

void SetOrientationAllowed(int portrait, int portrait2, int landscape, int landscape2) {
  // Bits 0..3 stand for orientations 1..4, so orientation o is allowed when bit o-1 is set.
  Display().allowedOrientations = (portrait ? 1 : 0) | (portrait2 ? 2 : 0) | (landscape ? 4 : 0) | (landscape2 ? 8 : 0);
  if (Display().allowedOrientations & (1 << (Display().orientation - 1))) return;
  // When the current orientation is not allowed, the lowest allowed one is taken; with none
  // allowed it stays unchanged. Example: orientation 3 with only portrait allowed (mask 1) becomes
  // 1.
  for (int o = 1; o <= 4; ++o)
    if (Display().allowedOrientations & (1 << (o - 1))) {
      // This platform never rotates the picture; only the reported orientation changes.
      Display().orientation = o;
      return;
    }
}

// A reported size of -1 means no override, so the real device size is returned.
int GetDeviceWidth() { return Display().reportedDeviceWidth != -1 ? Display().reportedDeviceWidth : Display().deviceWidth; }
int GetDeviceHeight() { return Display().reportedDeviceHeight != -1 ? Display().reportedDeviceHeight : Display().deviceHeight; }
int GetVirtualWidth() { return Display().virtualWidth; }
int GetVirtualHeight() { return Display().virtualHeight; }
float GetDisplayAspect() { return Display().displayAspect; }
int GetOrientation() { return Display().orientation; }

void SetScissor(float x1, float y1, float x2, float y2) {
  Display().scissorSet = true;
  Display().scissorX1 = x1;
  Display().scissorY1 = y1;
  Display().scissorX2 = x2;
  Display().scissorY2 = y2;
  // The clip rectangle is recomputed from the stored corners before being applied.
  ComputeScissorClip(Display());
  ApplyClip();
}

void SetBorderColor(int red, int green, int blue) { Display().borderColor = PackColor(red, green, blue); }

void SetClearColor(int red, int green, int blue) {
  const unsigned color = PackColor(red, green, blue);
  // The border follows the clear colour while both are equal; once SetBorderColor makes them
  // differ, the border keeps its own value.
  if (Display().borderColor == Display().clearColor) Display().borderColor = color;
  Display().clearColor = color;
}

void EnableClearDepth(int flag) { Display().clearDepthEveryFrame = flag != 0; }
void EnableClearColor(int flag) { Display().clearColorEveryFrame = flag != 0; }

void SetViewOffset(float x, float y) {
  Display().viewOffsetX = x;
  Display().viewOffsetY = y;
  Hooks::ViewMoved();
}

void SetViewZoom(float zoom) {
  // Also catches NaN, which would otherwise pass every comparison.
  Display().viewZoom = zoom >= 0.001f ? zoom : 0.001f;
  Hooks::ViewMoved();
}

void SetViewZoomMode(int mode) { Display().viewZoomMode = mode != 0 ? 1 : 0; }
float GetViewOffsetX() { return Display().viewOffsetX; }
float GetViewOffsetY() { return Display().viewOffsetY; }
float GetViewZoom() { return Display().viewZoom; }

// The depth is given in ten-thousandths: 10000 becomes 1.0.
void SetGlobal3DDepth(int depth) { Display().global3DDepth = depth / 10000.0f; }

int GetResumed() {
  const int r = Display().resumed ? 1 : 0;
  Display().resumed = false;
  return r;
}

// Clamped to 0..1, whereas the second setting maps any non-zero value to 1.
void ReservedDisplaySetting1(int value) { Display().reserved1 = value < 0 ? 0 : (value > 1 ? 1 : value); }
void ReservedDisplaySetting2(int value) { Display().reserved2 = value != 0 ? 1 : 0; }
void ReservedDisplaySetting3(int a, int b) {
  Display().reserved3a = a;
  Display().reserved3b = b;
}

}  // namespace ZYR
