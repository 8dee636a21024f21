// The edit-box system: registry, shared font, focus, the frame's keys with auto-repeat, press
// capture, reset and clean-up.
#include "engine/editbox/edit_box_system.h"

#include <vector>

#include "engine/core/report.h"
#include "engine/input/input_state.h"
#include "engine/render/display_state.h"

namespace ZYR {

namespace {

// Keys with auto-repeat: they act on their press, again after kFirstRepeat seconds held, then
// every kNextRepeat seconds.
constexpr float kFirstRepeat = 0.5f;
constexpr float kNextRepeat = 0.05f;
enum RepeatKey { kBackspace, kDelete, kLeft, kRight, kUp, kDown, kRepeatKeys };
constexpr int kRepeatCodes[kRepeatKeys] = {8, 46, 37, 39, 38, 40};

cImage* sharedFont = nullptr;
cEditBox* focused = nullptr;
float repeatCountdown[kRepeatKeys] = {};
float lastFrameTime = 0;

bool Pressed(int code) { return Input().keys[code] && !Input().previousKeys[code]; }

// Whether the key acts this frame: on its press, then on each repeat while held.
bool Acts(RepeatKey key, float frameTime) {
  const int code = kRepeatCodes[key];
  float& countdown = repeatCountdown[key];
  if (Pressed(code)) {
    countdown = kFirstRepeat;
    return true;
  }
  if (!Input().keys[code]) return false;
  countdown -= frameTime;
  if (countdown > 0) return false;
  countdown += kNextRepeat;
  // A frame longer than the repeat period acts once, not once per period missed.
  if (countdown <= 0) countdown = kNextRepeat;
  return true;
}

EditBoxKeys FrameKeys(float frameTime) {
  const InputState& in = Input();
  EditBoxKeys k;
  k.newChar = in.lastChar != in.previousLastChar && in.lastChar >= 32 && in.lastChar <= 255;
  k.character = static_cast<uint8_t>(in.lastChar);
  k.enter = Pressed(13);
  k.escape = Pressed(27);
  k.backspace = Acts(kBackspace, frameTime);
  k.del = Acts(kDelete, frameTime);
  k.left = Acts(kLeft, frameTime);
  k.right = Acts(kRight, frameTime);
  k.up = Acts(kUp, frameTime);
  k.down = Acts(kDown, frameTime);
  k.end = Pressed(35);
  k.home = Pressed(36);
  return k;
}

void DestroyAll() {
  EditBoxes().DeleteAll([](cEditBox* box) { delete box; });
  focused = nullptr;
  for (float& c : repeatCountdown) c = 0;
  lastFrameTime = 0;
}

}  // namespace

cIDRegistry<cEditBox>& EditBoxes() {
  static cIDRegistry<cEditBox> registry(64);
  return registry;
}

cImage* EditBoxFont() {
  if (!sharedFont) {
    sharedFont = new cImage();
    sharedFont->Load("/Arial.png", false);
  }
  return sharedFont;
}

cEditBox* AddEditBox(int id) {
  auto* box = new cEditBox(EditBoxFont());
  box->id = id;
  EditBoxes().AddItem(box, id);
  SpriteMgr().AddItem(box);
  return box;
}

void DestroyEditBoxByID(int id) {
  // The box leaves the focus and the sprite manager in its destructor; a press that it captured
  // holds no pointer to it.
  delete EditBoxes().RemoveItem(id);
}

int CurrentEditBoxID() {
  auto& boxes = EditBoxes();
  for (cEditBox* box = boxes.GetFirst(); box; box = boxes.GetNext()) {
    if (box->HasFocus()) return box->id;
  }
  return 0;
}

cEditBox* FocusedEditBox() { return focused; }

void NoteEditBoxFocus(cEditBox* box, bool on) {
  if (on) focused = box;
  else if (focused == box) focused = nullptr;
}

void DropEditBoxFocus() {
  if (focused) focused->SetFocus(false);
}

bool CaptureEditBoxPress(float screenX, float screenY) {
  auto& boxes = EditBoxes();
  if (boxes.GetCount() == 0) return false;
  const float wx = ScreenToWorldX(screenX), wy = ScreenToWorldY(screenY);
  // Gather first: focus changes must not run inside the registry's one iteration.
  std::vector<cEditBox*> all;
  for (cEditBox* box = boxes.GetFirst(); box; box = boxes.GetNext()) all.push_back(box);
  cEditBox* taker = nullptr;
  for (cEditBox* box : all) {
    if (!taker && box->GetVisible() && box->GetActive() && box->HitTest(wx, wy)) taker = box;
    else box->SetFocus(false);
  }
  if (!taker) return false;
  taker->SetFocus(true);
  taker->PlaceCursorAt(wx, wy);
  return true;
}

void UpdateEditBoxes(float frameTime) {
  lastFrameTime = frameTime;
  const EditBoxKeys keys = FrameKeys(frameTime);
  auto& boxes = EditBoxes();
  std::vector<cEditBox*> warn;
  for (cEditBox* box = boxes.GetFirst(); box; box = boxes.GetNext()) {
    box->Update(keys);
    if (box->TakeExtendedWarning()) warn.push_back(box);
  }
  // Shown after every box has its frame, so that a box left open by the message never sees a
  // half-done update.
  for (size_t i = 0; i < warn.size(); ++i) Message("This edit box does not support extended characters");
}

float EditBoxFrameTime() { return lastFrameTime; }

void ResetEditBoxes() { DestroyAll(); }

void ReleaseEditBoxes() {
  DestroyAll();
  delete sharedFont;
  sharedFont = nullptr;
}

}  // namespace ZYR
