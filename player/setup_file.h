// The player's setup file "setup.zyc": window title, size, full screen and resolution mode.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ZYR {

struct PlayerSetup {
  std::string title;  // at most 511 characters; also names the single-instance claim
  int width = 320;
  int height = 480;
  int fullscreen = 0;  // only 1 selects full screen
  int resolutionMode = 0;
};

// A decimal integer as the setup file writes it: leading white space, an optional sign, then the
// digits up to the first other character; no digits give 0; values beyond 32 bits saturate.
int SetupInteger(std::string_view text);

// Applies one line (without its line end). Keys match by prefix, case-sensitively; a line matches
// at most one key; other lines are ignored.
void ApplySetupLine(PlayerSetup& setup, std::string_view line);

// The setup from the file's text, or the defaults when there is no file (nullopt). Lines end at
// CR, LF or CR LF. When the file exists, a width or height of 0 becomes the desktop's.
PlayerSetup ParseSetup(const std::optional<std::string>& fileText, int desktopWidth, int desktopHeight);

// Reads "setup.zyc" through the engine's file layer (found by its plain name) and parses it.
PlayerSetup ReadSetupFile(int desktopWidth, int desktopHeight);

}  // namespace ZYR
