// Textures under a real GL context (Xvfb + Mesa): padding and edge replication, mipmaps,
// filter and wrap parameters, reading pixels back, rebuilding, reused texture names.
#include <GL/gl.h>

#include "engine/driver/engine.h"
#include "engine/render/gl_api.h"
#include "engine/render/render_state.h"
#include "image_fixture.h"
#include "platform/window.h"
#include "tests/support/screen_engine.h"
#include "tests/support/screen_required.h"

namespace zyr_image_test {
namespace {

using ZYR::Images;

bool StartWindow() {
  static int state = -1;
  if (state < 0) {
    ZYR::Platform::WindowConfig config;
    config.title = "image test";
    config.width = 64;
    config.height = 64;
    state = ZYR::TestSupport::StartVideo() && ZYR::Platform::CreateMainWindow(config) && ZYR::InitGraphics();
  }
  return state == 1;
}

class TextureTest : public ImageTest {
 protected:
  void SetUp() override {
    if (!StartWindow()) ZYR_SCREEN_UNAVAILABLE("the window or engine did not start: " << ZYR::Platform::LastWindowError());
    ImageTest::SetUp();
  }

  // The texture's level-0 pixels as GL holds them.
  std::vector<uint8_t> TextureBytes(ZYR::cImage* image) {
    std::vector<uint8_t> out(size_t(image->GetTextureWidth()) * image->GetTextureHeight() * 4);
    image->Bind(0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
  }

  GLint Parameter(ZYR::cImage* image, GLenum name) {
    GLint value = 0;
    image->Bind(0);
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
  }
};

TEST_F(TextureTest, MipmapsPadToPowersOfTwoWithEdgesReplicated) {
  // Four coloured quadrants so each edge and corner is distinct.
  Magick("-size 100x50 xc:red -fill lime -draw 'rectangle 50,0 99,24' -fill blue -draw 'rectangle 0,25 49,49' "
         "-fill yellow -draw 'rectangle 50,25 99,49' PNG24:'" + W + "quad.png'");
  ZYR::LoadImage(1, "quad.png");
  ZYR::cImage* plain = Images().GetItem(1);
  EXPECT_EQ(plain->GetTextureWidth(), 100u);  // any size is fine without mipmaps here
  EXPECT_FALSE(plain->HasMipmaps());
  EXPECT_EQ(Parameter(plain, GL_TEXTURE_MIN_FILTER), GL_LINEAR);

  ZYR::SetGenerateMipmaps(1);
  ZYR::LoadImage(2, "quad.png");
  ZYR::cImage* image = Images().GetItem(2);
  ASSERT_NE(image->GetTextureID(), 0u);
  EXPECT_TRUE(image->HasMipmaps());
  EXPECT_EQ(image->GetTextureWidth(), 128u);
  EXPECT_EQ(image->GetTextureHeight(), 64u);
  EXPECT_FLOAT_EQ(image->GetUMin(), 14.0f / 128);
  EXPECT_FLOAT_EQ(image->GetVMin(), 7.0f / 64);
  EXPECT_FLOAT_EQ(image->GetUMax(), 114.0f / 128);
  EXPECT_FLOAT_EQ(image->GetVMax(), 57.0f / 64);
  const std::vector<uint8_t> tex = TextureBytes(image);
  auto at = [&](int x, int y) {
    const uint8_t* p = &tex[(size_t(y) * 128 + x) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  const std::vector<int> red{255, 0, 0, 255}, lime{0, 255, 0, 255}, blue{0, 0, 255, 255}, yellow{255, 255, 0, 255};
  EXPECT_EQ(at(14, 7), red);    // picture corner
  EXPECT_EQ(at(0, 0), red);     // padding corners take the corner pixels
  EXPECT_EQ(at(127, 0), lime);
  EXPECT_EQ(at(0, 63), blue);
  EXPECT_EQ(at(127, 63), yellow);
  EXPECT_EQ(at(5, 40), blue);   // left padding copies the first column
  EXPECT_EQ(at(120, 20), lime);  // right padding copies the last column
  EXPECT_EQ(at(30, 2), red);    // top padding copies the first row
  EXPECT_EQ(at(100, 60), yellow);
  EXPECT_EQ(Parameter(image, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);

  // Minification with mipmaps: creation with a nearest default differs from the setter.
  ZYR::SetDefaultMinFilter(0);
  ZYR::LoadImage(3, "quad.png");
  EXPECT_EQ(Parameter(Images().GetItem(3), GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
  ZYR::SetImageMinFilter(3, 0);
  EXPECT_EQ(Parameter(Images().GetItem(3), GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
  ZYR::SetImageMinFilter(3, 1);
  EXPECT_EQ(Parameter(Images().GetItem(3), GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
  EXPECT_EQ(TakeError(), "");
}

TEST_F(TextureTest, FilterAndWrapSettings) {
  Magick("-size 6x6 xc:teal PNG24:'" + W + "t.png'");
  ZYR::SetDefaultMagFilter(0);
  ZYR::SetDefaultWrapV(1);
  ZYR::LoadImage(1, "t.png");
  ZYR::cImage* image = Images().GetItem(1);
  EXPECT_EQ(Parameter(image, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  EXPECT_EQ(Parameter(image, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(Parameter(image, GL_TEXTURE_WRAP_T), GL_REPEAT);
  ZYR::SetImageMagFilter(1, 1);
  ZYR::SetImageMinFilter(1, 0);
  ZYR::SetImageWrapU(1, 5);
  ZYR::SetImageWrapV(1, 0);
  EXPECT_EQ(Parameter(image, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  EXPECT_EQ(Parameter(image, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
  EXPECT_EQ(Parameter(image, GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(Parameter(image, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
}

TEST_F(TextureTest, PixelsFromTextureRebuildAndReusedNames) {
  Magick("-size 9x7 gradient:red-blue PNG24:'" + W + "g.png'");
  ZYR::SetKeepImagePixels(0);
  ZYR::LoadImage(1, "g.png");
  const Reference ref = Decode(W + "g.png");
  EXPECT_EQ(Pixels(1), ref.rgba);  // read back from the texture

  ZYR::SetKeepImagePixels(1);
  ZYR::LoadImage(2, "g.png");
  ZYR::cImage* image = Images().GetItem(2);
  const std::vector<uint8_t> before = TextureBytes(image);
  EXPECT_GE(ZYR::cImage::RebuildAllTextures(), 1);
  EXPECT_EQ(TextureBytes(image), before);

  // A new image made after deleting the bound one uploads into its own texture. (Drivers that
  // hand a deleted name out again would otherwise meet a stale unit-0 record in the cache;
  // Mesa does not reuse names, so this checks the sequence, not the reuse itself.)
  Magick("-size 9x7 xc:white PNG24:'" + W + "w.png'");
  image->Bind(0);
  ZYR::DeleteImage(2);
  ZYR::LoadImage(3, "w.png");
  ZYR::cImage* next = Images().GetItem(3);
  next->Bind(0);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(GLuint(bound), next->GetTextureID());
  EXPECT_EQ(TextureBytes(next)[0], 255);
  EXPECT_EQ(TakeError(), "");
}

// Changed pixels reach the texture: only the image's rectangle without mipmaps, every level
// with them; a sub-image writes into its parent's texture.
TEST_F(TextureTest, PixelChangesUploaded) {
  Magick("-size 12x6 xc:red -fill blue -draw 'rectangle 6,0 11,5' PNG24:'" + W + "rb.png'");
  WriteAll(W + "rb subimages.txt", "right:6:0:6:6\n");
  for (int mipmaps : {0, 1}) {
    SCOPED_TRACE(mipmaps);
    ZYR::SetGenerateMipmaps(mipmaps);
    ZYR::LoadImage(1, "rb.png");
    ZYR::LoadSubImage(2, 1, "right");
    ZYR::SetImageTransparentColor(2, 0, 0, 255);
    ZYR::cImage* parent = Images().GetItem(1);
    const std::vector<uint8_t> tex = TextureBytes(parent);
    const size_t tw = parent->GetTextureWidth();
    const size_t ox = size_t(parent->GetUMin() * tw), oy = size_t(parent->GetVMin() * parent->GetTextureHeight());
    EXPECT_EQ(tex[((oy + 2) * tw + ox + 8) * 4 + 3], 0);    // blue half now clear
    EXPECT_EQ(tex[((oy + 2) * tw + ox + 2) * 4 + 3], 255);  // red half untouched
    EXPECT_EQ(parent->GetAlphaBit(8, 2), 0);
    ZYR::DeleteAllImages();
  }
  EXPECT_EQ(TakeError(), "");
}

}  // namespace
}  // namespace zyr_image_test
