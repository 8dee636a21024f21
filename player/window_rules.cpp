// Window size and placement rules.
#include "player/window_rules.h"

namespace ZYR {

// Integer halving rounds toward zero, so a client larger than the desktop gets a negative origin
// here; this function does not clamp it.
void CentredOrigin(int desktopWidth, int desktopHeight, int width, int height, int* x, int* y) {
  *x = (desktopWidth - width) / 2;
  *y = (desktopHeight - height) / 2;
}

WindowPlacement PlaceWindow(int desktopWidth, int desktopHeight, int width, int height, int x, int y,
                            bool fullscreen, int frameWidth, int frameHeight) {
  WindowPlacement p;
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  // For example, a desktop 1280 wide and a width of 1270: since 1280 < 1285, the width becomes
  // 1265.
  if (desktopWidth < width + 15) width = desktopWidth - 15;
  if (desktopHeight < height + 80) height = desktopHeight - 80;
  // A desktop smaller than the margins leaves nothing; keep a window that can exist.
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  if (x == -1) x = (desktopWidth - width) / 2;
  if (y == -1) y = (desktopHeight - height) / 2;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  // Full screen ignores the size and origin worked out above and takes the whole desktop.
  if (fullscreen) {
    p.fullscreen = true;
    p.x = 0;
    p.y = 0;
    p.width = desktopWidth;
    p.height = desktopHeight;
    return p;
  }
  int outerWidth = width + frameWidth;
  int outerHeight = height + frameHeight;
  // These moves run after the clamp to 0, so a window with its frame that is larger than the
  // desktop ends up at a negative origin.
  if (x + outerWidth > desktopWidth) x = desktopWidth - outerWidth;
  if (y + outerHeight > desktopHeight) y = desktopHeight - outerHeight;
  p.x = x;
  p.y = y;
  p.width = width;
  p.height = height;
  return p;
}

}  // namespace ZYR
