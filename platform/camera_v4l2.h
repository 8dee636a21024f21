// Video capture devices through V4L2: listing the capture nodes, opening one for memory-mapped
// streaming in 24-bit RGB (libv4l2 converts from whatever the camera delivers), taking frames
// without waiting, closing.
//
// Every step reports one CameraStatus, so the caller can map failures to its own messages
// without knowing errno values. Not thread-safe: one owner per CaptureDevice.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ZYR::Platform {

enum class CameraStatus {
  Ok,
  DirectoryUnreadable,   // the device folder cannot be opened
  DirectoryReadFailed,   // reading the device folder's entries failed part-way
  NoDevice,              // no video capture node at all
  NoUsableDevice,        // video nodes exist, but none could be opened and queried
  Busy,                  // the device is in use (EBUSY at any step)
  OpenFailed,            // the chosen node could not be opened
  NotCapture,            // the chosen node is not a streaming capture device
  FormatFailed,          // 24-bit RGB at some size could not be negotiated
  BuffersFailed,         // requesting, mapping or queueing the frame buffers failed
  StreamFailed,          // streaming could not be started
  NoFrame,               // no new frame is ready yet (not an error)
  ReadFailed,            // dequeuing a frame failed
};

struct CameraNode {
  std::string path;   // e.g. "/dev/video0"
  int number = 0;     // the digits after "video"
  bool queried = false;     // opened and answered the capability query
  bool capture = false;     // a video capture device
  bool streaming = false;   // and one that streams into mapped buffers
  int openError = 0;        // errno of a failed open, 0 when it opened
  std::string card;         // the driver's name for the device, when queried
};

// The "video<N>" nodes of `folder`, in increasing N, each opened and queried once.
// DirectoryUnreadable / DirectoryReadFailed when the folder cannot be listed; Ok otherwise
// (possibly with an empty list).
CameraStatus ListVideoNodes(std::vector<CameraNode>* nodes, const char* folder = "/dev");

// Copies a frame of `height` rows, `bytesPerLine` apart, from the `used` bytes a driver filled
// into width * height * 3 packed RGB bytes. False (and `rgb` untouched) when the buffer holds
// less than the frame needs: the size the format claims is never trusted over what arrived.
bool CopyRGBFrame(const uint8_t* data, size_t used, int width, int height, uint32_t bytesPerLine,
                  std::vector<uint8_t>* rgb);

// One open capture device, streaming into memory-mapped buffers.
class CaptureDevice {
 public:
  static constexpr int kDefaultWidth = 640;
  static constexpr int kDefaultHeight = 480;

  CaptureDevice() = default;
  ~CaptureDevice();
  CaptureDevice(const CaptureDevice&) = delete;
  CaptureDevice& operator=(const CaptureDevice&) = delete;

  // Opens `path`, asks for 24-bit RGB at the device's current size (640 x 480 when it reports
  // none), maps the buffers and starts streaming. On failure everything is released again.
  CameraStatus Open(const std::string& path);
  // Takes the newest frame that is ready, as width * height * 3 bytes of RGB, top row first.
  // NoFrame when none is ready; a frame shorter than its size claims is dropped (NoFrame).
  CameraStatus ReadFrame(std::vector<uint8_t>* rgb, int* width, int* height);
  void Close();

  bool IsOpen() const { return fd >= 0; }
  int Width() const { return width; }
  int Height() const { return height; }

 private:
  struct Buffer {
    void* start = nullptr;
    size_t length = 0;
  };
  CameraStatus Fail(CameraStatus status);

  int fd = -1;
  bool streaming = false;
  std::vector<Buffer> buffers;
  int width = 0, height = 0;
  uint32_t bytesPerLine = 0;
};

}  // namespace ZYR::Platform
