// Game controllers and joysticks, read without any SDL type crossing into the engine.
//
// Up to kControllerSlots devices are kept in slots 0..3. A device that SDL knows a controller
// mapping for (its built-in database, SDL_GAMECONTROLLERCONFIG, or the mapping file given at
// start) is read through the mapping, so every common pad reports its sticks and face buttons in
// the same places; any other device is read as a raw joystick (axis i, button i). A slot stays
// filled once a device has been found in it: an unplugged device keeps its last reading, and the
// same device plugged in again takes its old slot back. Devices plugged in later fill free slots.
// Main thread only (SDL's joystick calls belong there).
#pragma once
#include <cstdint>
#include <string>

namespace ZYR::Platform {

constexpr int kControllerSlots = 4;
constexpr int kControllerAxes = 6;
constexpr int kControllerButtons = 32;

struct ControllerReading {
  // x, y, z, rotation x, rotation y, rotation z, each value / 32768 in [-1, 1); an axis the
  // device lacks reads 0.
  float axes[kControllerAxes] = {};
  uint8_t buttons[kControllerButtons] = {};
};

// Starts SDL's controller system (background events allowed), adds the mappings of
// `mappingFile` when that file exists (lines SDL cannot parse are skipped), and opens the
// devices attached now. False when SDL's controller system cannot start (then no slot fills).
bool StartControllers(const std::string& mappingFile);
// Closes every device and stops the controller system; every slot is empty afterwards.
void StopControllers();
bool ControllersStarted();

// Lets SDL take in device changes and new readings, opens devices plugged in since the last
// call into free slots and notes the ones unplugged.
void PollControllers();

// A device has been found in the slot (it may have been unplugged since).
bool ControllerSlotFilled(int slot);
// The device of the slot is attached now.
bool ControllerAttached(int slot);
// The current reading; false (leaving `out` unchanged) when the slot is empty or its device is
// unplugged.
bool ReadController(int slot, ControllerReading* out);
// The device's name ("" for an empty slot).
std::string ControllerName(int slot);

// Motion sensors in a controller (SDL reads those of common pads through HIDAPI), in SDL's units
// and axes: acceleration in m/s^2 pointing away from gravity at rest (a pad lying flat reads
// +9.81 on y), angular velocity in radians per second, counter-clockwise positive; x to the
// right, y up, z towards the player.
struct ControllerMotion {
  bool hasAccelerometer = false;
  bool hasGyroscope = false;
  float acceleration[3] = {};
  float angularVelocity[3] = {};
};
// The motion of the attached controller in the lowest slot that has an accelerometer or a
// gyroscope; false when no attached controller has either.
bool ReadControllerMotion(ControllerMotion* out);

}  // namespace ZYR::Platform
