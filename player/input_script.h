// Timed input for scripted runs: a text file of key, pointer and text events, each given the
// frame before which it happens.
//
//   # a comment; blank lines are ignored, and a "#" after an event starts a comment too
//   1 pointer move 120 80      pointer to (120, 80) in device pixels
//   2 pointer down             left button (or: pointer down 2 — 1 left, 2 right, 3 middle)
//   3 pointer up
//   5 key down 65              a key by its virtual-key code (65 = A, 13 = Enter, 37 = Left)
//   6 key up 65
//   8 text "hello \"you\""     typed characters (UTF-8 in the file; \" and \\ escaped)
//
// An event of frame F is delivered after frame F - 1 was shown and before frame F is drawn;
// frames 0 and 1 both mean before the first frame. Events of one frame keep the file's order.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace ZYR {

struct ScriptedEvent {
  long frame = 0;
  Platform::WindowEvent event;  // pointer button events take their position when delivered
};

struct InputScript {
  std::vector<ScriptedEvent> events;  // sorted by frame, file order within a frame
};

// Parses the script's text. On an error returns false with `error` = "LINE: what is wrong".
bool ParseInputScript(std::string_view text, InputScript* script, std::string* error);

}  // namespace ZYR
