// Printing images: the page layout as a table, the page picture, and the paths that need no
// printer (there is none on the test machines; CUPS is pointed at a server that does not exist).
#include <cmath>

#include "engine/commands/image_acquire.h"
#include "engine/image/image_print.h"
#include "tests/image/image_fixture.h"

namespace zyr_image_test {
namespace {

TEST(PrintLayout, MarginsAndAspectKeepingStretch) {
  struct Case {
    int pageW, pageH, imageW, imageH;
    float size;
    ZYR::PrintLayout want;  // margin, x, y, width, height
  } cases[] = {
      // Wide picture on a tall page: the width limits (95% of 1000).
      {1000, 2000, 100, 50, 100, {25, 25, 25, 950, 475}},
      // Tall picture: the height limits.
      {1000, 2000, 10, 100, 50, {25, 25, 25, 95, 950}},
      // Same aspect as the page: both limits at once.
      {1000, 2000, 50, 100, 100, {25, 25, 25, 950, 1900}},
      // Margins are 2.5% of the smaller side, rounded.
      {1010, 3000, 10, 10, 100, {25, 25, 25, 960, 960}},
      {3000, 1030, 10, 10, 100, {26, 26, 26, 979, 979}},
      // A4 at 150 dpi with a camera-sized picture; 883.5 rounds up.
      {1240, 1754, 640, 480, 100, {31, 31, 31, 1178, 884}},
      // Sizes are clamped to 0..100.
      {1000, 2000, 100, 50, 0, {25, 25, 25, 0, 0}},
      {1000, 2000, 100, 50, -5, {25, 25, 25, 0, 0}},
      {1000, 2000, 100, 50, 250, {25, 25, 25, 950, 475}},
      // A picture without area places nothing.
      {1000, 2000, 0, 50, 100, {25, 25, 25, 0, 0}},
  };
  for (const Case& c : cases) {
    const ZYR::PrintLayout got = ZYR::ComputePrintLayout(c.pageW, c.pageH, c.imageW, c.imageH, c.size);
    const std::string where = std::to_string(c.pageW) + "x" + std::to_string(c.pageH) + " " +
                              std::to_string(c.imageW) + "x" + std::to_string(c.imageH) + " size " +
                              std::to_string(c.size);
    EXPECT_EQ(got.margin, c.want.margin) << where;
    EXPECT_EQ(got.x, c.want.x) << where;
    EXPECT_EQ(got.y, c.want.y) << where;
    EXPECT_EQ(got.width, c.want.width) << where;
    EXPECT_EQ(got.height, c.want.height) << where;
  }
}

TEST(PrintLayout, PagePictureStretchesOverWhite) {
  // 2 x 1 picture: opaque red, then fully transparent blue; stretched to 4 x 2 at (1, 1).
  const uint8_t picture[] = {255, 0, 0, 255, 0, 0, 255, 0};
  ZYR::PrintLayout layout;
  layout.x = layout.y = 1;
  layout.width = 4;
  layout.height = 2;
  const std::vector<uint8_t> page = ZYR::ComposePrintPage(8, 5, picture, 2, 1, layout);
  ASSERT_EQ(page.size(), 8u * 5u * 4u);
  auto at = [&](int x, int y) { return &page[(size_t(y) * 8 + x) * 4]; };
  for (int y : {1, 2}) {
    EXPECT_EQ(std::vector<uint8_t>(at(1, y), at(1, y) + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(at(4, y), at(4, y) + 4), (std::vector<uint8_t>{255, 255, 255, 255}));
    // Between the two: the red fades into the white paper, never into the hidden blue.
    EXPECT_EQ(at(2, y)[0], 255);
    EXPECT_EQ(at(2, y)[1], at(2, y)[2]);
    EXPECT_GT(at(2, y)[1], 0);
    EXPECT_LT(at(2, y)[1], 255);
  }
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(at(x, 0)[0] & at(x, 0)[1] & at(x, 0)[2], 255) << x;  // margin rows stay white
    EXPECT_EQ(at(x, 3)[1], 255) << x;
  }
  EXPECT_EQ(at(5, 1)[1], 255);
}

class PrintImageTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    // No print service: a server address where nothing listens.
    setenv("CUPS_SERVER", (tmp + "/no-cups.sock").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("CUPS_SERVER");
    ImageTest::TearDown();
  }
};

TEST_F(PrintImageTest, AbsentImageIsAnErrorAndNoPrinterAWarning) {
  ZYR::PrintImage(42, 50);
  EXPECT_EQ(TakeError(), "Failed to print image 42 - image does not exist ");

  auto* image = new ZYR::cImage();
  const std::vector<uint8_t> px(4 * 3 * 4, 200);
  ASSERT_TRUE(image->CreateFromPixels(4, 3, px.data(), false));
  image->SetID(5);
  ZYR::Images().AddItem(image, 5);
  for (float size : {50.0f, -1.0f, 1000.0f}) {
    ZYR::PrintImage(5, size);
    EXPECT_EQ(TakeWarning(), "Failed to print image 5 - no print service is available");
  }
  EXPECT_EQ(TakeError(), "");
}

}  // namespace
}  // namespace zyr_image_test
