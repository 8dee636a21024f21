// What the player is doing: running a program, waiting for one in standby mode, receiving one,
// or finishing.
//
// Without options the player runs the program file named after its own executable with ".byc"
// added, from the "media" folder, and exits when that program ends. "-wait" (any letter case)
// starts it in standby mode: it waits for the development environment, runs what it receives
// and comes back to standby when that program ends. "-scrapper" runs the program as without
// options while streaming the screen to a remote viewer.
#pragma once
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "player/program_location.h"
#include "player/program_watch.h"
#include "player/exit_gesture.h"
#include "player/setup_file.h"
#include "vm/machine.h"

namespace ZYR {

class FrontEnd;
class ScreenStream;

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
  // Stops the running program, unloads it and lays the standby screen out again.
  void Stop();
  // Runs the program again from its file, as after an end and a new start: the unload resets the
  // engine, the file areas go back to where the program started.
  void Reload();
  // Loads the program (`program`, else `appFileName` under the file layer's rules); false when
  // it failed.
  bool LoadProgram();

  State GetState() const { return State(state_.load()); }
  // The stop request of the error callback: one atomic store, any thread.
  void SetState(State state) { state_.store(int(state)); }

  PlayerSetup setup;
  std::string commandLine;  // at most 511 characters
  std::string appFileName;
  int quitOnEnd = 0;
  Machine machine;
  // A program given by path; unset: the program named after the executable, under "media".
  std::optional<ProgramLocation> program;
  // --watch: the program is reloaded when its file changes, and waits for a change (rather than
  // ending the player) when it ends or fails.
  std::unique_ptr<ProgramWatch> watch;

 private:
  void ConnectMachine();
  // The host path of the program to load ("" when there is none).
  std::string ProgramFileToLoad() const;
  // --watch, after the program ended or failed: unloads it once, then keeps the window alive.
  void WaitForChange();
  bool waiting_ = false;
  bool loadFailed_ = false;  // the last load failed
  // After each slice: the stream viewer's restart request and the exit gesture.
  void EndOfSliceChecks();
  void Restart();

  std::atomic<int> state_{kRunning};
  std::string startFolder_;
  std::unique_ptr<FrontEnd> frontEnd_;
  std::unique_ptr<ScreenStream> stream_;
  ExitGesture exitGesture_;
};

// The player's error callback: records the error line, and while a program runs shows the error
// with its source location and stops the program.
void PlayerErrorCallback(const char* text);

}  // namespace ZYR
