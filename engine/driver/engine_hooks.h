// Where the display and the frame reach into the other subsystems. Each hook is one call in
// engine_hooks.cpp; a subsystem that is not built yet has an empty body there, so this file pair
// is the single place to wire a new subsystem into display changes, update and drawing (its
// start, reset and clean-up steps go in the table of engine/driver/subsystems.h).
#pragma once

namespace ZYR::Hooks {

// Display changes.
void VirtualResolutionChanged();  // print text size = virtualWidth / 30; rebuild physics walls
void DisplayAspectChanged();      // refresh the print text; rebuild physics walls
void ViewMoved();                 // view offset or zoom changed: remove the physics walls

// Update2D, in this order.
void StepPhysicsForFrame(float time);  // unless StepPhysics ran this frame; then clear the mark and forces
void UpdateSprites(float time);
void UpdateParticles(float time);
void UpdateTexts(float time);
// Update3D.
void Update3DScene(float time);

// Render passes; each returns how many items it drew.
int DrawBackItems(float global3DDepth);   // sprite back lists; emitters and texts deeper than the 3D scene
int Draw3DObjects();
void RemoveSplashSprite();                // on the second front pass
int DrawFrontItems(float global3DDepth);  // sprite front lists; emitters and texts at or above the 3D scene
void DrawVirtualControls();
void DrawPrintText();
void DrawPhysicsDebug();
void DrawMouseCursor();
void DrawTextInputOverlay();  // last of all, over the print text

// Swap.
void ClearPrintText();
void AdvanceInput();  // virtual controls, touch list, sound, keyboard joystick emulation, text input,
                      // edit boxes, key edges
// Window positions to virtual units, the engine clock for touches, press capture by virtual
// controls and edit boxes (done by StartGraphicsSubsystems).
void ConnectInput();

// Start, reset, clean-up.
void StartGraphicsSubsystems();  // joystick detection, text-input overlay, sensors
void CreatePhysicsWorld();
void StartSound();
void CreatePhysicsBoundaries();  // ground body, the four walls, debug drawer
void CreateDefaultCamera();
// Shows "/ZYRSplash.png" when it exists and presents twice (with a pause when shown); false
// when there is none.
bool ShowSplash();
// Every subsystem's start, reset and release step is in the table of engine/driver/subsystems.h.

}  // namespace ZYR::Hooks
