// The player process from start to exit: setup, single instance, window, engine, frame pump.
#pragma once

namespace ZYR {

// Runs the player; the result is the process's exit code (0 after a normal end, --help,
// --version, or when another copy already runs with the same title; 1 when the player or the
// program given by path cannot start; 2 for a refused command line).
int RunPlayer(int argc, char** argv);

}  // namespace ZYR
