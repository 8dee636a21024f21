// Physical controller records over the platform's controller slots.
#include "engine/controls/physical_joysticks.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/base/paths.h"
#include "platform/game_controller.h"
#include "platform/sensors.h"

namespace ZYR {
namespace {

// These asserts keep the engine's slot, axis and button counts equal to the platform's, which the
// per-slot loop and the array copies rely on.
static_assert(kPhysicalJoysticks == Platform::kControllerSlots);
static_assert(kJoystickAxes == Platform::kControllerAxes);
static_assert(kJoystickButtons == Platform::kControllerButtons);

std::array<PhysicalJoystick, kPhysicalJoysticks> gRecords;
JoystickDeadZones gDeadZones;
// It stays true until the player calls SetJoysticksSupported(false), and nothing here resets it.
bool gSupported = true;

}  // namespace

JoystickDeadZones& DeadZones() { return gDeadZones; }

// With zone 0.15, 0.1 gives 0 and -0.2 passes unchanged. A value exactly equal to the zone is
// kept.
float ApplyDeadZone(float value, float zone) { return std::fabs(value) < zone ? 0.0f : value; }

void StartPhysicalJoysticks() {
  StartPhysicalJoysticksWith((Platform::ExecutableFolder() + "gamecontrollerdb.txt").c_str());
}

void StartPhysicalJoysticksWith(const char* mappingFile) {
  // Clearing first makes a restart begin with zero axes and no buttons down.
  gRecords = {};
  // A null file name becomes "", meaning no mapping file.
  Platform::StartControllers(mappingFile ? mappingFile : "");
  // Polling at once fills the records before the first frame.
  UpdatePhysicalJoysticks();
}

void StopPhysicalJoysticks() {
  Platform::StopControllers();
  gRecords = {};
}

void UpdatePhysicalJoysticks() {
  Platform::PollControllers();
  for (int slot = 0; slot < kPhysicalJoysticks; ++slot) {
    if (!Platform::ControllerSlotFilled(slot)) continue;
    PhysicalJoystick& r = gRecords[slot];
    // Copying before the read means a slot whose read fails gets previous equal to current, so it
    // shows no new press or release.
    std::memcpy(r.previousButtons, r.buttons, sizeof r.buttons);
    Platform::ControllerReading reading;
    if (!Platform::ReadController(slot, &reading)) continue;  // unplugged: the last reading stays
    std::memcpy(r.axes, reading.axes, sizeof r.axes);
    std::memcpy(r.buttons, reading.buttons, sizeof r.buttons);
  }
  // A pad with motion sensors is the accelerometer and gyroscope of a machine that has none.
  Platform::ControllerMotion motion;
  if (Platform::ReadControllerMotion(&motion)) Platform::ReportControllerMotion(motion);
}

PhysicalJoystick* PhysicalJoystickAt(int index) {
  // Index 1 maps to slot 0. An empty platform slot gives null even if its record still holds old
  // data.
  if (index < 1 || index > kPhysicalJoysticks || !Platform::ControllerSlotFilled(index - 1)) return nullptr;
  return &gRecords[index - 1];
}

bool AnyPhysicalJoystick() {
  for (int i = 1; i <= kPhysicalJoysticks; ++i)
    if (PhysicalJoystickAt(i)) return true;
  return false;
}

void SetJoysticksSupported(bool supported) { gSupported = supported; }
bool JoysticksSupported() { return gSupported; }

// Devices and their records are left as they are.
void ResetJoystickSettings() { gDeadZones = JoystickDeadZones{}; }

}  // namespace ZYR
