// Message boxes through SDL, or stderr when nobody can answer them.
#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/headless_gl.h"
#include "platform/text_encoding.h"

namespace ZYR::Platform {

bool DialogsAreInteractive() {
  // A headless run has nobody in front of a screen, even when a display happens to be there.
  if (HeadlessContextActive()) return false;
  const char* noDialogs = std::getenv("ZYR_NO_DIALOGS");
  if (noDialogs && std::strcmp(noDialogs, "0") != 0 && noDialogs[0]) return false;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display && display[0]) || (wayland && wayland[0]);
}

void ShowMessageBox(const char* caption, const char* text, bool owned) {
  if (!caption) caption = "";
  if (!text) text = "";
  bool shown = false;
  if (DialogsAreInteractive()) {
    std::string captionUtf8 = EightBitToUtf8(caption);
    std::string textUtf8 = EightBitToUtf8(text);
    SDL_Window* owner = owned ? SDL_GL_GetCurrentWindow() : nullptr;
    // A box cannot show above a window that covers the desktop.
    bool coveredScreen = owner && (SDL_GetWindowFlags(owner) & SDL_WINDOW_FULLSCREEN) != 0;
    if (coveredScreen) SDL_MinimizeWindow(owner);
    shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, captionUtf8.c_str(), textUtf8.c_str(), owner) == 0;
    if (coveredScreen) SDL_RestoreWindow(owner);
  }
  if (!shown) {
    std::fprintf(stderr, "[%s] %s\n", caption, text);
    std::fflush(stderr);
  }
}

}  // namespace ZYR::Platform
