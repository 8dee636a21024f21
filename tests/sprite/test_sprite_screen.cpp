// Sprites on a real screen: placement, view offset, rotation, flips, colour, overlap order,
// scissor; and the manager's lists, depth separation and draw-call counts.
#include <cstdlib>
#include <string>

#include "engine/commands/statistics.h"
#include "engine/driver/frame.h"
#include "platform/window.h"
#include "tests/sprite/sprite_fixture.h"
#include "tests/support/screen_engine.h"

namespace ZYR::test {

bool screenReady = false;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::EngineWindowEnvironment("zyr-sprite", "sprite test", 200, 100, &screenReady));

// A frame without presenting: clear, then every pass.
void DrawFrame() {
  ClearScreen();
  Render();
}

// A plain rectangle sprite at a top-left corner with a colour.
int Rect(int id, float x, float y, float w, float h, int r, int g, int b, int transparency = 1) {
  CreateSprite(id, 0);
  SetSpriteSize(id, w, h);
  SetSpritePosition(id, x, y);
  SetSpriteColor(id, r, g, b, 255);
  SetSpriteTransparency(id, transparency);
  return id;
}

// Sprite IDs of a manager list from head to tail.
std::vector<int> ListIds(int list) {
  std::vector<int> ids;
  for (const cSpriteMgrNode* n = SpriteMgr().ListHead(list); n; n = n->next)
    ids.push_back(static_cast<const cSprite*>(n->item)->id);
  return ids;
}

TEST_F(SpriteTest, PlacementSizeAndColourOnScreen) {
  ASSERT_EQ(Display().deviceWidth, 200);
  Rect(1, 10, 20, 20, 10, 255, 0, 0, 0);
  DrawFrame();
  EXPECT_RGB_AT(11, 21, 255, 0, 0);
  EXPECT_RGB_AT(28, 28, 255, 0, 0);
  EXPECT_RGB_AT(31, 25, 0, 0, 0);  // right of it
  EXPECT_RGB_AT(20, 31, 0, 0, 0);  // below it
  EXPECT_RGB_AT(9, 25, 0, 0, 0);   // left of it

  // Colour modulates the texture.
  MakeSolidImage(1, 4, 4, 255, 255, 128);
  CreateSprite(2, 1);
  SetSpriteSize(2, 20, 20);
  SetSpritePosition(2, 60, 60);
  SetSpriteColor(2, 255, 128, 0, 255);
  DrawFrame();
  EXPECT_RGB_AT(70, 70, 255, 128, 0);
  SetSpriteColor(2, 128, 255, 255, 255);
  DrawFrame();
  EXPECT_RGB_AT(70, 70, 128, 255, 128);

  SetSpriteVisible(1, 0);
  DrawFrame();
  EXPECT_RGB_AT(15, 25, 0, 0, 0);
}

TEST_F(SpriteTest, ViewOffsetMovesWorldSpritesButNotFixedOnes) {
  Rect(1, 60, 10, 10, 10, 255, 0, 0);
  Rect(2, 60, 40, 10, 10, 0, 255, 0);
  FixSpriteToScreen(2, 1);
  SetViewOffset(50, 0);
  DrawFrame();
  EXPECT_RGB_AT(15, 15, 255, 0, 0);  // world 60 shows at screen 10
  EXPECT_RGB_AT(65, 15, 0, 0, 0);
  EXPECT_RGB_AT(65, 45, 0, 255, 0);  // fixed: where it was placed
  // A world sprite beyond the right edge of the screen comes into view with the view.
  Rect(3, 130, 70, 10, 10, 0, 0, 255);
  DrawFrame();
  EXPECT_RGB_AT(85, 75, 0, 0, 255);
  SetViewZoom(2);
  DrawFrame();
  EXPECT_RGB_AT(25, 25, 255, 0, 0);  // (60 - 50) * 2 .. (70 - 50) * 2
  SetViewOffset(0, 0);
  SetViewZoom(1);
}

TEST_F(SpriteTest, RotationTurnsAboutTheOffsetPoint) {
  Rect(1, 0, 0, 40, 10, 255, 255, 255);
  SetSpritePositionByOffset(1, 50, 50);
  SetSpriteOffset(1, 10, 5);  // offset point 10 from the left edge
  SetSpritePositionByOffset(1, 50, 50);
  DrawFrame();
  EXPECT_RGB_AT(75, 50, 255, 255, 255);  // reaches 30 to the right
  EXPECT_RGB_AT(45, 50, 255, 255, 255);
  SetSpriteAngle(1, 90);  // now reaches 30 downwards, 10 upwards
  DrawFrame();
  EXPECT_RGB_AT(50, 75, 255, 255, 255);
  EXPECT_RGB_AT(50, 43, 255, 255, 255);
  EXPECT_RGB_AT(50, 35, 0, 0, 0);
  EXPECT_RGB_AT(75, 50, 0, 0, 0);
}

TEST_F(SpriteTest, FlipsMirrorTheTexture) {
  // 2 x 2 picture: red | green on top, blue | white below.
  MakeImage(1, 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
  CreateSprite(1, 1);
  SetSpriteSize(1, 40, 40);
  SetSpritePosition(1, 30, 30);
  SetSpriteTransparency(1, 0);
  struct Case {
    int h, v;
    Pixel topLeft, bottomRight;
  };
  const Case cases[] = {
      {0, 0, {255, 0, 0, 0}, {255, 255, 255, 0}},
      {1, 0, {0, 255, 0, 0}, {0, 0, 255, 0}},
      {0, 1, {0, 0, 255, 0}, {0, 255, 0, 0}},
      {1, 1, {255, 255, 255, 0}, {255, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SetSpriteFlip(1, c.h, c.v);
    SetSpritePosition(1, 30, 30);
    DrawFrame();
    const Pixel tl = ReadVirtual(33, 33), br = ReadVirtual(67, 67);
    EXPECT_TRUE(Near(tl, c.topLeft, 4)) << c.h << c.v << " " << tl.r << "," << tl.g << "," << tl.b;
    EXPECT_TRUE(Near(br, c.bottomRight, 4)) << c.h << c.v << " " << br.r << "," << br.g << "," << br.b;
  }
}

// The depth buffer decides: at equal depth the first drawn wins. Blended sprites keep
// insertion order (the older wins); opaque ones with sorting off are drawn newest first.
TEST_F(SpriteTest, OverlapOrderAtEqualAndDifferentDepths) {
  Rect(1, 20, 20, 40, 40, 255, 0, 0, 1);
  Rect(2, 40, 40, 40, 40, 0, 255, 0, 1);
  DrawFrame();
  EXPECT_RGB_AT(50, 50, 255, 0, 0);

  Rect(3, 20, 20, 40, 40, 255, 0, 0, 0);
  Rect(4, 40, 40, 40, 40, 0, 0, 255, 0);
  SetSpriteVisible(1, 0);
  SetSpriteVisible(2, 0);
  DrawFrame();
  EXPECT_RGB_AT(50, 50, 0, 0, 255);
  EXPECT_EQ(ListIds(cSpriteMgr::kFrontOpaque), (std::vector<int>{4, 3}));

  // Across depths the nearer wins whatever the order.
  SetSpriteDepth(4, 20);
  DrawFrame();
  EXPECT_RGB_AT(50, 50, 255, 0, 0);
  SetSpriteVisible(3, 0);
  SetSpriteVisible(4, 0);
  SetSpriteVisible(1, 1);
  SetSpriteVisible(2, 1);
  SetSpriteDepth(2, 5);
  DrawFrame();
  EXPECT_RGB_AT(50, 50, 0, 255, 0);

  // Nearer and half transparent, drawn after the farther one: it blends over it.
  SetSpriteColor(2, 0, 255, 0, 128);
  DrawFrame();
  EXPECT_RGB_AT(50, 50, 127, 128, 0);
}

// Blended sprites write depth: a nearer half-transparent sprite drawn first hides a farther
// one drawn after it.
TEST_F(SpriteTest, BlendedSpritesWriteDepth) {
  SetSortTransparentDepth(0);  // head insertion: the newest is drawn first
  Rect(1, 20, 20, 40, 40, 255, 0, 0, 1);
  SetSpriteDepth(1, 20);
  Rect(2, 40, 40, 40, 40, 0, 255, 0, 1);
  SetSpriteDepth(2, 5);
  SetSpriteColorAlpha(2, 128);
  DrawFrame();
  EXPECT_EQ(ListIds(cSpriteMgr::kFrontBlended), (std::vector<int>{2, 1}));
  EXPECT_RGB_AT(50, 50, 0, 128, 0);
  EXPECT_RGB_AT(30, 30, 255, 0, 0);
}

TEST_F(SpriteTest, ScissorClipsOneSprite) {
  Rect(1, 10, 10, 80, 80, 255, 255, 0);
  SetSpriteScissor(1, 10, 10, 50, 90);
  Rect(2, 10, 95, 80, 5, 0, 255, 255);
  DrawFrame();
  EXPECT_RGB_AT(30, 50, 255, 255, 0);
  EXPECT_RGB_AT(70, 50, 0, 0, 0);
  EXPECT_RGB_AT(70, 97, 0, 255, 255);  // the next sprite is not clipped
  EXPECT_EQ(GetManagedSpriteDrawCalls(), 2);
}

TEST_F(SpriteTest, ListPlacementRules) {
  using L = cSpriteMgr;
  // Blended, sorted by descending depth; equal depths keep insertion order.
  Rect(1, 0, 0, 5, 5, 255, 255, 255);
  SetSpriteDepth(1, 5);
  Rect(2, 0, 0, 5, 5, 255, 255, 255);
  SetSpriteDepth(2, 20);
  Rect(3, 0, 0, 5, 5, 255, 255, 255);
  SetSpriteDepth(3, 10);
  Rect(4, 0, 0, 5, 5, 255, 255, 255);
  SetSpriteDepth(4, 10);
  DrawFrame();
  EXPECT_EQ(ListIds(L::kFrontBlended), (std::vector<int>{2, 3, 4, 1}));
  SetSpriteDepth(3, 11);
  ClearScreen();
  Render2DBack();  // the counts of one pass
  EXPECT_EQ(GetManagedSpriteReinsertedCount(), 1);
  EXPECT_EQ(ListIds(L::kFrontBlended), (std::vector<int>{2, 3, 4, 1}));
  // An item with a depth change pending is skipped when placing another.
  SetSpriteDepth(4, 1);
  Rect(5, 0, 0, 5, 5, 255, 255, 255);  // depth 10
  EXPECT_EQ(ListIds(L::kFrontBlended), (std::vector<int>{2, 3, 4, 5, 1}));
  DeleteSprite(5);

  // At the 3D threshold (0.5) an item stays in front; deeper goes to the back pass.
  SetSpriteDepth(1, 5000);
  SetSpriteDepth(2, 5001);
  DrawFrame();
  EXPECT_EQ(ListIds(L::kBackBlended), (std::vector<int>{2}));
  EXPECT_EQ(ListIds(L::kFrontBlended), (std::vector<int>{1, 3, 4}));  // 4 now nearest

  // Opaque with sorting off: head insertion; a depth change does not move an item.
  DeleteAllSprites();
  for (int id = 11; id <= 13; ++id) Rect(id, 0, 0, 5, 5, 255, 255, 255, 0);
  DrawFrame();  // created blended, moved to the opaque list by their transparency change
  EXPECT_EQ(ListIds(L::kFrontOpaque), (std::vector<int>{13, 12, 11}));
  SetSpriteDepth(12, 1);
  DrawFrame();
  EXPECT_EQ(ListIds(L::kFrontOpaque), (std::vector<int>{13, 12, 11}));
  // With depth sorting on, ascending depth; a new item goes before equal depths.
  SetSortDepth(1);
  SetSpriteDepth(11, 30);
  DrawFrame();
  // 12's earlier change is still pending and is now taken too: 12 before 13, 11 at the end.
  EXPECT_EQ(ListIds(L::kFrontOpaque), (std::vector<int>{12, 13, 11}));
  SetSpriteDepth(13, 40);
  DrawFrame();
  EXPECT_EQ(ListIds(L::kFrontOpaque), (std::vector<int>{12, 11, 13}));
  Rect(14, 0, 0, 5, 5, 255, 255, 255, 0);
  SetSpriteDepth(14, 30);
  DrawFrame();  // placed (from the blended list) before the equal depth
  EXPECT_EQ(ListIds(L::kFrontOpaque), (std::vector<int>{12, 14, 11, 13}));

  // A transparency change moves the sprite to the other list.
  SetSpriteTransparency(14, 1);
  DrawFrame();
  EXPECT_EQ(ListIds(L::kFrontBlended), (std::vector<int>{14}));
  EXPECT_EQ(SpriteMgr().ListSize(L::kFrontOpaque), 3);

  // Dummy sprites never enter the lists.
  CreateDummySprite(20);
  DrawFrame();
  EXPECT_EQ(GetManagedSpriteCount(), 4);
}

// More than 255 sprites at one depth still get distinct sub-depths, later-created nearer,
// all within their whole depth.
TEST_F(SpriteTest, DepthSeparationKeepsOrderBeyond255) {
  SetSpriteDepthSeparation(1);
  constexpr int kCount = 600;
  for (int i = 1; i <= kCount; ++i) Rect(i, 0, 0, 1, 1, 255, 255, 255);
  Rect(kCount + 1, 0, 0, 1, 1, 255, 255, 255);
  SetSpriteDepth(kCount + 1, 11);
  DrawFrame();
  float previous = 1.0f;
  for (int i = 1; i <= kCount; ++i) {
    const cSprite* s = Sprites().GetItem(i);
    EXPECT_LT(s->z, previous) << i;
    EXPECT_GT(s->z, 10.0f / 10000.0f) << i;
    EXPECT_EQ(GetSpriteDepth(i), 10) << i;
    previous = s->z;
  }
  EXPECT_GT(Sprites().GetItem(kCount + 1)->z, Sprites().GetItem(1)->z);
  EXPECT_EQ(GetSpriteDepth(kCount + 1), 11);
}

TEST_F(SpriteTest, BatchesBreakAt15001QuadsAndOnClipping) {
  MakeSolidImage(1, 4, 4, 255, 255, 255);
  // One scissored sprite first, then 20000 sharing texture and shader, all on screen.
  CreateSprite(1, 1);
  SetSpriteSize(1, 2, 2);
  SetSpriteScissor(1, 0, 0, 50, 50);
  SetSpriteVisible(1, 0);
  for (int i = 0; i < 20000; ++i) {
    const int id = CreateSprite(1);
    SetSpriteSize(id, 2, 2);
    SetSpritePosition(id, static_cast<float>(i % 98), static_cast<float>((i / 98) % 98));
  }
  DrawFrame();
  EXPECT_EQ(GetManagedSpriteDrawCalls(), 2);
  EXPECT_EQ(GetManagedSpriteQuadCount(), 20000);
  EXPECT_EQ(GetManagedSpriteCount(), 20001);

  SetSpriteVisible(1, 1);
  DrawFrame();
  EXPECT_EQ(GetManagedSpriteDrawCalls(), 3);
  EXPECT_EQ(GetManagedSpriteQuadCount(), 20001);

  // Off-screen sprites are culled, not drawn.
  SetSpritePosition(1, 500, 500);
  DrawFrame();
  EXPECT_EQ(GetManagedSpriteQuadCount(), 20000);
}

TEST_F(SpriteTest, ThreeSpritesWithAClippedOneBetweenMakeThreeCalls) {
  MakeSolidImage(1, 4, 4, 255, 255, 255);
  for (int id = 1; id <= 3; ++id) {
    CreateSprite(id, 1);
    SetSpritePosition(id, id * 20.0f, 10);
  }
  SetSpriteScissor(2, 0, 0, 100, 100);
  DrawFrame();
  EXPECT_EQ(GetManagedSpriteDrawCalls(), 3);
  SetSpriteImage(2, 0);  // a texture change alone splits too
  SetSpriteScissor(2, 0, 0, 0, 0);
  DrawFrame();
  EXPECT_EQ(GetManagedSpriteDrawCalls(), 3);
}

TEST_F(SpriteTest, DrawSpriteDrawsAtOnce) {
  Rect(1, 10, 10, 20, 20, 0, 255, 0);
  ClearScreen();
  DrawSprite(1);
  EXPECT_RGB_AT(20, 20, 0, 255, 0);
  EXPECT_RGB_AT(50, 50, 0, 0, 0);
}

}  // namespace
}  // namespace ZYR::test
