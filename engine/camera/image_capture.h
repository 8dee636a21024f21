// The camera capture view: a live camera picture drawn by the engine over the whole window
// except a 48-pixel strip at the bottom, with a "Capture" and a "Cancel" button in that strip.
// While the view is open the player does not run the application; "Capture" turns the current
// frame into a registered opaque image that the application claims once.
//
// The camera is reached through CameraBackend, so the view can run against a fake device in
// tests; the default backend is V4L2 (platform/camera_v4l2.h).
//
// Invariants:
// - The capturing flag is set exactly while a backend device is open for the view.
// - A captured image that the application has not claimed is watched (as an image user): if
//   something else destroys it first, its ID is forgotten, so a later capture never deletes an
//   image that merely reuses the ID.
// Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/camera_v4l2.h"

namespace ZYR {

// A source of camera frames: the first usable device, opened for streaming.
class CameraBackend {
 public:
  virtual ~CameraBackend() = default;
  // How many capture devices are listed. A status other than Ok means the listing itself failed
  // (DirectoryUnreadable or DirectoryReadFailed).
  virtual Platform::CameraStatus CountDevices(int* count) = 0;
  // Opens the first usable device and starts streaming.
  virtual Platform::CameraStatus Open() = 0;
  // The newest frame as width * height * 3 bytes of RGB, top row first; NoFrame when none is new.
  virtual Platform::CameraStatus ReadFrame(std::vector<uint8_t>* rgb, int* width, int* height) = 0;
  virtual void Close() = 0;
};

// Replaces the camera backend (tests); null restores the V4L2 one. Closes an open view first.
void SetCameraBackend(std::unique_ptr<CameraBackend> backend);
// The V4L2 backend reading the capture nodes of `folder` (normally "/dev").
std::unique_ptr<CameraBackend> MakeV4L2CameraBackend(const char* folder = "/dev");

// Button rectangles of the view, in window pixels (origin top-left).
struct CaptureRect {
  int x, y, width, height;
  bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};
struct CaptureViewLayout {
  CaptureRect preview;  // the window minus the 48-pixel strip at the bottom
  CaptureRect capture;  // 100 x 28, 38 pixels above the bottom edge, ending 10 pixels left of the centre
  CaptureRect cancel;   // the same size, starting 10 pixels right of the centre
};
CaptureViewLayout ComputeCaptureViewLayout(int windowWidth, int windowHeight);

// Button actions, as the window delivers them (the codes of the two buttons).
enum CaptureAction { kCaptureActionNone = 0, kCaptureActionCapture = 124, kCaptureActionCancel = 125 };
// The button under a window pixel, or kCaptureActionNone.
int CaptureActionAt(int x, int y, int windowWidth, int windowHeight);
// Carries out a button's action (124 capture, 125 cancel); other codes are ignored.
void RunCaptureAction(int action);
// A pointer press at window pixel (x, y) while the view is open; true when the view took it
// (every press does while the view is open). The window size is the main window's. A button's
// action is carried out by the view's next pass, so that an error it reports reaches the
// player's guard around that pass rather than the window's event handling.
bool CaptureViewPress(int x, int y);
bool CaptureViewPress(int x, int y, int windowWidth, int windowHeight);

// The drawing part of one pass of the open view (RunImageCaptureView in engine/driver/ presents
// it): carry out a pressed button's action, then, while the view is still open, take the newest
// frame and draw the view. False, having drawn nothing, when the view is closed.
bool DrawImageCaptureViewPass();
// Draws the view into the back buffer without presenting (tests read it back).
void DrawImageCaptureView();
// The newest frame the view has (empty before the first one arrives).
const std::vector<uint8_t>& CaptureViewFrame(int* width, int* height);

// Engine reset: closes the device, forgets the flag and the captured ID.
void ResetImageCapture();
// Clean-up: as reset, and releases the preview texture while the context exists.
void ReleaseImageCapture();

// What the camera commands (engine/commands/camera.cpp) do.
// Opens the view (1), or warns with the failing step and returns 0; 1 at once when already open.
int OpenImageCaptureView();
// The capturing flag: the view is open and the application does not run.
bool ImageCaptureViewOpen();
// 0 while the view is open; otherwise the captured image's ID (0 when none), handed over once.
int ClaimCapturedImage();
// 1 when the view is open or a capture device is listed; listing failures warn and give 0.
int CameraDeviceExists();

// The commands.
int ShowImageCaptureScreen();
int IsCapturingImage();
int GetCapturedImage();
int GetCameraExists();

}  // namespace ZYR
