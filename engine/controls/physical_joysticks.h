// The physical game controllers as the engine sees them: four records of six axes and 32
// buttons, filled from the platform's controller slots once per frame, and the three dead zones.
// Main thread only.
#pragma once
#include <cstdint>

namespace ZYR {

constexpr int kPhysicalJoysticks = 4;
constexpr int kJoystickAxes = 6;
constexpr int kJoystickButtons = 32;
constexpr float kDefaultDeadZone = 0.15f;

struct PhysicalJoystick {
  float axes[kJoystickAxes] = {};  // x, y, z, rx, ry, rz in [-1, 1)
  uint8_t previousButtons[kJoystickButtons] = {};
  uint8_t buttons[kJoystickButtons] = {};
};

struct JoystickDeadZones {
  float raw = kDefaultDeadZone;
  float virtualJoystick = kDefaultDeadZone;
  float generic = kDefaultDeadZone;
};
JoystickDeadZones& DeadZones();
// `value`, or 0 when its absolute value is below `zone`.
float ApplyDeadZone(float value, float zone);

// Finds the devices attached now (synchronously; SDL's joystick calls belong to the main thread),
// reading "gamecontrollerdb.txt" beside the executable when there is one. Run at graphics start.
void StartPhysicalJoysticks();
// Starts with the mapping file given (tests; "" for none).
void StartPhysicalJoysticksWith(const char* mappingFile);
// Closes the devices and empties the records (exit).
void StopPhysicalJoysticks();
// Once per frame: previous buttons = buttons, then the new reading of every device; a device that
// is unplugged keeps its last reading. Devices plugged in since fill free records.
void UpdatePhysicalJoysticks();

// The record of joystick `index` (1..4), or null when no device was ever found there.
PhysicalJoystick* PhysicalJoystickAt(int index);
bool AnyPhysicalJoystick();

// The player may declare joysticks unsupported; the raw existence test then reports none.
void SetJoysticksSupported(bool supported);
bool JoysticksSupported();

// Engine reset: the dead zones back to their defaults (devices stay).
void ResetJoystickSettings();

}  // namespace ZYR
