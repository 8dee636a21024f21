#include "player/screen_stream.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <chrono>

#include "engine/controls/physical_joysticks.h"
#include "engine/core/device_name.h"
#include "engine/core/report.h"
#include "engine/driver/display.h"
#include "engine/driver/engine.h"
#include "engine/input/input_state.h"
#include "engine/render/gl_api.h"
#include "platform/jpeg_encoder.h"
#include "platform/sensors.h"
#include "platform/window.h"
#include "player/frame_scaler.h"

namespace ZYR {

namespace {

enum ViewerMessage : int32_t { kPress = 1, kRelease = 2, kMove = 3, kAccelerometer = 11, kConfigure = 101 };

// Seconds on a steady clock; the stream's time-outs do not follow the program's timer.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A coordinate from the viewer as the window would report it: truncated, cut to a range any
// window fits in, and 0 for a value that is not a number.
int WindowPixel(float value) {
  if (!std::isfinite(value)) return 0;
  return int(std::clamp(value, -1e6f, 1e6f));
}

}  // namespace

ScreenStream::ScreenStream() = default;
ScreenStream::~ScreenStream() { End(); }

void ScreenStream::Start() {
  cNetworkPacket packet;
  packet.AddInt(kAnnouncedValue);
  broadcaster_.SetData(kAnnouncementPort, &packet, 10, 0);  // the broadcaster raises it to 1000 ms
  broadcaster_.Start();
  listener_.AcceptConnections(kFramePort);
  network_.HostNetwork("App Viewer Network", "server", kViewerNetworkPort);
  active_ = true;
  configured_ = false;
  startTime_ = Now();
  nextAnnouncement_ = startTime_ + kAnnounceSeconds;
}

bool ScreenStream::TakeRestartRequest() {
  const bool requested = restart_;
  restart_ = false;
  return requested;
}

void ScreenStream::Configure(int32_t width, int32_t height) {
  // The sizes come from the network: a side of 0 or less is refused, a huge one clamped, so the
  // capture buffer never grows without bound.
  if (width <= 0 || height <= 0) {
    Warning("Stream viewer sent an invalid device size");
    return;
  }
  width = std::min(width, int32_t(kMaxViewerSide));
  height = std::min(height, int32_t(kMaxViewerSide));
  InputState& input = Input();
  input.touchPresent = 1;
  input.mousePresent = 0;
  input.keyboardPresent = 0;
  Platform::MarkSensorFound(Platform::Sensor::Accelerometer, true);
  SetJoysticksSupported(false);
  SetEngineDeviceName("ios");
  SetReportedDeviceSize(width, height);
  restart_ = true;
  configured_ = true;
  startTime_ = 0;
}

void ScreenStream::ReadViewerMessages(bool* endFrame) {
  while (cNetworkMessage* m = network_.TakeMessage()) {
    std::unique_ptr<cNetworkMessage> message(m);
    cNetworkPacket& p = message->packet;
    p.Reset();
    const int32_t type = p.GetInt();
    if (type == kConfigure) {
      if (configured_) continue;
      const int32_t width = p.GetInt();
      const int32_t height = p.GetInt();
      Configure(width, height);
      if (configured_) {
        *endFrame = true;
        return;
      }
      continue;
    }
    const float fx = p.GetFloat();
    const float fy = p.GetFloat();
    const int x = WindowPixel(fx);
    const int y = WindowPixel(fy);
    switch (type) {
      case kPress:
        MouseMove(0, x, y);
        TouchMoved(1, x, y);
        MouseLeftButton(0, 1);
        TouchPressed(1, x, y);
        break;
      case kRelease:
        MouseLeftButton(0, 0);
        TouchReleased(1, x, y);
        break;
      case kMove:
        MouseMove(0, x, y);
        TouchMoved(1, x, y);
        break;
      case kAccelerometer:
        Platform::ReportAcceleration(fx, fy, 0);
        break;
      default:
        break;
    }
  }
}

bool ScreenStream::EncodeFrame() {
  if (captureWidth_ == 0) {
    // The real frame buffer: reading past the window would give undefined pixels.
    const DisplayState& d = Display();
    captureWidth_ = std::clamp(d.deviceWidth, 1, kMaxViewerSide);
    captureHeight_ = std::clamp(d.deviceHeight, 1, kMaxViewerSide);
  }
  const int W = captureWidth_, H = captureHeight_;
  int w = 0, h = 0;
  StreamFrameSize(W, H, &w, &h);
  const size_t needed = CaptureBufferSize(W, H);
  if (capture_.size() < needed) capture_.resize(needed, 0);
  if (!gl::Ready()) return false;
  // Rows of exactly W pixels, bottom row first, as the scaling expects.
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, capture_.data());
  gl::PixelStorei(GL_PACK_ALIGNMENT, 4);
  ScaleStreamFrame(capture_, W, H, w, h, scaled_);
  return Platform::EncodeJpeg(uint32_t(w), uint32_t(h), scaled_.data(), 3, kJpegQuality, jpeg_);
}

void ScreenStream::SendFrame() {
  const DisplayState& d = Display();
  connection_->SendUInt(uint32_t(jpeg_.size()));
  connection_->SendUInt(uint32_t(d.deviceWidth));
  connection_->SendUInt(uint32_t(d.deviceHeight));
  connection_->SendData(jpeg_.data(), int(jpeg_.size()));
}

void ScreenStream::Announce() {
  const double now = Now();
  if (now < nextAnnouncement_) return;
  nextAnnouncement_ = now + kAnnounceSeconds;
  auto* message = new cNetworkMessage;
  message->packet.AddString("i have stream");
  network_.SendMessage(0, message);
}

void ScreenStream::Frame(bool fullUpdate) {
  bool endFrame = false;
  ReadViewerMessages(&endFrame);
  if (endFrame) return;
  if (!configured_ && startTime_ > 0 && Now() - startTime_ > kConfigureSeconds) {
    // Nobody to stream to: the announcement and both ports go too, so no viewer finds a
    // stream that no longer sends.
    End();
    Sync();
    return;
  }
  if (!connection_) connection_.reset(listener_.GetNewConnection());
  if (fullUpdate) {
    Update(0);
    Render();
  }
  if (configured_) {
    const bool encoded = EncodeFrame();
    if (connection_ && connection_->IsDisconnected()) Platform::PostQuit();
    if (connection_ && encoded) SendFrame();
  }
  Swap();
  if (!connection_) Announce();
}

void ScreenStream::End() {
  if (active_) network_.Disconnect();
  active_ = false;
  broadcaster_.Stop();
  broadcaster_.Join();
  listener_.Stop();
  listener_.Join();
  network_.Reset();
  connection_.reset();
}

}  // namespace ZYR
