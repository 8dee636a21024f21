// The calls from the display and the frame into the other subsystems. Bodies stay empty until
// the subsystem exists; the comment on each says what it is to do.
#include "engine/driver/engine_hooks.h"

#include "engine/3d/object_manager.h"
#include "engine/3d/scene.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/audio/video.h"
#include "engine/controls/controls.h"
#include "engine/controls/virtual_controls.h"
#include "engine/driver/frame.h"
#include "engine/driver/frame_stats.h"
#include "engine/driver/splash.h"
#include "engine/editbox/edit_box_system.h"
#include "engine/input/input_state.h"
#include "engine/input/text_input.h"
#include "engine/overlay/text_input_overlay.h"
#include "engine/particles/particles.h"
#include "engine/physics/debug_draw.h"
#include "engine/physics/physics_system.h"
#include "engine/render/display_state.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_manager.h"
#include "engine/text/text.h"
#include "platform/sensors.h"

namespace ZYR::Hooks {

namespace {

// ---- Input steps that other subsystems fill in ----------------------------------------------

// Joysticks, virtual joysticks and virtual buttons: the first step of the frame's input update.
void UpdateControllersForFrame() { UpdateControls(); }
// Sound: looping instances restarted, finished ones pooled (between touches and the keyboard).
void UpdateSoundForFrame() { UpdateAudio(GetSeconds()); }
// Edit boxes: each box's per-frame update, after the text input and before the keys move on.
void UpdateEditBoxesForFrame() { UpdateEditBoxes(Frame().frameTime); }
// A new press at virtual screen position (x, y) of pointer record or touch slot `index`: every
// virtual joystick, then every virtual button, by screen position; one that takes it keeps this
// pointer until its release. True when one did.
bool VirtualControlsCapturePress(bool touch, int index, float x, float y) {
  return CaptureVirtualControls(touch, index, x, y);
}
// The same press offered to the edit boxes (by world position): the first visible, active box
// containing it takes the focus and the cursor, every other box loses the focus. True when one
// took it.
bool EditBoxesCapturePress(bool touch, int index, float x, float y) {
  (void)touch, (void)index;
  return CaptureEditBoxPress(x, y);
}
// Escape ended text input: the edit box that has the focus loses it.
void EditBoxLosesFocus() { DropEditBoxFocus(); }

// ---- Input wiring ---------------------------------------------------------------------------

// Every control sees the press, in order, so that the edit boxes drop their focus also when a
// virtual control takes it.
bool CapturePress(bool touch, int index, float x, float y) {
  bool captured = VirtualControlsCapturePress(touch, index, x, y);
  if (EditBoxesCapturePress(touch, index, x, y)) captured = true;
  return captured;
}

void DeviceToVirtual(float deviceX, float deviceY, float* virtualX, float* virtualY) {
  *virtualX = DeviceToVirtualX(deviceX);
  *virtualY = DeviceToVirtualY(deviceY);
}

float EngineClock() { return Timer(); }

}  // namespace

void ConnectInput() {
  InputHooks hooks;
  hooks.deviceToVirtual = &DeviceToVirtual;
  hooks.clock = &EngineClock;
  hooks.capturePress = &CapturePress;
  hooks.textInputCancelled = &EditBoxLosesFocus;
  SetInputHooks(hooks);
}

void VirtualResolutionChanged() {
  // Text: print text size virtualWidth / 30. Physics: rebuild the four walls.
  PrintTextVirtualResolutionChanged();
  RebuildPhysicsWalls();
}
void DisplayAspectChanged() {
  // Text: refresh the print text for the new stretch. Physics: rebuild the four walls.
  PrintTextDisplayAspectChanged();
  RebuildPhysicsWalls();
}
void ViewMoved() {
  // Physics: remove the four walls.
  RemovePhysicsWalls();
}

void StepPhysicsForFrame(float time) {
  // Physics: step with `time` unless already stepped this frame; clear the mark and forces.
  ZYR::StepPhysicsForFrame(time);
  FrameStats::SetPhysicsTime(PhysicsStepSeconds());
}
void UpdateSprites(float time) {
  // Sprite manager: advance every sprite's animation.
  SpriteMgr().Update(time);
}
void UpdateParticles(float time) {
  // Particles: advance every emitter.
  UpdateAllParticles(time);
}
void UpdateTexts(float time) {
  // Text: advance every text.
  ZYR::UpdateTexts(time);
}
void Update3DScene(float time) {
  // 3D: advance the scene.
  Update3DObjects(time);
}

int DrawBackItems(float global3DDepth) {
  // Sprite manager back lists, then emitters and texts outside it deeper than global3DDepth.
  int drawn = SpriteMgr().DrawBack();
  drawn += DrawParticlesOutsideManager(true, global3DDepth);
  drawn += DrawTextsOutsideManager(true, global3DDepth);
  return drawn;
}
int Draw3DObjects() {
  // 3D object manager.
  return Draw3DScene();
}
void RemoveSplashSprite() {
  // Sprites: delete the start-up splash sprite, if one is shown.
  RemoveSplashScreen();
}
int DrawFrontItems(float global3DDepth) {
  // Sprite manager front lists, then emitters and texts outside it at or above global3DDepth.
  int drawn = SpriteMgr().DrawFront();
  drawn += DrawParticlesOutsideManager(false, global3DDepth);
  drawn += DrawTextsOutsideManager(false, global3DDepth);
  return drawn;
}
void DrawVirtualControls() {
  // Controls: virtual joysticks, then virtual buttons.
  ZYR::DrawVirtualControls();
}
void DrawPrintText() {
  // Text: the print text with this frame's printed lines.
  ZYR::DrawPrintText();
}
void DrawPhysicsDebug() {
  // Physics: shapes, joints and centres of mass when debug drawing is on.
  ZYR::DrawPhysicsDebug();
}
void DrawMouseCursor() {
  // Video: the playing video over everything drawn so far (the pointer stays above it).
  DrawVideo();
  // Input: the mouse-cursor sprite, if one is set.
}
void DrawTextInputOverlay() {
  // Input: the text-input overlay while a line is being typed, over everything else.
  ZYR::DrawTextInputOverlay(Frame().frameTime);
}

void ClearPrintText() {
  // Text: empty the text collected by Print.
  ClearPrintBuffer();
}
void AdvanceInput() {
  // The order is fixed: controls read the pointers before the touch list ages, edit boxes see
  // the same new character and key edges as the text input, and the keys move on last.
  UpdateControllersForFrame();
  UpdateTouches(Timer());
  UpdateSoundForFrame();
  UpdateKeyboardDirection();
  UpdateKeyboardJoystick(Frame().frameTime);
  UpdatePointerState();
  UpdateTextInput(Frame().frameTime);
  UpdateEditBoxesForFrame();
  EndInputFrame();
}

void StartGraphicsSubsystems() {
  // Input: positions, clock and press capture. Controls: the game controllers attached now.
  // Sensors. The text-input overlay makes its objects when input first starts.
  ConnectInput();
  StartControls();
  Platform::StartSensors();
}
void CreatePhysicsWorld() {
  // Physics: world with gravity (0, 10) and its destruction listener.
  ZYR::CreatePhysicsWorld();
}
void StartSound() {
  // Audio: start the sound system.
  StartAudio();
}
void CreatePhysicsBoundaries() {
  // Physics: ground body, four walls around the virtual screen, debug drawer.
  ZYR::CreatePhysicsBoundaries();
}
void CreateDefaultCamera() {
  // 3D: camera 1 at (0, 10, -20) looking at the origin.
  CreateDefaultCamera3D();
}
bool ShowSplash() {
  // Images and sprites: when "/ZYRSplash.png" exists, show it as the splash sprite.
  return ShowSplashScreen();
}

}  // namespace ZYR::Hooks
