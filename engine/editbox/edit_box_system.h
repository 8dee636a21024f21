// The edit-box system: the registry, the shared font, the focused box, the keys of each frame
// (with their auto-repeat) and the entry points the input update and the driver call.
// Main thread only.
#pragma once

#include "engine/core/id_registry.h"
#include "engine/editbox/edit_box.h"

namespace ZYR {

// The edit boxes registry (64 buckets).
cIDRegistry<cEditBox>& EditBoxes();
// The shared font, loaded from "/Arial.png" for the first box and kept until clean-up.
cImage* EditBoxFont();
// Makes a box, registers it under `id` (free, checked by the caller) and hands it to the sprite
// manager.
cEditBox* AddEditBox(int id);
// Destroys one registered box; an absent ID is ignored.
void DestroyEditBoxByID(int id);
// ID of the first box in registry order that has focus, 0 if none.
int CurrentEditBoxID();

// The box given focus last, while it keeps it.
cEditBox* FocusedEditBox();
void NoteEditBoxFocus(cEditBox* box, bool on);
// The focused box, if any, loses focus (text input cancelled with Escape).
void DropEditBoxFocus();

// A press at a screen point: the first visible, active box (registry order) under it takes focus
// with its cursor at the point and every other box loses focus. True when a box took it; false
// without touching any focus when no box exists.
bool CaptureEditBoxPress(float screenX, float screenY);
// The per-frame update of every box, after the text input of the same frame.
void UpdateEditBoxes(float frameTime);
// The frame time the last update saw (the cursor blink of the next draw).
float EditBoxFrameTime();

// Reset: every box destroyed, no focus, repeat state cleared; the shared font is kept.
void ResetEditBoxes();
// Clean-up: as reset, and the shared font freed.
void ReleaseEditBoxes();

}  // namespace ZYR
