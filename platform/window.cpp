// The player window on SDL2: creation, GL context, state, and event translation.
#include "platform/window.h"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "platform/headless_gl.h"
#include "platform/text_encoding.h"

namespace ZYR::Platform {
namespace {

// Null when no SDL window exists, including headless runs, which draw through the headless context
// instead.
SDL_Window* gWindow = nullptr;
SDL_GLContext gContext = nullptr;
// Set only after InitVideo has fully succeeded; the SDL calls below that need the video subsystem
// check it or gWindow.
bool gVideoStarted = false;
// LastWindowError returns a pointer into this string, valid until the next error replaces it.
std::string gLastError;

// Without SDL's video (headless runs) SIGINT and SIGTERM end the pump as SDL's quit event does.
std::atomic<bool> gQuitSignal{false};
// The handler only stores to the atomic; PollWindowEvent exchanges it back to false, so one signal
// gives one Quit.
void OnQuitSignal(int) { gQuitSignal.store(true); }

// Events made ahead of time: several characters from one text event, and posted quits.
std::mutex gPendingLock;
// Drained first by PollWindowEvent, so queued events come before any new SDL event; guarded by
// gPendingLock.
std::deque<WindowEvent> gPending;

// Windows-style codes of keys found by scancode (position on the keyboard), for every key whose
// code does not depend on the layout's letters.
struct ScancodeKey {
  SDL_Scancode scancode;
  int key;
};
// Searched in order and the first match wins; several scancodes share one code, such as both
// Return keys and both Shift keys.
constexpr ScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_RETURN, 13},       {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_BACKSPACE, 8},     {SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_SPACE, 32},        {SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_EQUALS, 187},      {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_RIGHTBRACKET, 221}, {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_NONUSHASH, 220},   {SDL_SCANCODE_SEMICOLON, 186},
    {SDL_SCANCODE_APOSTROPHE, 222},  {SDL_SCANCODE_GRAVE, 192},
    {SDL_SCANCODE_COMMA, 188},       {SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_SLASH, 191},       {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_F1, 112},          {SDL_SCANCODE_F2, 113},
    {SDL_SCANCODE_F3, 114},          {SDL_SCANCODE_F4, 115},
    {SDL_SCANCODE_F5, 116},          {SDL_SCANCODE_F6, 117},
    {SDL_SCANCODE_F7, 118},          {SDL_SCANCODE_F8, 119},
    {SDL_SCANCODE_F9, 120},          {SDL_SCANCODE_F10, 121},
    {SDL_SCANCODE_F11, 122},         {SDL_SCANCODE_F12, 123},
    {SDL_SCANCODE_F13, 124},         {SDL_SCANCODE_F14, 125},
    {SDL_SCANCODE_F15, 126},         {SDL_SCANCODE_F16, 127},
    {SDL_SCANCODE_PRINTSCREEN, 44},  {SDL_SCANCODE_SCROLLLOCK, 145},
    {SDL_SCANCODE_PAUSE, 19},        {SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_HOME, 36},         {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_DELETE, 46},       {SDL_SCANCODE_END, 35},
    {SDL_SCANCODE_PAGEDOWN, 34},     {SDL_SCANCODE_RIGHT, 39},
    {SDL_SCANCODE_LEFT, 37},         {SDL_SCANCODE_DOWN, 40},
    {SDL_SCANCODE_UP, 38},           {SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_KP_DIVIDE, 111},   {SDL_SCANCODE_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_MINUS, 109},    {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_ENTER, 13},     {SDL_SCANCODE_NONUSBACKSLASH, 226},
    {SDL_SCANCODE_APPLICATION, 93},  {SDL_SCANCODE_CLEAR, 12},
    {SDL_SCANCODE_LCTRL, 17},        {SDL_SCANCODE_RCTRL, 17},
    {SDL_SCANCODE_LSHIFT, 16},       {SDL_SCANCODE_RSHIFT, 16},
    {SDL_SCANCODE_LALT, 18},         {SDL_SCANCODE_RALT, 18},
    {SDL_SCANCODE_LGUI, 91},         {SDL_SCANCODE_RGUI, 92},
};

// Keypad keys: the code with Num Lock on, and the navigation code with it off.
struct KeypadKey {
  SDL_Scancode scancode;
  int withNumLock;
  int withoutNumLock;
};
// VirtualKeyFromScancode looks here before kScancodeKeys; KP_4 gives 100 with Num Lock and 37
// without, the code the other table gives the Left arrow.
constexpr KeypadKey kKeypadKeys[] = {
    {SDL_SCANCODE_KP_0, 96, 45},  {SDL_SCANCODE_KP_1, 97, 35},  {SDL_SCANCODE_KP_2, 98, 40},
    {SDL_SCANCODE_KP_3, 99, 34},  {SDL_SCANCODE_KP_4, 100, 37}, {SDL_SCANCODE_KP_5, 101, 12},
    {SDL_SCANCODE_KP_6, 102, 39}, {SDL_SCANCODE_KP_7, 103, 36}, {SDL_SCANCODE_KP_8, 104, 38},
    {SDL_SCANCODE_KP_9, 105, 33}, {SDL_SCANCODE_KP_PERIOD, 110, 46},
};

// Must run straight after the failing SDL call, before another SDL call replaces SDL's error text.
void SetError(const char* what) {
  gLastError = what;
  gLastError += ": ";
  gLastError += SDL_GetError();
}

void Push(const WindowEvent& event) {
  std::lock_guard<std::mutex> lock(gPendingLock);
  gPending.push_back(event);
}

// Returns events in the order they were pushed.
bool PopPending(WindowEvent* event) {
  std::lock_guard<std::mutex> lock(gPendingLock);
  if (gPending.empty()) return false;
  *event = gPending.front();
  gPending.pop_front();
  return true;
}

bool IsOurWindow(Uint32 windowID) {
  // Events for other windows are dropped; windowID 0, which SDL uses for events tied to no window,
  // counts as ours, and nothing counts when there is no window.
  return gWindow && (windowID == 0 || windowID == SDL_GetWindowID(gWindow));
}

// Finger positions arrive normalised to the window; the engine wants drawable pixels.
void FingerToPixels(const SDL_TouchFingerEvent& finger, int* x, int* y) {
  int w = 0, h = 0;
  // Without a window the size stays 0, so every finger maps to (0, 0); with a drawable 2560 pixels
  // wide, x 0.5 becomes 1280.
  if (gWindow) SDL_GL_GetDrawableSize(gWindow, &w, &h);
  *x = int(finger.x * float(w));
  *y = int(finger.y * float(h));
}

// Pointer positions arrive in window coordinates; the engine wants drawable pixels.
void PointerToPixels(int windowX, int windowY, int* x, int* y) {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  // Without a window the extents stay 0 and WindowToPixels passes the coordinates through
  // unchanged.
  if (gWindow) {
    SDL_GetWindowSize(gWindow, &ww, &wh);
    SDL_GL_GetDrawableSize(gWindow, &dw, &dh);
  }
  *x = WindowToPixels(windowX, ww, dw);
  *y = WindowToPixels(windowY, wh, dh);
}

// Translates one SDL event; false for events the window does not report.
bool Translate(const SDL_Event& e, WindowEvent* out) {
  *out = WindowEvent{};
  // Each case starts from a default WindowEvent, so fields it does not set keep their defaults.
  switch (e.type) {
    // An application quit is not tied to a window, so it passes without the window check.
    case SDL_QUIT:
      out->type = WindowEventType::Quit;
      return true;
    case SDL_WINDOWEVENT:
      if (!IsOurWindow(e.window.windowID)) return false;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          out->type = WindowEventType::Quit;
          return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          out->type = WindowEventType::Resized;
          // Maximise and restore are reported as resizes, with the maximised state read from the
          // window now rather than from the event.
          out->maximised = WindowIsMaximised();
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out->type = WindowEventType::Activated;
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out->type = WindowEventType::Deactivated;
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
          out->type = WindowEventType::Exposed;
          return true;
        case SDL_WINDOWEVENT_MOVED:
          out->type = WindowEventType::Moved;
          // The new position as SDL gives it, not converted to drawable pixels.
          out->x = e.window.data1;
          out->y = e.window.data2;
          return true;
        default:
          return false;
      }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      out->type = e.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
      const SDL_Keysym& ks = e.key.keysym;
      // The Num Lock state carried by this key event picks between the two keypad codes.
      out->key = VirtualKeyFromScancode(ks.scancode, ks.sym, (ks.mod & KMOD_NUM) != 0);
      out->repeat = e.key.repeat != 0;
      // Alt pressed together with Ctrl does not count as Alt held.
      out->altHeld = (ks.mod & KMOD_ALT) != 0 && (ks.mod & KMOD_CTRL) == 0;
      // Keys without a code are not reported.
      return out->key != 0;
    }
    case SDL_TEXTINPUT: {
      // Characters with no 8-bit form are dropped; when none remain there is no event.
      std::string chars = Utf8ToEightBit(e.text.text);
      if (chars.empty()) return false;
      out->type = WindowEventType::Character;
      out->character = static_cast<unsigned char>(chars[0]);
      // The first character is returned now and the rest queued in order: text "ab" gives 'a' here
      // and 'b' on the next poll, ahead of later SDL events.
      for (size_t i = 1; i < chars.size(); i++) {
        WindowEvent more = *out;
        more.character = static_cast<unsigned char>(chars[i]);
        Push(more);
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      if (!IsOurWindow(e.motion.windowID)) return false;
      out->type = WindowEventType::MouseMove;
      PointerToPixels(e.motion.x, e.motion.y, &out->x, &out->y);
      // SDL_TOUCH_MOUSEID marks mouse events that SDL made from touches.
      out->fromTouch = e.motion.which == SDL_TOUCH_MOUSEID;
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (!IsOurWindow(e.button.windowID)) return false;
      out->type = WindowEventType::MouseButton;
      out->down = e.type == SDL_MOUSEBUTTONDOWN;
      PointerToPixels(e.button.x, e.button.y, &out->x, &out->y);
      out->fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
      switch (e.button.button) {
        case SDL_BUTTON_LEFT: out->button = 1; break;
        case SDL_BUTTON_RIGHT: out->button = 2; break;
        case SDL_BUTTON_MIDDLE: out->button = 3; break;
        // Other buttons are not reported.
        default: return false;
      }
      return true;
    case SDL_MOUSEWHEEL:
      if (!IsOurWindow(e.wheel.windowID)) return false;
      out->type = WindowEventType::MouseWheel;
      // A flipped wheel reports reversed values, so negating gives the same sign for the same
      // physical direction; only the vertical wheel is used.
      out->wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      out->fromTouch = e.wheel.which == SDL_TOUCH_MOUSEID;
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      // Touch events are checked only for a window existing, not for its ID.
      if (!gWindow) return false;
      out->type = e.type == SDL_FINGERDOWN ? WindowEventType::TouchDown
                  : e.type == SDL_FINGERUP ? WindowEventType::TouchUp
                                           : WindowEventType::TouchMove;
      // Finger IDs are 64-bit; the engine keeps 32.
      out->touchId = static_cast<int32_t>(static_cast<uint32_t>(e.tfinger.fingerId));
      FingerToPixels(e.tfinger, &out->x, &out->y);
      return true;
    default:
      return false;
  }
}

}  // namespace

// A non-empty SDL_VIDEODRIVER always wins (null leaves SDL to use it); otherwise a set
// WAYLAND_DISPLAY picks Wayland, and with neither SDL chooses.
const char* PreferredVideoDriver(const char* waylandDisplay, const char* sdlVideoDriver) {
  if (sdlVideoDriver && sdlVideoDriver[0]) return nullptr;
  if (waylandDisplay && waylandDisplay[0]) return "wayland";
  return nullptr;
}

int WindowToPixels(int coordinate, int windowExtent, int drawableExtent) {
  if (windowExtent <= 0 || drawableExtent <= 0 || windowExtent == drawableExtent) return coordinate;
  // The product is taken in 64 bits so large coordinates cannot overflow: 100 in a 1280-wide
  // window with a 2560-pixel drawable gives 200. Non-positive or equal extents pass the value
  // through.
  return static_cast<int>(static_cast<int64_t>(coordinate) * drawableExtent / windowExtent);
}

int PixelsToWindow(int pixel, int windowExtent, int drawableExtent) {
  if (windowExtent <= 0 || drawableExtent <= 0 || windowExtent == drawableExtent) return pixel;
  // The inverse, rounded toward zero: pixel 201 with those extents gives 100, so a round trip can
  // lose a pixel.
  return static_cast<int>(static_cast<int64_t>(pixel) * windowExtent / drawableExtent);
}

int VirtualKeyFromScancode(int sdlScancode, int sdlKeycode, bool numLock) {
  // Letters follow the layout (the key that types "a" is code 65 everywhere).
  if (sdlKeycode >= 'a' && sdlKeycode <= 'z') return sdlKeycode - 'a' + 65;
  // When the key types no letter a..z, its position on the keyboard gives the letter code instead.
  if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z) {
    return sdlScancode - SDL_SCANCODE_A + 65;
  }
  // The digit row keeps its codes on every layout.
  if (sdlScancode >= SDL_SCANCODE_1 && sdlScancode <= SDL_SCANCODE_9) {
    // SDL's scancodes run 1 to 9 and then 0, so 0 is handled on its own and maps to 48.
    return sdlScancode - SDL_SCANCODE_1 + 49;
  }
  if (sdlScancode == SDL_SCANCODE_0) return 48;
  for (const KeypadKey& k : kKeypadKeys) {
    if (k.scancode == sdlScancode) return numLock ? k.withNumLock : k.withoutNumLock;
  }
  for (const ScancodeKey& k : kScancodeKeys) {
    if (k.scancode == sdlScancode) return k.key;
  }
  // 0 means the key has no code; Translate then drops the event.
  return 0;
}

bool InitVideo() {
  // Calling again after a success does nothing.
  if (gVideoStarted) return true;
  // A covering window must stay when another window takes the focus, as a desktop window does.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Keeps SDL from asking an X11 compositor to stand aside for this window.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  const char* preferred = PreferredVideoDriver(SDL_getenv("WAYLAND_DISPLAY"), SDL_getenv("SDL_VIDEODRIVER"));
  bool started = false;
  if (preferred) {
    // The hint must be in place before the subsystem starts, since SDL reads it then.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, preferred);
    started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    // A Wayland session without SDL's Wayland support (or with a broken one) still has XWayland.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  // Runs when no driver was preferred or the preferred one failed, letting SDL choose.
  if (!started && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    SetError("Could not start the video system");
    return false;
  }
  // Without a display SDL falls back to drawing off screen, which would leave a player running
  // that nobody can see or close. That happens only when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && std::strcmp(driver, "offscreen") == 0 && !(asked && std::strcmp(asked, "offscreen") == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    gLastError = "No display is available (DISPLAY is not set)";
    return false;
  }
  gVideoStarted = true;
  return true;
}

// Reads display 0 only; both outputs are 0 when video has not started or the query fails, and
// either pointer may be null.
void DesktopSize(int* width, int* height) {
  int w = 0, h = 0;
  SDL_Rect bounds;
  if (gVideoStarted && SDL_GetDisplayBounds(0, &bounds) == 0) {
    w = bounds.w;
    h = bounds.h;
  }
  if (width) *width = w;
  if (height) *height = h;
}

bool CreateMainWindow(const WindowConfig& config) {
  // An existing window is kept and the new config ignored.
  if (gWindow) return true;
  if (!InitVideo()) return false;
  // Clears attributes from any earlier call; all of them must be set before SDL_CreateWindow,
  // which reads them.
  SDL_GL_ResetAttributes();
  // Asks for an OpenGL 2.1 compatibility context with 8-bit colour and alpha channels, a 24-bit
  // depth buffer, an 8-bit stencil buffer and double buffering.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
  int x = config.x, y = config.y, w = config.width, h = config.height;
  if (config.fullscreen) {
    // Fullscreen uses the desktop's size at position (0, 0) and ignores `resizable`.
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    DesktopSize(&w, &h);
    x = 0;
    y = 0;
  } else if (config.resizable) {
    flags |= SDL_WINDOW_RESIZABLE;
  }
  // A zero size, as from a failed desktop query, becomes 1 pixel.
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  // Titles are 8-bit texts and SDL wants UTF-8.
  std::string title = EightBitToUtf8(config.title ? config.title : "");
  gWindow = SDL_CreateWindow(title.c_str(), x, y, w, h, flags);
  if (!gWindow) {
    SetError("Could not create the window");
    return false;
  }
  gContext = SDL_GL_CreateContext(gWindow);
  if (!gContext) {
    SetError("Could not create an OpenGL context");
    // The window goes with the failed context, so gWindow stays null and a later call can try
    // again.
    SDL_DestroyWindow(gWindow);
    gWindow = nullptr;
    return false;
  }
  // The context is made current on the calling thread.
  SDL_GL_MakeCurrent(gWindow, gContext);
  return true;
}

bool CreateHeadlessWindow(int width, int height) {
  if (HeadlessContextActive()) return true;
  // Refuses when an SDL window already exists.
  if (gWindow) return false;
  if (!CreateHeadlessContext(width, height)) {
    gLastError = HeadlessError();
    return false;
  }
  // Cleared before the handlers go in, so a signal from before this call does not quit.
  gQuitSignal.store(false);
  // These handlers replace any previous ones and stay installed after ShutdownWindow.
  std::signal(SIGINT, OnQuitSignal);
  std::signal(SIGTERM, OnQuitSignal);
  return true;
}

bool IsHeadless() { return HeadlessContextActive(); }

// The context is released from the thread before it is deleted and deleted before its window, and
// the video subsystem stops after both; queued events are dropped last.
void ShutdownWindow() {
  DestroyHeadlessContext();
  if (gContext) {
    SDL_GL_MakeCurrent(gWindow, nullptr);
    SDL_GL_DeleteContext(gContext);
    gContext = nullptr;
  }
  if (gWindow) {
    SDL_DestroyWindow(gWindow);
    gWindow = nullptr;
  }
  if (gVideoStarted) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    gVideoStarted = false;
  }
  std::lock_guard<std::mutex> lock(gPendingLock);
  gPending.clear();
}

bool HasMainWindow() { return gWindow != nullptr || HeadlessContextActive(); }

const char* LastWindowError() { return gLastError.c_str(); }

void SwapWindow() {
  // Each active target is presented.
  if (HeadlessContextActive()) HeadlessSwap();
  if (gWindow) SDL_GL_SwapWindow(gWindow);
}

bool SetSwapInterval(int interval) {
  // An offscreen surface has no display to wait for: never vertical sync.
  if (!gContext) return false;
  return SDL_GL_SetSwapInterval(interval) == 0;
}

// 0 without an SDL context, matching SetSwapInterval refusing there.
int GetSwapInterval() { return gContext ? SDL_GL_GetSwapInterval() : 0; }

void* GetGLProcAddress(const char* name) {
  // The headless context answers first; SDL is asked only once video has started.
  if (HeadlessContextActive()) return HeadlessGLProcAddress(name);
  if (!gVideoStarted || !name) return nullptr;
  return SDL_GL_GetProcAddress(name);
}

void MakeContextCurrent() {
  if (HeadlessContextActive()) HeadlessMakeCurrent();
  if (gWindow && gContext) SDL_GL_MakeCurrent(gWindow, gContext);
}

void DrawableSize(int* width, int* height) {
  int w = 0, h = 0;
  if (HeadlessContextActive()) HeadlessSize(&w, &h);
  // If both exist the SDL window's size is the one reported; with neither, 0 by 0.
  if (gWindow) SDL_GL_GetDrawableSize(gWindow, &w, &h);
  if (width) *width = w;
  if (height) *height = h;
}

void WindowSize(int* width, int* height) {
  int w = 0, h = 0;
  if (HeadlessContextActive()) HeadlessSize(&w, &h);
  if (gWindow) SDL_GetWindowSize(gWindow, &w, &h);
  if (width) *width = w;
  if (height) *height = h;
}

void WindowPosition(int* x, int* y) {
  int px = 0, py = 0;
  if (gWindow) SDL_GetWindowPosition(gWindow, &px, &py);
  if (x) *x = px;
  if (y) *y = py;
}

bool WindowHasFocus() {
  // These flag queries all give false when there is no window.
  return gWindow && (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool WindowIsMaximised() {
  return gWindow && (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_MAXIMIZED) != 0;
}

bool WindowIsMinimised() {
  return gWindow && (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_MINIMIZED) != 0;
}

bool WindowIsFullscreen() {
  // SDL_WINDOW_FULLSCREEN is part of SDL_WINDOW_FULLSCREEN_DESKTOP, so desktop fullscreen counts
  // too.
  return gWindow && (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_FULLSCREEN) != 0;
}

void ShowMainWindow() {
  if (gWindow) SDL_ShowWindow(gWindow);
}

void MinimiseWindow() {
  if (gWindow) SDL_MinimizeWindow(gWindow);
}

void RestoreWindow() {
  if (gWindow) SDL_RestoreWindow(gWindow);
}

void SetWindowTitle(const char* title) {
  if (!gWindow) return;
  std::string utf8 = EightBitToUtf8(title ? title : "");
  SDL_SetWindowTitle(gWindow, utf8.c_str());
}

void SetWindowAlwaysOnTop(bool onTop) {
  if (gWindow) SDL_SetWindowAlwaysOnTop(gWindow, onTop ? SDL_TRUE : SDL_FALSE);
}

void WarpMouse(int x, int y) {
  if (!gWindow) return;
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(gWindow, &ww, &wh);
  SDL_GL_GetDrawableSize(gWindow, &dw, &dh);
  // The engine gives drawable pixels and SDL wants window coordinates: x 200 with a 2560-pixel
  // drawable in a 1280-wide window moves to 100.
  SDL_WarpMouseInWindow(gWindow, PixelsToWindow(x, ww, dw), PixelsToWindow(y, wh, dh));
}

void ShowMouseCursor(bool visible) {
  // Needs only the video subsystem, not a window.
  if (gVideoStarted) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void PostQuit() {
  WindowEvent quit;
  quit.type = WindowEventType::Quit;
  // Queued rather than sent to SDL, so it arrives through PollWindowEvent in headless runs too,
  // ahead of SDL's events.
  Push(quit);
}

bool PollWindowEvent(WindowEvent* event) {
  // Queued events come first, then a pending signal, then SDL's queue.
  if (PopPending(event)) return true;
  if (gQuitSignal.exchange(false)) {
    *event = WindowEvent{};
    event->type = WindowEventType::Quit;
    return true;
  }
  if (!gVideoStarted) return false;
  SDL_Event e;
  // Events that do not translate are consumed and skipped, so one call may use up several SDL
  // events; false once SDL's queue is empty.
  while (SDL_PollEvent(&e)) {
    if (Translate(e, event)) return true;
  }
  return false;
}

}  // namespace ZYR::Platform
