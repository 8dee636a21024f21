// The standby screen: a backdrop, a spinning wheel, a logo, a power button and four lines of
// text, drawn by the player itself between programs.
//
// Its images, sprites and texts live outside the registries, so programs never see them and the
// engine reset between programs keeps them. The pictures are the default media the engine
// writes at start ("/interpreter-*.png", the "/Avenir.png" font).
#pragma once
#include <memory>
#include <string>

namespace ZYR {

class cImage;
class cSprite;
class cText;

class StandbyScreen {
 public:
  StandbyScreen();
  ~StandbyScreen();
  StandbyScreen(const StandbyScreen&) = delete;
  StandbyScreen& operator=(const StandbyScreen&) = delete;

  // The two font images, once.
  void LoadFonts();
  // The four pictures, their sprites and the four texts.
  void Create();
  bool Exists() const { return backdrop_ != nullptr; }
  // The player's own "ascii.png", once LoadFonts has run; null before.
  cImage* AsciiFont() const { return ascii_.get(); }
  // Virtual resolution 100 x 100 at the aspect of the first call, and the sprites laid out for
  // it. Also after every program, which may have changed both.
  void ApplyLayout();
  // The pictures, the spinner turned by `spin` degrees.
  void DrawPictures(int spin);
  // The title and the two lines, then the version line when it is not empty.
  void DrawTexts(const std::string& title, const std::string& line1, const std::string& line2,
                 const std::string& version);
  // Everything it holds.
  void Destroy();

 private:
  std::unique_ptr<cImage> avenir_, ascii_;
  std::unique_ptr<cImage> backdropImage_, spinnerImage_, logoImage_, powerImage_;
  std::unique_ptr<cSprite> backdrop_, spinner_, logo_, power_;
  std::unique_ptr<cText> title_, line1_, line2_, version_;
  float aspect_ = 0;  // 0 until the first layout
};

}  // namespace ZYR
