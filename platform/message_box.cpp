// Message boxes through SDL, or stderr when nobody can answer them.
#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ZYR::Platform {

bool DialogsAreInteractive() {
  const char* noDialogs = std::getenv("ZYR_NO_DIALOGS");
  if (noDialogs && std::strcmp(noDialogs, "0") != 0 && noDialogs[0]) return false;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display && display[0]) || (wayland && wayland[0]);
}

void ShowMessageBox(const char* caption, const char* text) {
  if (!caption) caption = "";
  if (!text) text = "";
  if (!DialogsAreInteractive() ||
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, SDL_GL_GetCurrentWindow()) != 0) {
    std::fprintf(stderr, "[%s] %s\n", caption, text);
    std::fflush(stderr);
  }
}

}  // namespace ZYR::Platform
