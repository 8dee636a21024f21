// Starting helper programs (file dialogs, the web browser) without a shell: the program is looked
// up on PATH and receives its arguments as separate strings, so no argument can ever be read as
// shell syntax.
#pragma once
#include <string>
#include <vector>

namespace ZYR::Platform {

// Runs argv[0] with the given arguments, waits for it to end and collects everything it wrote to
// its standard output (its input is /dev/null, its error output is shared with ours).
// `exitCode` receives the exit status, or 128 + the signal number when a signal ended it.
// False when the program could not be started at all (not found, not executable).
bool SpawnAndRead(const std::vector<std::string>& argv, std::string* stdoutText, int* exitCode);

// Starts argv[0] with the given arguments and returns at once; the child is reaped in the
// background. False when it could not be started.
bool SpawnDetached(const std::vector<std::string>& argv);

}  // namespace ZYR::Platform
