// What the player is doing: running its program, or finishing and leaving.
//
// The player runs the program file named after its own executable with ".byc" added, from the
// "media" folder, and exits when that program ends.
#pragma once
#include <atomic>
#include <string>

#include "player/setup_file.h"
#include "vm/machine.h"

namespace ZYR {

class PlayerApp {
 public:
  enum State : int {
    kRunning = 0,
    kStandby = 1,
    kJoining = 2,
    kRequesting = 3,
    kReceived = 11,
    kFinished = 91,
  };

  PlayerApp();
  ~PlayerApp();
  PlayerApp(const PlayerApp&) = delete;
  PlayerApp& operator=(const PlayerApp&) = delete;

  // The process's player (the error callback reaches it through this); null when none exists.
  static PlayerApp* Instance();

  // Once, after the window and the engine exist.
  void Begin();
  // Once per pump pass: one slice of the program, or the front end's pass.
  void Loop();
  // Once, when the pump ends.
  void End();
  // Stops the running program and unloads it.
  void Stop();

  State GetState() const { return State(state_.load()); }
  // The stop request of the error callback: one atomic store, any thread.
  void SetState(State state) { state_.store(int(state)); }

  PlayerSetup setup;
  std::string commandLine;  // at most 511 characters
  std::string appFileName;
  int quitOnEnd = 0;
  Machine machine;

 private:
  void ConnectMachine();

  std::atomic<int> state_{kRunning};
  std::string startFolder_;
};

// The player's error callback: records the error line, and while a program runs shows the error
// with its source location and stops the program.
void PlayerErrorCallback(const char* text);

}  // namespace ZYR
