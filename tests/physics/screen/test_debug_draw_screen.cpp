// The physics debug picture on a real screen: a static box, a dynamic box and a kinematic box,
// drawn over the frame, checked pixel by pixel. Outlines take the body kind's colour at full
// strength; fills take half of it at half opacity over the clear colour; nothing is drawn outside
// the shapes or when debug drawing is off.
#include <gtest/gtest.h>

#include "engine/driver/display.h"
#include "engine/driver/engine.h"
#include "engine/driver/frame.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/sprite_physics.h"
#include "engine/sprite/sprite.h"
#include "tests/sprite/sprite_fixture.h"
#include "tests/support/screen_engine.h"
#include "tests/support/screen_required.h"

namespace ZYR {
// The sprite tests' pixel read-back (one device pixel per unit of a 100 x 100 virtual screen in
// a 200 x 100 window) and their flag for the started window.
bool test::screenReady = false;

namespace {

using test::Pixel;
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::EngineWindowEnvironment("zyr-physics-screen", "physics debug test", 200, 100, &test::screenReady));

::testing::AssertionResult PixelIs(int vx, int vy, Pixel want) {
  const Pixel got = test::ReadVirtual(static_cast<float>(vx), static_cast<float>(vy));
  if (test::Near(got, want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at (" << vx << "," << vy << ") got " << got.r << "," << got.g << ","
                                       << got.b << " want " << want.r << "," << want.g << "," << want.b;
}

// The library's body colours: static (0.5, 0.9, 0.5), dynamic and awake (0.9, 0.7, 0.7),
// kinematic (0.5, 0.5, 0.9). Outline: the colour x 255; fill: the colour x 128 at alpha 127 over
// black, so x 128 x 127 / 255.
constexpr Pixel Outline(float r, float g, float b) {
  return {static_cast<int>(r * 255), static_cast<int>(g * 255), static_cast<int>(b * 255), 0};
}
constexpr Pixel Fill(float r, float g, float b) {
  return {static_cast<int>(r * 128 * 127 / 255), static_cast<int>(g * 128 * 127 / 255),
          static_cast<int>(b * 128 * 127 / 255), 0};
}
constexpr Pixel kBlack = {0, 0, 0, 0};

class PhysicsDebugScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::screenReady) ZYR_SCREEN_UNAVAILABLE("the window or engine did not start: " << TestSupport::ScreenStartFailure());
    ResetEngine();
    SetVirtualResolution(100, 100);
    SetClearColor(0, 0, 0);
    RemovePhysicsWalls();  // only the boxes below in the picture
  }
  void TearDown() override {
    if (test::screenReady) ResetEngine();
  }

  // A sprite (registered, not in the draw lists: the picture alone is drawn) whose body box has
  // its edges on pixel centres: top-left corner (x + 0.5, y + 0.5).
  void Box(int id, int x, int y, int w, int h, int mode) {
    auto* s = new cSprite;
    s->Construct();
    s->id = static_cast<uint32_t>(id);
    Sprites().AddItem(s, static_cast<uint32_t>(id));
    s->SetSize(static_cast<float>(w), static_cast<float>(h));
    s->SetPositionByOffset(x + 0.5f + w / 2.0f, y + 0.5f + h / 2.0f);
    SetSpritePhysicsOn(*s, mode);
  }

  static void DrawFrame() {
    ClearScreen();
    Render();
  }
};

TEST_F(PhysicsDebugScreen, OutlinesAndFillsTakeTheBodyKindsColours) {
  Box(1, 10, 10, 20, 10, 0);  // static: x 10.5..30.5, y 10.5..20.5
  Box(2, 50, 10, 30, 20, 1);  // dynamic: x 50.5..80.5, y 10.5..30.5
  Box(3, 20, 60, 40, 20, 2);  // kinematic: x 20.5..60.5, y 60.5..80.5
  PhysicsConfig().debug = true;
  DrawFrame();

  const struct {
    const char* kind;
    Pixel outline, fill;
    int left, top, right, bottom;
  } boxes[] = {
      {"static", Outline(0.5f, 0.9f, 0.5f), Fill(0.5f, 0.9f, 0.5f), 10, 10, 30, 20},
      {"dynamic", Outline(0.9f, 0.7f, 0.7f), Fill(0.9f, 0.7f, 0.7f), 50, 10, 80, 30},
      {"kinematic", Outline(0.5f, 0.5f, 0.9f), Fill(0.5f, 0.5f, 0.9f), 20, 60, 60, 80},
  };
  for (const auto& box : boxes) {
    SCOPED_TRACE(box.kind);
    const int midX = (box.left + box.right) / 2, midY = (box.top + box.bottom) / 2;
    // The middle of each of the four edges, the inside, and just outside each edge.
    EXPECT_TRUE(PixelIs(midX, box.top, box.outline));
    EXPECT_TRUE(PixelIs(midX, box.bottom, box.outline));
    EXPECT_TRUE(PixelIs(box.left, midY, box.outline));
    EXPECT_TRUE(PixelIs(box.right, midY, box.outline));
    EXPECT_TRUE(PixelIs(midX, midY, box.fill));
    EXPECT_TRUE(PixelIs(midX, box.top - 2, kBlack));
    EXPECT_TRUE(PixelIs(box.right + 2, midY, kBlack));
  }
  EXPECT_TRUE(PixelIs(90, 90, kBlack));

  // Off: the same frame holds no picture.
  PhysicsConfig().debug = false;
  DrawFrame();
  EXPECT_TRUE(PixelIs(65, 10, kBlack));
  EXPECT_TRUE(PixelIs(65, 20, kBlack));
}

TEST_F(PhysicsDebugScreen, PictureFollowsTheBodyAfterSteps) {
  // A dynamic box falling for half a second under the default gravity is drawn where its body
  // is, not where it started.
  Box(1, 40, 5, 20, 10, 1);
  PhysicsConfig().debug = true;
  for (int i = 0; i < 30; ++i) StepPhysics(1.0f / 60.0f);
  const b2Body* body = BodyOf(*Sprites().GetItem(1));
  ASSERT_NE(body, nullptr);
  DrawFrame();
  const int top = static_cast<int>(ToWorldY(body->GetPosition().y) - 5.0f);
  ASSERT_GT(top, 10) << "the box did not fall";
  EXPECT_TRUE(PixelIs(50, top, Outline(0.9f, 0.7f, 0.7f)));
  EXPECT_TRUE(PixelIs(50, 5, kBlack));  // its first top edge is empty now
}

}  // namespace
}  // namespace ZYR
