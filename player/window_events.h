// Turns the window's events into the engine's input, display and activation calls.
#pragma once
#include "platform/window.h"

namespace ZYR {

// Handles one event. Returns true when the event ends the pump (a quit).
bool HandleWindowEvent(const Platform::WindowEvent& event);

// Called on every activation of the window, for the engine's resumed flag (the engine ignores the
// first one, which is the window appearing). Null until installed.
using ResumedHandler = void (*)();
void SetResumedHandler(ResumedHandler handler);

}  // namespace ZYR
