// The text system: the texts registry, the default font images, the print text and buffer, and
// the per-frame update and drawing of texts outside the sprite manager.
//
// Default fonts. A text builds its glyph frames from the defaults current at that time and picks
// up a changed default only at its next set string or draw, so a replaced default may still be
// shown. Replaced defaults therefore wait in `retired` until no text shows them; only then is a
// default the system loaded itself deleted. The system watches every current and retired default
// as a text user of the image, so that a default owned by someone else (a registered image, the
// player's font) that is destroyed is first taken out of every text that shows it.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/render/display_state.h"
#include "engine/text/text.h"
#include "engine/text/text_internal.h"

namespace ZYR {

namespace {

struct FontSlot {
  cImage* image = nullptr;
  bool owned = false;  // loaded by the text system, deleted by it
};

class DefaultWatcher final : public cImageUser {
 public:
  void ImageDeleted(cImage* image) override { TextSystem::DefaultImageGone(image); }
};

FontSlot defaults[2];  // 0: ASCII, 1: extended
std::vector<FontSlot> retired;
DefaultWatcher watcher;
cText* firstText = nullptr;
cText* printText = nullptr;
cImage* printFonts[2] = {};
bool releasing = false;

const char* DefaultFileName(int slot) { return slot == 0 ? "ascii.png" : "asciiExt.png"; }

cImage* LoadFont(const char* file) {
  auto* image = new cImage();
  image->Load(file, false);
  image->SetWrapU(0);
  image->SetWrapV(0);
  return image;
}

bool IsCurrentDefault(const cImage* image) { return defaults[0].image == image || defaults[1].image == image; }

bool IsRetired(const cImage* image) {
  return std::any_of(retired.begin(), retired.end(), [&](const FontSlot& r) { return r.image == image; });
}

bool ShownByAnyText(const cImage* image) {
  for (cText* t = firstText; t; t = t->NextText())
    if (t->UsesDefaultImage(image)) return true;
  return false;
}

void Unwatch(cImage* image) {
  if (!IsCurrentDefault(image) && !IsRetired(image)) image->RemoveTextUser(&watcher);
}

void EnsureDefault(int slot) {
  if (defaults[slot].image || releasing) return;
  defaults[slot] = {LoadFont(DefaultFileName(slot)), true};
  defaults[slot].image->AddTextUser(&watcher);
}

// `image` null: a fresh copy of the built-in file.
void ReplaceDefault(int slot, cImage* image) {
  FontSlot old = defaults[slot];
  if (image && image == old.image) return;
  if (image) {
    // An image that returns as the default stops waiting to be freed.
    std::erase_if(retired, [&](const FontSlot& r) { return r.image == image; });
    defaults[slot] = {image, false};
  } else {
    defaults[slot] = {LoadFont(DefaultFileName(slot)), true};
  }
  defaults[slot].image->AddTextUser(&watcher);
  if (old.image && !IsRetired(old.image) && !IsCurrentDefault(old.image)) retired.push_back(old);
  TextSystem::SweepRetiredDefaults();
}

}  // namespace

namespace TextSystem {

void LinkText(cText* text) {
  text->prev = nullptr;
  text->next = firstText;
  if (firstText) firstText->prev = text;
  firstText = text;
}

void UnlinkText(cText* text) {
  if (text->prev) text->prev->next = text->next;
  else if (firstText == text) firstText = text->next;
  if (text->next) text->next->prev = text->prev;
  text->prev = text->next = nullptr;
}

void SweepRetiredDefaults() {
  if (retired.empty()) return;
  std::vector<FontSlot> keep;
  std::vector<FontSlot> drop;
  for (const FontSlot& r : retired) {
    if (IsCurrentDefault(r.image)) continue;  // in use again; no longer waiting
    if (ShownByAnyText(r.image)) keep.push_back(r);
    else drop.push_back(r);
  }
  retired.swap(keep);
  for (const FontSlot& r : drop) {
    Unwatch(r.image);
    if (r.owned) delete r.image;
  }
}

void DefaultImageGone(cImage* image) {
  for (cText* t = firstText; t; t = t->NextText())
    if (t->UsesDefaultImage(image)) t->DropGlyphImages();
  std::erase_if(retired, [&](const FontSlot& r) { return r.image == image; });
  for (int slot = 0; slot < 2; ++slot) {
    if (defaults[slot].image != image) continue;
    defaults[slot] = {};
    EnsureDefault(slot);
  }
}

}  // namespace TextSystem

// ---- Registry ------------------------------------------------------------------------------------

cIDRegistry<cText>& Texts() {
  static cIDRegistry<cText> registry(64);
  return registry;
}

void DestroyTextByID(int id) { delete Texts().RemoveItem(id); }

void DestroyAllTexts() { Texts().DeleteAll(); }

cText* FirstText() { return firstText; }

// ---- Default fonts ---------------------------------------------------------------------------------

cImage* DefaultFontImage() {
  EnsureDefault(0);
  return defaults[0].image;
}

cImage* DefaultExtendedFontImage() {
  EnsureDefault(1);
  return defaults[1].image;
}

void SetDefaultFontImage(cImage* image) {
  ReplaceDefault(0, image);
  if (defaults[0].image->HasRegions()) defaults[0].image->GetGlyphs();
}

void SetDefaultExtendedFontImage(cImage* image) {
  ReplaceDefault(1, image);
  if (defaults[1].image->HasRegions()) defaults[1].image->GetExtGlyphs();
}

// ---- Print text ------------------------------------------------------------------------------------

cText* PrintText() { return printText; }

cString& PrintBuffer() {
  static cString buffer("", 100);
  return buffer;
}

void CreatePrintText() {
  if (!printText) {
    printText = new cText(100);
    printText->SetDepth(0);
  }
  SetupPrintText();
}

void SetupPrintText() {
  if (!printText) return;
  cText* t = printText;
  t->SetAlignment(0);
  t->SetColor(255, 255, 255, 255);
  t->SetSize(static_cast<float>(Display().virtualWidth) / 30.0f);
  t->SetSpacing(0);
  t->SetPosition(0, 0);
  t->SetFixedToScreen(true);
  // Fonts of its own, loaded anew; the previous ones go once the text has let go of them.
  cImage* old[2] = {printFonts[0], printFonts[1]};
  printFonts[0] = LoadFont("ascii.png");
  printFonts[1] = LoadFont("asciiExt.png");
  t->SetFontImage(printFonts[0]);
  t->SetExtendedFontImage(printFonts[1]);
  delete old[0];
  delete old[1];
}

void DrawPrintText() {
  if (!printText) return;
  printText->SetString(PrintBuffer().GetStr());
  printText->Draw();
}

void ClearPrintBuffer() { PrintBuffer().SetStr(""); }

void PrintTextVirtualResolutionChanged() {
  if (!printText) return;
  printText->ReapplySize();
  printText->SetSize(static_cast<float>(Display().virtualWidth) / 30.0f);
}

void PrintTextDisplayAspectChanged() {
  if (printText) printText->ReapplySize();
}

// ---- Frame -----------------------------------------------------------------------------------------

void UpdateTexts(float time) {
  cIDRegistry<cText>& registry = Texts();
  for (cText* t = registry.GetFirst(); t; t = registry.GetNext()) t->Update(time);
}

int DrawTextsOutsideManager(bool backPass, float threshold) {
  cIDRegistry<cText>& registry = Texts();
  std::vector<cText*> toDraw;
  for (cText* t = registry.GetFirst(); t; t = registry.GetNext()) {
    if (t->InSpriteList()) continue;
    const bool behind = static_cast<float>(t->GetDepth()) / 10000.0f > threshold;
    if (behind == backPass) toDraw.push_back(t);
  }
  for (cText* t : toDraw) t->Draw();
  return static_cast<int>(toDraw.size());
}

// ---- Reset and clean-up ------------------------------------------------------------------------------

void ResetTexts() {
  DestroyAllTexts();
  ReplaceDefault(0, nullptr);
  ReplaceDefault(1, nullptr);
  if (printText) printText->SetSize(3.3333333f);
}

void ReleaseTexts() {
  DestroyAllTexts();
  delete printText;
  printText = nullptr;
  releasing = true;
  // Texts that outlive the engine (none should) let go of every font first.
  for (cText* t = firstText; t; t = t->NextText()) t->DropGlyphImages();
  for (cImage*& font : printFonts) {
    delete font;
    font = nullptr;
  }
  std::vector<FontSlot> all = retired;
  retired.clear();
  for (FontSlot& slot : defaults) {
    if (slot.image) all.push_back(slot);
    slot = {};
  }
  for (const FontSlot& f : all) f.image->RemoveTextUser(&watcher);
  for (const FontSlot& f : all)
    if (f.owned) delete f.image;
  releasing = false;
}

}  // namespace ZYR
