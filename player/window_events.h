// Turns the window's events into the engine's input, display and activation calls.
#pragma once
#include "platform/window.h"

namespace ZYR {

// Handles one event. Returns true when the event ends the pump (a quit).
bool HandleWindowEvent(const Platform::WindowEvent& event);

}  // namespace ZYR
