// The calls from the display and the frame into the other subsystems. Bodies stay empty until
// the subsystem exists; the comment on each says what it is to do.
#include "engine/driver/engine_hooks.h"

#include "engine/driver/frame.h"
#include "engine/input/input_state.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_manager.h"
#include "engine/text/text.h"

namespace ZYR::Hooks {

void VirtualResolutionChanged() {
  // Text: print text size virtualWidth / 30. Physics: rebuild the four walls.
  PrintTextVirtualResolutionChanged();
}
void DisplayAspectChanged() {
  // Text: refresh the print text for the new stretch. Physics: rebuild the four walls.
  PrintTextDisplayAspectChanged();
}
void ViewMoved() {
  // Physics: remove the four walls.
}

void StepPhysicsForFrame(float time) {
  // Physics: step with `time` unless already stepped this frame; clear the mark and forces.
}
void UpdateSprites(float time) {
  // Sprite manager: advance every sprite's animation.
  SpriteMgr().Update(time);
}
void UpdateParticles(float time) {
  // Particles: advance every emitter.
}
void UpdateTexts(float time) {
  // Text: advance every text.
  ZYR::UpdateTexts(time);
}
void Update3DScene(float time) {
  // 3D: advance the scene.
}

int DrawBackItems(float global3DDepth) {
  // Sprite manager back lists, then emitters and texts outside it deeper than global3DDepth.
  int drawn = SpriteMgr().DrawBack();
  drawn += DrawTextsOutsideManager(true, global3DDepth);
  return drawn;
}
int Draw3DObjects() {
  // 3D object manager.
  return 0;
}
void RemoveSplashSprite() {
  // Sprites: delete the start-up splash sprite, if one is shown.
}
int DrawFrontItems(float global3DDepth) {
  // Sprite manager front lists, then emitters and texts outside it at or above global3DDepth.
  int drawn = SpriteMgr().DrawFront();
  drawn += DrawTextsOutsideManager(false, global3DDepth);
  return drawn;
}
void DrawVirtualControls() {
  // Input: virtual joysticks, then virtual buttons.
}
void DrawPrintText() {
  // Text: the print text with this frame's printed lines.
  ZYR::DrawPrintText();
}
void DrawPhysicsDebug() {
  // Physics: shapes, joints and centres of mass when debug drawing is on.
}
void DrawMouseCursor() {
  // Input: the mouse-cursor sprite, if one is set.
}

void ClearPrintText() {
  // Text: empty the text collected by Print.
  ClearPrintBuffer();
}
void AdvanceInput() {
  // Input: virtual joysticks and buttons first (not built yet), then the touch list; sound
  // (not built yet) comes between the touches and the keyboard.
  UpdateTouches(Timer());
  UpdateKeyboardDirection();
  UpdateKeyboardJoystick(Frame().frameTime);
  UpdatePointerState();
  // Text input and edit boxes (not built yet) come before the end of the input frame.
  EndInputFrame();
}

void StartGraphicsSubsystems() {
  // Input: joystick detection thread, text-input overlay objects. Sensors.
}
void CreatePhysicsWorld() {
  // Physics: world with gravity (0, 10) and its destruction listener.
}
void StartSound() {
  // Audio: start the sound system.
}
void CreatePhysicsBoundaries() {
  // Physics: ground body, four walls around the virtual screen, debug drawer.
}
void CreateDefaultCamera() {
  // 3D: camera 1 at (0, 10, -20) looking at the origin.
}
bool ShowSplash() {
  // Images and sprites: when "/ZYRSplash.png" exists, show it as the splash sprite.
  return false;
}

}  // namespace ZYR::Hooks
