// The 3D pass on a real screen (200 x 100 window, 100 x 100 virtual screen with 50-unit borders
// left and right): silhouettes where the projection puts them, faces lit by the shaders'
// formulas (computed here), culling, transparency order, textures, and the pass between the 2D
// layers. Pixels are sampled with a tolerance of 2.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/3d/commands_3d.h"
#include "engine/3d/object_manager.h"
#include "engine/3d/scene.h"
#include "engine/commands/render.h"
#include "engine/commands/statistics.h"
#include "engine/files/file_paths.h"
#include "engine/render/shader_registry.h"
#include "engine/driver/frame.h"
#include "tests/sprite/sprite_fixture.h"
#include "tests/support/file_tree.h"
#include "tests/support/screen_engine.h"
#include "tests/support/report_capture.h"

namespace ZYR::test {

bool screenReady = false;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::EngineWindowEnvironment("zyr-3d", "3d test", 200, 100, &screenReady));

using Scene3DTest = SpriteTest;

void DrawFrame() {
  ClearScreen();
  Render();
}

// The virtual-screen pixel where a world point shows.
Pixel AtWorld(float x, float y, float z) { return ReadVirtual(GetScreenXFrom3D(x, y, z), GetScreenYFrom3D(x, y, z)); }

#define EXPECT_PIXEL(got, R, G, B)                                                                      \
  do {                                                                                                  \
    const ::ZYR::test::Pixel p_ = (got);                                                                \
    EXPECT_TRUE(::ZYR::test::Near(p_, {R, G, B, 0}, 2)) << #got << " got " << p_.r << "," << p_.g << "," << p_.b; \
  } while (0)

int Channel(double light) { return static_cast<int>(std::lround(std::clamp(light, 0.0, 1.0) * 255)); }

TEST_F(Scene3DTest, UnlitSilhouetteAtTheProjectedPlaceAndCounters) {
  // The default camera looks at the origin: it projects to the screen's centre.
  EXPECT_NEAR(GetScreenXFrom3D(0, 0, 0), 50, 1e-3);
  EXPECT_NEAR(GetScreenYFrom3D(0, 0, 0), 50, 1e-3);
  CreateObjectBox(1, 2, 2, 2);
  SetObjectLightMode(1, 0);
  SetObjectColor(1, 255, 0, 0, 255);
  SetObjectPosition(1, 6, 0, 0);
  DrawFrame();
  EXPECT_PIXEL(AtWorld(6, 0, 0), 255, 0, 0);
  EXPECT_PIXEL(AtWorld(0, 0, 0), 0, 0, 0);
  EXPECT_PIXEL(AtWorld(6, 3, 0), 0, 0, 0);
  // One box: 12 triangles from 24 vertices.
  EXPECT_EQ(GetPolygonsDrawn(), 12);
  EXPECT_EQ(GetVerticesProcessed(), 24);
  SetObjectVisible(1, 0);
  DrawFrame();
  EXPECT_PIXEL(AtWorld(6, 0, 0), 0, 0, 0);
  EXPECT_EQ(GetPolygonsDrawn(), 0);
}

TEST_F(Scene3DTest, DirectionalLightFromAboveAndCulling) {
  CreateObjectBox(1, 6, 6, 6);
  // Sample points on the top face and on the front face (the one facing the camera at z -20).
  const float top[3] = {0, 3, 0}, front[3] = {0, 0, -3};
  struct Case {
    float x, y, z;
    double topLight, frontLight;  // dot(-direction, normal), before the clamp to 0.2 .. 1
  };
  const double h = std::sqrt(0.5);
  const Case cases[] = {
      {0, -1, 0, 1.0, 0.0},
      {0, -2, 2, h, h},
      {0, -1, -1, h, -h},
  };
  CreateDirectionalLight(1, 0, -1, 0, 255, 255, 255);
  for (const Case& c : cases) {
    SetDirectionalLightDirection(1, c.x, c.y, c.z);
    DrawFrame();
    const int t = Channel(std::max(c.topLight, 0.2)), f = Channel(std::max(c.frontLight, 0.2));
    EXPECT_PIXEL(AtWorld(top[0], top[1], top[2] - 1), t, t, t);
    EXPECT_PIXEL(AtWorld(front[0], front[1] - 1, front[2]), f, f, f);
  }
  // Culling the front faces shows the inside of the far faces: where the top face was, the back
  // face (at right angles to the light, so only the floor of 0.2) is seen through.
  SetDirectionalLightDirection(1, 0, -1, 0);
  SetObjectCullMode(1, 2);
  DrawFrame();
  EXPECT_PIXEL(AtWorld(0, 3, -1), 51, 51, 51);
  // A zero direction is refused: the light keeps its direction.
  SetDirectionalLightDirection(1, 0, 0, 0);
  EXPECT_FLOAT_EQ(DirectionalLights().GetItem(1)->direction.y, -1.0f);
}

TEST_F(Scene3DTest, PointLightFallsOffWithDistance) {
  SetCameraPosition(1, 0, 0, -20);
  SetCameraLookAt(1, 0, 0, 0, 0);
  CreateObjectPlane(1, 40, 40);
  // The point-lit shader needs both lights 1; the black directional light adds its floor 0.2.
  CreateDirectionalLight(1, 0, -1, 0, 0, 0, 0);
  CreatePointLight(1, 0, 0, -10, 50, 255, 255, 255);
  DrawFrame();
  // At the centre: distance 10, attenuation 50 / 100, facing the light straight on.
  EXPECT_PIXEL(AtWorld(0, 0, 0), Channel(0.2 + 0.5), Channel(0.2 + 0.5), Channel(0.2 + 0.5));
  // At x = 5: squared distance 125, attenuation 50 / 125, cosine 10 / sqrt(125).
  const int side = Channel(0.2 + 0.4 * 10 / std::sqrt(125.0));
  EXPECT_PIXEL(AtWorld(5, 0, 0), side, side, side);
  // Without point light 1 the plane falls back to the lit shader: only the floor remains.
  DeletePointLight(1);
  DrawFrame();
  EXPECT_PIXEL(AtWorld(0, 0, 0), 51, 51, 51);
}

TEST_F(Scene3DTest, TransparentPlanesDrawFarToNear) {
  SetCameraPosition(1, 0, 0, -20);
  SetCameraLookAt(1, 0, 0, 0, 0);
  CreateObjectPlane(1, 10, 10);  // red, farther from the camera
  SetObjectPosition(1, 0, 0, 5);
  SetObjectColor(1, 255, 0, 0, 128);
  CreateObjectPlane(2, 10, 10);  // blue, nearer
  SetObjectColor(2, 0, 0, 255, 128);
  for (int id : {1, 2}) {
    SetObjectLightMode(id, 0);
    SetObjectTransparency(id, 1);
  }
  EXPECT_EQ(GetObjectDepthWrite(1), 0);
  DrawFrame();
  // Red over black, then blue over that: blue at half strength over red at a quarter.
  EXPECT_PIXEL(AtWorld(0, 0, 0), 64, 0, 128);
  ASSERT_EQ(ObjectMgr().SortedTransparent().size(), 2u);
  EXPECT_EQ(ObjectMgr().SortedTransparent()[0]->id, 1);
  // From the other side the order turns round.
  SetCameraPosition(1, 0, 0, 25);
  SetCameraLookAt(1, 0, 0, 0, 0);
  DrawFrame();
  EXPECT_PIXEL(AtWorld(0, 0, 2), 128, 0, 64);
  EXPECT_EQ(ObjectMgr().SortedTransparent()[0]->id, 2);
}

TEST_F(Scene3DTest, TexturedPlaneAndDeletedImage) {
  SetCameraPosition(1, 0, 0, -20);
  SetCameraLookAt(1, 0, 0, 0, 0);
  // 2 x 2 picture: red | green on top, blue | white below.
  MakeImage(5, 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
  CreateObjectPlane(1, 10, 10);
  SetObjectImage(1, 5, 0);
  DrawFrame();
  EXPECT_PIXEL(AtWorld(-3, 3, 0), 255, 0, 0);
  EXPECT_PIXEL(AtWorld(3, 3, 0), 0, 255, 0);
  EXPECT_PIXEL(AtWorld(-3, -3, 0), 0, 0, 255);
  EXPECT_PIXEL(AtWorld(3, -3, 0), 255, 255, 255);
  // Deleting the image leaves no stale texture: the plane draws with its colour alone.
  DeleteImageByID(5);
  SetObjectColor(1, 0, 255, 255, 255);
  SetObjectLightMode(1, 0);
  DrawFrame();
  EXPECT_PIXEL(AtWorld(-3, 3, 0), 0, 255, 255);
}

TEST_F(Scene3DTest, SceneDrawnBetweenTheTwoDLayers) {
  auto rect = [](int id, float x, float y, float size, int depth, int r, int g, int b) {
    CreateSprite(id, 0);
    SetSpriteSize(id, size, size);
    SetSpritePosition(id, x, y);
    SetSpriteColor(id, r, g, b, 255);
    SetSpriteDepth(id, depth);
  };
  rect(1, 0, 0, 100, 8000, 0, 255, 0);   // behind the 3D scene
  rect(2, 45, 45, 10, 100, 0, 0, 255);  // in front of it
  CreateObjectBox(1, 6, 6, 6);
  SetObjectLightMode(1, 0);
  SetObjectColor(1, 255, 0, 0, 255);
  DrawFrame();
  EXPECT_PIXEL(ReadVirtual(50, 50), 0, 0, 255);
  EXPECT_PIXEL(AtWorld(0, 2.5f, -3), 255, 0, 0);
  EXPECT_PIXEL(ReadVirtual(5, 5), 0, 255, 0);
}

// A file in the program's write area, where the file commands look first.
void WriteFile(const char* name, const char* text) { TestSupport::WriteAll(Files::MakeWritePath(name), text); }

TEST_F(Scene3DTest, CustomShaderGetsTheObjectsUniformsAndIsCheckedForAttributes) {
  // Colour from the object's colour and light 1's direction, both set by the object's draw.
  WriteFile("tint.vs",
            "attribute vec3 position;\nuniform mat4 zyr_WorldViewProj;\n"
            "void main() { gl_Position = zyr_WorldViewProj * vec4(position, 1.0); }\n");
  WriteFile("tint.ps",
            "uniform vec4 zyr_ObjColor;\nuniform vec4 zyr_DLightDir;\n"
            "void main() { gl_FragColor = vec4(zyr_ObjColor.r, -zyr_DLightDir.y, 0.0, 1.0); }\n");
  WriteFile("tangent.vs",
            "attribute vec3 position;\nattribute vec3 tangent;\nuniform mat4 zyr_WorldViewProj;\n"
            "void main() { gl_Position = zyr_WorldViewProj * vec4(position + tangent, 1.0); }\n");
  LoadShader(1, "tint.vs", "tint.ps");
  LoadShader(2, "tangent.vs", "tint.ps");
  CreateObjectBox(1, 6, 6, 6);
  CreateDirectionalLight(1, 0, -1, 0, 255, 255, 255);
  SetObjectColor(1, 128, 0, 0, 255);
  TestSupport::CaptureReports();
  SetErrorMode(1);  // warnings are reported from mode 1 on
  SetObjectShader(1, 1);
  EXPECT_EQ(TestSupport::TakeWarning(), "");
  DrawFrame();
  EXPECT_PIXEL(AtWorld(0, 0, -3), 128, 255, 0);
  SetObjectShader(1, 2);
  EXPECT_EQ(TestSupport::TakeWarning(),
            "Shader \"tangent.vs\" requires vertex attributes that object 1 does not provide, this shader may fail to display the object");
  SetErrorMode(0);
  TestSupport::StopCapturingReports();
  // Deleting the shader leaves the object without one: it is not drawn, and nothing dangles.
  delete Shaders().RemoveItem(2);
  DrawFrame();
  EXPECT_PIXEL(AtWorld(0, 0, -3), 0, 0, 0);
  // Shader 0 returns to the built-in choice.
  SetObjectShader(1, 0);
  SetObjectLightMode(1, 0);
  DrawFrame();
  EXPECT_PIXEL(AtWorld(0, 0, -3), 128, 0, 0);
}

TEST_F(Scene3DTest, ProjectionRoundTripsThroughTheBorders) {
  // The window is 200 x 100 and the virtual screen 100 x 100: 50 units of border each side.
  ASSERT_NEAR(Display().borderX, 50, 1e-3);
  const float points[][3] = {{3, 4, 5}, {-20, 1, 10}, {0, -8, -5}};
  for (const auto& p : points) {
    const float sx = GetScreenXFrom3D(p[0], p[1], p[2]), sy = GetScreenYFrom3D(p[0], p[1], p[2]);
    const Vec3 want = (Vec3{p[0], p[1], p[2]} - Vec3{0, 10, -20}) * (1 / (Vec3{p[0], p[1], p[2]} - Vec3{0, 10, -20}).Length());
    EXPECT_NEAR(Get3DVectorXFromScreen(sx, sy), want.x, 1e-4);
    EXPECT_NEAR(Get3DVectorYFromScreen(sx, sy), want.y, 1e-4);
    EXPECT_NEAR(Get3DVectorZFromScreen(sx, sy), want.z, 1e-4);
  }
  // The left edge of the window (border included) is clip x = -1: 45 degrees of vertical view
  // on an aspect of 2 gives a half-width of 2 tan(22.5 degrees) at unit depth.
  const Vec3 d = DirectionFromScreen(-50, 50);
  const Vec3 local = Cameras().GetItem(1)->rotation.RotateInverse(d);
  EXPECT_NEAR(local.x / local.z, -2 * std::tan(22.5 * 3.14159265358979 / 180), 1e-4);
}

}  // namespace
}  // namespace ZYR::test
