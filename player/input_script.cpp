// The input script's reader.
#include "player/input_script.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdlib>

#include "platform/text_encoding.h"

namespace ZYR {
namespace {

using Platform::WindowEvent;
using Platform::WindowEventType;

// Splits off the next word (up to white space); empty at the end of the line.
std::string_view NextWord(std::string_view& rest) {
  // When only spaces and tabs remain, rest is cleared and the word is empty, so callers read a
  // missing word as "".
  size_t start = rest.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  size_t end = rest.find_first_of(" \t", start);
  if (end == std::string_view::npos) end = rest.size();
  std::string_view word = rest.substr(start, end - start);
  // rest keeps everything after the word, including the space before the next one.
  rest.remove_prefix(end);
  return word;
}

// A whole decimal word within [low, high].
bool ParseNumber(std::string_view word, long low, long high, long* value) {
  if (word.empty() || word.size() > 18) return false;
  std::string copy(word);
  char* end = nullptr;
  errno = 0;
  long parsed = std::strtol(copy.c_str(), &end, 10);
  // The whole word must convert and begin with a digit or '-', which refuses a leading '+' or
  // space that strtol would accept; for example, "12x" and "+5" both fail.
  if (errno != 0 || *end != '\0' || !(std::isdigit(static_cast<unsigned char>(copy[0])) || copy[0] == '-')) return false;
  if (parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

// Nothing but white space, or a comment, up to the end of the line.
bool OnlySpaceLeft(std::string_view rest) {
  size_t next = rest.find_first_not_of(" \t");
  // A '#' after the last word starts a comment, so "key down 65 # A" is complete.
  return next == std::string_view::npos || rest[next] == '#';
}

// The quoted text of a text event, escapes undone. False when the quotes are not closed or
// something follows them.
bool ParseQuoted(std::string_view rest, std::string* text) {
  size_t open = rest.find_first_not_of(" \t");
  if (open == std::string_view::npos || rest[open] != '"') return false;
  text->clear();
  for (size_t i = open + 1; i < rest.size(); i++) {
    char c = rest[i];
    if (c == '"') return OnlySpaceLeft(rest.substr(i + 1));
    // Only a backslash before a quote or another backslash is an escape; any other backslash stays
    // in the text as written.
    if (c == '\\' && i + 1 < rest.size() && (rest[i + 1] == '"' || rest[i + 1] == '\\')) c = rest[++i];
    *text += c;
  }
  // Running out of text before a closing quote refuses the line.
  return false;
}

// Pointer coordinates are limited to plus or minus 2 to the 20th, 1048576 pixels.
constexpr long kLargestCoordinate = 1 << 20;

// One event line (without its frame); appends its events or returns the reason it is wrong.
std::string ParseEvent(std::string_view rest, long frame, std::vector<ScriptedEvent>* out) {
  ScriptedEvent scripted;
  scripted.frame = frame;
  WindowEvent& e = scripted.event;
  std::string_view kind = NextWord(rest);
  if (kind == "key") {
    std::string_view action = NextWord(rest);
    if (action != "down" && action != "up") return "key needs 'down' or 'up'";
    long code = 0;
    if (!ParseNumber(NextWord(rest), 1, 255, &code)) return "key code must be a number from 1 to 255";
    e.type = action == "down" ? WindowEventType::KeyDown : WindowEventType::KeyUp;
    e.key = int(code);
  } else if (kind == "pointer") {
    std::string_view action = NextWord(rest);
    if (action == "move") {
      long x = 0, y = 0;
      if (!ParseNumber(NextWord(rest), -kLargestCoordinate, kLargestCoordinate, &x) ||
          !ParseNumber(NextWord(rest), -kLargestCoordinate, kLargestCoordinate, &y))
        return "pointer move needs X and Y in pixels";
      e.type = WindowEventType::MouseMove;
      e.x = int(x);
      e.y = int(y);
    } else if (action == "down" || action == "up") {
      long button = 1;
      // The button is optional and defaults to 1, so "pointer down" alone presses button 1.
      if (!OnlySpaceLeft(rest) && !ParseNumber(NextWord(rest), 1, 3, &button)) return "pointer button must be 1, 2 or 3";
      e.type = WindowEventType::MouseButton;
      e.down = action == "down";
      e.button = int(button);
    } else {
      return "pointer needs 'move', 'down' or 'up'";
    }
  } else if (kind == "text") {
    std::string utf8;
    if (!ParseQuoted(rest, &utf8)) return "text needs one double-quoted text";
    // Each character of the eight-bit form becomes its own Character event at the same frame; NULs
    // from the conversion are skipped, and an empty text adds no events.
    for (char c : Platform::Utf8ToEightBit(utf8.c_str())) {
      if (c == '\0') continue;
      ScriptedEvent ch = scripted;
      ch.event.type = WindowEventType::Character;
      // Going through unsigned char keeps characters above 127 from turning negative.
      ch.event.character = static_cast<unsigned char>(c);
      out->push_back(ch);
    }
    return {};
  } else if (kind.empty()) {
    return "an event must follow the frame number";
  } else {
    return "unknown event '" + std::string(kind) + "' (key, pointer or text)";
  }
  // Extra words are refused; for example, "key down 65 7" reports '7'.
  if (!OnlySpaceLeft(rest)) return "unexpected '" + std::string(NextWord(rest)) + "' at the end";
  out->push_back(scripted);
  return {};
}

}  // namespace

bool ParseInputScript(std::string_view text, InputScript* script, std::string* error) {
  script->events.clear();
  long lineNumber = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    // With no newline left, substr takes the rest, so a last line without a newline is still read.
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    lineNumber++;
    // A line ending in CR LF is read like one ending in LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view rest = line;
    std::string_view first = NextWord(rest);
    // Blank lines and lines whose first word starts with '#' are skipped.
    if (first.empty() || first[0] == '#') continue;
    long frame = 0;
    std::string why;
    // Frames may be anything from 0 to 2 to the 40th.
    if (!ParseNumber(first, 0, 1L << 40, &frame)) {
      why = "a line must start with a frame number, not '" + std::string(first) + "'";
    } else {
      why = ParseEvent(rest, frame, &script->events);
    }
    if (!why.empty()) {
      *error = std::to_string(lineNumber) + ": " + why;
      // A failed parse leaves no events, so a script that is only partly valid never runs.
      script->events.clear();
      return false;
    }
  }
  // The sort is stable, so events on the same frame, such as a text's characters, keep the order
  // in which they were written.
  std::stable_sort(script->events.begin(), script->events.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
  return true;
}

}  // namespace ZYR
