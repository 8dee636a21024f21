/*
 * Builds and draws the player's standby screen from engine images, sprites and texts held in
 * unique pointers. Create loads the fonts and the four pictures, then builds sprites on the
 * pictures and texts on the Avenir font. ApplyLayout sizes the sprites with ComputeStandbyLayout
 * for the stored aspect. DrawPictures and DrawTexts do nothing until Create has run. Destroy,
 * which the destructor also calls, frees the sprites and texts before the images they use.
 */
#include "player/standby_screen.h"

#include "engine/driver/display.h"
#include "engine/image/image.h"
#include "engine/sprite/sprite.h"
#include "engine/text/text.h"
#include "player/standby_layout.h"

namespace ZYR {

namespace {

std::unique_ptr<cImage> LoadImage(const char* file) {
  auto image = std::make_unique<cImage>();
  image->Load(file, false);
  return image;
}

std::unique_ptr<cSprite> MakeSprite(cImage* image) {
  auto sprite = std::make_unique<cSprite>();
  sprite->Construct(image);
  sprite->SetFlag(cSprite::kViewTransformed, false);  // fixed to the screen
  return sprite;
}

std::unique_ptr<cText> MakeText(cImage* font, float x, float y, float size, int alpha) {
  auto text = std::make_unique<cText>();
  text->SetFontImage(font);
  text->SetAlignment(1);  // centred
  text->SetFixedToScreen(true);
  text->SetPosition(x, y);
  text->SetSize(size);
  text->SetColor(0, 0, 0, alpha);
  return text;
}

void Place(cSprite* sprite, const StandbyRect& r) {
  sprite->SetSize(r.width, r.height);
  sprite->SetPosition(r.x, r.y);
}

void Show(cText* text, const std::string& value) {
  text->SetString(value.c_str());
  text->Draw();
}

}  // namespace

StandbyScreen::StandbyScreen() = default;
StandbyScreen::~StandbyScreen() { Destroy(); }

void StandbyScreen::LoadFonts() {
  // Each font loads only while its pointer is null, so calling LoadFonts again, or Create after
  // it, reuses the images already loaded.
  if (!avenir_) avenir_ = LoadImage("/Avenir.png");
  if (!ascii_) ascii_ = LoadImage("ascii.png");
}

void StandbyScreen::Create() {
  LoadFonts();
  backdropImage_ = LoadImage("/interpreter-backdrop.png");
  spinnerImage_ = LoadImage("/interpreter-spinner.png");
  logoImage_ = LoadImage("/interpreter-logo.png");
  powerImage_ = LoadImage("/interpreter-power.png");
  backdrop_ = MakeSprite(backdropImage_.get());
  spinner_ = MakeSprite(spinnerImage_.get());
  spinner_->SetColorComponent(0, 16);  // a faint wheel over the backdrop
  logo_ = MakeSprite(logoImage_.get());
  power_ = MakeSprite(powerImage_.get());
  title_ = MakeText(avenir_.get(), 50, 80, 7, 192);
  line1_ = MakeText(avenir_.get(), 50, 86, 2.5f, 192);
  line2_ = MakeText(avenir_.get(), 50, 89, 2.5f, 192);
  version_ = MakeText(avenir_.get(), 50, 97, 2, 128);
}

void StandbyScreen::ApplyLayout() {
  // The display aspect is read only on the first call and then kept, so a program that changed the
  // aspect gets the first one set again here.
  if (aspect_ <= 0) aspect_ = GetDisplayAspect();
  // Catches a zero, negative or NaN aspect, because ComputeStandbyLayout divides by it.
  if (!(aspect_ > 0)) aspect_ = 1;
  SetVirtualResolution(100, 100);
  SetDisplayAspect(aspect_);
  // The resolution and aspect are set even before Create has run; only placing the sprites needs
  // them to exist.
  if (!backdrop_) return;
  const StandbyLayout layout = ComputeStandbyLayout(aspect_);
  Place(backdrop_.get(), layout.backdrop);
  Place(spinner_.get(), layout.spinner);
  Place(logo_.get(), layout.logo);
  Place(power_.get(), layout.power);
}

void StandbyScreen::DrawPictures(int spin) {
  if (!backdrop_) return;
  backdrop_->Draw();
  // For example, spin 450 gives 450 % 360 = 90, which is pi/2 radians. A negative spin stays
  // negative under %, so the wheel turns the other way.
  spinner_->SetAngleRad(float(spin % 360) * 3.14159265f / 180.0f);
  spinner_->Draw();
  logo_->Draw();
  power_->Draw();
}

void StandbyScreen::DrawTexts(const std::string& title, const std::string& line1, const std::string& line2,
                              const std::string& version) {
  if (!title_) return;
  Show(title_.get(), title);
  Show(line1_.get(), line1);
  Show(line2_.get(), line2);
  if (!version.empty()) Show(version_.get(), version);
}

void StandbyScreen::Destroy() {
  // Sprites and texts before the pictures they show.
  title_.reset();
  line1_.reset();
  line2_.reset();
  version_.reset();
  backdrop_.reset();
  spinner_.reset();
  logo_.reset();
  power_.reset();
  backdropImage_.reset();
  spinnerImage_.reset();
  logoImage_.reset();
  powerImage_.reset();
  avenir_.reset();
  ascii_.reset();
}

}  // namespace ZYR
