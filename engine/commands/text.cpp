// Text commands: text objects by ID, their characters, fonts and default fonts; the print
// facility.
#include <string>

#include "engine/commands/command_lists.h"
#include "engine/core/report.h"
#include "engine/image/image_registry.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_manager.h"
#include "engine/text/text.h"
#include "engine/text/text_commands.h"
#include "vm/memory/machine_memory.h"

namespace ZYR {

namespace {

// Text IDs print signed, image IDs unsigned.
std::string TextId(int id) { return std::to_string(id); }
// The cast makes a negative image ID print as a large unsigned number; for example, -1 prints as
// 4294967295 with a 32-bit int.
std::string ImageId(int id) { return std::to_string(static_cast<unsigned>(id)); }

// Reports an error and returns null for a missing text. Every command that goes through Find
// therefore reports once per call and then returns its zero or empty default.
cText* Find(int id) {
  cText* t = Texts().GetItem(id);
  if (!t) Error("Text " + TextId(id) + " does not exist");
  return t;
}

// Builds the text, sets the string only when it is non-empty, attaches the shared sprite manager
// and registers it under the ID. It does not check the ID, so both CreateText forms make sure the
// ID is free first.
void Create(int id, const char* text) {
  auto* t = new cText(0);
  if (text[0] != 0) t->SetString(text);
  t->SetSpriteManager(&SpriteMgr());
  Texts().AddItem(t, id);
}

// Image lookup for the font commands: null with `ok` for image 0, an error for a missing one.
cImage* FontImage(int image, const char* failure, bool& ok) {
  // ok starts true, so image 0 returns null with ok set. The callers then pass that null on to
  // their setter. A missing image instead reports an error and clears ok, so the caller skips the
  // setter and the current font stays.
  ok = true;
  if (image == 0) return nullptr;
  cImage* img = Images().GetItem(image);
  if (!img) {
    Error(std::string(failure) + " - Image " + ImageId(image) + " does not exist");
    ok = false;
  }
  return img;
}

}  // namespace

// A duplicate ID reports an error and leaves the existing text untouched.
void CreateText(int id, const char* text) {
  if (Texts().GetItem(id)) {
    Error("Failed to add text " + TextId(id) + " - ID already exists");
    return;
  }
  Create(id, text);
}

// GetFreeID returns 0 when no ID is free; the error message then includes the requested text
// itself.
int CreateText(const char* text) {
  const int id = static_cast<int>(Texts().GetFreeID());
  if (id == 0) {
    Error(std::string("Failed to add text ") + text + " - no free ID found");
    return 0;
  }
  Create(id, text);
  return id;
}

// Uses GetItem rather than Find, so asking about a missing text reports nothing.
int GetTextExists(int id) { return Texts().GetItem(id) ? 1 : 0; }
void DeleteText(int id) { DestroyTextByID(id); }
void DeleteAllText() { DestroyAllTexts(); }

void SetTextString(int id, const char* text) {
  if (cText* t = Find(id)) t->SetString(text);
}
void SetTextPosition(int id, float x, float y) {
  if (cText* t = Find(id)) t->SetPosition(x, y);
}
void SetTextX(int id, float x) {
  if (cText* t = Find(id)) t->SetX(x);
}
void SetTextY(int id, float y) {
  if (cText* t = Find(id)) t->SetY(y);
}
void SetTextAlignment(int id, int mode) {
  if (cText* t = Find(id)) t->SetAlignment(mode);
}
void SetTextSize(int id, float size) {
  if (cText* t = Find(id)) t->SetSize(size);
}
void SetTextSpacing(int id, float spacing) {
  if (cText* t = Find(id)) t->SetSpacing(spacing);
}
void SetTextLineSpacing(int id, float spacing) {
  if (cText* t = Find(id)) t->SetLineSpacing(spacing);
}
void SetTextDepth(int id, int depth) {
  if (cText* t = Find(id)) t->SetDepth(depth);
}
// Only values of 1 or more make the text visible; 0 and negative values hide it.
void SetTextVisible(int id, int visible) {
  if (cText* t = Find(id)) t->SetVisible(visible > 0);
}
// The channel values are cast from int to uint32_t without any clamping here, so a negative value
// wraps to a large unsigned one before SetColor sees it.
void SetTextColor(int id, int r, int g, int b, int a) {
  if (cText* t = Find(id))
    t->SetColor(static_cast<uint32_t>(r), static_cast<uint32_t>(g), static_cast<uint32_t>(b), static_cast<uint32_t>(a));
}
void SetTextColorRed(int id, int value) {
  if (cText* t = Find(id)) t->SetRed(static_cast<uint32_t>(value));
}
void SetTextColorGreen(int id, int value) {
  if (cText* t = Find(id)) t->SetGreen(static_cast<uint32_t>(value));
}
void SetTextColorBlue(int id, int value) {
  if (cText* t = Find(id)) t->SetBlue(static_cast<uint32_t>(value));
}
void SetTextColorAlpha(int id, int value) {
  if (cText* t = Find(id)) t->SetAlpha(static_cast<uint32_t>(value));
}
// A missing text reports through Find and then returns 0.
int GetTextColorRed(int id) {
  cText* t = Find(id);
  return t ? static_cast<int>(t->GetRed()) : 0;
}
int GetTextColorGreen(int id) {
  cText* t = Find(id);
  return t ? static_cast<int>(t->GetGreen()) : 0;
}
int GetTextColorBlue(int id) {
  cText* t = Find(id);
  return t ? static_cast<int>(t->GetBlue()) : 0;
}
int GetTextColorAlpha(int id) {
  cText* t = Find(id);
  return t ? static_cast<int>(t->GetAlpha()) : 0;
}

// ---- Characters -----------------------------------------------------------------------------------

void SetTextCharPosition(int id, int index, float x, float y) {
  if (cText* t = Find(id)) t->SetCharPosition(index, x, y);
}
void SetTextCharX(int id, int index, float x) {
  if (cText* t = Find(id)) t->SetCharX(index, x);
}
void SetTextCharY(int id, int index, float y) {
  if (cText* t = Find(id)) t->SetCharY(index, y);
}
void SetTextCharAngle(int id, int index, float degrees) {
  // The degree form converts with kDegToRad, so both angle setters end in SetCharAngleRad.
  if (cText* t = Find(id)) t->SetCharAngleRad(index, degrees * cSprite::kDegToRad);
}
void SetTextCharAngleRad(int id, int index, float radians) {
  if (cText* t = Find(id)) t->SetCharAngleRad(index, radians);
}
void SetTextCharColor(int id, int index, int r, int g, int b, int a) {
  if (cText* t = Find(id)) t->SetCharColor(index, r, g, b, a);
}
// Each per-character channel command passes its own fixed number (24, 16, 8 or 0) to the same
// component member. The getters below use the same numbers, so a setter and its getter must keep
// matching values.
void SetTextCharColorRed(int id, int index, int value) {
  if (cText* t = Find(id)) t->SetCharColorComponent(index, 24, value);
}
void SetTextCharColorGreen(int id, int index, int value) {
  if (cText* t = Find(id)) t->SetCharColorComponent(index, 16, value);
}
void SetTextCharColorBlue(int id, int index, int value) {
  if (cText* t = Find(id)) t->SetCharColorComponent(index, 8, value);
}
void SetTextCharColorAlpha(int id, int index, int value) {
  if (cText* t = Find(id)) t->SetCharColorComponent(index, 0, value);
}
float GetTextCharX(int id, int index) {
  cText* t = Find(id);
  return t ? t->GetCharX(index) : 0.0f;
}
float GetTextCharY(int id, int index) {
  cText* t = Find(id);
  return t ? t->GetCharY(index) : 0.0f;
}
// The angle is stored in radians and converted back to degrees with kRadToDeg.
float GetTextCharAngle(int id, int index) {
  cText* t = Find(id);
  return t ? t->GetCharAngleRad(index) * cSprite::kRadToDeg : 0.0f;
}
float GetTextCharAngleRad(int id, int index) {
  cText* t = Find(id);
  return t ? t->GetCharAngleRad(index) : 0.0f;
}
int GetTextCharColorRed(int id, int index) {
  cText* t = Find(id);
  return t ? t->GetCharColorComponent(index, 24) : 0;
}
int GetTextCharColorGreen(int id, int index) {
  cText* t = Find(id);
  return t ? t->GetCharColorComponent(index, 16) : 0;
}
int GetTextCharColorBlue(int id, int index) {
  cText* t = Find(id);
  return t ? t->GetCharColorComponent(index, 8) : 0;
}
int GetTextCharColorAlpha(int id, int index) {
  cText* t = Find(id);
  return t ? t->GetCharColorComponent(index, 0) : 0;
}

// ---- Queries -----------------------------------------------------------------------------------------

float GetTextX(int id) {
  cText* t = Find(id);
  return t ? t->GetX() : 0.0f;
}
float GetTextY(int id) {
  cText* t = Find(id);
  return t ? t->GetY() : 0.0f;
}
int GetTextLength(int id) {
  cText* t = Find(id);
  return t ? static_cast<int>(t->GetLength()) : 0;
}
float GetTextTotalWidth(int id) {
  cText* t = Find(id);
  return t ? t->GetTotalWidth() : 0.0f;
}
float GetTextTotalHeight(int id) {
  cText* t = Find(id);
  return t ? t->GetTotalHeight() : 0.0f;
}
int GetTextHitTest(int id, float x, float y) {
  cText* t = Find(id);
  return t && t->HitTest(x, y) ? 1 : 0;
}
int GetTextVisible(int id) {
  cText* t = Find(id);
  return t && t->GetVisible() ? 1 : 0;
}
int GetTextDepth(int id) {
  cText* t = Find(id);
  return t ? t->GetDepth() : 0;
}
float GetTextSize(int id) {
  cText* t = Find(id);
  return t ? t->GetSize() : 0.0f;
}
float GetTextSpacing(int id) {
  cText* t = Find(id);
  return t ? t->GetSpacing() : 0.0f;
}
float GetTextLineSpacing(int id) {
  cText* t = Find(id);
  return t ? t->GetLineSpacing() : 0.0f;
}
// A missing text returns a copy of the empty string rather than null; the result is always a fresh
// CopyText buffer.
char* GetTextString(int id) {
  cText* t = Find(id);
  return CopyText(t ? t->GetString() : "");
}

// Any nonzero mode fixes the text to the screen, negative values included. This differs from
// SetTextVisible, which needs a value above 0.
void FixTextToScreen(int id, int mode) {
  if (cText* t = Find(id)) t->SetFixedToScreen(mode != 0);
}
void SetTextMaxWidth(int id, float width) {
  if (cText* t = Find(id)) t->SetMaxWidth(width);
}
void SetTextScissor(int id, float x, float y, float x2, float y2) {
  if (cText* t = Find(id)) t->SetScissor(x, y, x2, y2);
}

// ---- Fonts ---------------------------------------------------------------------------------------------

void SetTextFontImage(int id, int image) {
  // Looks the text up with GetItem instead of Find so the error message can start with this
  // command's own failure text.
  static const char kFailure[] = "Failed to set text font image";
  cText* t = Texts().GetItem(id);
  if (!t) {
    Error(std::string(kFailure) + " - Text " + TextId(id) + " does not exist");
    return;
  }
  bool ok;
  // Text 0 aside, image 0 reaches SetFontImage as null, while a missing image leaves the font
  // unchanged.
  cImage* img = FontImage(image, kFailure, ok);
  if (ok) t->SetFontImage(img);
}

void SetTextExtendedFontImage(int id, int image) {
  static const char kFailure[] = "Failed to set text extended font image";
  cText* t = Texts().GetItem(id);
  if (!t) {
    Error(std::string(kFailure) + " - Text " + TextId(id) + " does not exist");
    return;
  }
  bool ok;
  cImage* img = FontImage(image, kFailure, ok);
  if (ok) t->SetExtendedFontImage(img);
}

// Uses the same rules as the per-text font commands: image 0 sets a null default, and a missing
// image leaves the default unchanged.
void SetTextDefaultFontImage(int image) {
  bool ok;
  cImage* img = FontImage(image, "Failed to set text default font image", ok);
  if (ok) SetDefaultFontImage(img);
}

void SetTextDefaultExtendedFontImage(int image) {
  bool ok;
  cImage* img = FontImage(image, "Failed to set text default extended font image", ok);
  if (ok) SetDefaultExtendedFontImage(img);
}

// The filter applies to the default font image that is current at the time of the call; when there
// is none, the call does nothing.
void SetTextDefaultMinFilter(int mode) {
  if (cImage* img = DefaultFontImage()) img->SetMinFilter(mode);
}

void SetTextDefaultMagFilter(int mode) {
  if (cImage* img = DefaultFontImage()) img->SetMagFilter(mode);
}

// ---- Print ---------------------------------------------------------------------------------------------

void Print(const char* text) {
  // An empty text skips the first Append, but a newline is still added, so Print("") gives a blank
  // line.
  if (text[0] != 0) PrintBuffer().Append(text);
  PrintBuffer().Append("\n");
}
// The Append calls return the buffer, which lets the number and the newline be chained in one
// statement.
void Print(int value) { PrintBuffer().AppendInt(value).Append("\n"); }
void Print(float value) { PrintBuffer().AppendFloat(value).Append("\n"); }
// The PrintC forms append without a newline, so the next print continues on the same line.
void PrintC(const char* text) {
  if (text[0] != 0) PrintBuffer().Append(text);
}
void PrintC(int value) { PrintBuffer().AppendInt(value); }
void PrintC(float value) { PrintBuffer().AppendFloat(value); }

// The print settings apply only while PrintText returns a text; otherwise they are dropped.
void SetPrintSize(float size) {
  if (cText* t = PrintText()) t->SetSize(size);
}
void SetPrintSpacing(float spacing) {
  if (cText* t = PrintText()) t->SetSpacing(spacing);
}
// The three-value form forwards to the four-value form with alpha 255.
void SetPrintColor(int r, int g, int b) { SetPrintColor(r, g, b, 255); }
void SetPrintColor(int r, int g, int b, int a) {
  if (cText* t = PrintText())
    t->SetColor(static_cast<uint32_t>(r), static_cast<uint32_t>(g), static_cast<uint32_t>(b), static_cast<uint32_t>(a));
}

// ---- Table ---------------------------------------------------------------------------------------------

namespace {

// The overloaded names (CreateText, Print, PrintC, SetPrintColor) each need a static_cast per
// entry to choose the overload. Numbers 571, 575 and 581 are skipped.
const CommandInfo kTextCommands[] = {
    ZYR_COMMAND_AS(516, "CreateText", static_cast<void (*)(int, const char*)>(&CreateText)),
    ZYR_COMMAND_AS(517, "CreateText", static_cast<int (*)(const char*)>(&CreateText)),
    ZYR_COMMAND(518, GetTextExists),
    ZYR_COMMAND(519, DeleteText),
    ZYR_COMMAND(520, SetTextString),
    ZYR_COMMAND(521, SetTextPosition),
    ZYR_COMMAND(522, SetTextX),
    ZYR_COMMAND(523, SetTextY),
    ZYR_COMMAND(524, SetTextAlignment),
    ZYR_COMMAND(525, SetTextSize),
    ZYR_COMMAND(526, SetTextSpacing),
    ZYR_COMMAND(527, SetTextLineSpacing),
    ZYR_COMMAND(528, SetTextDepth),
    ZYR_COMMAND(529, SetTextVisible),
    ZYR_COMMAND(530, SetTextColor),
    ZYR_COMMAND(531, SetTextColorRed),
    ZYR_COMMAND(532, SetTextColorGreen),
    ZYR_COMMAND(533, SetTextColorBlue),
    ZYR_COMMAND(534, SetTextColorAlpha),
    ZYR_COMMAND(535, GetTextColorRed),
    ZYR_COMMAND(536, GetTextColorGreen),
    ZYR_COMMAND(537, GetTextColorBlue),
    ZYR_COMMAND(538, GetTextColorAlpha),
    ZYR_COMMAND(539, SetTextCharPosition),
    ZYR_COMMAND(540, SetTextCharX),
    ZYR_COMMAND(541, SetTextCharY),
    ZYR_COMMAND(542, SetTextCharAngle),
    ZYR_COMMAND(543, SetTextCharAngleRad),
    ZYR_COMMAND(544, SetTextCharColor),
    ZYR_COMMAND(545, SetTextCharColorRed),
    ZYR_COMMAND(546, SetTextCharColorGreen),
    ZYR_COMMAND(547, SetTextCharColorBlue),
    ZYR_COMMAND(548, SetTextCharColorAlpha),
    ZYR_COMMAND(549, GetTextCharX),
    ZYR_COMMAND(550, GetTextCharY),
    ZYR_COMMAND(551, GetTextCharAngle),
    ZYR_COMMAND(552, GetTextCharAngleRad),
    ZYR_COMMAND(553, GetTextCharColorRed),
    ZYR_COMMAND(554, GetTextCharColorGreen),
    ZYR_COMMAND(555, GetTextCharColorBlue),
    ZYR_COMMAND(556, GetTextCharColorAlpha),
    ZYR_COMMAND(557, GetTextX),
    ZYR_COMMAND(558, GetTextY),
    ZYR_COMMAND(559, GetTextLength),
    ZYR_COMMAND(560, GetTextTotalWidth),
    ZYR_COMMAND(561, GetTextTotalHeight),
    ZYR_COMMAND(562, GetTextHitTest),
    ZYR_COMMAND(563, SetTextFontImage),
    ZYR_COMMAND(564, SetTextDefaultFontImage),
    ZYR_COMMAND(565, SetTextDefaultMinFilter),
    ZYR_COMMAND(566, SetTextDefaultMagFilter),
    ZYR_COMMAND(567, FixTextToScreen),
    ZYR_COMMAND(568, GetTextVisible),
    ZYR_COMMAND(569, GetTextDepth),
    ZYR_COMMAND(570, GetTextSize),
    ZYR_COMMAND_AS(572, "Print", static_cast<void (*)(const char*)>(&Print)),
    ZYR_COMMAND_AS(573, "Print", static_cast<void (*)(int)>(&Print)),
    ZYR_COMMAND_AS(574, "Print", static_cast<void (*)(float)>(&Print)),
    ZYR_COMMAND_AS(576, "PrintC", static_cast<void (*)(const char*)>(&PrintC)),
    ZYR_COMMAND_AS(577, "PrintC", static_cast<void (*)(int)>(&PrintC)),
    ZYR_COMMAND_AS(578, "PrintC", static_cast<void (*)(float)>(&PrintC)),
    ZYR_COMMAND(579, SetPrintSize),
    ZYR_COMMAND(580, SetPrintSpacing),
    ZYR_COMMAND_AS(582, "SetPrintColor", static_cast<void (*)(int, int, int)>(&SetPrintColor)),
    ZYR_COMMAND_AS(583, "SetPrintColor", static_cast<void (*)(int, int, int, int)>(&SetPrintColor)),
    ZYR_COMMAND(876, SetTextExtendedFontImage),
    ZYR_COMMAND(877, SetTextDefaultExtendedFontImage),
    ZYR_COMMAND(878, SetTextMaxWidth),
    ZYR_COMMAND(879, SetTextScissor),
    ZYR_COMMAND(880, GetTextSpacing),
    ZYR_COMMAND(881, GetTextLineSpacing),
    ZYR_COMMAND(882, GetTextString),
    ZYR_COMMAND(1013, DeleteAllText),
};

}  // namespace

// Returns a view of the static table, valid for the whole run.
std::span<const CommandInfo> TextCommands() { return kTextCommands; }

}  // namespace ZYR
