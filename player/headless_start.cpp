// Headless start-up.
#include "player/headless_start.h"

#include <cstdio>

#include "platform/window.h"

namespace ZYR {

// Each side falls back on its own; for example, a setup of 800 x 0 gives 800 x 1080.
void HeadlessDeviceSize(const PlayerSetup& setup, int* width, int* height) {
  *width = setup.width > 0 ? setup.width : kHeadlessDesktopWidth;
  *height = setup.height > 0 ? setup.height : kHeadlessDesktopHeight;
}

bool StartHeadlessDisplay(PlayerSetup* setup) {
  *setup = ReadSetupFile(kHeadlessDesktopWidth, kHeadlessDesktopHeight);
  int width = 0, height = 0;
  HeadlessDeviceSize(*setup, &width, &height);
  // The reason goes to stderr, since there is no window to show an error box in.
  if (!Platform::CreateHeadlessWindow(width, height)) {
    std::fprintf(stderr, "The player could not start without a window: %s\n", Platform::LastWindowError());
    return false;
  }
  return true;
}

}  // namespace ZYR
