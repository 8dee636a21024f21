// What the player answers, without starting, to a command line that asks for no run: the usage
// for --help, the version for --version, the error and the usage for a refused command line.
// Nothing here needs a display.
#pragma once

#include <string>

#include "player/launch_options.h"

namespace ZYR {

struct LaunchReply {
  int exitCode = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// `argv0` is the player's argv[0]; the usage names its file name part. Not meant for kRun.
LaunchReply ReplyWithoutRunning(const LaunchParse& parse, const char* argv0);

// The file name part of argv[0] ("zyrplayer" when there is none): the name messages start with.
std::string LaunchProgramName(const char* argv0);

// "zyrplayer 10000008 (build 6ab9364, Dec 15 2026)" with the name the player was started as.
std::string VersionLine(const std::string& program);

}  // namespace ZYR
