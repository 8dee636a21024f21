// The player's front end outside a running program: the standby screen, the link with the
// development environment and the reception of a program.
//
// Wire:
//   UDP 5688 broadcast, every second: i32 5687 (the port the player listens on)
//   TCP 5687, the environment connects and sends: i32 network port, i32 transfer port, string
//     application name; the player closes the connection. Network port 0: no session.
//   The player joins the environment's session at its address and network port as
//   "interpreterWIN"; every message is one string, shown as a warning. "i have app" from the
//   member named "server" is answered with "i want app", and the player fetches the files from
//   the environment's transfer port with the file-transfer protocol, then loads the program
//   named after the application.
// The handshake is read only once its bytes have arrived, so a silent peer never holds up the
// window; it is dropped after a few seconds and the player announces itself again.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/broadcaster.h"
#include "engine/net/file_receiver.h"
#include "engine/net/network.h"
#include "engine/net/network_listener.h"
#include "engine/net/zyr_socket.h"
#include "player/standby_screen.h"

namespace ZYR {

class PlayerApp;

class FrontEnd {
 public:
  static constexpr int kAnnouncementPort = 5688;
  static constexpr int kHandshakePort = 5687;
  static constexpr int kTransferTimeout = 3000;  // ms to connect to the transfer port
  static constexpr int kRequestPasses = 500;
  static constexpr double kHandshakeSeconds = 5.0;
  // The application name becomes a file name of at most this many bytes.
  static constexpr size_t kMaxAppName = 511;

  explicit FrontEnd(PlayerApp& app);
  ~FrontEnd();

  StandbyScreen& Screen() { return screen_; }
  void SetVersionText(std::string text) { versionText_ = std::move(text); }
  // One pump pass outside the running state.
  void Pass();
  // Ends the session, the transfer and the announcements.
  void End();

 private:
  void Standby();
  enum class Handshake { Waiting, Complete, Refused };
  // Reads what has arrived of the handshake, never waiting for more.
  Handshake ReadHandshake();
  void EndHandshake(Handshake outcome);
  void JoinAndListen();
  void DrawPictures();
  void Request();
  void Texts();
  void DropDisconnectedClients();
  void LoadReceived();
  void Finish();
  void EndSession();

  PlayerApp& app_;
  StandbyScreen screen_;
  std::string versionText_;

  Broadcaster broadcaster_;
  cNetworkListener listener_;
  cNetwork network_;
  cFileReceiver receiver_;
  std::unique_ptr<ZYRSocket> handshake_;
  double handshakeStart_ = 0;
  int64_t nameLength_ = -1;  // -1 until the ports and the length have arrived
  double listenRetry_ = 0;

  std::string address_;
  int networkPort_ = 0;
  int transferPort_ = 0;
  std::string appName_;
  bool joined_ = false;
  bool transferring_ = false;
  int requestPasses_ = 0;
  int spin_ = 0;
};

}  // namespace ZYR
