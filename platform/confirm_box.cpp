// Yes/No questions through SDL's message box.
#include "platform/confirm_box.h"

#include <SDL.h>

#include <cstdio>

#include "platform/message_box.h"

namespace ZYR::Platform {

bool AskYesNo(const char* caption, const char* text) {
  // Null strings become empty, so both the stderr line and SDL's box always get valid text.
  if (!caption) caption = "";
  if (!text) text = "";
  if (!DialogsAreInteractive()) {
    std::fprintf(stderr, "[%s] %s (answered No: no one to ask)\n", caption, text);
    std::fflush(stderr);
    return false;
  }
  // Return picks Yes (id 1) and Escape picks No (id 0); only id 1 counts as Yes below.
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
  };
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_WARNING;
  data.window = SDL_GL_GetCurrentWindow();
  data.title = caption;
  data.message = text;
  data.numbuttons = 2;
  data.buttons = buttons;
  int chosen = 0;
  // When SDL cannot show the box the answer is No, as in a non-interactive run.
  if (SDL_ShowMessageBox(&data, &chosen) != 0) return false;
  return chosen == 1;
}

}  // namespace ZYR::Platform
