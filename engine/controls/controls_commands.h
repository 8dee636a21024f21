// The joystick, virtual control and generic control commands (engine/commands/joystick.cpp), for
// the engine and tests.
#pragma once

namespace ZYR {

// Physical controllers.
int GetJoystickExists();
// The raw commands work on the physical controller records, each with six axes and 32 buttons.
void CompleteRawJoystickDetection();
int GetRawJoystickExists(int index);
// The six axis getters name the six axes of a PhysicalJoystick record, in its order x, y, z, rx,
// ry, rz.
float GetRawJoystickX(int index);
float GetRawJoystickY(int index);
float GetRawJoystickZ(int index);
float GetRawJoystickRX(int index);
float GetRawJoystickRY(int index);
float GetRawJoystickRZ(int index);
// Pressed, State and Released form a triplet. The records keep last frame's and this frame's
// buttons (previousButtons and buttons), the two readings an edge test compares.
int GetRawJoystickButtonPressed(int index, int button);
int GetRawJoystickButtonState(int index, int button);
int GetRawJoystickButtonReleased(int index, int button);
// There are three dead-zone setters, for raw, virtual and generic, matching the three
// JoystickDeadZones fields. An engine reset puts all of them back to 0.15.
void SetRawJoystickDeadZone(float value);

// Virtual joysticks.
void AddVirtualJoystick(int index, float x, float y, float size);
// Virtual joystick indices count from 1 to 4, the range VirtualJoystickAt accepts.
void DeleteVirtualJoystick(int index);
int GetVirtualJoystickExists(int index);
float GetVirtualJoystickX(int index);
float GetVirtualJoystickY(int index);
// A VirtualJoystick keeps outer and inner alpha as bytes, 150 and 200 by default, so values above
// 255 cannot be stored as given.
void SetVirtualJoystickAlpha(int index, int outer, int inner);
void SetVirtualJoystickPosition(int index, float x, float y);
void SetVirtualJoystickSize(int index, float size);
void SetVirtualJoystickActive(int index, int active);
void SetVirtualJoystickVisible(int index, int visible);
// The image setters fill the joystick's outer or inner sprite. While one is null, the default
// artwork is drawn for it.
void SetVirtualJoystickImageInner(int index, int image);
void SetVirtualJoystickImageOuter(int index, int image);
void SetVirtualJoystickDeadZone(float value);

// Virtual buttons.
void AddVirtualButton(int index, float x, float y, float size);
// Virtual button indices count from 1 to 12.
void DeleteVirtualButton(int index);
int GetVirtualButtonExists(int index);
int GetVirtualButtonPressed(int index);
int GetVirtualButtonReleased(int index);
int GetVirtualButtonState(int index);
// Button colour and alpha are bytes, all 255 except alpha 200 by default.
void SetVirtualButtonColor(int index, int red, int green, int blue);
void SetVirtualButtonAlpha(int index, int alpha);
void SetVirtualButtonPosition(int index, float x, float y);
void SetVirtualButtonSize(int index, float size);
void SetVirtualButtonActive(int index, int active);
void SetVirtualButtonVisible(int index, int visible);
// The up and down images choose the face DrawButton shows for the button's current down state.
void SetVirtualButtonImageUp(int index, int image);
void SetVirtualButtonImageDown(int index, int image);
void SetVirtualButtonText(int index, const char* text);

// The generic joystick and buttons: controller 1, else the keyboard, else virtual controls.
float GetJoystickX();
// The generic controls fall back from controller 1 to the keyboard to the virtual controls, in
// that order.
float GetJoystickY();
void SetJoystickDeadZone(float value);
void SetJoystickScreenPosition(float x, float y, float size);
int GetButtonPressed(int button);
int GetButtonState(int button);
int GetButtonReleased(int button);
void SetButtonScreenPosition(int button, float x, float y, float size);

}  // namespace ZYR
