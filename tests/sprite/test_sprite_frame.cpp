// One frame with every sprite feature the manager draws (textures and none, rotation, flips,
// offsets, UV offset, scale and corners, colour and alpha, both transparency modes, depths,
// scissors, fixed-to-screen sprites under a view offset and zoom, a texture change, a text among
// them) must match, pixel for pixel, the frame the manager drew before its vertex path was
// rebuilt: reference/every_feature.ppm (written with ZYR_WRITE_SPRITE_REFERENCE=1).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/driver/frame.h"
#include "engine/text/text_commands.h"
#include "tests/sprite/sprite_fixture.h"

namespace ZYR::test {
namespace {

constexpr int kWidth = 200, kHeight = 100;

// A w x h picture whose colour runs with x and y, with a transparent corner.
std::vector<uint8_t> Gradient(int w, int h, int seed) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / (w - 1));
      p[1] = static_cast<uint8_t>(y * 255 / (h - 1));
      p[2] = static_cast<uint8_t>(seed * 70);
      p[3] = x + y < w / 3 ? 0 : 255;
    }
  return px;
}

void BuildScene() {
  MakeImage(1, 16, 16, Gradient(16, 16, 1));
  MakeImage(2, 8, 32, Gradient(8, 32, 2));
  SetViewOffset(3, -2);
  SetViewZoom(1.25f);
  struct Placed {
    int image;
    float x, y, w, h, angle;
    int depth, transparency;
  };
  const Placed placed[] = {
      {1, 5, 5, 30, 30, 0, 10, 1},    {1, 20, 15, 25, 20, 33, 8, 1},  {2, 40, 10, 12, 40, -70, 12, 0},
      {0, 55, 40, 30, 12, 15, 9, 0},  {1, 60, 60, 35, 25, 200, 7, 1}, {2, 10, 55, 20, 30, 0, 11, 1},
      {0, 70, 5, 20, 30, 0, 10, 1},   {1, 30, 70, 40, 20, 95, 10, 1}, {2, 80, 70, 15, 25, 45, 6, 0},
  };
  int id = 1;
  for (const Placed& p : placed) {
    CreateSprite(id, p.image);
    SetSpriteSize(id, p.w, p.h);
    SetSpriteOffset(id, p.w / 3, p.h / 4);
    SetSpritePosition(id, p.x, p.y);
    SetSpriteAngle(id, p.angle);
    SetSpriteDepth(id, p.depth);
    SetSpriteTransparency(id, p.transparency);
    ++id;
  }
  SetSpriteColor(4, 40, 200, 90, 255);
  SetSpriteColor(5, 255, 120, 60, 150);
  SetSpriteColor(7, 90, 90, 255, 100);
  SetSpriteFlip(2, 1, 0);
  SetSpriteFlip(3, 0, 1);
  SetSpriteFlip(9, 1, 1);
  SetSpriteUVOffset(6, 0.25f, 0.1f);
  SetSpriteUVScale(8, 0.5f, 2.0f);
  SetSpriteUV(1, 0, 0, 0, 1, 0.5f, 0, 1, 1);
  SetSpriteScissor(5, 50, 50, 85, 95);
  SetSpriteScissor(8, 20, 60, 60, 100);
  FixSpriteToScreen(6, 1);
  FixSpriteToScreen(9, 1);
  SetSpriteSnap(4, 1);
  SetSpriteScale(3, 1.2f, 0.9f);
  CreateText(1, "Zy 42");
  SetTextSize(1, 9);
  SetTextPosition(1, 8, 40);
  SetTextDepth(1, 9);
  SetTextColor(1, 250, 250, 120, 220);
}

std::vector<uint8_t> ReadFrame() {
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return rgb;
}

std::string ReferencePath() { return std::string(ZYR_SPRITE_TEST_DIR) + "/reference/every_feature.ppm"; }

// Binary PPM, rows as GL reads them (bottom row first).
std::string Header() { return "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n"; }

TEST_F(SpriteTest, FrameWithEveryFeatureMatchesTheReference) {
  BuildScene();
  ClearScreen();
  Render();
  const std::vector<uint8_t> frame = ReadFrame();

  if (std::getenv("ZYR_WRITE_SPRITE_REFERENCE")) {
    FILE* f = std::fopen(ReferencePath().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(Header().c_str(), f);
    std::fwrite(frame.data(), 1, frame.size(), f);
    std::fclose(f);
    GTEST_SKIP() << "reference written";
  }
  FILE* f = std::fopen(ReferencePath().c_str(), "rb");
  ASSERT_NE(f, nullptr) << ReferencePath();
  std::string header(Header().size(), '\0');
  std::vector<uint8_t> reference(frame.size());
  const bool complete = std::fread(header.data(), 1, header.size(), f) == header.size() &&
                        std::fread(reference.data(), 1, reference.size(), f) == reference.size();
  std::fclose(f);
  ASSERT_TRUE(complete && header == Header());

  int differing = 0;
  std::string first;
  for (size_t i = 0; i < frame.size(); i += 3) {
    if (frame[i] == reference[i] && frame[i + 1] == reference[i + 1] && frame[i + 2] == reference[i + 2]) continue;
    if (differing++ == 0) {
      const size_t pixel = i / 3;
      first = "first at (" + std::to_string(pixel % kWidth) + "," + std::to_string(pixel / kWidth) + ")";
    }
  }
  EXPECT_EQ(differing, 0) << first;
  // The scene is not empty: most of the displayed area is covered.
  int lit = 0;
  for (size_t i = 0; i < frame.size(); i += 3) lit += (frame[i] | frame[i + 1] | frame[i + 2]) != 0;
  EXPECT_GT(lit, kWidth * kHeight / 4);
}

}  // namespace
}  // namespace ZYR::test
