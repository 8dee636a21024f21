// Edit-box commands: boxes by ID, their placement, looks, text rules and focus.
#include <string>

#include "engine/commands/command_lists.h"
#include "engine/core/report.h"
#include "engine/editbox/edit_box_commands.h"
#include "engine/editbox/edit_box_system.h"
#include "engine/image/image_registry.h"
#include "engine/input/text_input.h"
#include "vm/memory/machine_memory.h"

namespace ZYR {

namespace {

// Edit box IDs print unsigned.
std::string BoxId(int id) { return std::to_string(static_cast<unsigned>(id)); }

// Looks the box up and reports an error naming the unsigned ID when it is missing. Error returns
// to the caller, so each command below calls Find and then skips its work on null. A missing box
// thus yields one error, and getters return their defaults: 0, 0.0f or empty text.
cEditBox* Find(int id) {
  cEditBox* box = EditBoxes().GetItem(id);
  if (!box) Error("Edit box " + BoxId(id) + " does not exist");
  return box;
}

// Image lookups fall back silently: 0 or an unknown ID gives null.
cImage* ImageOrNull(int image) { return image == 0 ? nullptr : Images().GetItem(image); }

}  // namespace

// This overload creates a box under the caller's ID. An ID already in use reports an error and
// leaves the existing box untouched.
void CreateEditBox(int id) {
  // ID 0 is a valid ID for edit boxes.
  if (EditBoxes().GetItem(id)) {
    Error("Failed to add edit box " + BoxId(id) + " - ID already exists");
    return;
  }
  AddEditBox(id);
}

// A free ID of 0 is read as failure, so this overload never hands out ID 0, even though the other
// overload accepts 0.
int CreateEditBox() {
  const int id = static_cast<int>(EditBoxes().GetFreeID());
  if (id == 0) {
    Error("Failed to add edit box  - no free ID found");
    return 0;
  }
  AddEditBox(id);
  return id;
}

// Checks quietly, without Find: a missing box gives 0 and no error.
int GetEditBoxExists(int id) { return EditBoxes().GetItem(id) ? 1 : 0; }
// Does not go through Find, so this file reports nothing for a missing ID. Any report comes from
// DestroyEditBoxByID.
void DeleteEditBox(int id) { DestroyEditBoxByID(id); }

int GetEditBoxHasFocus(int id) {
  cEditBox* box = Find(id);
  // The && short-circuits, so HasFocus is not called on a null box. A missing box gives 0 after
  // Find's error.
  return box && box->HasFocus() ? 1 : 0;
}
int GetCurrentEditBox() { return CurrentEditBoxID(); }

void SetEditBoxPosition(int id, float x, float y) {
  if (cEditBox* box = Find(id)) box->SetPosition(x, y);
}
void SetEditBoxSize(int id, float width, float height) {
  if (cEditBox* box = Find(id)) box->SetSize(width, height);
}
void SetEditBoxDepth(int id, int depth) {
  if (cEditBox* box = Find(id)) box->SetDepth(depth);
}
void SetEditBoxBorderSize(int id, float size) {
  if (cEditBox* box = Find(id)) box->SetBorderSize(size);
}
void SetEditBoxBorderColor(int id, int r, int g, int b, int a) {
  if (cEditBox* box = Find(id)) box->SetBorderColor(r, g, b, a);
}
void SetEditBoxBackgroundColor(int id, int r, int g, int b, int a) {
  if (cEditBox* box = Find(id)) box->SetBackgroundColor(r, g, b, a);
}
void SetEditBoxText(int id, const char* text) {
  cEditBox* box = Find(id);
  if (!box) return;
  box->SetText(text);
  // A focused box and the text-input line show the same text.
  if (box->HasFocus()) SetTextInputString(text);
}
void SetEditBoxTextColor(int id, int r, int g, int b) {
  if (cEditBox* box = Find(id)) box->SetTextColor(r, g, b);
}
void SetEditBoxCursorColor(int id, int r, int g, int b) {
  if (cEditBox* box = Find(id)) box->SetCursorColor(r, g, b);
}
void SetEditBoxFontImage(int id, int image) {
  // Image 0 passes null to clear the font image. An unknown image ID also passes null, with no
  // error, unlike a missing box. The other image setters follow the same rule.
  if (cEditBox* box = Find(id)) box->SetFontImage(ImageOrNull(image));
}
void SetEditBoxExtendedFontImage(int id, int image) {
  if (cEditBox* box = Find(id)) box->SetExtendedFontImage(ImageOrNull(image));
}
void SetEditBoxTextSize(int id, float size) {
  if (cEditBox* box = Find(id)) box->SetTextSize(size);
}
void SetEditBoxFocus(int id, int focus) {
  // focus > 0 treats negative values as false. SetEditBoxVisible uses != 0 instead, so visible -1
  // shows a box, while focus -1 removes focus.
  if (cEditBox* box = Find(id)) box->SetFocus(focus > 0);
}
void SetEditBoxActive(int id, int active) {
  if (cEditBox* box = Find(id)) box->SetActive(active > 0);
}
void SetEditBoxVisible(int id, int visible) {
  if (cEditBox* box = Find(id)) box->SetVisible(visible != 0);
}
void SetEditBoxBorderImage(int id, int image) {
  if (cEditBox* box = Find(id)) box->SetBorderImage(ImageOrNull(image));
}
void SetEditBoxBackgroundImage(int id, int image) {
  if (cEditBox* box = Find(id)) box->SetBackgroundImage(ImageOrNull(image));
}
void SetEditBoxCursorBlinkTime(int id, float seconds) {
  if (cEditBox* box = Find(id)) box->SetCursorBlinkTime(seconds);
}
void SetEditBoxCursorWidth(int id, float width) {
  if (cEditBox* box = Find(id)) box->SetCursorWidth(width);
}
void SetEditBoxMaxChars(int id, int max) {
  if (cEditBox* box = Find(id)) box->SetMaxChars(max);
}
void SetEditBoxMaxLines(int id, int max) {
  if (cEditBox* box = Find(id)) box->SetMaxLines(max);
}
void SetEditBoxMultiLine(int id, int multi) {
  if (cEditBox* box = Find(id)) box->SetMultiLine(multi > 0);
}
void SetEditBoxScissor(int id, float x, float y, float x2, float y2) {
  if (cEditBox* box = Find(id)) box->SetScissor(x, y, x2, y2);
}
void SetEditBoxPasswordMode(int id, int mode) {
  // Only exactly 1 turns password mode on. 2 or -1 turn it off.
  if (cEditBox* box = Find(id)) box->SetPasswordMode(mode == 1);
}
void SetEditBoxInputOption(int id, int value) {
  // The value goes to the box unchecked. This file applies no range.
  if (cEditBox* box = Find(id)) box->SetInputOption(value);
}
void SetEditBoxWrapMode(int id, int mode) {
  if (cEditBox* box = Find(id)) box->SetWrapMode(mode);
}
void FixEditBoxToScreen(int id, int fix) {
  if (cEditBox* box = Find(id)) box->SetFixedToScreen(fix > 0);
}

char* GetEditBoxText(int id) {
  cEditBox* box = Find(id);
  // On a missing box, the result is a copy of the empty text after the error, never null.
  return CopyText(box ? box->GetText() : "");
}
float GetEditBoxX(int id) {
  cEditBox* box = Find(id);
  return box ? box->GetX() : 0.0f;
}
float GetEditBoxY(int id) {
  cEditBox* box = Find(id);
  return box ? box->GetY() : 0.0f;
}
float GetEditBoxWidth(int id) {
  cEditBox* box = Find(id);
  return box ? box->GetWidth() : 0.0f;
}
float GetEditBoxHeight(int id) {
  cEditBox* box = Find(id);
  return box ? box->GetHeight() : 0.0f;
}
int GetEditBoxChanged(int id) {
  cEditBox* box = Find(id);
  // TakeChanged runs only when the box exists. A missing box gives 0 after the error.
  return box && box->TakeChanged() ? 1 : 0;
}
int GetEditBoxActive(int id) {
  cEditBox* box = Find(id);
  return box && box->GetActive() ? 1 : 0;
}
int GetEditBoxVisible(int id) {
  cEditBox* box = Find(id);
  return box && box->GetVisible() ? 1 : 0;
}
int GetEditBoxLines(int id) {
  cEditBox* box = Find(id);
  return box ? box->GetLines() : 0;
}

// ---- Table ---------------------------------------------------------------------------------------------

namespace {

// 914 and 915 share the name CreateEditBox. The static_casts pick each overload, because
// &CreateEditBox alone is ambiguous. 914 takes an ID and returns nothing; 915 takes no operand and
// returns the new ID. A lookup by name finds 914.
const CommandInfo kEditBoxCommands[] = {
    ZYR_COMMAND_AS(914, "CreateEditBox", static_cast<void (*)(int)>(&CreateEditBox)),
    ZYR_COMMAND_AS(915, "CreateEditBox", static_cast<int (*)()>(&CreateEditBox)),
    ZYR_COMMAND(916, GetEditBoxExists),
    ZYR_COMMAND(917, DeleteEditBox),
    ZYR_COMMAND(918, GetEditBoxHasFocus),
    ZYR_COMMAND(919, GetCurrentEditBox),
    ZYR_COMMAND(920, SetEditBoxPosition),
    ZYR_COMMAND(921, SetEditBoxSize),
    ZYR_COMMAND(922, SetEditBoxDepth),
    ZYR_COMMAND(923, SetEditBoxBorderSize),
    ZYR_COMMAND(924, SetEditBoxBorderColor),
    ZYR_COMMAND(925, SetEditBoxBackgroundColor),
    ZYR_COMMAND(926, SetEditBoxText),
    ZYR_COMMAND(927, SetEditBoxTextColor),
    ZYR_COMMAND(928, SetEditBoxCursorColor),
    ZYR_COMMAND(929, SetEditBoxFontImage),
    ZYR_COMMAND(930, SetEditBoxTextSize),
    ZYR_COMMAND(931, SetEditBoxFocus),
    ZYR_COMMAND(932, SetEditBoxActive),
    ZYR_COMMAND(933, SetEditBoxVisible),
    ZYR_COMMAND(934, SetEditBoxBorderImage),
    ZYR_COMMAND(935, SetEditBoxBackgroundImage),
    ZYR_COMMAND(936, SetEditBoxCursorBlinkTime),
    ZYR_COMMAND(937, SetEditBoxCursorWidth),
    ZYR_COMMAND(938, SetEditBoxMaxChars),
    ZYR_COMMAND(939, SetEditBoxMaxLines),
    ZYR_COMMAND(940, SetEditBoxMultiLine),
    ZYR_COMMAND(941, SetEditBoxScissor),
    ZYR_COMMAND(942, SetEditBoxPasswordMode),
    ZYR_COMMAND(943, FixEditBoxToScreen),
    ZYR_COMMAND(944, GetEditBoxText),
    ZYR_COMMAND(945, GetEditBoxX),
    ZYR_COMMAND(946, GetEditBoxY),
    ZYR_COMMAND(947, GetEditBoxWidth),
    ZYR_COMMAND(948, GetEditBoxHeight),
    ZYR_COMMAND(949, GetEditBoxChanged),
    ZYR_COMMAND(950, GetEditBoxActive),
    ZYR_COMMAND(951, GetEditBoxVisible),
    ZYR_COMMAND(952, GetEditBoxLines),
    ZYR_COMMAND(1019, SetEditBoxExtendedFontImage),
    ZYR_COMMAND(1020, SetEditBoxInputOption),
    ZYR_COMMAND(1021, SetEditBoxWrapMode),
};

}  // namespace

// Span over the whole array, fixed in size at compile time.
std::span<const CommandInfo> EditBoxCommands() { return kEditBoxCommands; }

}  // namespace ZYR
