// One frame that receives a burst of 10,000 window events (keys, characters, mouse moves and
// clicks, touches), handled as the player handles them, followed by the frame's input update.
// Prints the frame's time (median and worst of the runs) against a 60 Hz frame, and checks that
// nothing was lost: every key tapped is pressed in that frame and released in the next, every
// character arrives (one per frame, in order), the clicks are seen, the mouse ends where it was
// last moved, and the ten touches are listed.
//   input_burst_bench [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/driver/engine_hooks.h"
#include "engine/input/input_state.h"
#include "engine/input/text_input.h"
#include "platform/window.h"
#include "player/window_events.h"

namespace {

using ZYR::Platform::WindowEvent;
using ZYR::Platform::WindowEventType;

constexpr int kEvents = 10000;

struct Burst {
  std::vector<WindowEvent> events;
  std::vector<int> keys;        // Windows codes tapped
  std::vector<unsigned> chars;  // characters typed, in order
  int lastX = 0, lastY = 0;
};

WindowEvent Event(WindowEventType type) {
  WindowEvent e;
  e.type = type;
  return e;
}

Burst MakeBurst() {
  Burst b;
  int n = 0, nextTouch = 1;
  while (static_cast<int>(b.events.size()) + 3 <= kEvents) {
    const int kind = n % 10;
    if (n % 500 == 250 && nextTouch <= ZYR::kTouchSlots) {  // a touch put down, moved and lifted
      for (WindowEventType t : {WindowEventType::TouchDown, WindowEventType::TouchMove, WindowEventType::TouchUp}) {
        WindowEvent e = Event(t);
        e.touchId = nextTouch;
        e.x = e.y = nextTouch;
        b.events.push_back(e);
      }
      nextTouch++;
    } else if (kind < 4) {  // a key tap: letters and digits
      const int key = (n / 10) % 2 == 0 ? 65 + (n / 20) % 26 : 48 + (n / 20) % 10;
      WindowEvent down = Event(WindowEventType::KeyDown), up = Event(WindowEventType::KeyUp);
      down.key = up.key = key;
      b.events.push_back(down);
      b.events.push_back(up);
      if (std::find(b.keys.begin(), b.keys.end(), key) == b.keys.end()) b.keys.push_back(key);
    } else if (kind < 6) {
      WindowEvent c = Event(WindowEventType::Character);
      c.character = 32 + n % 224;
      b.events.push_back(c);
      b.chars.push_back(static_cast<unsigned>(c.character));
    } else if (kind < 9) {
      WindowEvent m = Event(WindowEventType::MouseMove);
      m.x = b.lastX = n % 640;
      m.y = b.lastY = n % 480;
      b.events.push_back(m);
    } else {
      WindowEvent click = Event(WindowEventType::MouseButton);
      click.button = 1 + (n / 10) % 2;
      click.down = true;
      b.events.push_back(click);
      click.down = false;
      b.events.push_back(click);
    }
    n++;
  }
  while (static_cast<int>(b.events.size()) < kEvents) {
    WindowEvent m = Event(WindowEventType::MouseMove);
    m.x = b.lastX = static_cast<int>(b.events.size()) % 640;
    m.y = b.lastY = 7;
    b.events.push_back(m);
  }
  return b;
}

// Failures of the lost-nothing check; empty when everything arrived.
std::vector<const char*> Lost(const Burst& b) {
  std::vector<const char*> lost;
  ZYR::InputState& in = ZYR::Input();
  for (int key : b.keys)
    if (!(in.keys[key] && !in.previousKeys[key])) lost.push_back("a key press");
  const auto& mouse = in.pointers[0];
  if (!mouse || mouse->x != float(b.lastX) || mouse->y != float(b.lastY)) lost.push_back("the mouse position");
  if (!mouse || !(mouse->flags & ZYR::kPointerLeftDown) || !(mouse->flags & ZYR::kPointerRightDown))
    lost.push_back("a click");
  int touches = 0;
  for (const ZYR::TouchSlot& t : in.touches) touches += t.inUse ? 1 : 0;
  if (touches != ZYR::kTouchSlots) lost.push_back("a touch");
  // The first character came with the burst; the rest follow one per frame.
  std::vector<unsigned> seen;
  if (in.lastChar != in.previousLastChar) seen.push_back(in.lastChar);
  ZYR::Hooks::AdvanceInput();
  for (int key : b.keys)
    if (!(!in.keys[key] && in.previousKeys[key])) lost.push_back("a key release");
  for (size_t i = 0; i < b.chars.size() + 2; i++) {
    if (in.lastChar != in.previousLastChar) seen.push_back(in.lastChar);
    ZYR::Hooks::AdvanceInput();
  }
  if (seen != b.chars) lost.push_back("a character");
  return lost;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  const Burst burst = MakeBurst();
  std::vector<double> ms;
  std::vector<const char*> lost;
  for (int run = 0; run < runs; run++) {
    ZYR::ResetInputState();
    ZYR::ResetTextInput();
    ZYR::Hooks::AdvanceInput();
    const auto start = std::chrono::steady_clock::now();
    for (const WindowEvent& e : burst.events) ZYR::HandleWindowEvent(e);
    ZYR::Hooks::AdvanceInput();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    // The update above moved the keys on: the check looks at the state as the program saw it,
    // so it replays the burst on fresh state without timing it.
    ZYR::ResetInputState();
    ZYR::Hooks::AdvanceInput();
    for (const WindowEvent& e : burst.events) ZYR::HandleWindowEvent(e);
    if (run == 0) lost = Lost(burst);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("input burst: %d events in one frame, %d runs\n", kEvents, runs);
  std::printf("  frame input time: median %.3f ms, worst %.3f ms (a 60 Hz frame is 16.667 ms)\n", ms[ms.size() / 2],
              ms.back());
  std::printf("  %zu keys tapped, %zu characters, %d touches\n", burst.keys.size(), burst.chars.size(),
              ZYR::kTouchSlots);
  if (lost.empty()) {
    std::printf("  nothing lost\n");
    return 0;
  }
  for (const char* what : lost) std::printf("  LOST: %s\n", what);
  return 1;
}
