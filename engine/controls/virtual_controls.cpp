// Virtual joysticks and buttons: their slots, the press capture and the per-frame update.
#include "engine/controls/virtual_controls.h"

#include <array>
#include <cmath>

#include "engine/input/input_state.h"
#include "engine/render/display_state.h"
#include "engine/sprite/sprite.h"
#include "engine/text/text.h"

namespace ZYR {
namespace {

// Each slot owns its control. An empty pointer means no control at that index.
std::array<std::unique_ptr<VirtualJoystick>, kVirtualJoysticks> gJoysticks;
std::array<std::unique_ptr<VirtualButton>, kVirtualButtons> gButtons;

template <typename Control>
Control* Create(std::unique_ptr<Control>& slot, float x, float y, float size) {
  // Assigning to the slot destroys any control already there, together with its sprites and label.
  slot = std::make_unique<Control>();
  slot->x = x;
  slot->y = y;
  // For example, a size of 0.5 or -3 becomes 1.
  slot->size = size < 1 ? 1.0f : size;
  return slot.get();
}

bool Hits(bool active, float cx, float cy, float size, float x, float y) {
  const float half = size / 2;
  return active && std::fabs(x - cx) <= half && std::fabs(y - cy) <= half * Display().stretch;
}

// Where the holder's pointer or touch is now; false (and the holder let go) when it has been
// released. A pointer record decides before a touch, and a live touch wins the position.
bool HolderPosition(ControlHolder& h, float* x, float* y) {
  // When neither holder is live, x and y are left untouched, which callers rely on for a default.
  bool held = false;
  InputState& in = Input();
  if (h.pointer >= 0) {
    const auto& record = in.pointers[h.pointer];
    // The pointer counts as holding only while its left button is down. Otherwise the hold is
    // dropped.
    if (record && (record->flags & kPointerLeftDown)) {
      *x = record->x;
      *y = record->y;
      held = true;
    } else {
      h.pointer = -1;
    }
  }
  // The touch is checked after the pointer, so a live touch overwrites the pointer's position.
  if (h.touch >= 0) {
    const TouchSlot& t = in.touches[h.touch];
    if (t.inUse && !t.released) {
      *x = t.currentX;
      *y = t.currentY;
      held = true;
    } else {
      h.touch = -1;
    }
  }
  return held;
}

void Take(ControlHolder& h, bool touch, int index) {
  // An out-of-range index is ignored. A control may hold a pointer and a touch at once, one of
  // each.
  if (index < 0 || index >= (touch ? kTouchSlots : kPointerSlots)) return;
  if (touch) {
    h.touch = index;
  } else {
    h.pointer = index;
  }
}

void UpdateJoystick(VirtualJoystick& j) {
  if (!j.active) {
    j.valueX = j.valueY = 0;
    return;
  }
  // Starting at the centre means a released joystick reads (0, 0), since HolderPosition then
  // leaves px and py unchanged.
  float px = j.x, py = j.y;
  HolderPosition(j.holder, &px, &py);
  const float half = j.size / 2;
  float vx = (px - j.x) / half;
  // The vertical offset is divided by stretch, so the same on-screen distance gives the same value
  // on either axis.
  float vy = ((py - j.y) / Display().stretch) / half;
  const float lengthSquared = vx * vx + vy * vy;
  // For example, with size 100 and a holder 100 right of centre, vx is 2, so the length is 2 and
  // vx becomes 1. A diagonal (1, 1) becomes about (0.707, 0.707).
  if (lengthSquared > 1) {
    const float length = std::sqrt(lengthSquared);
    vx /= length;
    vy /= length;
  }
  j.valueX = vx;
  j.valueY = vy;
}

void UpdateButton(VirtualButton& b) {
  if (!b.active) {
    // Clearing both values means an inactive button reports neither a press nor a release.
    b.previousDown = b.down = 0;
    return;
  }
  float px = 0, py = 0;
  const bool pressed = HolderPosition(b.holder, &px, &py);
  // The last state is shifted before the new one is stored, leaving the pair an edge test
  // compares.
  b.previousDown = b.down;
  b.down = pressed ? 1 : 0;
}

}  // namespace

VirtualJoystick::VirtualJoystick() = default;
VirtualJoystick::~VirtualJoystick() = default;
VirtualButton::VirtualButton() = default;
VirtualButton::~VirtualButton() = default;

VirtualJoystick* VirtualJoystickAt(int index) {
  if (index < 1 || index > kVirtualJoysticks) return nullptr;
  return gJoysticks[index - 1].get();
}

VirtualButton* VirtualButtonAt(int index) {
  if (index < 1 || index > kVirtualButtons) return nullptr;
  return gButtons[index - 1].get();
}

VirtualJoystick* CreateVirtualJoystick(int index, float x, float y, float size) {
  return Create(gJoysticks[index - 1], x, y, size);
}

VirtualButton* CreateVirtualButton(int index, float x, float y, float size) {
  return Create(gButtons[index - 1], x, y, size);
}

void DestroyVirtualJoystick(int index) {
  // An index out of range does nothing.
  if (index >= 1 && index <= kVirtualJoysticks) gJoysticks[index - 1].reset();
}

void DestroyVirtualButton(int index) {
  if (index >= 1 && index <= kVirtualButtons) gButtons[index - 1].reset();
}

bool HitsJoystick(const VirtualJoystick& j, float x, float y) { return Hits(j.active, j.x, j.y, j.size, x, y); }
bool HitsButton(const VirtualButton& b, float x, float y) { return Hits(b.active, b.x, b.y, b.size, x, y); }

// The loops do not stop at the first hit, so overlapping controls all take the same press.
bool CaptureVirtualControls(bool touch, int index, float x, float y) {
  bool taken = false;
  for (auto& j : gJoysticks) {
    if (j && HitsJoystick(*j, x, y)) {
      Take(j->holder, touch, index);
      taken = true;
    }
  }
  for (auto& b : gButtons) {
    if (b && HitsButton(*b, x, y)) {
      Take(b->holder, touch, index);
      taken = true;
    }
  }
  return taken;
}

// Empty slots are skipped, and joysticks are updated before buttons.
void UpdateVirtualControls() {
  for (auto& j : gJoysticks)
    if (j) UpdateJoystick(*j);
  for (auto& b : gButtons)
    if (b) UpdateButton(*b);
}

// Resetting each slot destroys the controls with their custom sprites and labels.
void ResetVirtualControls() {
  for (auto& j : gJoysticks) j.reset();
  for (auto& b : gButtons) b.reset();
}

}  // namespace ZYR
