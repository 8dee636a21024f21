// What the command line decides before the display starts: an answer without running (usage,
// version, a refused command line), the program given by path with its file areas, the watch of
// the program file. Every failure here ends the process before a window opens.
#pragma once

#include <memory>
#include <optional>

#include "player/launch_options.h"
#include "player/program_location.h"
#include "player/program_watch.h"

namespace ZYR {

struct LaunchPlan {
  LaunchOptions options;
  std::optional<ProgramLocation> program;  // set when a program path was given
  std::unique_ptr<ProgramWatch> watch;     // set for --watch
};

// Reads the command line into `plan` and points the file layer at a program given by path.
// Returns the exit code when the process ends here (0 after --help or --version, 2 for a refused
// command line, 1 for a program that cannot be found or watched: the text is on stdout or
// stderr); nullopt when the player is to start.
std::optional<int> PrepareLaunch(int argc, const char* const* argv, LaunchPlan* plan);

}  // namespace ZYR
