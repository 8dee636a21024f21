// The player's start without a window: the setup file read as for a window, and an offscreen
// GL context of the setup's size as the device.
#pragma once
#include "player/setup_file.h"

namespace ZYR {

// A headless run has no desktop; a setup size of 0 (which means "the desktop's") becomes this.
constexpr int kHeadlessDesktopWidth = 1920;
constexpr int kHeadlessDesktopHeight = 1080;

// The device size of a headless run: the setup's window size (full screen too, as there is no
// desktop to cover).
void HeadlessDeviceSize(const PlayerSetup& setup, int* width, int* height);

// Reads the setup file and creates the offscreen context. False, with the reason on stderr,
// when no offscreen context can be made.
bool StartHeadlessDisplay(PlayerSetup* setup);

}  // namespace ZYR
