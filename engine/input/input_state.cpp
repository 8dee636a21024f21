// Recording of pointer, touch and keyboard events into the engine's input state.
#include "engine/input/input_state.h"

#include <chrono>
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
}

void SetInputHooks(const InputHooks& hooks) { gHooks = hooks; }

void MouseMove(int slot, int x, int y) {
  if (slot < 0 || slot >= kPointerSlots) return;
  PointerRecord& p = PointerAt(slot);
  ToVirtual(x, y, &p.x, &p.y);
}

void MouseLeftButton(int slot, int down) {
  if (slot < 0 || slot >= kPointerSlots) return;
  if (!down) {
    PointerRecord& p = PointerAt(slot);
    p.flags &= ~uint32_t(kPointerLeftDown | kPointerCaptured);
    return;
  }
  if (gInput.textInputActive) return;
  PointerRecord& p = PointerAt(slot);
  p.flags |= kPointerLeftDown;
  if (Captures(false, slot, p.x, p.y)) p.flags |= kPointerCaptured;
}

void MouseRightButton(int slot, int down) {
  if (slot < 0 || slot >= kPointerSlots) return;
  if (down && gInput.textInputActive) return;
  PointerRecord& p = PointerAt(slot);
  if (down) {
    p.flags |= kPointerRightDown;
  } else {
    p.flags &= ~uint32_t(kPointerRightDown);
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

void CharDown(unsigned int character) {
  if (character < 32 || character > 255) return;
  gInput.previousLastChar = 0;
  gInput.lastChar = character;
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

}  // namespace ZYR
