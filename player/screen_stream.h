// The screen stream: the player's frames as JPEG pictures to a remote viewer, the viewer's
// touches and tilt back as input.
//
// Wire (all values 4-byte little-endian):
//   UDP 45635 broadcast, every second: i32 999
//   TCP 45635, the viewer connects; per frame the player sends u32 JPEG size, u32 real device
//     width, u32 real device height, then the JPEG bytes
//   TCP 5690: the player hosts the session "App Viewer Network" as "server"; the viewer's
//     messages start with an i32 type: 1 press, 2 release, 3 move (f32 x, f32 y each),
//     11 accelerometer (f32 x, f32 y), 101 configure (i32 width, i32 height). Without a frame
//     connection the player says "i have stream" to every member once a second.
// A viewer that does not configure within 5 s ends the stream; a viewer lost after that ends
// the player. Everything here runs on the main thread; the network objects run their own.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/net/broadcaster.h"
#include "engine/net/network.h"
#include "engine/net/network_listener.h"
#include "engine/net/zyr_socket.h"

namespace ZYR {

class ScreenStream {
 public:
  static constexpr int kAnnouncementPort = 45635;
  static constexpr int kFramePort = 45635;
  static constexpr int kViewerNetworkPort = 5690;
  static constexpr int kAnnouncedValue = 999;
  static constexpr double kConfigureSeconds = 5.0;
  static constexpr double kAnnounceSeconds = 1.0;
  static constexpr int kJpegQuality = 50;
  // Largest device side a viewer may configure; larger values are clamped to it.
  static constexpr int kMaxViewerSide = 8192;

  ScreenStream();
  ~ScreenStream();

  void Start();
  bool Active() const { return active_; }
  // Replaces the engine's Sync (fullUpdate) or Swap.
  void Frame(bool fullUpdate);
  // Set by the viewer's configure message; cleared when taken.
  bool TakeRestartRequest();
  void End();

 private:
  void ReadViewerMessages(bool* endFrame);
  void Configure(int32_t width, int32_t height);
  // Captures, scales and encodes the frame into jpeg_; false when nothing was captured.
  bool EncodeFrame();
  void SendFrame();
  void Announce();

  Broadcaster broadcaster_;
  cNetworkListener listener_;
  cNetwork network_;
  std::unique_ptr<ZYRSocket> connection_;
  bool active_ = false;
  bool configured_ = false;
  bool restart_ = false;
  double startTime_ = 0;  // 0 once configured
  double nextAnnouncement_ = 0;
  int captureWidth_ = 0, captureHeight_ = 0;  // kept from the first configured frame
  std::vector<uint8_t> capture_, scaled_, jpeg_;
};

}  // namespace ZYR
