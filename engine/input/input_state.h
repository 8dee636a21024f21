// The engine's pointer, touch and keyboard state, and the entry points the window feeds it through.
//
// The window calls the entries with window pixels and Windows-style key codes (already filtered
// by the window's key map); positions are stored in virtual screen coordinates. Everything here
// runs on the main thread.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <optional>

namespace ZYR {

// Bits of PointerRecord::flags.
enum PointerFlag : uint32_t {
  kPointerLeftDown = 1,
  kPointerRightDown = 2,
  kPointerLeftWasDown = 8,    // bit 0 as it was at the last update
  kPointerRightWasDown = 16,  // bit 1 as it was at the last update
  kPointerCaptured = 64,      // the last press landed on a virtual control or edit box
};

struct PointerRecord {
  float x = 0;
  float y = 0;
  uint32_t flags = 0;
  // Buttons (kPointerLeftDown, kPointerRightDown) released before an update saw them down: they
  // stay down until the next update, so that a click between two frames is still seen.
  uint32_t pendingRelease = 0;
};

// Touch type values.
enum TouchType : int32_t { kTouchUndecided = 0, kTouchShort = 1, kTouchHold = 2, kTouchDrag = 3 };

// A platform touch ID of 0 is stored as this value so that 0 can mean "no touch".
constexpr int32_t kTouchIdZero = 268435455;

struct TouchSlot {
  uint8_t inUse = 0;
  int32_t id = 0;
  float startTime = 0;
  float time = 0;
  float startX = 0, startY = 0;
  float currentX = 0, currentY = 0;
  float lastX = 0, lastY = 0;
  int32_t type = kTouchUndecided;
  uint8_t released = 1;  // a free slot reads as released
  uint8_t expired = 0;
  uint8_t queried = 0;
  int32_t userValue = 0;
  uint8_t captured = 0;
};

constexpr int kPointerSlots = 4;
constexpr int kTouchSlots = 10;

struct InputState {
  std::array<std::optional<PointerRecord>, kPointerSlots> pointers;  // created on first use

  uint8_t keys[256] = {};            // down now
  uint8_t previousKeys[256] = {};    // down at the last update
  uint8_t pendingRelease[256] = {};  // went up before an update saw it down
  int32_t lastKey = 0;
  uint32_t lastChar = 0;
  uint32_t previousLastChar = 0;
  // Characters that arrived after this frame's first one (one text event can carry several);
  // each frame takes the next, so that every character is seen as a new last character.
  std::deque<uint8_t> queuedChars;
  bool charThisFrame = false;

  std::array<TouchSlot, kTouchSlots> touches;
  float lastTouchX = 0, lastTouchY = 0;  // the most recent uncaptured touch event

  uint8_t pointerDown = 0;
  uint8_t previousPointerDown = 0;

  // Arrow-key direction and the W/A/S/D keyboard joystick, each in [-1, 1].
  float directionX = 0, directionY = 0;
  float keyJoystickX = 0, keyJoystickY = 0;

  uint8_t touchPresent = 1;
  uint8_t mousePresent = 1;
  uint8_t keyboardPresent = 1;

  // While text input is active, presses of the mouse and touches are ignored.
  bool textInputActive = false;
};

// The process's input state.
InputState& Input();
// Back to the start values (free touch slots, empty key tables, no pointer records).
void ResetInputState();
// Clears the three key tables and the last key (done when an application is loaded).
void ClearKeyTables();

// Services the input entries need from the rest of the engine. Any left null falls back to:
// positions unchanged, a clock from process start, and no press ever captured.
struct InputHooks {
  // Window pixels to virtual screen coordinates.
  void (*deviceToVirtual)(float deviceX, float deviceY, float* virtualX, float* virtualY) = nullptr;
  // Engine clock in seconds.
  float (*clock)() = nullptr;
  // Hit test of a new press at virtual screen position (x, y) against virtual joysticks, virtual
  // buttons and edit boxes; true when one of them takes it. touch tells whether index is a touch
  // slot or a pointer slot.
  bool (*capturePress)(bool touch, int index, float x, float y) = nullptr;
  // Escape ended text input: the edit box that has focus loses it.
  void (*textInputCancelled)() = nullptr;
};
void SetInputHooks(const InputHooks& hooks);
const InputHooks& InputHooksInUse();

// The slot in use holding the touch with this ID (0 is looked up as kTouchIdZero), or null.
TouchSlot* FindTouchById(int id);

// Entry points fed by the window.
void MouseMove(int slot, int x, int y);
void MouseLeftButton(int slot, int down);
void MouseRightButton(int slot, int down);
void KeyDown(unsigned int key);
void KeyUp(unsigned int key);
void CharDown(unsigned int character);
void TouchPressed(int id, int x, int y);
void TouchMoved(int id, int x, int y);
void TouchReleased(int id, int x, int y);

// Per-frame advance of the state, run at every buffer swap. The engine interleaves these with the
// other subsystems' updates in this order: joysticks and virtual controls, UpdateTouches, sound,
// UpdateKeyboardDirection, UpdateKeyboardJoystick, UpdatePointerState, UpdateTextInput
// (engine/input/text_input.h), edit boxes, EndInputFrame.

// Frees expired touches (and released ones a command has looked up), ages the others: a touch
// still undecided after more than a second becomes a hold; released touches become expired.
void UpdateTouches(float clock);
// Arrow keys move the direction a twentieth of the way to the edge per frame; without either key
// of an axis it returns 0.05 per frame towards 0.
void UpdateKeyboardDirection();
// W, A, S and D move the keyboard joystick by frameTime * 3 (half with Shift, which also halves
// the limit); a released axis decays. Its length never exceeds the limit.
void UpdateKeyboardJoystick(float frameTime);
// The merged pointer (mouse slot 0, or without a mouse any live touch), and the "was down" bits
// of every pointer record; then pending button releases take effect.
void UpdatePointerState();
// The last character and the key tables move on a frame; releases that arrived before an update
// saw the key down take effect now. A queued character becomes the next frame's last character.
void EndInputFrame();

}  // namespace ZYR
