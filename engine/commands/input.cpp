// Pointer, touch and keyboard commands: raw touches, the mouse, the key tables, the arrow-key
// direction, the merged pointer, the text-input line and the device flags.
#include "engine/commands/input.h"

#include <cmath>

#include "engine/commands/command_lists.h"
#include "engine/commands/maths.h"
#include "engine/commands/sensors.h"
#include "engine/input/input_state.h"
#include "engine/input/text_input.h"
#include "platform/sensors.h"
#include "platform/window.h"
#include "vm/memory/machine_memory.h"

namespace ZYR {

namespace {

// ---- Touches --------------------------------------------------------------------------------

// The touch iteration's filter and the slot after which the next one is searched.
struct TouchIteration {
  // When false, touches whose type is still kTouchUndecided are skipped.
  bool includeUnknown = false;
  // Index of the next slot to examine, not a touch ID.
  int next = 0;
};
// One shared cursor: GetRawFirstTouchEvent resets it, so two iterations cannot interleave.
TouchIteration gIteration;

// A touch is listed when its slot is in use, it is not captured, and its type is decided or
// undecided touches are wanted.
bool Listed(const TouchSlot& t, bool includeUnknown) {
  return t.inUse && !t.captured && (includeUnknown || t.type != kTouchUndecided);
}

// The slot index moves past each examined slot, the returned one included, so the next call
// resumes after it; the result is the touch's ID, or 0 once the slots are exhausted.
int NextListedTouch() {
  while (gIteration.next < kTouchSlots) {
    const TouchSlot& t = Input().touches[gIteration.next++];
    if (Listed(t, gIteration.includeUnknown)) return t.id;
  }
  return 0;
}

// Looking a touch up by ID marks it queried: a released touch is then freed one update sooner.
TouchSlot* Touch(int id) {
  // Every per-touch getter and setter, SetRawTouchValue included, goes through here.
  TouchSlot* t = FindTouchById(id);
  if (t) t->queried = 1;
  return t;
}

// Field is a pointer to a float member of TouchSlot; an unknown touch reads 0.
template <typename Field>
float TouchFloat(int id, Field field) {
  const TouchSlot* t = Touch(id);
  return t ? t->*field : 0.0f;
}

// ---- Mouse ----------------------------------------------------------------------------------

uint32_t MouseFlags() {
  // Slot 0 of the pointers is the mouse here; a missing or captured mouse reports no flags, so its
  // state and edge queries read 0.
  const auto& mouse = Input().pointers[0];
  if (!mouse || (mouse->flags & kPointerCaptured)) return 0;
  return mouse->flags;
}

// Compares the current bit with the one from the last update. Example: left down set and left
// was-down clear gives a press of 1; a release wants both the other way round.
int Edge(uint32_t nowBit, uint32_t thenBit, bool wantNow) {
  const uint32_t f = MouseFlags();
  const bool now = (f & nowBit) != 0, then = (f & thenBit) != 0;
  return (now == wantNow && then != wantNow) ? 1 : 0;
}

// ---- Keys -----------------------------------------------------------------------------------

// Codes outside the tables read as up (negative ones included: they are huge as unsigned).
bool KeyInRange(int key) { return static_cast<unsigned>(key) <= 255; }

}  // namespace

int GetRawTouchCount(int includeUnknown) {
  int count = 0;
  // Uses the same filter as the iteration but leaves its cursor alone.
  for (const TouchSlot& t : Input().touches) count += Listed(t, includeUnknown > 0) ? 1 : 0;
  return count;
}

int GetRawFirstTouchEvent(int includeUnknown) {
  gIteration = TouchIteration{includeUnknown > 0, 0};
  return NextListedTouch();
}

// Keeps the filter given to the last GetRawFirstTouchEvent.
int GetRawNextTouchEvent() { return NextListedTouch(); }

int GetRawTouchType(int id) {
  const TouchSlot* t = Touch(id);
  return t ? t->type : 0;
}

float GetRawTouchStartX(int id) { return TouchFloat(id, &TouchSlot::startX); }
float GetRawTouchStartY(int id) { return TouchFloat(id, &TouchSlot::startY); }
float GetRawTouchCurrentX(int id) { return TouchFloat(id, &TouchSlot::currentX); }
float GetRawTouchCurrentY(int id) { return TouchFloat(id, &TouchSlot::currentY); }
float GetRawTouchLastX(int id) { return TouchFloat(id, &TouchSlot::lastX); }
float GetRawTouchLastY(int id) { return TouchFloat(id, &TouchSlot::lastY); }
float GetRawTouchTime(int id) { return TouchFloat(id, &TouchSlot::time); }

int GetRawTouchReleased(int id) {
  const TouchSlot* t = Touch(id);
  // An unknown touch reads as released.
  return t ? t->released : 1;
}

void SetRawTouchValue(int id, int value) {
  if (TouchSlot* t = Touch(id)) t->userValue = value;
}

int GetRawTouchValue(int id) {
  const TouchSlot* t = Touch(id);
  return t ? t->userValue : 0;
}

// Position is read even while the mouse is captured, unlike the button flags.
float GetRawMouseX() { return Input().pointers[0] ? Input().pointers[0]->x : 0.0f; }
float GetRawMouseY() { return Input().pointers[0] ? Input().pointers[0]->y : 0.0f; }
int GetRawMouseLeftPressed() { return Edge(kPointerLeftDown, kPointerLeftWasDown, true); }
int GetRawMouseLeftState() { return (MouseFlags() & kPointerLeftDown) ? 1 : 0; }
int GetRawMouseLeftReleased() { return Edge(kPointerLeftDown, kPointerLeftWasDown, false); }
int GetRawMouseRightPressed() { return Edge(kPointerRightDown, kPointerRightWasDown, true); }
int GetRawMouseRightState() { return (MouseFlags() & kPointerRightDown) ? 1 : 0; }
int GetRawMouseRightReleased() { return Edge(kPointerRightDown, kPointerRightWasDown, false); }

int GetRawKeyPressed(int key) {
  // Pressed means down in this update's table and up in the previous one; released is the reverse.
  return KeyInRange(key) && Input().keys[key] && !Input().previousKeys[key] ? 1 : 0;
}
// Returns the table entry as stored.
int GetRawKeyState(int key) { return KeyInRange(key) ? Input().keys[key] : 0; }
int GetRawKeyReleased(int key) {
  return KeyInRange(key) && !Input().keys[key] && Input().previousKeys[key] ? 1 : 0;
}
int GetRawLastKey() { return Input().lastKey; }
int GetLastChar() { return static_cast<int>(Input().lastChar); }

float GetDirectionX() {
  // An accelerometer takes precedence over the arrow keys even when a keyboard is present; with
  // neither the direction is 0.
  if (Platform::SensorExists(Platform::Sensor::Accelerometer)) return MappedAccelX();
  return Input().keyboardPresent ? Input().directionX : 0.0f;
}
float GetDirectionY() {
  if (Platform::SensorExists(Platform::Sensor::Accelerometer)) return MappedAccelY();
  return Input().keyboardPresent ? Input().directionY : 0.0f;
}
float GetDirectionAngle() {
  const float x = GetDirectionX(), y = GetDirectionY();
  // A zero vector gives angle 0 without calling AngleOfVector.
  return (x == 0 && y == 0) ? 0.0f : AngleOfVector(x, y);
}
float GetDirectionSpeed() {
  const float x = GetDirectionX(), y = GetDirectionY();
  // Length of the direction vector: (0.6, 0.8) gives 1.
  return std::sqrt(x * x + y * y);
}

// Edges compare pointerDown with its value from the previous update.
int GetPointerPressed() { return Input().pointerDown && !Input().previousPointerDown ? 1 : 0; }
int GetPointerReleased() { return !Input().pointerDown && Input().previousPointerDown ? 1 : 0; }
int GetPointerState() { return Input().pointerDown; }
float GetPointerX() {
  // The mouse position wins over the last touch position; with neither device the result is 0.
  if (Input().mousePresent) return GetRawMouseX();
  return Input().touchPresent ? Input().lastTouchX : 0.0f;
}
float GetPointerY() {
  if (Input().mousePresent) return GetRawMouseY();
  return Input().touchPresent ? Input().lastTouchY : 0.0f;
}

void StartTextInput() { BeginTextInput(""); }
void StartTextInput(const char* initial) { BeginTextInput(initial); }
void StopTextInput() { EndTextInput(); }
// Inverted on purpose: 1 while no line is being typed.
int GetTextInputState() { return TextInputActive() ? 0 : 1; }
// 1 once a line that was active no longer is, for as long as wasActive stays set.
int GetTextInputCompleted() { return TextInput().wasActive && !TextInputActive() ? 1 : 0; }
int GetTextInputCancelled() { return TextInput().cancelled ? 1 : 0; }
// Passes the text's byte count along with its characters to CopyText.
char* GetTextInput() { return CopyText(TextInput().text.c_str(), TextInput().text.size()); }
void SetCursorBlinkTime(float seconds) { SetTextInputBlinkTime(seconds); }
void SetTextInputMaxChars(int maxChars) { LimitTextInputLength(maxChars); }

int GetMultiTouchExists() { return Input().touchPresent ? 1 : 0; }
int GetMouseExists() { return Input().mousePresent ? 1 : 0; }
// 2, not 0, when there is no keyboard.
int GetKeyboardExists() { return Input().keyboardPresent ? 1 : 2; }
// Any non-zero value shows the cursor.
void SetRawMouseVisible(int visible) { Platform::ShowMouseCursor(visible != 0); }

namespace {

// The static_casts pick which StartTextInput overload each number calls.
const CommandInfo kInputCommands[] = {
    ZYR_COMMAND(584, GetRawTouchCount),
    ZYR_COMMAND(585, GetRawFirstTouchEvent),
    ZYR_COMMAND(586, GetRawNextTouchEvent),
    ZYR_COMMAND(587, GetRawTouchType),
    ZYR_COMMAND(588, GetRawTouchStartX),
    ZYR_COMMAND(589, GetRawTouchStartY),
    ZYR_COMMAND(590, GetRawTouchCurrentX),
    ZYR_COMMAND(591, GetRawTouchCurrentY),
    ZYR_COMMAND(592, GetRawTouchLastX),
    ZYR_COMMAND(593, GetRawTouchLastY),
    ZYR_COMMAND(594, GetRawTouchReleased),
    ZYR_COMMAND(595, SetRawTouchValue),
    ZYR_COMMAND(596, GetRawTouchValue),
    ZYR_COMMAND(597, GetRawTouchTime),
    ZYR_COMMAND(717, GetRawMouseX),
    ZYR_COMMAND(718, GetRawMouseY),
    ZYR_COMMAND(719, GetRawMouseLeftPressed),
    ZYR_COMMAND(720, GetRawMouseLeftState),
    ZYR_COMMAND(721, GetRawMouseLeftReleased),
    ZYR_COMMAND(722, GetRawMouseRightPressed),
    ZYR_COMMAND(723, GetRawMouseRightState),
    ZYR_COMMAND(724, GetRawMouseRightReleased),
    ZYR_COMMAND(768, GetRawKeyPressed),
    ZYR_COMMAND(769, GetRawKeyState),
    ZYR_COMMAND(770, GetRawKeyReleased),
    ZYR_COMMAND(771, GetRawLastKey),
    ZYR_COMMAND(772, GetDirectionX),
    ZYR_COMMAND(773, GetDirectionY),
    ZYR_COMMAND(774, GetDirectionAngle),
    ZYR_COMMAND(775, GetDirectionSpeed),
    ZYR_COMMAND(776, GetPointerPressed),
    ZYR_COMMAND(777, GetPointerReleased),
    ZYR_COMMAND(778, GetPointerState),
    ZYR_COMMAND(779, GetPointerX),
    ZYR_COMMAND(780, GetPointerY),
    ZYR_COMMAND_AS(789, "StartTextInput", static_cast<void (*)()>(&StartTextInput)),
    ZYR_COMMAND(790, StopTextInput),
    ZYR_COMMAND(791, GetTextInputState),
    ZYR_COMMAND(792, GetTextInputCompleted),
    ZYR_COMMAND(793, GetTextInputCancelled),
    ZYR_COMMAND(794, GetTextInput),
    ZYR_COMMAND(830, GetMultiTouchExists),
    ZYR_COMMAND(831, GetMouseExists),
    ZYR_COMMAND(832, GetKeyboardExists),
    ZYR_COMMAND_AS(910, "StartTextInput", static_cast<void (*)(const char*)>(&StartTextInput)),
    ZYR_COMMAND(911, GetLastChar),
    ZYR_COMMAND(912, SetCursorBlinkTime),
    ZYR_COMMAND(913, SetTextInputMaxChars),
    ZYR_COMMAND(979, SetRawMouseVisible),
};

}  // namespace

// The span views the static array, so it stays valid for the program's lifetime.
std::span<const CommandInfo> InputCommands() { return kInputCommands; }

}  // namespace ZYR
