/*
 * Drives the player outside a running program one pass at a time. Pass reads the app's state and
 * calls the step for it, and each step moves the state on for a later step or pass. Standby
 * announces the player and takes one handshake, JoinAndListen joins the environment's session and
 * answers its offer, Request starts the file receiver, and Texts watches the transfer and moves to
 * received or standby. LoadReceived and Finish then start and end the program. The sockets, the
 * session and the joined_ and transferring_ flags are shared between these steps, and EndSession
 * resets the session for the next one.
 */
#include "player/front_end.h"

#include <chrono>

#include "engine/commands/input.h"
#include "engine/core/report.h"
#include "engine/driver/display.h"
#include "engine/driver/engine.h"
#include "engine/files/file_paths.h"
#include "platform/window.h"
#include "player/player_app.h"
#include "player/standby_texts.h"

namespace ZYR {

namespace {

double Now() {
  using namespace std::chrono;
  // Seconds on a steady clock, so handshake timeouts and listen retries do not move when the wall
  // clock changes.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A name from the network becomes a file name in the application's folder: it must be a plain
// name that fits the player's name buffer.
bool AcceptableAppName(const std::string& name) {
  if (name.empty() || name.size() > FrontEnd::kMaxAppName) return false;
  // The set is slash, backslash, colon and NUL; the length 4 keeps the NUL, which the constructor
  // would otherwise stop at.
  if (name.find_first_of(std::string("/\\:\0", 4)) != std::string::npos) return false;
  return name.find("..") == std::string::npos;
}

void StopThread(ZYRThread& thread) {
  thread.Stop();
  thread.Join();
}

// A message holding one text.
cNetworkMessage* TextMessage(const char* text) {
  auto* message = new cNetworkMessage;
  message->packet.AddString(text);
  return message;
}

}  // namespace

FrontEnd::FrontEnd(PlayerApp& app) : app_(app) {}

FrontEnd::~FrontEnd() { End(); }

void FrontEnd::Pass() {
  const PlayerApp::State state = app_.GetState();
  if (state >= PlayerApp::kStandby && state <= PlayerApp::kRequesting) {
    // The state is read again after each step because a step may change it in the same pass; a
    // handshake completed in Standby sets kJoining, so JoinAndListen runs at once.
    if (app_.GetState() == PlayerApp::kStandby) Standby();
    if (app_.GetState() == PlayerApp::kJoining || app_.GetState() == PlayerApp::kRequesting) JoinAndListen();
    DrawPictures();
    if (app_.GetState() == PlayerApp::kRequesting) Request();
    Texts();
  }
  DropDisconnectedClients();
  // These run outside the standby range too, so a program that Texts marks received is loaded in
  // that same pass, and a failed load is finished there as well.
  if (app_.GetState() == PlayerApp::kReceived) LoadReceived();
  if (app_.GetState() == PlayerApp::kFinished) Finish();
  Sync();
}

void FrontEnd::Standby() {
  // Only starts announcing when no broadcaster runs; taking a connection stops it, so a later
  // standby pass starts it again.
  if (!broadcaster_.IsRunning()) {
    cNetworkPacket packet;
    packet.AddInt(kHandshakePort);
    broadcaster_.SetData(kAnnouncementPort, &packet, 1000, 0);
    broadcaster_.Start();
  }
  // A port that cannot be had (another player on this machine) is tried again once a second.
  if (!handshake_ && !listener_.IsRunning() && Now() >= listenRetry_) {
    listenRetry_ = Now() + 1.0;
    listener_.AcceptConnections(kHandshakePort);
  }
  if (!handshake_) {
    // Only one handshake at a time: the broadcaster and listener stop until it ends, and
    // nameLength_ at -1 makes ReadHandshake start with the fixed part.
    handshake_.reset(listener_.GetNewConnection());
    if (!handshake_) return;
    StopThread(broadcaster_);
    StopThread(listener_);
    handshakeStart_ = Now();
    nameLength_ = -1;
    // The address is kept for joining the session and for the transfer connection.
    address_ = handshake_->GetAddress();
  }
  const Handshake outcome = ReadHandshake();
  if (outcome != Handshake::Waiting) {
    EndHandshake(outcome);
  } else if (handshake_->IsDisconnected() || Now() - handshakeStart_ > kHandshakeSeconds) {
    Warning("The development environment's connection ended before its handshake");
    EndHandshake(Handshake::Refused);
  }
}

FrontEnd::Handshake FrontEnd::ReadHandshake() {
  ZYRSocket& s = *handshake_;
  if (nameLength_ < 0) {
    // The fixed part is 12 bytes: the two ports and the name length.
    if (s.GetAvailableBytes() < 12) return Handshake::Waiting;
    networkPort_ = s.RecvInt();
    transferPort_ = s.RecvInt();
    // Held in 64 bits, so a huge unsigned length stays positive and is refused below instead of
    // becoming the -1 marker.
    nameLength_ = s.RecvUInt();
    // Refused before anything is read or allocated for it.
    if (nameLength_ > int64_t(kMaxAppName)) {
      Warning("The development environment sent an application name that is too long");
      return Handshake::Refused;
    }
  }
  // Waits until the whole name has arrived, so RecvData reads it in one go; the ports already read
  // are kept between passes.
  if (s.GetAvailableBytes() < nameLength_) return Handshake::Waiting;
  appName_.assign(size_t(nameLength_), '\0');
  if (nameLength_ > 0 && s.RecvData(appName_.data(), int(nameLength_)) != int(nameLength_)) return Handshake::Refused;
  // With network port 0 no session follows and the name is never used as a file name, so it is not
  // checked.
  if (networkPort_ != 0 && !AcceptableAppName(appName_)) {
    Warning("The development environment sent an application name that is not a plain file name");
    return Handshake::Refused;
  }
  return Handshake::Complete;
}

void FrontEnd::EndHandshake(Handshake outcome) {
  handshake_->Close(false);
  handshake_.reset();
  // Any other outcome leaves the state unchanged, so the next standby pass announces again.
  if (outcome == Handshake::Complete && networkPort_ != 0) app_.SetState(PlayerApp::kJoining);
}

void FrontEnd::JoinAndListen() {
  if (!network_.IsRunning()) {
    // A session that was joined and has stopped is torn down before joining again.
    if (joined_) {
      network_.Disconnect();
      network_.Reset();
    }
    network_.JoinNetworkByAddress(address_.c_str(), networkPort_, "interpreterWIN");
  } else if (network_.GetNumClients() > 1 && !joined_) {
    joined_ = true;
  }
  // Each taken message is owned here and freed by the unique_ptr once handled.
  while (cNetworkMessage* m = network_.TakeMessage()) {
    std::unique_ptr<cNetworkMessage> message(m);
    const std::string sender = network_.GetClientName(message->from);
    message->packet.Reset();
    std::string text;
    message->packet.GetString(text);
    Warning(text);
    if (sender == "server" && text == "i have app") {
      network_.SendMessage(message->from, TextMessage("i want app"));
      // A repeated offer is answered again but does not restart the pass count.
      if (app_.GetState() != PlayerApp::kRequesting) {
        app_.SetState(PlayerApp::kRequesting);
        requestPasses_ = 0;
      }
    }
  }
}

void FrontEnd::DrawPictures() {
  screen_.DrawPictures(spin_);
  spin_ = (spin_ + 1) % 360;
  // The power button in the top-right corner ends the player.
  if (GetPointerPressed() && GetPointerX() > GetVirtualWidth() * 0.9f && GetPointerY() < GetVirtualHeight() * 0.1f) {
    app_.SetState(PlayerApp::kFinished);
    app_.quitOnEnd = 1;
  }
}

void FrontEnd::Request() {
  // Runs once per transfer: the old application file is deleted before the receiver connects, and
  // a failed connect is tried again on the next pass.
  if (!receiver_.IsRunning() && !transferring_) {
    app_.appFileName = appName_;
    Files::SetAppName(appName_.c_str());
    Files::DeleteFile(app_.appFileName.c_str());
    if (receiver_.Connect(address_.c_str(), transferPort_, kTransferTimeout)) {
      transferring_ = true;
      receiver_.Start();
    }
  }
  requestPasses_++;
  // With no transfer started the request gives up on pass 501 and returns to standby.
  if (!transferring_ && requestPasses_ > kRequestPasses) {
    EndSession();
    app_.SetState(PlayerApp::kStandby);
  }
}

void FrontEnd::Texts() {
  std::string title = "STANDBY";
  std::string line1 = "To exit a running app, simply press the";
  std::string line2 = "top of the screen for 5 seconds";
  if (transferring_) {
    // A finished transfer moves to received or standby at once; the receiver is reset first so a
    // later request can start it again.
    if (receiver_.IsFinished()) {
      transferring_ = false;
      const bool received = receiver_.IsSuccessful();
      receiver_.Reset();
      app_.SetState(received ? PlayerApp::kReceived : PlayerApp::kStandby);
      EndSession();
    } else {
      const int progress = int(receiver_.GetProgress());
      title = "RECEIVING APP";
      // A progress of 0% shows as an empty line.
      line1 = progress > 0 ? std::to_string(progress) + "%" : "";
      line2.clear();
    }
  } else {
    const std::string error = LastErrorText();
    // A last error text of at most one character counts as none.
    if (error.size() > 1) {
      title = "LAST ERROR";
      const StandbyErrorLines lines = SplitStandbyError(StandbyErrorText(error, app_.machine.LastErrorLine()));
      line1 = lines.line1;
      line2 = lines.line2;
    }
    // An active network takes the place of the error text.
    if (network_.IsRunning() && network_.GetNumClients() > 0) {
      title = "NETWORK IS ACTIVE";
      line1.clear();
      line2.clear();
    }
  }
  screen_.DrawTexts(title, line1, line2, versionText_.empty() ? "" : VersionLine(versionText_, BuildDateText(__DATE__)));
}

void FrontEnd::DropDisconnectedClients() {
  if (!network_.IsRunning()) return;
  std::vector<uint32_t> gone;
  // Disconnected clients are collected first and deleted after, so the deletions do not disturb
  // the walk over the client list.
  for (uint32_t c = network_.GetFirstClient(); c != 0; c = network_.GetNextClient()) {
    if (network_.GetClientDisconnected(c)) gone.push_back(c);
  }
  for (uint32_t c : gone) network_.DeleteClient(c);
}

void FrontEnd::LoadReceived() {
  EndSession();
  // Clears the last error the standby screen shows, without the error callback or a stop.
  const int mode = CurrentErrorMode();
  SetErrorMode(0);
  Error("");
  SetErrorMode(mode);
  app_.machine.SetLastErrorLine(0);
  Sync();
  Sync();
  // A failed load goes to kFinished, which Pass handles in this same pass by unloading and
  // returning to standby.
  app_.SetState(app_.LoadProgram() ? PlayerApp::kRunning : PlayerApp::kFinished);
}

void FrontEnd::Finish() {
  app_.machine.Unload();
  if (app_.quitOnEnd == 1) {
    Platform::PostQuit();
    return;
  }
  app_.SetState(PlayerApp::kStandby);
  // Back in standby, the default write root and the screen layout are restored for the next
  // program.
  Files::RestoreDefaultWriteRoot();
  screen_.ApplyLayout();
}

void FrontEnd::EndSession() {
  network_.Disconnect();
  network_.Reset();
  joined_ = false;
}

void FrontEnd::End() {
  if (handshake_) {
    handshake_->Close(false);
    handshake_.reset();
  }
  StopThread(broadcaster_);
  StopThread(listener_);
  // The receiver is stopped and joined like the other threads before the session ends.
  receiver_.Stop();
  receiver_.Join();
  EndSession();
}

}  // namespace ZYR
