// Sprite objects through their commands: sizes, the top-left API, angles, colours, texture
// coordinates, error texts, clones and image lifetimes.
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/files/file_paths.h"
#include "engine/image/image_commands.h"
#include "tests/sprite/sprite_fixture.h"

namespace ZYR::test {
namespace {

// The texture coordinates GetCorners writes, in corner order TL, BL, TR, BR.
struct Corners {
  float p[12];
  float t[8];
  uint8_t c[16];
};
Corners CornersOf(int id) {
  Corners k{};
  Sprites().GetItem(id)->GetCorners(k.p, k.t, k.c);
  return k;
}

TEST_F(SpriteTest, SizeFollowsImageAspectAndStretch) {
  MakeSolidImage(1, 64, 32, 255, 255, 255);
  SetDisplayAspect(2.0f / 3.0f);  // 100 x 100 virtual: stretch 2/3
  CreateSprite(1, 1);
  EXPECT_FLOAT_EQ(GetSpriteWidth(1), 64.0f);
  EXPECT_NEAR(GetSpriteHeight(1), 64.0f * (2.0f / 3.0f) / 2.0f, 1e-4);

  SetSpriteSize(1, 10, -1);
  EXPECT_FLOAT_EQ(GetSpriteWidth(1), 10.0f);
  EXPECT_NEAR(GetSpriteHeight(1), 10.0f * (2.0f / 3.0f) / 2.0f, 1e-4);
  SetSpriteSize(1, -1, 20);
  EXPECT_NEAR(GetSpriteWidth(1), 2.0f * 20.0f / (2.0f / 3.0f), 1e-3);
  SetSpriteSize(1, -1, -1);
  EXPECT_FLOAT_EQ(GetSpriteWidth(1), 64.0f);

  CreateSprite(2, 0);  // no image: 10 wide, square on screen
  EXPECT_FLOAT_EQ(GetSpriteWidth(2), 10.0f);
  EXPECT_NEAR(GetSpriteHeight(2), 10.0f * (2.0f / 3.0f), 1e-4);
}

TEST_F(SpriteTest, TopLeftOrOffsetPointIsKeptThroughResizeScaleAndOffset) {
  CreateSprite(1, 0);
  SetSpritePosition(1, 0, 0);
  SetSpriteSize(1, 40, 20);
  EXPECT_FLOAT_EQ(GetSpriteX(1), 0);
  EXPECT_FLOAT_EQ(GetSpriteY(1), 0);
  EXPECT_FLOAT_EQ(GetSpriteXByOffset(1), 20);
  SetSpriteScale(1, 2, 2);  // top-left stays
  EXPECT_FLOAT_EQ(GetSpriteX(1), 0);
  EXPECT_FLOAT_EQ(GetSpriteWidth(1), 80);
  SetSpriteScaleByOffset(1, 1, 1);  // offset point stays
  EXPECT_FLOAT_EQ(GetSpriteXByOffset(1), 40);
  EXPECT_FLOAT_EQ(GetSpriteX(1), 20);

  SetSpritePositionByOffset(1, 50, 50);
  SetSpriteSize(1, 10, 10);  // the centre stays
  EXPECT_FLOAT_EQ(GetSpriteXByOffset(1), 50);
  EXPECT_FLOAT_EQ(GetSpriteX(1), 45);

  SetSpritePosition(1, 5, 5);
  SetSpriteOffset(1, 0, 0);  // placed by the corner: the corner stays
  EXPECT_FLOAT_EQ(GetSpriteX(1), 5);
  EXPECT_FLOAT_EQ(GetSpriteXByOffset(1), 5);
  SetSpriteSize(1, 20, 20);  // a custom offset scales with the size
  EXPECT_FLOAT_EQ(GetSpriteX(1), 5);
}

TEST_F(SpriteTest, AnglesDepthsAndColoursAsStored) {
  CreateSprite(1, 0);
  SetSpriteAngle(1, -90);
  EXPECT_NEAR(GetSpriteAngle(1), 270.0f, 1e-3);
  SetSpriteAngle(1, 720);
  EXPECT_NEAR(GetSpriteAngle(1), 0.0f, 1e-3);
  SetSpriteAngleRad(1, -1.0f);
  EXPECT_NEAR(GetSpriteAngleRad(1), 6.2831853f - 1.0f, 1e-5);

  EXPECT_EQ(GetSpriteDepth(1), 10);
  SetSpriteDepth(1, 37);
  EXPECT_EQ(GetSpriteDepth(1), 37);

  // Out-of-range components are clamped and never reach a neighbouring channel.
  SetSpriteColor(1, 300, -1, 7, -200);
  EXPECT_EQ(GetSpriteColorRed(1), 255);
  EXPECT_EQ(GetSpriteColorGreen(1), 0);
  EXPECT_EQ(GetSpriteColorBlue(1), 7);
  EXPECT_EQ(GetSpriteColorAlpha(1), 0);
  SetSpriteColorBlue(1, -5);
  SetSpriteColorAlpha(1, 999);
  EXPECT_EQ(GetSpriteColorRed(1), 255);
  EXPECT_EQ(GetSpriteColorGreen(1), 0);
  EXPECT_EQ(GetSpriteColorBlue(1), 0);
  EXPECT_EQ(GetSpriteColorAlpha(1), 255);
}

TEST_F(SpriteTest, ErrorTextsAndUnchangedState) {
  struct Case {
    void (*call)();
    const char* text;
  };
  CreateSprite(1, 0);
  const Case cases[] = {
      {[] { CreateSprite(2, 99); }, "Failed to create sprite 2, Image 99 does not exist"},
      {[] { CreateSprite(0, 0); }, "Failed to create sprite 0, ID must be greater than 0"},
      {[] { CreateSprite(1, 0); }, "Failed to create sprite 1, ID already exists"},
      {[] { CreateSprite(99); }, "Failed to create sprite, Image 99 does not exist"},
      {[] { CloneSprite(5, 4); }, "Failed to clone sprite, Sprite 4 does not exist"},
      {[] { CloneSprite(1, 1); }, "Failed to clone sprite, Sprite 1 already exists"},
      {[] { CreateDummySprite(1); }, "Failed to create sprite 1, ID already exists"},
      {[] { SetSpriteX(77, 1); }, "Sprite 77 does not exist"},
      {[] { SetSpriteImage(1, 55); }, "Image 55 does not exist"},
      {[] { SetSpriteTransparency(1, 2); },
       "Alpha testing (transparency mode 2) is not currently supported, please use mode 0 (opaque) or mode 1 "
       "(transparent)"},
      {[] { SetSpriteTransparency(1, 3); },
       "Invalid transparency mode, please use mode 0 (opaque) or mode 1 (transparent)"},
  };
  for (const Case& c : cases) {
    GetErrorOccurred();
    c.call();
    EXPECT_EQ(GetErrorOccurred(), 1) << c.text;
    EXPECT_EQ(LastErrorText(), c.text);
  }
  EXPECT_EQ(Sprites().GetItem(1)->GetTransparency(), 1);
  EXPECT_EQ(GetSpriteExists(2), 0);
  EXPECT_EQ(GetSpriteExists(5), 0);
  GetErrorOccurred();
  EXPECT_EQ(GetSpriteExists(77), 0);
  DeleteSprite(77);  // absent IDs are ignored silently
  EXPECT_EQ(GetErrorOccurred(), 0);
  EXPECT_EQ(CreateSprite(0), 10001);  // automatic IDs start above 10000
}

TEST_F(SpriteTest, TextureCoordinatesScaleOffsetBorderThenFlip) {
  cImage* img = MakeSolidImage(1, 64, 64, 255, 255, 255);
  CreateSprite(1, 1);
  const float u0 = img->GetUMin(), v0 = img->GetVMin(), u1 = img->GetUMax(), v1 = img->GetVMax();
  const float tw = static_cast<float>(img->GetTextureWidth()), th = static_cast<float>(img->GetTextureHeight());
  SetSpriteUVScale(1, 2, 4);
  SetSpriteUVOffset(1, 0.25f, 0.125f);
  SetSpriteUVBorder(1, 1);
  const float eu0 = u0 + 0.25f + 1 / tw, eu1 = u0 + (u1 - u0) / 2 + 0.25f - 1 / tw;
  const float ev0 = v0 + 0.125f + 1 / th, ev1 = v0 + (v1 - v0) / 4 + 0.125f - 1 / th;
  Corners k = CornersOf(1);
  const float want[8] = {eu0, ev0, eu0, ev1, eu1, ev0, eu1, ev1};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(k.t[i], want[i], 1e-6) << i;

  SetSpriteFlip(1, 1, 0);
  k = CornersOf(1);
  EXPECT_NEAR(k.t[0], eu1, 1e-6);  // flipping swaps after the inset
  EXPECT_NEAR(k.t[4], eu0, 1e-6);
  SetSpriteFlip(1, 0, 0);
  SetSpriteOffset(1, 3, 4);
  SetSpriteFlip(1, 1, 1);
  SetSpriteFlip(1, 0, 0);  // twice restores offset and coordinates
  SetSpriteFlip(1, 0, 1);
  SetSpriteFlip(1, 0, 0);
  k = CornersOf(1);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(k.t[i], want[i], 1e-6) << i;
  EXPECT_FLOAT_EQ(Sprites().GetItem(1)->offsetX, 3);
  EXPECT_FLOAT_EQ(Sprites().GetItem(1)->offsetY, 4);

  SetSpriteUVBorder(1, -3);
  EXPECT_EQ(Sprites().GetItem(1)->uvBorder, 0);
  SetSpriteUVScale(1, 0, -1);
  EXPECT_FLOAT_EQ(Sprites().GetItem(1)->uvScaleU, 0.0001f);

  SetSpriteUV(1, 1, 2, 3, 4, 5, 6, 7, 8);
  k = CornersOf(1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(k.t[i], float(i + 1));
  ResetSpriteUV(1);
  CreateSprite(2, 0);
  k = CornersOf(2);
  for (float t : k.t) EXPECT_EQ(t, 0.0f);  // no image: all zero
}

TEST_F(SpriteTest, RotatedCornersUseStretchAndConversionsIgnoreIt) {
  SetDisplayAspect(2.0f);  // stretch 2
  CreateSprite(1, 0);
  SetSpriteSize(1, 20, 10);
  SetSpritePositionByOffset(1, 50, 50);
  SetSpriteAngle(1, 90);
  const Corners k = CornersOf(1);
  // Top-left corner (dx -10, dy -5): x + dx*cos - dy*sin/s, y + dx*sin*s + dy*cos.
  EXPECT_NEAR(k.p[0], 50 + 5.0f / 2.0f, 1e-4);
  EXPECT_NEAR(k.p[1], 50 - 10.0f * 2.0f, 1e-4);
  EXPECT_NEAR(k.p[2], 0.001f, 1e-7);

  EXPECT_NEAR(GetWorldXFromSprite(1, 3, 4), 50 - 4, 1e-4);
  EXPECT_NEAR(GetWorldYFromSprite(1, 3, 4), 50 + 3, 1e-4);
  EXPECT_NEAR(GetSpriteXFromWorld(1, 46, 53), 3, 1e-4);
  EXPECT_NEAR(GetSpriteYFromWorld(1, 46, 53), 4, 1e-4);
}

TEST_F(SpriteTest, PixelConversionsAndScissorNormalised) {
  MakeSolidImage(1, 32, 16, 255, 255, 255);
  CreateSprite(1, 1);
  SetSpriteSize(1, 64, 64);
  EXPECT_FLOAT_EQ(GetSpriteXFromPixel(1, 8), 16);
  EXPECT_FLOAT_EQ(GetSpriteYFromPixel(1, 8), 32);
  EXPECT_EQ(GetSpritePixelFromX(1, 16), 8);
  EXPECT_EQ(GetSpritePixelFromY(1, 33), 8);
  CreateSprite(2, 0);
  EXPECT_EQ(GetSpriteXFromPixel(2, 8), 0);
  SetSpriteScissor(1, 30, 40, 10, 5);
  cSprite* s = Sprites().GetItem(1);
  EXPECT_EQ(s->scissorX1, 10);
  EXPECT_EQ(s->scissorY1, 5);
  EXPECT_EQ(s->scissorX2, 30);
  EXPECT_EQ(s->scissorY2, 40);
  SetSpriteScissor(1, 0, 0, 0, 0);
  EXPECT_FALSE(s->HasScissor());
}

// A sprite never outlives the image it shows: deleting the image detaches it; a clone of a
// sprite that loaded its own image shares none of the ownership.
TEST_F(SpriteTest, ImageLifetimesClonesAndOwnImages) {
  MakeSolidImage(1, 8, 8, 255, 0, 0);
  CreateSprite(1, 1);
  CloneSprite(2, 1);
  EXPECT_EQ(GetSpriteImageID(2), 1);
  EXPECT_EQ(Images().GetItem(1)->SpriteUserCount(), 2u);
  DeleteImage(1);
  EXPECT_EQ(GetSpriteImageID(1), 0);
  EXPECT_EQ(GetSpriteImageID(2), 0);
  Render();  // both draw as plain rectangles without touching the deleted image
  DrawSprite(2);

  const std::string png = Files::MakeWritePath("own.png");
  ASSERT_EQ(std::system(("convert -size 4x2 xc:blue 'png32:" + png + "' 2>/dev/null").c_str()), 0);
  LoadSprite(3, "own.png");
  const int own = GetSpriteImageID(3);
  ASSERT_NE(own, 0);
  EXPECT_FLOAT_EQ(GetSpriteWidth(3), 4);
  const int clone = CloneSprite(3);
  DeleteSprite(3);  // deletes the image it loaded; the clone lets go of it
  EXPECT_EQ(GetImageExists(own), 0);
  EXPECT_EQ(GetSpriteImageID(clone), 0);
  Render();
  DeleteSprite(clone);

  // The program deletes the sprite's own image and a new image takes its ID: deleting the
  // sprite leaves that new image alone.
  LoadSprite(4, "own.png");
  const int own4 = GetSpriteImageID(4);
  DeleteAllImages();
  MakeSolidImage(own4, 2, 2, 0, 255, 0);
  DeleteSprite(4);
  EXPECT_EQ(GetImageExists(own4), 1);

  // A dummy sprite is never drawn by the manager.
  CreateDummySprite(9);
  EXPECT_FALSE(Sprites().GetItem(9)->managed);
  DeleteAllSprites();
  EXPECT_EQ(Sprites().GetCount(), 0);
}

}  // namespace
}  // namespace ZYR::test
