// Joystick commands: physical controllers, virtual joysticks and buttons, and the generic
// joystick and buttons that pick controller 1, else the keyboard, else virtual controls.
#include <cstdint>
#include <string>

#include "engine/commands/command_lists.h"
#include "engine/controls/controls_commands.h"
#include "engine/controls/physical_joysticks.h"
#include "engine/controls/virtual_controls.h"
#include "engine/core/report.h"
#include "engine/image/image_registry.h"
#include "engine/input/input_state.h"
#include "engine/render/display_state.h"
#include "engine/text/text.h"

namespace ZYR {

namespace {

// Count of generic buttons, also the length of the key table below and the upper bound
// GenericButtonIndexValid accepts.
constexpr int kGenericButtons = 5;
// Keyboard keys of generic buttons 1 to 5: Space, E, R, Q, Ctrl.
constexpr int kGenericButtonKeys[kGenericButtons] = {32, 69, 82, 81, 17};

std::string Num(int value) { return std::to_string(value); }

// ---- Lookups: each reports and returns null (or false) when the index or the object is wrong.

bool JoystickIndexValid(int index) {
  if (index >= 1 && index <= kPhysicalJoysticks) return true;
  Error("Invalid joystick index, valid range is 1-4");
  return false;
}

bool ButtonIndexValid(int button) {
  if (button >= 1 && button <= kJoystickButtons) return true;
  Error("Invalid joystick button index, valid range is 1-32");
  return false;
}

// Reports either a bad index or an empty slot, and returns null in both cases.
PhysicalJoystick* FindJoystick(int index) {
  if (!JoystickIndexValid(index)) return nullptr;
  PhysicalJoystick* j = PhysicalJoystickAt(index);
  if (!j) Error("Joystick " + Num(index) + " does not exist");
  return j;
}

bool VirtualJoystickIndexValid(int index) {
  if (index >= 1 && index <= kVirtualJoysticks) return true;
  Error("Invalid virtual joystick index, valid range is 1-4");
  return false;
}

bool VirtualButtonIndexValid(int index) {
  if (index >= 1 && index <= kVirtualButtons) return true;
  Error("Invalid virtual button index, valid range is 1-12");
  return false;
}

bool GenericButtonIndexValid(int button) {
  if (button >= 1 && button <= kGenericButtons) return true;
  Error("Invalid ZYR button index, valid range is 1-5");
  return false;
}

VirtualJoystick* FindVirtualJoystick(int index) {
  if (!VirtualJoystickIndexValid(index)) return nullptr;
  VirtualJoystick* j = VirtualJoystickAt(index);
  if (!j) Error("Virtual joystick " + Num(index) + " does not exist");
  return j;
}

VirtualButton* FindVirtualButton(int index) {
  if (!VirtualButtonIndexValid(index)) return nullptr;
  VirtualButton* b = VirtualButtonAt(index);
  if (!b) Error("Virtual button " + Num(index) + " does not exist");
  return b;
}

// Image lookup for the control image commands: null for 0 (no custom image), `ok` false after
// reporting a missing image.
cImage* ControlImage(int image, const char* failure, bool& ok) {
  // A 0 image is not an error: null comes back with ok true, and callers pass that null to
  // SetControlImage.
  ok = true;
  if (image == 0) return nullptr;
  cImage* img = Images().GetItem(image);
  if (!img) {
    Error(std::string(failure) + Num(image) + " does not exist");
    ok = false;
  }
  return img;
}

// Colour and alpha components arrive as unsigned values and are limited to 255 (a negative int
// becomes 255).
uint8_t Component(int value) { return static_cast<uint32_t>(value) > 255 ? 255 : static_cast<uint8_t>(value); }

// Axis index 0 to 5 is what the X, Y, Z, RX, RY and RZ getters pass; only the raw dead zone
// applies.
float Axis(int index, int axis) {
  PhysicalJoystick* j = FindJoystick(index);
  if (!j) return 0;
  return ApplyDeadZone(j->axes[axis], DeadZones().raw);
}

enum class Edge { Pressed, State, Released };

// Pressed needs down now and up before, released the reverse, and State just reads the current
// value.
int ButtonEdge(uint8_t previous, uint8_t now, Edge edge) {
  switch (edge) {
    case Edge::Pressed:
      return now && !previous ? 1 : 0;
    case Edge::Released:
      return previous && !now ? 1 : 0;
    case Edge::State:
      break;
  }
  return now ? 1 : 0;
}

int RawButton(int index, int button, Edge edge) {
  // The joystick index is checked before the button, so a call with both wrong reports only the
  // index; buttons are 1-based here and 0-based in the arrays.
  if (!JoystickIndexValid(index) || !ButtonIndexValid(button)) return 0;
  PhysicalJoystick* j = FindJoystick(index);
  if (!j) return 0;
  return ButtonEdge(j->previousButtons[button - 1], j->buttons[button - 1], edge);
}

int VirtualButtonEdge(int index, Edge edge) {
  VirtualButton* b = FindVirtualButton(index);
  return b ? ButtonEdge(b->previousDown, b->down, edge) : 0;
}

// Physical joystick 1 as the generic controls use it: present and supported.
PhysicalJoystick* GenericController() { return JoysticksSupported() ? PhysicalJoystickAt(1) : nullptr; }

bool KeyboardPresent() { return Input().keyboardPresent != 0; }

// Virtual joystick 1, made in the lower-left corner when it is missing.
VirtualJoystick& AutoJoystick() {
  if (VirtualJoystick* j = VirtualJoystickAt(1)) return *j;
  // The size s is a quarter of virtualHeight when displayAspect is above 1, else of virtualWidth.
  // Example: 1024 by 768 with aspect above 1 gives s = 192, x = 115.2 and y = 768 - 115.2 *
  // stretch.
  const DisplayState& d = Display();
  const float s = (d.displayAspect > 1 ? float(d.virtualHeight) : float(d.virtualWidth)) / 4;
  return *CreateVirtualJoystick(1, 0.6f * s, float(d.virtualHeight) - 0.6f * s * d.stretch, s);
}

// Virtual button n, made in the right-hand column when it is missing.
VirtualButton& AutoButton(int n) {
  if (VirtualButton* b = VirtualButtonAt(n)) return *b;
  // The size s is a fifth of virtualHeight, and buttons stack upward from the bottom. Example:
  // 1000 by 500 gives s = 100, x = 930, button 1 at y = 450 and button 5 at y = 50.
  const DisplayState& d = Display();
  const float s = float(d.virtualHeight) / 5;
  return *CreateVirtualButton(n, float(d.virtualWidth) - 0.7f * s, float(d.virtualHeight) - s * float(n - 1) - 0.5f * s,
                              s);
}

float GenericAxis(bool vertical) {
  // Source order: physical joystick 1, else the keyboard's key joystick values, else virtual
  // joystick 1, which a read creates if missing. Controller and virtual values pass two dead
  // zones, their own and then the generic one; keyboard values pass only the generic one.
  float value = 0;
  if (PhysicalJoystick* j = GenericController()) {
    value = ApplyDeadZone(j->axes[vertical ? 1 : 0], DeadZones().raw);
  } else if (KeyboardPresent()) {
    value = vertical ? Input().keyJoystickY : Input().keyJoystickX;
  } else {
    const VirtualJoystick& v = AutoJoystick();
    value = ApplyDeadZone(vertical ? v.valueY : v.valueX, DeadZones().virtualJoystick);
  }
  return ApplyDeadZone(value, DeadZones().generic);
}

int GenericButton(int button, Edge edge) {
  // Same source order as GenericAxis: controller button n, else the key from kGenericButtonKeys,
  // else virtual button n, created on first read.
  if (!GenericButtonIndexValid(button)) return 0;
  if (PhysicalJoystick* j = GenericController()) {
    return ButtonEdge(j->previousButtons[button - 1], j->buttons[button - 1], edge);
  }
  if (KeyboardPresent()) {
    const int key = kGenericButtonKeys[button - 1];
    return ButtonEdge(Input().previousKeys[key], Input().keys[key], edge);
  }
  const VirtualButton& b = AutoButton(button);
  return ButtonEdge(b.previousDown, b.down, edge);
}

// Sizes below 1 become 1: 0.5 gives 1, 3 stays 3.
float AtLeastOne(float size) { return size < 1 ? 1.0f : size; }

}  // namespace

// ---- Physical controllers ---------------------------------------------------------------------

int GetJoystickExists() { return AnyPhysicalJoystick() ? 1 : 0; }

// Devices are found synchronously at graphics start, so there is never a detection to wait for.
void CompleteRawJoystickDetection() {}

int GetRawJoystickExists(int index) {
  // Without joystick support this returns 0 before the index is checked, so no error is reported.
  if (!JoysticksSupported()) return 0;
  if (!JoystickIndexValid(index)) return 0;
  return PhysicalJoystickAt(index) ? 1 : 0;
}

float GetRawJoystickX(int index) { return Axis(index, 0); }
float GetRawJoystickY(int index) { return Axis(index, 1); }
float GetRawJoystickZ(int index) { return Axis(index, 2); }
float GetRawJoystickRX(int index) { return Axis(index, 3); }
float GetRawJoystickRY(int index) { return Axis(index, 4); }
float GetRawJoystickRZ(int index) { return Axis(index, 5); }

int GetRawJoystickButtonPressed(int index, int button) { return RawButton(index, button, Edge::Pressed); }
int GetRawJoystickButtonState(int index, int button) { return RawButton(index, button, Edge::State); }
int GetRawJoystickButtonReleased(int index, int button) { return RawButton(index, button, Edge::Released); }

// Applies to every raw axis read, and to the generic axes when they come from a controller.
void SetRawJoystickDeadZone(float value) { DeadZones().raw = value; }

// ---- Virtual joysticks ------------------------------------------------------------------------

void AddVirtualJoystick(int index, float x, float y, float size) {
  if (!VirtualJoystickIndexValid(index)) return;
  // An occupied index is refused; the existing joystick is left as it was.
  if (VirtualJoystickAt(index)) {
    Error("Cannot add virtual joystick " + Num(index) + ", a virtual joystick already exists at that index");
    return;
  }
  CreateVirtualJoystick(index, x, y, size);
}

void DeleteVirtualJoystick(int index) {
  // An invalid index reports an error; a valid one goes to DestroyVirtualJoystick whether or not a
  // joystick is there.
  if (VirtualJoystickIndexValid(index)) DestroyVirtualJoystick(index);
}

int GetVirtualJoystickExists(int index) {
  // A valid but empty index returns 0 without the error the other getters report.
  if (!VirtualJoystickIndexValid(index)) return 0;
  return VirtualJoystickAt(index) ? 1 : 0;
}

float GetVirtualJoystickX(int index) {
  VirtualJoystick* j = FindVirtualJoystick(index);
  // Only the virtual dead zone applies here, not the generic one.
  return j ? ApplyDeadZone(j->valueX, DeadZones().virtualJoystick) : 0.0f;
}

float GetVirtualJoystickY(int index) {
  VirtualJoystick* j = FindVirtualJoystick(index);
  return j ? ApplyDeadZone(j->valueY, DeadZones().virtualJoystick) : 0.0f;
}

void SetVirtualJoystickAlpha(int index, int outer, int inner) {
  if (VirtualJoystick* j = FindVirtualJoystick(index)) {
    // Through Component, 300 gives 255 and 100 stays 100.
    j->outerAlpha = Component(outer);
    j->innerAlpha = Component(inner);
  }
}

void SetVirtualJoystickPosition(int index, float x, float y) {
  if (VirtualJoystick* j = FindVirtualJoystick(index)) {
    j->x = x;
    j->y = y;
  }
}

void SetVirtualJoystickSize(int index, float size) {
  // The size is raised to at least 1 through AtLeastOne.
  if (VirtualJoystick* j = FindVirtualJoystick(index)) j->size = AtLeastOne(size);
}

void SetVirtualJoystickActive(int index, int active) {
  if (VirtualJoystick* j = FindVirtualJoystick(index)) j->active = active != 0;
}

void SetVirtualJoystickVisible(int index, int visible) {
  if (VirtualJoystick* j = FindVirtualJoystick(index)) j->visible = visible != 0;
}

void SetVirtualJoystickImageInner(int index, int image) {
  VirtualJoystick* j = FindVirtualJoystick(index);
  if (!j) return;
  bool ok = false;
  // ok is written by ControlImage; when it is false the missing image was reported and the sprite
  // is left unchanged.
  cImage* img = ControlImage(image, "Failed to set joystick inner image, image ", ok);
  if (ok) SetControlImage(j->inner, img, 0.7f, 255, 255, 255, 150);
}

void SetVirtualJoystickImageOuter(int index, int image) {
  VirtualJoystick* j = FindVirtualJoystick(index);
  if (!j) return;
  bool ok = false;
  cImage* img = ControlImage(image, "Failed to set joystick outer image, image ", ok);
  if (ok) SetControlImage(j->outer, img, 1.0f, 255, 255, 255, 150);
}

void SetVirtualJoystickDeadZone(float value) { DeadZones().virtualJoystick = value; }

// ---- Virtual buttons --------------------------------------------------------------------------

void AddVirtualButton(int index, float x, float y, float size) {
  // Refused when the index is outside 1 to kVirtualButtons or already taken.
  if (!VirtualButtonIndexValid(index)) return;
  if (VirtualButtonAt(index)) {
    Error("Cannot add virtual button " + Num(index) + ", a virtual button already exists at that index");
    return;
  }
  CreateVirtualButton(index, x, y, size);
}

void DeleteVirtualButton(int index) {
  if (VirtualButtonIndexValid(index)) DestroyVirtualButton(index);
}

int GetVirtualButtonExists(int index) {
  if (!VirtualButtonIndexValid(index)) return 0;
  return VirtualButtonAt(index) ? 1 : 0;
}

// Each reads the button's down flag against its value from the previous update.
int GetVirtualButtonPressed(int index) { return VirtualButtonEdge(index, Edge::Pressed); }
int GetVirtualButtonReleased(int index) { return VirtualButtonEdge(index, Edge::Released); }
int GetVirtualButtonState(int index) { return VirtualButtonEdge(index, Edge::State); }

void SetVirtualButtonColor(int index, int red, int green, int blue) {
  if (VirtualButton* b = FindVirtualButton(index)) {
    // Example: SetVirtualButtonColor(1, 300, 128, 0) stores 255, 128 and 0.
    b->red = Component(red);
    b->green = Component(green);
    b->blue = Component(blue);
  }
}

void SetVirtualButtonAlpha(int index, int alpha) {
  if (VirtualButton* b = FindVirtualButton(index)) b->alpha = Component(alpha);
}

void SetVirtualButtonPosition(int index, float x, float y) {
  if (VirtualButton* b = FindVirtualButton(index)) {
    b->x = x;
    b->y = y;
  }
}

void SetVirtualButtonSize(int index, float size) {
  if (VirtualButton* b = FindVirtualButton(index)) b->size = AtLeastOne(size);
}

void SetVirtualButtonActive(int index, int active) {
  if (VirtualButton* b = FindVirtualButton(index)) b->active = active != 0;
}

void SetVirtualButtonVisible(int index, int visible) {
  if (VirtualButton* b = FindVirtualButton(index)) b->visible = visible != 0;
}

void SetVirtualButtonImageUp(int index, int image) {
  VirtualButton* b = FindVirtualButton(index);
  if (!b) return;
  bool ok = false;
  cImage* img = ControlImage(image, "Failed to set button up image, image ", ok);
  // The sprite takes the colour and alpha stored on the button at the moment the image is set.
  if (ok) SetControlImage(b->up, img, 1.0f, b->red, b->green, b->blue, b->alpha);
}

void SetVirtualButtonImageDown(int index, int image) {
  VirtualButton* b = FindVirtualButton(index);
  if (!b) return;
  bool ok = false;
  cImage* img = ControlImage(image, "Failed to set button down image, image ", ok);
  // The down image goes to downSprite, coloured the same way as the up image.
  if (ok) SetControlImage(b->downSprite, img, 1.0f, b->red, b->green, b->blue, b->alpha);
}

void SetVirtualButtonText(int index, const char* text) {
  VirtualButton* b = FindVirtualButton(index);
  if (!b) return;
  // The label is created once, on the first call, and fixed to the screen; later calls only
  // replace its string.
  if (!b->label) {
    b->label = std::make_unique<cText>(0);
    b->label->SetFixedToScreen(true);
  }
  b->label->SetString(text);
}

// ---- Generic joystick and buttons -------------------------------------------------------------

float GetJoystickX() { return GenericAxis(false); }
float GetJoystickY() { return GenericAxis(true); }

// Applied last in GenericAxis, whichever source supplied the value.
void SetJoystickDeadZone(float value) { DeadZones().generic = value; }

void SetJoystickScreenPosition(float x, float y, float size) {
  // Has effect only when the generic joystick comes from the virtual one; with a controller or
  // keyboard the call is ignored without a message. Otherwise virtual joystick 1 is created if
  // missing and moved.
  if (GenericController() || KeyboardPresent()) return;
  VirtualJoystick& j = AutoJoystick();
  j.x = x;
  j.y = y;
  j.size = AtLeastOne(size);
}

int GetButtonPressed(int button) { return GenericButton(button, Edge::Pressed); }
int GetButtonState(int button) { return GenericButton(button, Edge::State); }
int GetButtonReleased(int button) { return GenericButton(button, Edge::Released); }

void SetButtonScreenPosition(int button, float x, float y, float size) {
  if (!GenericButtonIndexValid(button)) return;
  // The button index is validated, with an error, before the silent return for a controller or
  // keyboard.
  if (GenericController() || KeyboardPresent()) return;
  VirtualButton& b = AutoButton(button);
  b.x = x;
  b.y = y;
  b.size = AtLeastOne(size);
}

namespace {

// Each entry binds a command number to one of the functions above.
const CommandInfo kJoystickCommands[] = {
    ZYR_COMMAND(716, GetJoystickExists),
    ZYR_COMMAND(728, CompleteRawJoystickDetection),
    ZYR_COMMAND(729, GetRawJoystickExists),
    ZYR_COMMAND(730, GetRawJoystickX),
    ZYR_COMMAND(731, GetRawJoystickY),
    ZYR_COMMAND(732, GetRawJoystickZ),
    ZYR_COMMAND(733, GetRawJoystickRX),
    ZYR_COMMAND(734, GetRawJoystickRY),
    ZYR_COMMAND(735, GetRawJoystickRZ),
    ZYR_COMMAND(736, GetRawJoystickButtonPressed),
    ZYR_COMMAND(737, GetRawJoystickButtonState),
    ZYR_COMMAND(738, GetRawJoystickButtonReleased),
    ZYR_COMMAND(739, SetRawJoystickDeadZone),
    ZYR_COMMAND(740, AddVirtualJoystick),
    ZYR_COMMAND(741, DeleteVirtualJoystick),
    ZYR_COMMAND(742, GetVirtualJoystickExists),
    ZYR_COMMAND(743, GetVirtualJoystickX),
    ZYR_COMMAND(744, GetVirtualJoystickY),
    ZYR_COMMAND(745, SetVirtualJoystickAlpha),
    ZYR_COMMAND(746, SetVirtualJoystickPosition),
    ZYR_COMMAND(747, SetVirtualJoystickSize),
    ZYR_COMMAND(748, SetVirtualJoystickActive),
    ZYR_COMMAND(749, SetVirtualJoystickVisible),
    ZYR_COMMAND(750, SetVirtualJoystickImageInner),
    ZYR_COMMAND(751, SetVirtualJoystickImageOuter),
    ZYR_COMMAND(752, SetVirtualJoystickDeadZone),
    ZYR_COMMAND(753, AddVirtualButton),
    ZYR_COMMAND(754, DeleteVirtualButton),
    ZYR_COMMAND(755, GetVirtualButtonExists),
    ZYR_COMMAND(756, GetVirtualButtonPressed),
    ZYR_COMMAND(757, GetVirtualButtonReleased),
    ZYR_COMMAND(758, GetVirtualButtonState),
    ZYR_COMMAND(759, SetVirtualButtonColor),
    ZYR_COMMAND(760, SetVirtualButtonAlpha),
    ZYR_COMMAND(761, SetVirtualButtonPosition),
    ZYR_COMMAND(762, SetVirtualButtonSize),
    ZYR_COMMAND(763, SetVirtualButtonActive),
    ZYR_COMMAND(764, SetVirtualButtonVisible),
    ZYR_COMMAND(765, SetVirtualButtonImageUp),
    ZYR_COMMAND(766, SetVirtualButtonImageDown),
    ZYR_COMMAND(767, SetVirtualButtonText),
    ZYR_COMMAND(781, GetJoystickX),
    ZYR_COMMAND(782, GetJoystickY),
    ZYR_COMMAND(783, SetJoystickDeadZone),
    ZYR_COMMAND(784, SetJoystickScreenPosition),
    ZYR_COMMAND(785, GetButtonPressed),
    ZYR_COMMAND(786, GetButtonState),
    ZYR_COMMAND(787, GetButtonReleased),
    ZYR_COMMAND(788, SetButtonScreenPosition),
};

}  // namespace

// The span views the static array and stays valid for the program's lifetime.
std::span<const CommandInfo> JoystickCommands() { return kJoystickCommands; }

}  // namespace ZYR
