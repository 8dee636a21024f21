// Pointer, touch and keyboard commands (engine/commands/input.cpp).
#pragma once

namespace ZYR {

// Touches in use and not captured; includeUnknown > 0 also counts those whose type is undecided.
int GetRawTouchCount(int includeUnknown);
// Starts the shared touch iteration and returns the first listed touch's ID, or 0.
int GetRawFirstTouchEvent(int includeUnknown);
// Next listed touch ID after the last one returned, or 0 at the end.
int GetRawNextTouchEvent();
int GetRawTouchType(int id);
float GetRawTouchStartX(int id);
float GetRawTouchStartY(int id);
float GetRawTouchCurrentX(int id);
float GetRawTouchCurrentY(int id);
float GetRawTouchLastX(int id);
float GetRawTouchLastY(int id);
// 1 for an unknown touch ID.
int GetRawTouchReleased(int id);
void SetRawTouchValue(int id, int value);
int GetRawTouchValue(int id);
float GetRawTouchTime(int id);

float GetRawMouseX();
float GetRawMouseY();
int GetRawMouseLeftPressed();
int GetRawMouseLeftState();
int GetRawMouseLeftReleased();
int GetRawMouseRightPressed();
int GetRawMouseRightState();
int GetRawMouseRightReleased();

// Key codes outside 0 to 255 read as not pressed.
int GetRawKeyPressed(int key);
int GetRawKeyState(int key);
int GetRawKeyReleased(int key);
int GetRawLastKey();
int GetLastChar();

float GetDirectionX();
float GetDirectionY();
float GetDirectionAngle();
float GetDirectionSpeed();

int GetPointerPressed();
int GetPointerReleased();
int GetPointerState();
// Mouse position first, else the last touch, else 0.
float GetPointerX();
float GetPointerY();

void StartTextInput();
void StartTextInput(const char* initial);
void StopTextInput();
int GetTextInputState();
int GetTextInputCompleted();
int GetTextInputCancelled();
char* GetTextInput();
void SetCursorBlinkTime(float seconds);
void SetTextInputMaxChars(int maxChars);

int GetMultiTouchExists();
int GetMouseExists();
int GetKeyboardExists();
void SetRawMouseVisible(int visible);

}  // namespace ZYR
