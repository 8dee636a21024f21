// The debugger link: a program that runs opcode 838 hosts the network "App Debugger Network"
// (port 42420, client name "remote app"); a debugger joins it as a member, receives the state of
// the machine before every instruction (line, globals, call stack, value stack) and steps, runs
// to a line, runs freely and queries array elements (messages in player/debug_messages.h).
//
// Invariants:
// - Main thread only; the network's own thread does the socket work.
// - The machine's instruction hook is installed by opcode 838 and removed once the link is
//   inactive (detached, or a program loaded): a program that never runs 838 runs on the fused
//   machine with no per-instruction check at all.
// - A pause never blocks the window: it handles the window's events (a quit ends it) and sleeps
//   between polls. It ends when the debugger says so, disconnects, or is absent for 3 seconds.
// - The dumps never outrun the network: while too many messages wait to be sent the hook waits
//   for the network, and a debugger that takes nothing for kStallSeconds is left (detach).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/net/network.h"
#include "player/debug_messages.h"
#include "vm/machine.h"

namespace ZYR {

class DebugLink {
 public:
  static constexpr int kPort = 42420;
  static constexpr const char* kNetworkName = "App Debugger Network";
  static constexpr const char* kClientName = "remote app";
  static constexpr double kDetachSeconds = 3.0;
  static constexpr double kStallSeconds = 10.0;
  static constexpr size_t kMaxQueuedMessages = 512;

  enum Mode : int { kPauseAlways = 0, kStep = 1, kRunToLine = 2, kRunFreely = 3 };

  // Handles the window's waiting events; true when one of them asks the player to quit.
  using EventPump = std::function<bool()>;

  // Wires the link to the player's machine and makes opcode 838 reach it.
  // Without a pump the link handles the player window's events.
  void Connect(Machine* machine, EventPump pump = nullptr);
  // Opcode 838: the link opens before the next instruction.
  void Request();
  // A program was loaded: the fields start again, the hook goes.
  void ProgramLoaded();
  // The player ends: a hosted debugger network says goodbye.
  void End();

  // Called before every instruction while the hook is installed. False ends the slice before it
  // (the user closed the window during a pause).
  bool BeforeInstruction();

  bool debugHosting = false;
  bool debugActive = false;
  int stepLine = -1;
  int debugMode = kPauseAlways;
  int targetLine = 0;

 private:
  enum class PauseEnd { kMessage, kDetached, kQuit };
  enum class Wait { kReady, kStalled, kQuit };

  bool NetworkRunning() const { return network_ && network_->IsRunning(); }
  // Deletes the disconnected debuggers; returns the number of records seen (the player's own
  // included). Each deletion makes the link inactive.
  int DropDisconnectedClients();
  void SendDump();
  void Send(const cNetworkPacket& packet);
  // Waits while too many messages are queued, until the network has sent half of them; stalled
  // when it sends nothing for kStallSeconds.
  Wait WaitForNetwork();
  // Handles the window's events; true when the user asked to quit (the link then detaches and
  // the quit goes back to the frame pump).
  bool QuitRequested();
  // Applies every waiting message; true when one of them was not an element query.
  bool ApplyMessages();
  void Apply(cNetworkMessage& message, bool* endsPause);
  PauseEnd Pause();
  void Detach();
  void RemoveHook();

  Machine* machine_ = nullptr;
  EventPump pump_;
  bool requested_ = false;
  bool quitRequested_ = false;
  std::unique_ptr<cNetwork> network_;
  std::vector<uint32_t> gone_;  // debuggers already deleted from this network
  DebugMessages::TextCells globalTexts_;
  DebugMessages::TextCells stackTexts_;
};

// The process's debugger link.
DebugLink& TheDebugLink();

}  // namespace ZYR
