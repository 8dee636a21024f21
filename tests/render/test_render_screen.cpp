// Screen tests: a real window and GL context (Xvfb + Mesa under the test script), pixels read
// back from the back buffer after drawing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/report.h"
#include "engine/driver/display.h"
#include "engine/driver/engine.h"
#include "engine/driver/frame.h"
#include "engine/files/file_paths.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/debug_lines.h"
#include "engine/render/gl_api.h"
#include "engine/render/quad_batch.h"
#include "engine/render/render_state.h"
#include "engine/render/shader.h"
#include "engine/render/shader_registry.h"
#include "platform/window.h"
#include "tests/support/screen_engine.h"
#include "tests/support/screen_required.h"

namespace ZYR {
// Declared here so the tests can call them directly: the form with an id registers under the
// caller's number, and the other form returns an id of the registry's choosing, which the tests
// expect to be 10001 or more.
void LoadShader(int id, const char* vertexFile, const char* pixelFile);
int LoadShader(const char* vertexFile, const char* pixelFile);
void SetShaderConstantByName(int id, const char* name, float x, float y, float z, float w);

namespace {

// Written by the global environment once window and engine start-up ends; ScreenTest::SetUp reads
// it and turns every screen test into a skip when start-up failed.
bool screenReady = false;

// A 4:3 window showing the square default virtual space: bars of 80 pixels left and right, the
// displayed area 480 x 480 at x 80..559, 4.8 pixels per virtual unit.
constexpr int kWindowWidth = 640, kWindowHeight = 480;

// Binding the result to a namespace-scope constant makes the registration run during static
// initialisation, before gtest runs any test; the pointer itself is never used.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::EngineWindowEnvironment("zyr-render", "render test", kWindowWidth, kWindowHeight, &screenReady));

// Channels are ints rather than bytes so EXPECT_NEAR can take differences without unsigned
// wrap-around.
struct Pixel {
  int r, g, b, a;
};

// Device pixel with the origin at the bottom-left, as GL counts rows.
Pixel ReadPixel(int x, int y) {
  // Zeroed so that, if the read writes nothing, the probe sees 0 in every channel.
  uint8_t p[4] = {};
  // Pack alignment 1 makes GL write the single RGBA pixel tightly into the four-byte array.
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2], p[3]};
}

// A tolerance of 2 absorbs rounding in blending and byte-to-float conversion; tests pass 0 where
// an exact edge column or row is the point.
void ExpectPixel(int x, int y, Pixel want, int tolerance = 2) {
  const Pixel got = ReadPixel(x, y);
  EXPECT_NEAR(got.r, want.r, tolerance) << "at " << x << "," << y;
  EXPECT_NEAR(got.g, want.g, tolerance) << "at " << x << "," << y;
  EXPECT_NEAR(got.b, want.b, tolerance) << "at " << x << "," << y;
  EXPECT_NEAR(got.a, want.a, tolerance) << "at " << x << "," << y;
}

// The same probe at a point given in virtual units (y downwards).
void ExpectVirtualPixel(float x, float y, Pixel want, int tolerance = 2) {
  // Virtual y grows downwards while GL rows grow upwards, so the device y from the top becomes row
  // kWindowHeight - 1 - y.
  ExpectPixel(VirtualToDeviceX(x), kWindowHeight - 1 - VirtualToDeviceY(y), want, tolerance);
}

// The 2D vertex layout: position (x, y, depth), uv, colour bytes.
struct Vertex2D {
  float x, y, z;
  float u, v;
  uint8_t r, g, b, a;
};
// The stride passed to every attribute call is sizeof(Vertex2D); padding would shift every vertex
// after the first.
static_assert(sizeof(Vertex2D) == 24);

// One quad in virtual units: top-left, bottom-left, top-right, bottom-right; 0,1,2, 2,1,3.
void DrawQuad(cShader* shader, float x1, float y1, float x2, float y2, Pixel c, float depth = 0.5f) {
  // Narrowed to bytes for the colour attribute, which reads four bytes per vertex.
  const uint8_t r = static_cast<uint8_t>(c.r), g = static_cast<uint8_t>(c.g), b = static_cast<uint8_t>(c.b),
                a = static_cast<uint8_t>(c.a);
  // With indices 0,1,2 and 2,1,3 the two triangles share the 1-2 diagonal; the test under
  // State2DOpaque checks that this winding is not culled.
  const Vertex2D v[4] = {
      {x1, y1, depth, 0, 0, r, g, b, a},
      {x1, y2, depth, 0, 1, r, g, b, a},
      {x2, y1, depth, 1, 0, r, g, b, a},
      {x2, y2, depth, 1, 1, r, g, b, a},
  };
  // 16-bit indices, handed to DrawIndices as a client-side array.
  const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
  // With no vertex buffer bound the attribute pointers below point into the stack array v, which
  // lives until DrawIndices returns.
  Renderer::BindVertexBuffer(0);
  // The shader is made current before its attributes are set and it draws; drawing one that is not
  // current is reported as an error.
  shader->Use();
  // Color2D takes only position and colour, so uv is left unset here; the textured test sets it.
  shader->SetAttribFloat(shader->GetAttribLocation("position"), 3, sizeof(Vertex2D), &v[0].x);
  // Passing true makes the shader see the bytes as fractions (255 as 1.0), which every colour
  // check assumes.
  shader->SetAttribBytes(shader->GetAttribLocation("color"), 4, sizeof(Vertex2D), true, &v[0].r);
  shader->DrawIndices(6, indices);
}

// Fetched on every call instead of being kept across tests.
cShader* ColorShader() { return GetBuiltInShader(BuiltInShader::Color2D); }

// Writes into the engine's write area, where the loaders then find the file by its bare name.
void WriteFile(const char* name, const char* text) {
  const std::string path = Files::MakeWritePath(name);
  // Binary mode keeps the text byte for byte.
  FILE* f = std::fopen(path.c_str(), "wb");
  // In a void helper ASSERT_NE leaves only this function, not the calling test.
  ASSERT_NE(f, nullptr) << path;
  std::fputs(text, f);
  std::fclose(f);
}

class ScreenTest : public ::testing::Test {
 protected:
  // Every test starts from a reset engine, a 100 x 100 virtual space, no pending error and a
  // cleared picture.
  void SetUp() override {
    if (!screenReady) ZYR_SCREEN_UNAVAILABLE("the window or engine did not start: " << ::ZYR::TestSupport::ScreenStartFailure());
    ResetEngine();
    SetVirtualResolution(100, 100);
    SetErrorMode(1);
    // Reading the error flag clears it (the inactive-shader test shows a second read giving 0), so
    // earlier errors cannot leak into this test.
    GetErrorOccurred();
    ClearScreen();
  }
};

// The bars are painted in the border colour and the displayed area in the clear colour.
TEST_F(ScreenTest, ClearColourAndBorderColourInTheBars) {
  ASSERT_EQ(Display().deviceWidth, kWindowWidth);
  ASSERT_EQ(Display().deviceHeight, kWindowHeight);
  SetBorderColor(0, 0, 255);
  SetClearColor(255, 0, 0);  // the border differed from the old clear colour: it stays blue
  ClearScreen();
  // The bars end exactly at columns 79 and 560, on every row.
  for (int y : {0, 240, 479}) {
    // Alpha is expected as 0: the clear writes zero alpha in the bars as well as inside.
    ExpectPixel(0, y, {0, 0, 255, 0}, 0);
    ExpectPixel(79, y, {0, 0, 255, 0}, 0);
    // Column 80 is the first displayed column and 559 the last; 79 and 560 are the innermost bar
    // columns.
    ExpectPixel(80, y, {255, 0, 0, 0}, 0);
    ExpectPixel(559, y, {255, 0, 0, 0}, 0);
    ExpectPixel(560, y, {0, 0, 255, 0}, 0);
    ExpectPixel(639, y, {0, 0, 255, 0}, 0);
  }

  // Border and clear colour are first made equal, so the next clear-colour change meets the
  // "border follows" case.
  SetBorderColor(0, 0, 0);
  SetClearColor(0, 0, 0);
  SetClearColor(0, 255, 0);  // border equalled the clear colour: it follows
  ClearScreen();
  ExpectPixel(10, 240, {0, 255, 0, 0});
  ExpectPixel(320, 240, {0, 255, 0, 0});

  // Colour clearing off: the picture stays.
  EnableClearColor(0);
  // The new clear colour is set while clearing is off; the check shows the green picture is not
  // overwritten.
  SetClearColor(255, 255, 255);
  ClearScreen();
  ExpectPixel(320, 240, {0, 255, 0, 0});
  // Clearing is switched back on before the test ends.
  EnableClearColor(1);
}

TEST_F(ScreenTest, QuadSurvivesCullingAndIsClippedToTheDisplayedArea) {
  Renderer::State2DOpaque();  // back faces culled
  // The quad spans virtual x -50..150, far wider than the screen, and must still fill the
  // displayed area edge to edge.
  DrawQuad(ColorShader(), -50, 0, 150, 100, {0, 255, 0, 255});
  ExpectPixel(320, 240, {0, 255, 0, 255});
  ExpectPixel(80, 240, {0, 255, 0, 255});
  ExpectPixel(79, 240, {0, 0, 0, 0});  // the border is outside the default clip
  ExpectPixel(560, 240, {0, 0, 0, 0});

  SetScissor(50, 50, 0, 0);  // top-left quarter of the virtual screen: x 80..319, rows 240..479
  ClearScreen();
  DrawQuad(ColorShader(), 0, 0, 100, 100, {255, 255, 255, 255});
  ExpectVirtualPixel(25, 25, {255, 255, 255, 255});
  // Corners of the scissor rectangle exactly: (80, 479) is its top-left pixel and (319, 240) its
  // bottom-right; one column right or one row down falls outside.
  ExpectPixel(80, 479, {255, 255, 255, 255}, 0);
  ExpectPixel(319, 240, {255, 255, 255, 255}, 0);
  ExpectPixel(320, 240, {0, 0, 0, 0}, 0);
  ExpectPixel(319, 239, {0, 0, 0, 0}, 0);
  ExpectVirtualPixel(75, 25, {0, 0, 0, 0});
  ExpectVirtualPixel(25, 75, {0, 0, 0, 0});
}

TEST_F(ScreenTest, WithoutClippingTheScreenBoundsCoverTheWholeWindow) {
  Renderer::State2DOpaque();
  // With the default clip the bounds are the virtual screen and drawing stops at the bars.
  EXPECT_FLOAT_EQ(GetScreenBoundsLeft(), 0);
  EXPECT_FLOAT_EQ(GetScreenBoundsRight(), 100);
  // All-zero scissor values switch clipping off, which is what the test name and the widened
  // bounds below rely on.
  SetScissor(0, 0, 0, 0);
  ClearScreen();
  const float left = GetScreenBoundsLeft(), right = GetScreenBoundsRight();
  const float top = GetScreenBoundsTop(), bottom = GetScreenBoundsBottom();
  // Each 80-pixel bar is 80 / 4.8 = 16.667 virtual units, so left is -16.667 and right is 116.667;
  // there are no vertical bars, so top and bottom stay 0 and 100.
  EXPECT_NEAR(left, -80 / 4.8f, 1e-3);
  EXPECT_NEAR(right, 100 + 80 / 4.8f, 1e-3);
  EXPECT_FLOAT_EQ(top, 0);
  EXPECT_FLOAT_EQ(bottom, 100);
  // A quad over exactly the bounds reaches every corner of the window, bars included.
  DrawQuad(ColorShader(), left, top, right, bottom, {0, 255, 0, 255});
  for (int x : {0, 79, 320, 560, 639})
    for (int y : {0, 479}) ExpectPixel(x, y, {0, 255, 0, 255});
}

TEST_F(ScreenTest, BlendModesUseTheirFactors) {
  // Depth testing is off so each repeated full-screen quad at the same depth reaches the blender.
  Renderer::SetDepthTest(false);
  // Alpha: colour by source alpha; alpha by (1 - destination alpha, 1).
  Renderer::SetBlendMode(1);
  DrawQuad(ColorShader(), 0, 0, 100, 100, {255, 0, 0, 128});
  // On the cleared black, zero-alpha picture: red 255 x 0.502 = 128, alpha 0.502 x (1 - 0) + 0 =
  // 0.502, i.e. 128.
  ExpectPixel(320, 240, {128, 0, 0, 128});
  DrawQuad(ColorShader(), 0, 0, 100, 100, {255, 0, 0, 128});
  // colour 255*0.502 + 128*0.498 = 192; alpha 0.502*(1-0.502) + 0.502 = 0.752 -> 192
  ExpectPixel(320, 240, {192, 0, 0, 192});

  // Additive: colours add up.
  ClearScreen();
  // Additive: two quads of (100, 50, 0) sum to (200, 100, 0).
  Renderer::SetBlendMode(2);
  DrawQuad(ColorShader(), 0, 0, 100, 100, {100, 50, 0, 255});
  DrawQuad(ColorShader(), 0, 0, 100, 100, {100, 50, 0, 255});
  ExpectPixel(320, 240, {200, 100, 0, 255});

  // Opaque: replaces.
  Renderer::SetBlendMode(0);
  // Opaque replaces even alpha: 40 is written as-is.
  DrawQuad(ColorShader(), 0, 0, 100, 100, {10, 20, 30, 40});
  ExpectPixel(320, 240, {10, 20, 30, 40});
  // Depth testing is restored before the test ends.
  Renderer::SetDepthTest(true);
}

TEST_F(ScreenTest, CompileAndLinkFailuresReportTheirTexts) {
  WriteFile("good.vs", "attribute vec4 position; void main() { gl_Position = position; }\n");
  WriteFile("good.ps", "void main() { gl_FragColor = vec4(1.0); }\n");
  WriteFile("bad.vs", "void main() { gl_Position = nonsense; }\n");
  // A missing semicolon and a vec3 assigned to gl_FragColor: the pixel stage does not compile.
  WriteFile("bad.ps", "void main() { gl_FragColor = vec3(1.0) }\n");
  // Reads a varying that good.vs never writes, so both stages compile but the link fails.
  WriteFile("needs.ps", "varying vec4 fromVertex; void main() { gl_FragColor = fromVertex; }\n");

  LoadShader(1, "good.vs", "bad.ps");
  EXPECT_EQ(LastErrorText(), "Pixel shader bad.ps failed to compile");
  cShader* s = Shaders().GetItem(1);
  ASSERT_NE(s, nullptr);  // registered although it failed
  EXPECT_FALSE(s->IsValid());
  EXPECT_STREQ(s->GetVertexLog(), "");
  // Only the failing stage has a log; the vertex log stays empty.
  EXPECT_STRNE(s->GetPixelLog(), "");

  LoadShader(2, "bad.vs", "good.ps");
  EXPECT_EQ(LastErrorText(), "Vertex shader bad.vs failed to compile");
  EXPECT_STRNE(Shaders().GetItem(2)->GetVertexLog(), "");

  LoadShader(3, "good.vs", "needs.ps");
  EXPECT_EQ(LastErrorText(),
            "Vertex shader good.vs and pixel shader needs.ps failed to link, make sure any varying values used in the "
            "pixel shader are output in the vertex shader");

  LoadShader(4, "missing.vs", "good.ps");
  EXPECT_EQ(LastErrorText(), "Failed to open vertex shader file missing.vs for reading");
  LoadShader(5, "good.vs", "missing.ps");
  EXPECT_EQ(LastErrorText(), "Failed to open pixel shader file missing.ps for reading");

  // Id 1 is taken by the failed shader, so reuse is refused even though that shader is invalid.
  LoadShader(1, "good.vs", "good.ps");
  EXPECT_EQ(LastErrorText(), "Failed to load shader 1 - ID already exists");
  // Ids start at 1; zero is refused before any file is read.
  LoadShader(0, "good.vs", "good.ps");
  EXPECT_EQ(LastErrorText(), "Failed to load shader 0, ID must be greater than 0");
  // No shader 77 was ever loaded.
  SetShaderConstantByName(77, "x", 0, 0, 0, 0);
  EXPECT_EQ(LastErrorText(), "Failed to set constant for shader 77 - shader does not exist");

  // An invalid shader draws nothing and reports nothing.
  GetErrorOccurred();
  // Drawing an invalid shader is a silent no-op: the error flag stays 0.
  s->DrawTriangles(0, 3);
  EXPECT_EQ(GetErrorOccurred(), 0);

  // A "#version" line in a user shader collides with the one put in front.
  cShader versioned;
  // LoadFromSource puts the version line in front, so a source with its own version line carries
  // two and fails, as the validator test also checks.
  versioned.LoadFromSource("#version 120\nattribute vec4 position; void main() { gl_Position = position; }\n",
                           "void main() { gl_FragColor = vec4(1.0); }\n");
  EXPECT_FALSE(versioned.IsValid());
}

TEST_F(ScreenTest, UnusableShaderFilesGiveTheirErrorsAndStayInvalid) {
  WriteFile("good.vs", "attribute vec4 position; void main() { gl_Position = position; }\n");
  WriteFile("good.ps", "void main() { gl_FragColor = vec4(1.0); }\n");
  // An empty file opens fine, so it is reported as a compile failure, not an open failure.
  WriteFile("empty.vs", "");
  WriteFile("versioned.ps", "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n");
  {
    // Raw bytes with no shader text; they open fine and must fail at compilation.
    const std::string path = Files::MakeWritePath("binary.vs");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const unsigned char bytes[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0xff, 0xfe, 0x01, 0x7f};
    std::fwrite(bytes, 1, sizeof(bytes), f);
    std::fclose(f);
  }
  // A directory with a shader's name: opening it for reading fails, so it is reported as
  // unopenable.
  ASSERT_EQ(mkdir(Files::MakeWritePath("folder.ps").c_str(), 0755), 0);

  struct Case {
    int id;
    const char *vertex, *pixel, *error;
  } cases[] = {
      {11, "empty.vs", "good.ps", "Vertex shader empty.vs failed to compile"},
      {12, "binary.vs", "good.ps", "Vertex shader binary.vs failed to compile"},
      {13, "good.vs", "versioned.ps", "Pixel shader versioned.ps failed to compile"},
      {14, "good.vs", "folder.ps", "Failed to open pixel shader file folder.ps for reading"},
      {15, "", "good.ps", "Failed to open vertex shader file  for reading"},
  };
  // Each case gets its own id, so none is refused as a duplicate.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertex + std::string(" ") + c.pixel);
    // Clears the flag so each case sees only its own error.
    GetErrorOccurred();
    LoadShader(c.id, c.vertex, c.pixel);
    EXPECT_EQ(LastErrorText(), c.error);
    cShader* s = Shaders().GetItem(c.id);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->IsValid());
    // Using and drawing an invalid shader must leave the last error text unchanged.
    s->Use();
    s->DrawTriangles(0, 3);  // draws nothing, reports nothing more
    EXPECT_EQ(LastErrorText(), c.error);
  }
  // Releases the shaders this test loaded before the next test.
  cShader::ReleaseAll();
}

TEST_F(ScreenTest, LoadedShadersTakeFreeIdsDrawAndGoAtReset) {
  WriteFile("tint.vs",
            "attribute vec4 position; uniform mat4 zyr_Ortho; void main() { gl_Position = zyr_Ortho * position; }\n");
  WriteFile("tint.ps", "uniform vec4 tint; void main() { gl_FragColor = tint; }\n");
  const int id = LoadShader("tint.vs", "tint.ps");
  EXPECT_GE(id, 10001);
  cShader* s = Shaders().GetItem(id);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->IsValid());
  // Tint (1, 0.5, 0, 1) gives (255, 127.5, 0, 255) on screen, read back as 128 for green.
  SetShaderConstantByName(id, "tint", 1, 0.5f, 0, 1);
  Renderer::State2DOpaque();
  // The vertex colour is black, but tint.ps ignores it, so the output is the tint.
  DrawQuad(s, 0, 0, 100, 100, {0, 0, 0, 0});
  ExpectPixel(320, 240, {255, 128, 0, 255});
  cShader::ReleaseAll();
  // ResetEngine also removes loaded shaders from the registry, so the id no longer resolves.
  ResetEngine();
  EXPECT_EQ(Shaders().GetItem(id), nullptr);
}

TEST_F(ScreenTest, UniformArraysAndDeferredConstants) {
  cShader s;
  // The terms multiplied by 0.0 keep colors[0] and texture0 in use without changing the result.
  s.LoadFromSource(
      "attribute vec4 position; attribute vec4 color; uniform mat4 zyr_Ortho;\n"
      "void main() { gl_Position = zyr_Ortho * position; }\n",
      "uniform vec4 colors[3]; uniform float gain; uniform sampler2D texture0;\n"
      "void main() { gl_FragColor = colors[2] * gain + colors[0] * 0.0 + texture2D(texture0, vec2(0.0)) * 0.0; }\n");
  ASSERT_TRUE(s.IsValid());
  const cShaderUniform* colors = s.FindUniform("colors");
  ASSERT_NE(colors, nullptr);
  // An array is listed once under its base name, with its element count and per-element component
  // count.
  EXPECT_EQ(colors->arraySize, 3);
  EXPECT_EQ(colors->components, 4);
  EXPECT_FALSE(s.HasUniform("colors[0]"));
  EXPECT_FALSE(s.HasUniform("texture0"));  // samplers are not listed
  EXPECT_TRUE(s.HasUniform("zyr_Ortho"));

  // Element 2 becomes (0, 1, 0, 1); the draw shows colors[2] x gain = (0, 255, 0, 255).
  s.SetConstantArray("colors", 2, 0, 1, 0, 1);
  s.SetConstantArray("colors", 3, 1, 1, 1, 1);  // past the end: ignored
  s.SetConstant("gain", 1, 0, 0, 0);
  // Values are queued, not sent, until the shader is next made current.
  EXPECT_TRUE(s.IsPending("colors"));
  Renderer::State2DOpaque();
  DrawQuad(&s, 0, 0, 100, 100, {0, 0, 0, 0});
  ExpectPixel(320, 240, {0, 255, 0, 255});

  // Sent at Use(); the same value again queues nothing.
  EXPECT_FALSE(s.IsPending("gain"));
  // Setting the value already sent queues nothing; a different value queues again.
  s.SetConstant("gain", 1, 0, 0, 0);
  EXPECT_FALSE(s.IsPending("gain"));
  s.SetConstant("gain", 0.5f, 0, 0, 0);
  EXPECT_TRUE(s.IsPending("gain"));
  s.SetConstant("no such name", 1, 2, 3, 4);  // ignored

  // Vector values on a matrix uniform and matrix values on a vector one are both refused, each
  // with its own error text.
  s.SetConstant("zyr_Ortho", 1, 2, 3, 4);
  EXPECT_EQ(LastErrorText(), "Failed to set shader constant - tried to set vector values on a matrix");
  const float m[16] = {};
  s.SetConstantMatrix("gain", m);
  EXPECT_EQ(LastErrorText(), "Failed to set shader constant - tried to set matrix values on a vector");
  cShader::ReleaseAll();
}

TEST_F(ScreenTest, BuiltInShadersCompileWithTheirDefaultLights) {
  // Every built-in shader must compile with its default light values in place.
  for (int i = 0; i < static_cast<int>(BuiltInShader::Count); ++i) {
    cShader* s = GetBuiltInShader(static_cast<BuiltInShader>(i));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsValid()) << BuiltInSource(static_cast<BuiltInShader>(i)).name;
  }
  const cShaderUniform* dir = GetBuiltInShader(BuiltInShader::PointLit3D)->FindUniform("zyr_DLightDir");
  ASSERT_NE(dir, nullptr);
  EXPECT_FLOAT_EQ(dir->values[0], -0.57735f);
  EXPECT_FLOAT_EQ(dir->values[2], 0.57735f);
  const cShaderUniform* pos = GetBuiltInShader(BuiltInShader::PointLitTextured3D)->FindUniform("zyr_PLightPos");
  ASSERT_NE(pos, nullptr);
  EXPECT_FLOAT_EQ(pos->values[3], 200.0f);
  // Samplers are left out of the uniform list here too.
  EXPECT_FALSE(GetBuiltInShader(BuiltInShader::Textured2D)->HasUniform("texture0"));
}

TEST_F(ScreenTest, DrawingAnInactiveShaderIsReportedOnce) {
  cShader* textured = GetBuiltInShader(BuiltInShader::Textured2D);
  ColorShader()->Use();
  // Color2D is the current shader, so drawing Textured2D is refused.
  textured->DrawTriangles(0, 3);
  EXPECT_EQ(GetErrorOccurred(), 1);
  EXPECT_EQ(LastErrorText(), "Tried to draw a shader that is not active");
  // The second draw is refused too, but nothing new is reported, so the cleared flag stays 0.
  textured->DrawTriangles(0, 3);
  EXPECT_EQ(GetErrorOccurred(), 0);
}

TEST_F(ScreenTest, UnknownPrimitiveTypeIsATriangleList) {
  cShader* s = ColorShader();
  // Two triangles sharing the diagonal from (100, 0) to (0, 100); colour bytes 255, 0, 255, 255.
  const Vertex2D v[6] = {
      {0, 0, 0.5f, 0, 0, 255, 0, 255, 255},   {0, 100, 0.5f, 0, 0, 255, 0, 255, 255},
      {100, 0, 0.5f, 0, 0, 255, 0, 255, 255}, {100, 0, 0.5f, 0, 0, 255, 0, 255, 255},
      {0, 100, 0.5f, 0, 0, 255, 0, 255, 255}, {100, 100, 0.5f, 0, 0, 255, 0, 255, 255},
  };
  Renderer::State2DOpaque();
  s->Use();
  s->SetAttribFloat(s->GetAttribLocation("position"), 3, sizeof(Vertex2D), &v[0].x);
  s->SetAttribBytes(s->GetAttribLocation("color"), 4, sizeof(Vertex2D), true, &v[0].r);
  // Primitive type 7 is treated as a triangle list, so the six vertices make two triangles.
  s->DrawPrimitives(7, 0, 6);
  // Both probes lie on the shared diagonal x + y = 100, so they show whether the fill reaches both
  // halves.
  ExpectVirtualPixel(10, 90, {255, 0, 255, 255});
  ExpectVirtualPixel(90, 10, {255, 0, 255, 255});
}

// The lit pixels of one row (or column) of the window between `from` and `to`.
std::vector<int> LitAlong(bool row, int fixed, int from, int to) {
  // A pixel counts as lit when its red channel exceeds 200; the probes run on the black
  // background.
  std::vector<int> lit;
  for (int i = from; i <= to; ++i) {
    // row selects walking x along row `fixed`; otherwise walking rows up column `fixed`.
    const Pixel p = row ? ReadPixel(i, fixed) : ReadPixel(fixed, i);
    if (p.r > 200) lit.push_back(i);
  }
  return lit;
}

TEST_F(ScreenTest, DebugLinesStayInVirtualUnitsUnderTheViewOffsetAndZoom) {
  // World-to-screen would move both lines out of the window; debug lines ignore the view.
  SetViewOffset(30, 20);
  SetViewZoom(2);
  // Colour components 255, 255, -7 give yellow with blue 0.
  DrawLine(0, 50.5f, 100, 50.5f, 255, 255, -7);  // a negative component is 0, not a borrow
  DrawLine(25.5f, 0, 25.5f, 100, 255, 255, -7);
  // Lines are queued and only drawn, then dropped, by Render2DFront.
  EXPECT_EQ(QueuedDebugLineCount(), 2);
  Render2DFront();
  EXPECT_EQ(QueuedDebugLineCount(), 0);
  // y 50.5 is 242.4 pixels from the top (GL row 237.6); x 25.5 is column 80 + 122.4.
  const std::vector<int> rows = LitAlong(false, 400, 200, 280);
  // Exactly one lit row shows the horizontal line is one pixel thick and unscaled by the zoom.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0], 237, 1);
  const std::vector<int> columns = LitAlong(true, 100, 100, 300);
  ASSERT_EQ(columns.size(), 1u);
  // Column 80 + 25.5 x 4.8 = 202.4, so about 202.
  EXPECT_NEAR(columns[0], 202, 1);
  // Red above 200 alone does not prove yellow; the exact colour is checked here.
  ExpectPixel(400, rows[0], {255, 255, 0, 255}, 0);
}

TEST_F(ScreenTest, TexturedQuadIsModulatedByItsColour) {
  // Two texels, white and grey-blue, sampled without filtering.
  const uint8_t texels[8] = {255, 255, 255, 255, 100, 100, 200, 255};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  Renderer::BindTexture(texture, 0);
  // Nearest filtering and edge clamping make each half of the quad sample exactly one texel, with
  // no blend between them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Unpack alignment 1 reads the texel rows tightly.
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);

  cShader* s = GetBuiltInShader(BuiltInShader::Textured2D);
  // Green 128 and blue 64 are 0.502 and 0.251 as fractions.
  const uint8_t r = 255, g = 128, b = 64, a = 255;
  const Vertex2D v[4] = {
      {0, 0, 0.5f, 0, 0, r, g, b, a},
      {0, 100, 0.5f, 0, 1, r, g, b, a},
      {100, 0, 0.5f, 1, 0, r, g, b, a},
      {100, 100, 0.5f, 1, 1, r, g, b, a},
  };
  const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
  Renderer::State2DOpaque();
  Renderer::BindVertexBuffer(0);
  s->Use();
  s->SetAttribFloat(s->GetAttribLocation("position"), 3, sizeof(Vertex2D), &v[0].x);
  s->SetAttribFloat(s->GetAttribLocation("uv"), 2, sizeof(Vertex2D), &v[0].u);
  s->SetAttribBytes(s->GetAttribLocation("color"), 4, sizeof(Vertex2D), true, &v[0].r);
  s->DrawIndices(6, indices);
  // texel times colour: (255,255,255) x (1, 0.502, 0.251); (100,100,200) x the same.
  ExpectVirtualPixel(25, 50, {255, 128, 64, 255});
  // 100 x 0.502 = 50.2 and 200 x 0.251 = 50.2, both stored as 50.
  ExpectVirtualPixel(75, 50, {100, 50, 50, 255});

  // The texture is unbound before it is deleted.
  Renderer::BindTexture(0, 0);
  glDeleteTextures(1, &texture);
  cShader::ReleaseAll();
}

// ---- Quad batch stream ----------------------------------------------------------------------

// What the batch asked of its vertex buffer: storage renewals, and the byte ranges written since
// the last renewal. The real entry points still run.
struct StreamLog {
  // Counts BufferData calls on the array buffer.
  int renewals = 0;
  int mappings = 0;
  int subDataWrites = 0;
  GLbitfield mapAccess = 0;
  // Cleared at each renewal, since fresh storage holds nothing an earlier draw reads.
  std::vector<std::pair<GLintptr, GLsizeiptr>> writes;  // since the last renewal
  bool overlapped = false;
  // Ranges are half-open: [0, 96) and [96, 192) meet but do not overlap, because 96 < 96 is false.
  void Write(GLintptr offset, GLsizeiptr length) {
    for (const auto& [o, l] : writes)
      if (offset < o + l && o < offset + length) overlapped = true;
    writes.emplace_back(offset, length);
  }
} streamLog;
// The real entry points, kept in globals because the wrappers are capture-less lambdas turned into
// plain function pointers.
PFNGLBUFFERDATAPROC realBufferData;
PFNGLBUFFERSUBDATAPROC realBufferSubData;
PFNGLMAPBUFFERRANGEPROC realMapBufferRange;

class QuadStreamTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Each stream test starts with an empty log.
    streamLog = {};
    realBufferData = gl::BufferData;
    realBufferSubData = gl::BufferSubData;
    realMapBufferRange = gl::MapBufferRange;
    gl::BufferData = [](GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
      if (target == GL_ARRAY_BUFFER) {
        ++streamLog.renewals;
        streamLog.writes.clear();
      }
      realBufferData(target, size, data, usage);
    };
    gl::BufferSubData = [](GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
      if (target == GL_ARRAY_BUFFER) {
        ++streamLog.subDataWrites;
        streamLog.Write(offset, size);
      }
      realBufferSubData(target, offset, size, data);
    };
    // The mapping entry point is wrapped only when it exists; otherwise it stays null and the
    // batch must write through BufferSubData.
    if (realMapBufferRange)
      gl::MapBufferRange = [](GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access) {
        ++streamLog.mappings;
        streamLog.mapAccess = access;
        streamLog.Write(offset, length);
        // The real mapped pointer is returned, so the batch's writes still reach the buffer.
        return realMapBufferRange(target, offset, length, access);
      };
    Renderer::State2DOpaque();
    Renderer::SetDepthTest(false);
  }
  // Restores the real entry points for later tests; gtest runs TearDown even after a failed check.
  void TearDown() override {
    gl::BufferData = realBufferData;
    gl::BufferSubData = realBufferSubData;
    gl::MapBufferRange = realMapBufferRange;
    Renderer::SetDepthTest(true);
  }

  // Two quads side by side, left half and right half of the virtual screen, in `left` and
  // `right`.
  static void FillTwoQuads(QuadBatch& batch, Pixel left, Pixel right) {
    const Pixel colours[2] = {left, right};
    for (uint32_t q = 0; q < 2; ++q) {
      // Quad 0 spans x 0..50 and quad 1 x 50..100, in the same corner order as DrawQuad.
      const float x1 = q * 50.0f, x2 = x1 + 50.0f;
      const float corners[4][2] = {{x1, 0}, {x1, 100}, {x2, 0}, {x2, 100}};
      // Each vertex takes three position floats and four colour bytes, four vertices per quad.
      float* p = batch.Positions(q);
      uint8_t* c = batch.Colours(q);
      for (int k = 0; k < 4; ++k) {
        p[k * 3] = corners[k][0];
        p[k * 3 + 1] = corners[k][1];
        p[k * 3 + 2] = 0.5f;
        const Pixel& col = colours[q];
        c[k * 4] = static_cast<uint8_t>(col.r);
        c[k * 4 + 1] = static_cast<uint8_t>(col.g);
        c[k * 4 + 2] = static_cast<uint8_t>(col.b);
        c[k * 4 + 3] = static_cast<uint8_t>(col.a);
      }
    }
  }

  // Draws the two quads `draws` times, each time in new colours, checking the picture after
  // every draw: a draw that read another draw's range, or attributes pointed at the wrong
  // block, shows the wrong colours.
  void DrawAndCheck(int draws) {
    QuadBatch batch;
    // Room for two quads, then the batch is bound to the shader it draws with.
    batch.Reserve(2);
    batch.Bind(ColorShader());
    // Counting starts after Reserve and Bind, so any storage they allocate is left out.
    const int renewalsAtStart = streamLog.renewals;
    for (int i = 0; i < draws; ++i) {
      // The colours change each draw, so a draw that reads an older draw's range shows the wrong
      // colours.
      const Pixel left = {i * 20 % 256, 255 - i * 20 % 256, 40, 255}, right = {200, i * 30 % 256, 255 - i * 10, 255};
      FillTwoQuads(batch, left, right);
      batch.Draw(ColorShader(), 2);
      ExpectVirtualPixel(25, 50, left);
      ExpectVirtualPixel(75, 50, right);
    }
    // The stream holds kStreamDraws full draws: its storage is renewed only when it is full.
    EXPECT_EQ(streamLog.renewals - renewalsAtStart, (draws - 1) / static_cast<int>(QuadBatch::kStreamDraws));
    EXPECT_FALSE(streamLog.overlapped) << "a draw wrote over a range an earlier draw reads";
  }
};

TEST_F(QuadStreamTest, DrawsGoToTheirOwnRangesAndStorageIsRenewedOnlyWhenFull) {
  // Three renewals are expected here.
  DrawAndCheck(3 * static_cast<int>(QuadBatch::kStreamDraws) + 1);
  if (realMapBufferRange) {
    EXPECT_GT(streamLog.mappings, 0);
    // Writing never waits for the draws before it, and the old contents need not be kept.
    EXPECT_TRUE(streamLog.mapAccess & GL_MAP_UNSYNCHRONIZED_BIT);
    EXPECT_TRUE(streamLog.mapAccess & GL_MAP_INVALIDATE_RANGE_BIT);
  }
}

TEST_F(QuadStreamTest, WithoutBufferMappingTheSameDrawsGoThroughSubData) {
  // Mapping is turned off after SetUp wrapped it; TearDown still restores the saved pointer.
  gl::MapBufferRange = nullptr;
  // 2K + 1 draws, so two renewals.
  DrawAndCheck(2 * static_cast<int>(QuadBatch::kStreamDraws) + 1);
  EXPECT_EQ(streamLog.mappings, 0);
  EXPECT_GT(streamLog.subDataWrites, 0);
}

TEST_F(ScreenTest, FramesRunWithTheRateRules) {
  // A rate of 0 runs unthrottled with vsync off.
  SetSyncRate(0, 0);
  EXPECT_FALSE(Frame().vsyncActive);
  for (int i = 0; i < 3; ++i) Sync();
  EXPECT_GE(GetFrameTime(), 0.0f);
  EXPECT_LE(GetFrameTime(), 0.2f);
  SetSyncRate(60, 0);
  // A requested 60 gives a minimum frame time of 1/70 s.
  EXPECT_FLOAT_EQ(Frame().minFrameTime, 1.0f / 70.0f);
  // Frames are capped at 70 per second whether or not the swap interval throttles.
  const float start = Timer();
  for (int i = 0; i < 7; ++i) Sync();
  // The first of seven syncs may end its frame at once, so only six full intervals of 1/70 s are
  // required.
  EXPECT_GE(Timer() - start, 6.0f / 70.0f);
  // Rate limiting is switched off again for later tests.
  SetSyncRate(0, 0);
}

TEST_F(ScreenTest, DefaultMediaWereWrittenToTheWriteRoot) {
  // Each name is checked in the write area in the form given here, leading slash included.
  for (const char* name : {"/JoystickOuter.png", "/JoystickInner.png", "/Button.png", "/ButtonDown.png", "/Arial.png",
                           "/Missing.png"})
    EXPECT_TRUE(Files::FileExistsInWriteArea(name)) << name;
}

}  // namespace
}  // namespace ZYR
