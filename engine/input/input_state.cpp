// Recording of pointer, touch and keyboard events into the engine's input state.
#include "engine/input/input_state.h"

#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/report.h"

namespace ZYR {
namespace {

InputState gInput;
InputHooks gHooks;

const auto gProcessStart = std::chrono::steady_clock::now();

float Clock() {
  if (gHooks.clock) return gHooks.clock();
  return std::chrono::duration<float>(std::chrono::steady_clock::now() - gProcessStart).count();
}

void ToVirtual(int x, int y, float* vx, float* vy) {
  if (gHooks.deviceToVirtual) {
    gHooks.deviceToVirtual(float(x), float(y), vx, vy);
  } else {
    *vx = float(x);
    *vy = float(y);
  }
}

bool Captures(bool touch, int index, float x, float y) {
  return gHooks.capturePress && gHooks.capturePress(touch, index, x, y);
}

PointerRecord& PointerAt(int slot) {
  auto& record = gInput.pointers[slot];
  if (!record) record.emplace();
  return *record;
}

int32_t StoredTouchId(int id) { return id == 0 ? kTouchIdZero : id; }

TouchSlot* FindTouch(int32_t id) {
  for (TouchSlot& t : gInput.touches) {
    if (t.inUse && t.id == id) return &t;
  }
  return nullptr;
}

// A release clears the button (the left one also drops the capture), unless no update has seen
// the button down yet: then it waits for the next update (a click between two frames counts).
void ReleaseButton(PointerRecord& p, uint32_t button, uint32_t wasDown) {
  const uint32_t alsoCleared = button == kPointerLeftDown ? uint32_t(kPointerCaptured) : 0u;
  if ((p.flags & button) && !(p.flags & wasDown)) {
    p.pendingRelease |= button;
  } else {
    p.flags &= ~(button | alsoCleared);
  }
}

void SetLastTouch(const TouchSlot& t) {
  if (t.captured) return;
  gInput.lastTouchX = t.currentX;
  gInput.lastTouchY = t.currentY;
}

}  // namespace

InputState& Input() { return gInput; }

void ResetInputState() {
  bool textInput = gInput.textInputActive;
  gInput = InputState{};
  gInput.textInputActive = textInput;
}

void ClearKeyTables() {
  for (int i = 0; i < 256; i++) {
    gInput.keys[i] = 0;
    gInput.previousKeys[i] = 0;
    gInput.pendingRelease[i] = 0;
  }
  gInput.lastKey = 0;
  gInput.queuedChars.clear();
}

void SetInputHooks(const InputHooks& hooks) { gHooks = hooks; }

const InputHooks& InputHooksInUse() { return gHooks; }

TouchSlot* FindTouchById(int id) { return FindTouch(StoredTouchId(id)); }

void MouseMove(int slot, int x, int y) {
  if (slot < 0 || slot >= kPointerSlots) return;
  PointerRecord& p = PointerAt(slot);
  ToVirtual(x, y, &p.x, &p.y);
}

void MouseLeftButton(int slot, int down) {
  if (slot < 0 || slot >= kPointerSlots) return;
  if (!down) {
    ReleaseButton(PointerAt(slot), kPointerLeftDown, kPointerLeftWasDown);
    return;
  }
  if (gInput.textInputActive) return;
  PointerRecord& p = PointerAt(slot);
  p.flags |= kPointerLeftDown;
  p.pendingRelease &= ~uint32_t(kPointerLeftDown);
  if (Captures(false, slot, p.x, p.y)) p.flags |= kPointerCaptured;
}

void MouseRightButton(int slot, int down) {
  if (slot < 0 || slot >= kPointerSlots) return;
  if (down && gInput.textInputActive) return;
  PointerRecord& p = PointerAt(slot);
  if (down) {
    p.flags |= kPointerRightDown;
    p.pendingRelease &= ~uint32_t(kPointerRightDown);
  } else {
    ReleaseButton(p, kPointerRightDown, kPointerRightWasDown);
  }
}

void KeyDown(unsigned int key) {
  if (key > 255) {
    Warning("KeyDown index out of range: " + std::to_string(key));
    return;
  }
  gInput.lastKey = int32_t(key);
  gInput.keys[key] = 1;
}

void KeyUp(unsigned int key) {
  if (key > 255) {
    Warning("KeyUp index out of range: " + std::to_string(key));
    return;
  }
  // A key released before any update saw it down stays down until the next update, so that
  // a quick tap is seen for exactly one frame.
  if (gInput.previousKeys[key]) {
    gInput.keys[key] = 0;
  } else {
    gInput.pendingRelease[key] = 1;
  }
}

namespace {

void TakeCharacter(unsigned int character) {
  gInput.previousLastChar = 0;
  gInput.lastChar = character;
  gInput.charThisFrame = true;
}

}  // namespace

void CharDown(unsigned int character) {
  if (character < 32 || character > 255) return;
  // A second character before the update would overwrite the first unseen: it waits its turn.
  if (gInput.charThisFrame) {
    gInput.queuedChars.push_back(static_cast<uint8_t>(character));
  } else {
    TakeCharacter(character);
  }
}

void TouchPressed(int id, int x, int y) {
  if (gInput.textInputActive) return;
  int32_t stored = StoredTouchId(id);
  TouchSlot* slot = FindTouch(stored);
  if (slot) {
    *slot = TouchSlot{};
  } else {
    for (int i = kTouchSlots - 1; i >= 0; i--) {
      if (!gInput.touches[i].inUse) {
        slot = &gInput.touches[i];
        break;
      }
    }
    if (!slot) return;  // all ten in use: the touch is dropped
  }
  float vx, vy;
  ToVirtual(x, y, &vx, &vy);
  slot->inUse = 1;
  slot->id = stored;
  slot->captured = Captures(true, int(slot - gInput.touches.data()), vx, vy) ? 1 : 0;
  slot->startX = slot->currentX = slot->lastX = vx;
  slot->startY = slot->currentY = slot->lastY = vy;
  slot->type = kTouchUndecided;
  slot->released = 0;
  slot->expired = 0;
  slot->time = 0;
  slot->startTime = Clock();
  SetLastTouch(*slot);
}

void TouchMoved(int id, int x, int y) {
  TouchSlot* slot = FindTouch(StoredTouchId(id));
  if (!slot) return;
  float vx, vy;
  ToVirtual(x, y, &vx, &vy);
  slot->lastX = slot->currentX;
  slot->lastY = slot->currentY;
  slot->currentX = vx;
  slot->currentY = vy;
  float dx = vx - slot->startX, dy = vy - slot->startY;
  if (dx * dx + dy * dy > 36.0f) slot->type = kTouchDrag;
  SetLastTouch(*slot);
}

void TouchReleased(int id, int x, int y) {
  TouchSlot* slot = FindTouch(StoredTouchId(id));
  if (!slot) return;
  float vx, vy;
  ToVirtual(x, y, &vx, &vy);
  if (slot->type == kTouchUndecided) slot->type = kTouchShort;
  slot->released = 1;
  slot->lastX = slot->currentX;
  slot->lastY = slot->currentY;
  slot->currentX = vx;
  slot->currentY = vy;
  slot->time = Clock() - slot->startTime;
  SetLastTouch(*slot);
}

namespace {

bool KeyDownNow(int key) { return gInput.keys[key] != 0; }

float MoveTowardsZero(float v, float step) {
  if (v > step) return v - step;
  if (v < -step) return v + step;
  return 0;
}

float Limit(float v, float limit) { return v < -limit ? -limit : (v > limit ? limit : v); }

}  // namespace

void UpdateTouches(float clock) {
  for (TouchSlot& t : gInput.touches) {
    if (t.inUse && (t.expired || (t.released && t.queried))) t = TouchSlot{};
  }
  for (TouchSlot& t : gInput.touches) {
    if (!t.inUse) continue;
    t.time = clock - t.startTime;
    if (!t.released && t.type == kTouchUndecided && t.time > 1.0f) t.type = kTouchHold;
  }
  for (TouchSlot& t : gInput.touches) {
    if (t.inUse && t.released) t.expired = 1;
  }
}

void UpdateKeyboardDirection() {
  if (!gInput.keyboardPresent) return;
  float& x = gInput.directionX;
  float& y = gInput.directionY;
  const bool left = KeyDownNow(37), right = KeyDownNow(39), up = KeyDownNow(38), down = KeyDownNow(40);
  if (left) x -= (x + 1) / 20;
  if (right) x += (1 - x) / 20;
  if (up) y -= (y + 1) / 20;
  if (down) y += (1 - y) / 20;
  if (!left && !right) x = MoveTowardsZero(x, 0.05f);
  if (!up && !down) y = MoveTowardsZero(y, 0.05f);
  x = Limit(x, 1);
  y = Limit(y, 1);
}

void UpdateKeyboardJoystick(float frameTime) {
  if (!gInput.keyboardPresent) return;
  float& x = gInput.keyJoystickX;
  float& y = gInput.keyJoystickY;
  const bool a = KeyDownNow(65), d = KeyDownNow(68), w = KeyDownNow(87), s = KeyDownNow(83);
  const float limit = KeyDownNow(16) ? 0.5f : 1.0f;
  const float step = frameTime * 3 * limit;
  if (a) x -= step;
  if (d) x += step;
  if (w) y -= step;
  if (s) y += step;
  if ((!a && x < 0) || (!d && x > 0)) x *= (w || s) ? 0.9f : 0.8f;
  if ((!w && y < 0) || (!s && y > 0)) y *= (a || d) ? 0.9f : 0.8f;
  // The limit applies to the keyboard joystick being updated here (the arrow-key direction has
  // its own limit of 1).
  x = Limit(x, limit);
  y = Limit(y, limit);
  const float lengthSquared = x * x + y * y;
  if (lengthSquared > limit * limit) {
    const float scale = limit / std::sqrt(lengthSquared);
    x *= scale;
    y *= scale;
  }
}

void UpdatePointerState() {
  gInput.previousPointerDown = gInput.pointerDown;
  bool down = false;
  if (gInput.mousePresent) {
    const auto& mouse = gInput.pointers[0];
    down = mouse && !(mouse->flags & kPointerCaptured) && (mouse->flags & kPointerLeftDown);
  } else if (gInput.touchPresent) {
    for (const TouchSlot& t : gInput.touches) {
      if (t.inUse && !t.captured && !t.expired) down = true;
    }
  }
  gInput.pointerDown = down ? 1 : 0;
  for (auto& record : gInput.pointers) {
    if (!record) continue;
    uint32_t f = record->flags & ~uint32_t(kPointerLeftWasDown | kPointerRightWasDown);
    if (f & kPointerLeftDown) f |= kPointerLeftWasDown;
    if (f & kPointerRightDown) f |= kPointerRightWasDown;
    if (record->pendingRelease & kPointerLeftDown) f &= ~uint32_t(kPointerLeftDown | kPointerCaptured);
    if (record->pendingRelease & kPointerRightDown) f &= ~uint32_t(kPointerRightDown);
    record->pendingRelease = 0;
    record->flags = f;
  }
}

void EndInputFrame() {
  gInput.previousLastChar = gInput.lastChar;
  gInput.charThisFrame = false;
  if (!gInput.queuedChars.empty()) {
    TakeCharacter(gInput.queuedChars.front());
    gInput.queuedChars.pop_front();
  }
  for (int i = 0; i < 256; i++) {
    gInput.previousKeys[i] = gInput.keys[i];
    if (gInput.pendingRelease[i]) {
      gInput.keys[i] = 0;
      gInput.pendingRelease[i] = 0;
    }
  }
}

}  // namespace ZYR
