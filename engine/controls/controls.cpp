// The controls subsystem's steps, in the order the driver runs them.
#include "engine/controls/controls.h"

#include "engine/controls/physical_joysticks.h"
#include "engine/controls/virtual_controls.h"

namespace ZYR {

void StartControls() { StartPhysicalJoysticks(); }

void UpdateControls() {
  UpdatePhysicalJoysticks();
  UpdateVirtualControls();
}

void ResetControls() {
  // Virtual controls go with every other object, so that the next application does not inherit
  // the last one's on-screen controls.
  ResetVirtualControls();
  ResetJoystickSettings();
}

void ReleaseControls() {
  ReleaseVirtualControls();
  StopPhysicalJoysticks();
}

}  // namespace ZYR
