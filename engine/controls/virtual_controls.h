// On-screen virtual joysticks (1..4) and virtual buttons (1..12): held by a mouse pointer record
// or a touch slot of the input state from the press that lands on them until that pointer's
// button or that touch is released, even when it moves away; updated once per frame and drawn
// with the default artwork or custom images.
//
// Positions and sizes are in virtual screen units. Vertical extents use the display's stretch:
// a control of size s covers s across and s * stretch down, so it looks square on any display.
// Main thread only.
#pragma once
#include <cstdint>
#include <memory>

namespace ZYR {

class cImage;
class cSprite;
class cText;

constexpr int kVirtualJoysticks = 4;
constexpr int kVirtualButtons = 12;

// Which input holds a control: a pointer record index and/or a touch slot index, -1 for none.
struct ControlHolder {
  int pointer = -1;
  int touch = -1;
};

struct VirtualJoystick {
  VirtualJoystick();
  ~VirtualJoystick();
  float valueX = 0, valueY = 0;  // deflection, length at most 1
  float x = 0, y = 0;
  float size = 1;
  std::unique_ptr<cSprite> outer, inner;  // custom images; null draws the default artwork
  uint8_t outerAlpha = 150, innerAlpha = 200;
  bool active = true;
  bool visible = true;
  ControlHolder holder;
};

struct VirtualButton {
  VirtualButton();
  ~VirtualButton();
  std::unique_ptr<cText> label;
  uint8_t previousDown = 0, down = 0;
  float x = 0, y = 0;
  float size = 1;
  std::unique_ptr<cSprite> up, downSprite;
  uint8_t red = 255, green = 255, blue = 255, alpha = 200;
  bool active = true;
  bool visible = true;
  ControlHolder holder;
};

// The control at a 1-based index; null for an empty slot or an index out of range.
VirtualJoystick* VirtualJoystickAt(int index);
VirtualButton* VirtualButtonAt(int index);
// Creates the control in an empty slot (index in range, checked by the caller). Sizes below 1
// become 1.
VirtualJoystick* CreateVirtualJoystick(int index, float x, float y, float size);
VirtualButton* CreateVirtualButton(int index, float x, float y, float size);
// Destroys the control with its custom sprites and label; an empty slot is ignored. A pointer or
// touch that held it stays captured until it is released.
void DestroyVirtualJoystick(int index);
void DestroyVirtualButton(int index);

// Whether (x, y) lands on the control: active, and within size/2 across and size/2 * stretch down.
bool HitsJoystick(const VirtualJoystick& j, float x, float y);
bool HitsButton(const VirtualButton& b, float x, float y);

// A new press at virtual screen position (x, y) by pointer record or touch slot `index`: every
// joystick and then every button it lands on takes it. True when any took it.
bool CaptureVirtualControls(bool touch, int index, float x, float y);

// Once per frame, before the touch list ages: values of the joysticks, down states of the buttons.
void UpdateVirtualControls();
// Draws the visible joysticks, then the visible buttons and their labels.
void DrawVirtualControls();

// Sets the image of a custom control sprite: image null destroys the sprite; an existing sprite
// takes the image; otherwise a sprite is made of it (base width `baseWidth`, automatic height,
// depth 0, fixed to the screen, the colour given).
void SetControlImage(std::unique_ptr<cSprite>& sprite, cImage* image, float baseWidth, uint8_t red, uint8_t green,
                     uint8_t blue, uint8_t alpha);

// Engine reset: every virtual control destroyed (the default artwork stays loaded).
void ResetVirtualControls();
// Exit: also the default artwork (while the GL context exists).
void ReleaseVirtualControls();

}  // namespace ZYR
