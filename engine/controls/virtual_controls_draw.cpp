// Drawing of the virtual controls: the default artwork (loaded once from the default media files
// and kept for the whole process), custom images and button labels.
#include <array>

#include "engine/controls/virtual_controls.h"
#include "engine/image/image.h"
#include "engine/render/display_state.h"
#include "engine/render/render_state.h"
#include "engine/sprite/sprite.h"
#include "engine/text/text.h"

namespace ZYR {
namespace {

enum Art { kOuter, kInner, kUp, kDown, kArtCount };

struct DefaultArt {
  const char* file;
  float baseWidth;
};
constexpr DefaultArt kArt[kArtCount] = {
    {"/JoystickOuter.png", 1.0f},
    {"/JoystickInner.png", 0.7f},
    {"/Button.png", 1.0f},
    {"/ButtonDown.png", 1.0f},
};

// The images are the process's own, outside the image registry, so an application's images and
// their reset never touch them.
std::array<cImage*, kArtCount> gArtImages{};
std::array<std::unique_ptr<cSprite>, kArtCount> gArtSprites;

void Prepare(cSprite& s, float baseWidth) {
  s.SetSize(baseWidth, -1);
  s.SetDepth(0);
  s.SetFlag(cSprite::kViewTransformed, false);
}

cSprite& DefaultSprite(Art art) {
  if (!gArtSprites[art]) {
    auto* image = new cImage();
    image->Load(kArt[art].file, false);
    gArtImages[art] = image;
    auto sprite = std::make_unique<cSprite>();
    sprite->Construct(image);
    Prepare(*sprite, kArt[art].baseWidth);
    gArtSprites[art] = std::move(sprite);
  }
  return *gArtSprites[art];
}

// Base size width `baseWidth` with automatic height, scaled by `size`, centred on (x, y).
void Place(cSprite& s, float baseWidth, float size, float x, float y) {
  s.SetSize(baseWidth, -1);
  s.SetScale(size, size);
  s.SetPositionByOffset(x, y);
}

void DrawJoystick(VirtualJoystick& j) {
  cSprite& outer = j.outer ? *j.outer : DefaultSprite(kOuter);
  Place(outer, 1.0f, j.size, j.x, j.y);
  outer.SetColorComponent(0, j.outerAlpha);
  outer.Draw();
  cSprite& inner = j.inner ? *j.inner : DefaultSprite(kInner);
  const float stretch = Display().stretch;
  Place(inner, 0.7f, j.size, j.x + j.size / 8 * j.valueX, j.y + j.size / 8 * j.valueY * stretch);
  inner.SetColorComponent(0, j.innerAlpha);
  inner.Draw();
}

void DrawButton(VirtualButton& b) {
  cSprite* face = nullptr;
  if (b.down) {
    face = b.downSprite ? b.downSprite.get() : &DefaultSprite(kDown);
  } else {
    face = b.up ? b.up.get() : &DefaultSprite(kUp);
  }
  Place(*face, 1.0f, b.size, b.x, b.y);
  face->SetColor(b.red, b.green, b.blue, b.alpha);
  face->Draw();
  if (b.label) {
    b.label->SetAlignment(1);
    b.label->SetSize(b.size / 4);
    b.label->SetPosition(b.x, b.y - b.size / 8);
    b.label->Draw();
  }
}

}  // namespace

void SetControlImage(std::unique_ptr<cSprite>& sprite, cImage* image, float baseWidth, uint8_t red, uint8_t green,
                     uint8_t blue, uint8_t alpha) {
  if (!image) {
    sprite.reset();
    return;
  }
  if (sprite) {
    sprite->SetImage(image);
    return;
  }
  auto s = std::make_unique<cSprite>();
  s->Construct(image);
  Prepare(*s, baseWidth);
  s->SetColor(red, green, blue, alpha);
  sprite = std::move(s);
}

void DrawVirtualControls() {
  // Controls lie over everything drawn before them, whatever its depth.
  Renderer::SetDepthTest(false);
  for (int i = 1; i <= kVirtualJoysticks; ++i)
    if (VirtualJoystick* j = VirtualJoystickAt(i); j && j->visible) DrawJoystick(*j);
  for (int i = 1; i <= kVirtualButtons; ++i)
    if (VirtualButton* b = VirtualButtonAt(i); b && b->visible) DrawButton(*b);
  Renderer::SetDepthTest(true);
}

void ReleaseVirtualControls() {
  ResetVirtualControls();
  for (auto& s : gArtSprites) s.reset();
  for (auto& image : gArtImages) {
    delete image;
    image = nullptr;
  }
}

}  // namespace ZYR
