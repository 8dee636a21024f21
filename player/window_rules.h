// Where the player window goes and how big it is, from the setup and the desktop size.
#pragma once

namespace ZYR {

struct WindowPlacement {
  int x = 0;
  int y = 0;
  int width = 0;   // client size
  int height = 0;
  bool fullscreen = false;
};

// The origin the player asks for: the client centred on the desktop by integer halving.
void CentredOrigin(int desktopWidth, int desktopHeight, int width, int height, int* x, int* y);

// Sizes below 1 become 1; a desktop narrower than width + 15 gives width = desktop - 15, one lower
// than height + 80 gives height = desktop - 80 (room for the frame and the task bar); an origin of
// -1 centres that axis; negative origins become 0; the window is moved left or up where it would
// run past the desktop's right or bottom edge. frameWidth and frameHeight are what the window
// system adds around the client (0 when unknown). Full screen covers the desktop from (0, 0).
WindowPlacement PlaceWindow(int desktopWidth, int desktopHeight, int width, int height, int x, int y,
                            bool fullscreen, int frameWidth = 0, int frameHeight = 0);

}  // namespace ZYR
