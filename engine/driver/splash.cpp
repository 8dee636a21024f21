#include "engine/driver/splash.h"

#include <cmath>
#include <memory>

#include "engine/core/report.h"
#include "engine/driver/display.h"
#include "engine/driver/engine.h"
#include "engine/driver/frame.h"
#include "engine/files/file_paths.h"
#include "engine/image/image.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_manager.h"

namespace ZYR {

namespace {

constexpr const char* kSplashFile = "/ZYRSplash.png";
constexpr int kSplashPauseMs = 1000;

// Not in the image or sprite registries: the program never sees them, and a reset between
// programs does not delete them.
std::unique_ptr<cImage> splashImage;
std::unique_ptr<cSprite> splashSprite;

}  // namespace

bool ShowSplashScreen() {
  RemoveSplashScreen();
  auto image = std::make_unique<cImage>();
  if (!Files::FileExists(kSplashFile) || !image->Load(kSplashFile, false)) {
    Swap();
    Swap();
    return false;
  }
  splashImage = std::move(image);
  SetDisplayAspect(1.0f);
  splashSprite = std::make_unique<cSprite>();
  splashSprite->Construct(splashImage.get());
  const int width = static_cast<int>(std::lround(splashImage->GetWidth()));
  const int height = static_cast<int>(std::lround(splashImage->GetHeight()));
  SetVirtualResolution(width, height);
  if (width > height) SetOrientationAllowed(0, 0, 1, 1);
  else SetOrientationAllowed(1, 1, 0, 0);
  splashSprite->SetSize(static_cast<float>(width), static_cast<float>(height));
  splashSprite->SetPosition(0, 0);
  Warning("Displayed Splash Screen");
  // Drawn before each present, so both buffers hold it during the pause.
  for (int i = 0; i < 2; ++i) {
    splashSprite->Draw();
    Swap();
  }
  SpriteMgr().AddSprite(splashSprite.get());
  Sleep(kSplashPauseMs);
  return true;
}

void RemoveSplashScreen() {
  splashSprite.reset();  // leaves the sprite manager on its own
  splashImage.reset();
}

}  // namespace ZYR
