// The controls subsystem's steps for the engine driver: start at graphics start-up, the frame's
// update and drawing, reset and release.
#pragma once

namespace ZYR {

// Graphics start-up: finds the game controllers attached now.
void StartControls();
// First step of the frame's input update: controllers, then virtual joysticks and buttons.
void UpdateControls();
// Engine reset: virtual controls destroyed, dead zones back to their defaults; controllers stay.
void ResetControls();
// Exit: everything, the controllers and the default artwork included.
void ReleaseControls();

}  // namespace ZYR
