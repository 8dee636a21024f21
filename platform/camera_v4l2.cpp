// Video capture devices through V4L2 and libv4l2.
#include "platform/camera_v4l2.h"

#include <dirent.h>
#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ZYR::Platform {
namespace {

// Number of mapped buffers asked for. The driver may grant another count, and Open maps whatever
// it grants.
constexpr uint32_t kBufferCount = 4;
// Larger frames than this are refused: a driver reporting nonsense must not make us allocate it.
constexpr uint32_t kMaxSide = 16384;

// "video" followed by digits only; the number, or -1.
int VideoNodeNumber(const char* name) {
  // "video10" gives 10, while "video", "video0a" and "vbi0" give -1. At most six digits keeps the
  // number below one million, so it cannot overflow an int.
  if (std::strncmp(name, "video", 5) != 0) return -1;
  const char* digits = name + 5;
  if (*digits == 0 || std::strlen(digits) > 6) return -1;
  int n = 0;
  for (const char* p = digits; *p; ++p) {
    if (*p < '0' || *p > '9') return -1;
    n = n * 10 + (*p - '0');
  }
  return n;
}

// The capabilities of the node itself when the driver reports them separately.
uint32_t NodeCaps(const v4l2_capability& cap) {
  // With V4L2_CAP_DEVICE_CAPS set, `capabilities` describes the whole device and `device_caps`
  // this node alone.
  return (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
}

bool IsStreamingCapture(const v4l2_capability& cap) {
  const uint32_t caps = NodeCaps(cap);
  return (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
}

// Plain ioctl for listing (no conversion library needed just to ask what a node is).
int RawIoctl(int fd, unsigned long request, void* arg) {
  int r;
  do {
    r = ioctl(fd, request, arg);
  } while (r < 0 && errno == EINTR);
  return r;
}

// Goes through libv4l2 so its format conversion applies. It must be used only on a descriptor from
// v4l2_fd_open, while RawIoctl serves raw descriptors.
int Ioctl(int fd, unsigned long request, void* arg) {
  int r;
  do {
    r = v4l2_ioctl(fd, request, arg);
  } while (r < 0 && errno == EINTR);
  return r;
}

}  // namespace

CameraStatus ListVideoNodes(std::vector<CameraNode>* nodes, const char* folder) {
  nodes->clear();
  DIR* dir = opendir(folder);
  if (!dir) return CameraStatus::DirectoryUnreadable;
  bool readFailed = false;
  for (;;) {
    // errno is cleared before each readdir, so a null result with errno 0 means the end of the
    // folder and a nonzero errno means a read error.
    errno = 0;
    dirent* entry = readdir(dir);
    if (!entry) {
      readFailed = errno != 0;
      break;
    }
    const int number = VideoNodeNumber(entry->d_name);
    if (number < 0) continue;
    CameraNode node;
    node.path = std::string(folder) + "/" + entry->d_name;
    node.number = number;
    nodes->push_back(std::move(node));
  }
  closedir(dir);
  if (readFailed) {
    nodes->clear();
    return CameraStatus::DirectoryReadFailed;
  }
  // Sorted by number, so "video2" comes before "video10".
  std::sort(nodes->begin(), nodes->end(), [](const CameraNode& a, const CameraNode& b) { return a.number < b.number; });

  for (CameraNode& node : *nodes) {
    // Each node is opened once, queried and closed. A failed open keeps its errno and leaves the
    // node unqueried.
    const int fd = open(node.path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      node.openError = errno;
      continue;
    }
    v4l2_capability cap{};
    if (RawIoctl(fd, VIDIOC_QUERYCAP, &cap) == 0) {
      node.queried = true;
      node.capture = (NodeCaps(cap) & V4L2_CAP_VIDEO_CAPTURE) != 0;
      node.streaming = IsStreamingCapture(cap);
      // `card` need not be null-terminated, so its length is bounded by the array.
      node.card.assign(reinterpret_cast<const char*>(cap.card), strnlen(reinterpret_cast<const char*>(cap.card), sizeof cap.card));
    }
    close(fd);
  }
  return CameraStatus::Ok;
}

bool CopyRGBFrame(const uint8_t* data, size_t used, int width, int height, uint32_t bytesPerLine,
                  std::vector<uint8_t>* rgb) {
  if (!data || width <= 0 || height <= 0) return false;
  const size_t rowBytes = size_t(width) * 3;
  if (bytesPerLine < rowBytes) return false;
  // The last row needs no padding. For width 2, height 3 and 8 bytes per line: rowBytes is 6 and
  // needed is 8 * 2 + 6 = 22.
  const size_t needed = size_t(bytesPerLine) * size_t(height - 1) + rowBytes;
  if (used < needed) return false;
  rgb->resize(rowBytes * size_t(height));
  for (int y = 0; y < height; ++y)
    std::memcpy(rgb->data() + rowBytes * size_t(y), data + size_t(bytesPerLine) * size_t(y), rowBytes);
  return true;
}

CaptureDevice::~CaptureDevice() { Close(); }

CameraStatus CaptureDevice::Fail(CameraStatus status) {
  Close();
  return status;
}

CameraStatus CaptureDevice::Open(const std::string& path) {
  Close();
  // O_NONBLOCK makes VIDIOC_DQBUF in ReadFrame return EAGAIN instead of waiting for a frame.
  const int raw = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (raw < 0) return errno == EBUSY ? CameraStatus::Busy : CameraStatus::OpenFailed;
  // Asked before the conversion library takes the node over, which would complain about
  // anything that is not a video device.
  v4l2_capability cap{};
  if (RawIoctl(raw, VIDIOC_QUERYCAP, &cap) < 0 || !IsStreamingCapture(cap)) {
    close(raw);
    return CameraStatus::NotCapture;
  }
  // From here on `fd` is the libv4l2 descriptor, and Fail closes it through Close. Before this
  // point, the raw descriptor is closed by hand.
  fd = v4l2_fd_open(raw, 0);
  if (fd < 0) {
    close(raw);
    fd = -1;
    return CameraStatus::OpenFailed;
  }

  // Keep the size the device is set to; 640 x 480 when it does not say.
  uint32_t wantWidth = kDefaultWidth, wantHeight = kDefaultHeight;
  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  // The current size is kept only when both sides lie within 1..kMaxSide.
  if (Ioctl(fd, VIDIOC_G_FMT, &format) == 0 && format.fmt.pix.width > 0 && format.fmt.pix.height > 0 &&
      format.fmt.pix.width <= kMaxSide && format.fmt.pix.height <= kMaxSide) {
    wantWidth = format.fmt.pix.width;
    wantHeight = format.fmt.pix.height;
  }
  format = v4l2_format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  format.fmt.pix.width = wantWidth;
  format.fmt.pix.height = wantHeight;
  format.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
  format.fmt.pix.field = V4L2_FIELD_ANY;
  if (Ioctl(fd, VIDIOC_S_FMT, &format) < 0)
    return Fail(errno == EBUSY ? CameraStatus::Busy : CameraStatus::FormatFailed);
  const v4l2_pix_format& pix = format.fmt.pix;
  // The driver may adjust the request. The result is accepted only when RGB24 survived and both
  // sides are still in range.
  if (pix.pixelformat != V4L2_PIX_FMT_RGB24 || pix.width == 0 || pix.height == 0 || pix.width > kMaxSide ||
      pix.height > kMaxSide)
    return Fail(CameraStatus::FormatFailed);
  width = int(pix.width);
  height = int(pix.height);
  // Never less than width * 3, so rows cannot overlap when the driver reports 0 bytes per line.
  bytesPerLine = std::max<uint32_t>(pix.bytesperline, pix.width * 3);

  v4l2_requestbuffers request{};
  request.count = kBufferCount;
  request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  request.memory = V4L2_MEMORY_MMAP;
  if (Ioctl(fd, VIDIOC_REQBUFS, &request) < 0)
    return Fail(errno == EBUSY ? CameraStatus::Busy : CameraStatus::BuffersFailed);
  if (request.count < 1) return Fail(CameraStatus::BuffersFailed);

  for (uint32_t i = 0; i < request.count; ++i) {
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = i;
    if (Ioctl(fd, VIDIOC_QUERYBUF, &buffer) < 0) return Fail(CameraStatus::BuffersFailed);
    void* start = v4l2_mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, buffer.m.offset);
    if (start == MAP_FAILED) return Fail(CameraStatus::BuffersFailed);
    // Each buffer is recorded as soon as it is mapped, so Close, reached through Fail, unmaps
    // exactly the ones mapped so far.
    buffers.push_back({start, buffer.length});
  }
  // Every buffer is queued before streaming starts, so the driver has somewhere to put the first
  // frames.
  for (uint32_t i = 0; i < buffers.size(); ++i) {
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = i;
    if (Ioctl(fd, VIDIOC_QBUF, &buffer) < 0)
      return Fail(errno == EBUSY ? CameraStatus::Busy : CameraStatus::BuffersFailed);
  }

  int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (Ioctl(fd, VIDIOC_STREAMON, &type) < 0)
    return Fail(errno == EBUSY ? CameraStatus::Busy : CameraStatus::StreamFailed);
  streaming = true;
  return CameraStatus::Ok;
}

CameraStatus CaptureDevice::ReadFrame(std::vector<uint8_t>* rgb, int* outWidth, int* outHeight) {
  if (fd < 0 || !streaming) return CameraStatus::ReadFailed;
  // Take every frame that is ready and keep only the newest; older ones go straight back.
  v4l2_buffer newest{};
  bool have = false;
  // Runs at most one more time than there are buffers, and EAGAIN ends it early. Each newer frame
  // sends the previously held one back to the queue.
  for (size_t n = 0; n <= buffers.size(); ++n) {
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    if (Ioctl(fd, VIDIOC_DQBUF, &buffer) < 0) {
      if (errno == EAGAIN) break;
      // The held buffer is returned to the driver before reporting the failure.
      if (have) Ioctl(fd, VIDIOC_QBUF, &newest);
      return CameraStatus::ReadFailed;
    }
    if (have && Ioctl(fd, VIDIOC_QBUF, &newest) < 0) return CameraStatus::ReadFailed;
    newest = buffer;
    have = true;
  }
  if (!have) return CameraStatus::NoFrame;

  bool copied = false;
  // An index outside the mapped buffers, or a frame flagged as an error, is not copied. Its buffer
  // is still queued again below.
  if (newest.index < buffers.size() && !(newest.flags & V4L2_BUF_FLAG_ERROR)) {
    const Buffer& b = buffers[newest.index];
    // Only what the buffer really holds is read: a short frame is dropped, never over-read.
    const size_t used = std::min<size_t>(newest.bytesused ? newest.bytesused : b.length, b.length);
    if (CopyRGBFrame(static_cast<const uint8_t*>(b.start), used, width, height, bytesPerLine, rgb)) {
      *outWidth = width;
      *outHeight = height;
      copied = true;
    }
  }
  // The buffer goes back to the driver whether or not it was copied, so no buffer is lost to the
  // stream.
  if (Ioctl(fd, VIDIOC_QBUF, &newest) < 0) return CameraStatus::ReadFailed;
  return copied ? CameraStatus::Ok : CameraStatus::NoFrame;
}

void CaptureDevice::Close() {
  if (fd < 0) return;
  if (streaming) {
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    Ioctl(fd, VIDIOC_STREAMOFF, &type);
    streaming = false;
  }
  // The buffers are unmapped before VIDIOC_REQBUFS with a count of 0 releases them in the driver.
  for (const Buffer& b : buffers) v4l2_munmap(b.start, b.length);
  if (!buffers.empty()) {
    v4l2_requestbuffers release{};
    release.count = 0;
    release.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    release.memory = V4L2_MEMORY_MMAP;
    Ioctl(fd, VIDIOC_REQBUFS, &release);
  }
  buffers.clear();
  v4l2_close(fd);
  fd = -1;
  // The sizes are cleared, so Width and Height read 0 after Close.
  width = height = 0;
  bytesPerLine = 0;
}

}  // namespace ZYR::Platform
