// The player's command line.
//
// Options start with "--" (also written "--name=value"); they never reach the program. An
// argument without a leading dash names the program to run (a ".byc" file, or a folder holding
// one). Everything else — "-wait", "-scrapper" and any other word starting with a single dash —
// is kept, in order and joined by spaces, as the command line the player has always seen, so a
// start without any new option behaves exactly as before.
#pragma once

#include <string>
#include <vector>

namespace ZYR {

// The version number the player reports and shows on its standby screen.
constexpr int kPlayerVersion = 10000008;

struct ScreenshotRequest {
  long frame = 0;    // taken after this frame was drawn, counting from 1
  std::string file;  // a ".png" path
};

struct LaunchOptions {
  bool help = false;
  bool version = false;
  std::string programPath;  // empty: the program named after the executable, under "media"
  bool watch = false;       // reload the program when its file changes
  bool headless = false;    // no window: an offscreen GL context
  long frames = 0;          // end after this many frames; 0 = no limit
  std::vector<ScreenshotRequest> screenshots;
  double fixedFrameSeconds = 0;  // every frame advances the clock by this much; 0 = real time
  std::string inputScript;       // timed key and pointer events to replay
  std::string commandLine;       // the single-dash words, joined by spaces
};

enum class LaunchAction {
  kRun,         // start the player with the options
  kShowUsage,   // --help: print the usage, exit 0
  kShowVersion, // --version: print the version, exit 0
  kRefuse,      // a bad command line: print the error and the usage, exit 2
};

struct LaunchParse {
  LaunchAction action = LaunchAction::kRun;
  LaunchOptions options;
  std::string error;  // set for kRefuse
};

// Reads argv[1..argc-1]. Never touches the display or the file system.
LaunchParse ParseLaunchOptions(int argc, const char* const* argv);

// The usage text, ending with a newline. `program` is the name the player was started as.
std::string LaunchUsage(const std::string& program);

}  // namespace ZYR
