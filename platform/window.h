// The one player window and its OpenGL context, and the window's events in a form that carries
// no SDL type, so that the engine and the player never include SDL themselves.
//
// There is at most one window per process; every function here acts on it. Functions that need
// a window do nothing (or return 0/false) when none exists, so headless unit tests can call
// engine code that touches the window.
#pragma once
#include <cstdint>

namespace ZYR::Platform {

// Starts the video system. Needed before DesktopSize or CreateMainWindow. False (with
// LastWindowError set) when no display can be opened.
bool InitVideo();

// Size of the primary display's desktop in pixels (0 x 0 before InitVideo succeeded).
void DesktopSize(int* width, int* height);

struct WindowConfig {
  const char* title = "";
  // Client size in pixels (ignored for full screen, which covers the whole desktop).
  int width = 320;
  int height = 480;
  // Client origin in desktop pixels.
  int x = 0;
  int y = 0;
  bool fullscreen = false;  // borderless, covering the desktop
  bool resizable = false;   // a sizing border (the player's own window has none)
};

// Creates the window, shown and high-DPI aware (the drawable has the screen's full resolution;
// the size asked for is in window coordinates), with an OpenGL 2.1 compatibility context (RGBA 8/8/8/8, depth 24,
// stencil 8, double buffered) made current. False (with LastWindowError set) on failure.
bool CreateMainWindow(const WindowConfig& config);
// The headless variant: no window and no display server, an offscreen OpenGL context of
// width x height pixels (platform/headless_gl.h) instead. The calls below then act on it:
// HasMainWindow is true, DrawableSize and WindowSize give its size, SwapWindow ends the frame,
// and the only window events are posted quits and SIGINT/SIGTERM (as Quit). False (with LastWindowError set) when no offscreen context
// can be made.
bool CreateHeadlessWindow(int width, int height);
bool IsHeadless();
// Releases the context (no context current afterwards), the window and the video system.
void ShutdownWindow();
bool HasMainWindow();
// Text of the last failure of InitVideo or CreateMainWindow.
const char* LastWindowError();

// GL context.
void SwapWindow();
// 0 off, 1 vertical sync, -1 adaptive. False when the driver refuses.
bool SetSwapInterval(int interval);
int GetSwapInterval();
void* GetGLProcAddress(const char* name);
void MakeContextCurrent();

// Sizes and state.
void DrawableSize(int* width, int* height);  // in pixels, what GL renders into
void WindowSize(int* width, int* height);    // client size in window coordinates
void WindowPosition(int* x, int* y);
bool WindowHasFocus();
bool WindowIsMaximised();
bool WindowIsMinimised();
bool WindowIsFullscreen();

// Actions.
void ShowMainWindow();
void MinimiseWindow();
void RestoreWindow();
void SetWindowTitle(const char* title);  // 8-bit (Latin-1/CP1252) text
void SetWindowAlwaysOnTop(bool onTop);
void WarpMouse(int x, int y);  // drawable pixels
void ShowMouseCursor(bool visible);
// Puts a quit event in the queue (the next PollWindowEvent returns it).
void PostQuit();

enum class WindowEventType {
  Quit,         // close button, window manager close, SIGINT/SIGTERM, PostQuit
  Resized,      // client size changed; maximised tells whether the window is maximised now
  Activated,    // keyboard focus gained
  Deactivated,  // keyboard focus lost
  Exposed,      // part of the window needs redrawing
  Moved,
  KeyDown,      // key = Windows-style virtual-key code, unfiltered; altHeld, repeat
  KeyUp,
  Character,    // character = one 8-bit character (Latin-1/CP1252), 1..255
  MouseMove,    // x, y in drawable pixels (window coordinates scaled on high-DPI screens)
  MouseButton,  // button 1 left, 2 right, 3 middle; down; x, y in drawable pixels
  MouseWheel,   // wheel = vertical steps, positive away from the user
  TouchDown,    // touchId, x, y in drawable pixels
  TouchMove,
  TouchUp,
};

struct WindowEvent {
  WindowEventType type = WindowEventType::Quit;
  int key = 0;
  bool repeat = false;
  bool altHeld = false;  // Alt held without Ctrl (system-key combination)
  int character = 0;
  int x = 0;
  int y = 0;
  int button = 0;
  bool down = false;
  bool fromTouch = false;  // mouse event synthesised from a touch
  int32_t touchId = 0;
  bool maximised = false;
  int wheel = 0;
};

// Takes the next window event without waiting. False when the queue is empty.
bool PollWindowEvent(WindowEvent* event);

// The video driver to ask SDL for first: "wayland" inside a Wayland session (WAYLAND_DISPLAY
// set) unless SDL_VIDEODRIVER names one, because SDL otherwise picks X11 through XWayland;
// null to let SDL choose. InitVideo falls back to SDL's own choice when the preferred one fails.
// Exposed for tests.
const char* PreferredVideoDriver(const char* waylandDisplay, const char* sdlVideoDriver);

// A window coordinate (what SDL reports for the pointer) in drawable pixels: on a high-DPI screen
// the drawable has more pixels than the window has coordinates. Exposed for tests.
int WindowToPixels(int coordinate, int windowExtent, int drawableExtent);
// The inverse, for placing the pointer.
int PixelsToWindow(int pixel, int windowExtent, int drawableExtent);

// Windows-style virtual-key code of a key, from its SDL scancode and keycode and whether Num Lock
// is on (keypad keys give the digit codes 96..105 with Num Lock, navigation codes without).
// 0 when the key has no such code. Exposed for tests; PollWindowEvent applies it.
int VirtualKeyFromScancode(int sdlScancode, int sdlKeycode, bool numLock);

}  // namespace ZYR::Platform
