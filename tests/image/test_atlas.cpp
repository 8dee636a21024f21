// Atlas tables, sub-images, the built-in proportional font tables, and the command texts.
#include <functional>

#include "engine/image/builtin_fonts.h"
#include "image_fixture.h"

namespace zyr_image_test {
namespace {

using ZYR::Images;

TEST_F(ImageTest, AtlasTableLines) {
  Magick("-size 64x32 xc:red PNG24:'" + W + "sheet.png'");
  // The table beside sheet.png is named "<base> subimages.txt", one name:x:y:width:height entry
  // per line; a name may contain spaces.
  WriteAll(W + "sheet subimages.txt",
           "walk1:0:0:32:32\n"
           "three:1:2:3\n"
           "five:1:2:3:4:5\n"
           "edge:50:10:40:40\n"
           "dup:0:0:8:8\n"
           "dup:8:4:16:12\n"
           "flat:10:10:0:5\n"
           "neg:-5:-6:10:10\n"
           "outside:70:40:5:5\n"
           "crlf:1:2:3:4\r\n"
           "with space:1:1:2:2");
  ZYR::LoadImage(1, "sheet.png");
  ZYR::cImage* sheet = Images().GetItem(1);
  ASSERT_TRUE(sheet);
  // Expected results after clamping to the 64x32 sheet: edge at 50,10 is cut to 64-50=14 by
  // 32-10=22; neg keeps its size but moves to 0,0; dup keeps its second line; crlf loses the \r.
  struct Want {
    const char* name;
    int x, y, w, h;
  } wants[] = {{"walk1", 0, 0, 32, 32}, {"edge", 50, 10, 14, 22}, {"dup", 8, 4, 16, 12},
               {"neg", 0, 0, 10, 10},  {"crlf", 1, 2, 3, 4},    {"with space", 1, 1, 2, 2}};
  for (const Want& w : wants) {
    SCOPED_TRACE(w.name);
    const ZYR::ImageRegion* r = sheet->FindRegion(w.name);
    ASSERT_TRUE(r);
    EXPECT_EQ((std::vector<int>{r->x, r->y, r->width, r->height}), (std::vector<int>{w.x, w.y, w.w, w.h}));
  }
  // Lines with three or five numbers, zero width, or a start outside the sheet make no region, and
  // the \r is not part of any name.
  for (const char* skipped : {"three", "five", "flat", "outside", "crlf\r"}) EXPECT_FALSE(sheet->FindRegion(skipped)) << skipped;

  // A sub-image is the region's rectangle of the parent's texture.
  ZYR::LoadSubImage(2, 1, "walk1");
  ZYR::cImage* walk = Images().GetItem(2);
  ASSERT_TRUE(walk);
  EXPECT_EQ(walk->GetWidth(), 32u);
  EXPECT_EQ(walk->GetHeight(), 32u);
  EXPECT_STREQ(walk->GetFileName(), "walk1");
  // A sub-image shares the parent's texture; its UVs are the parent's minimum plus the region's
  // offset and size over the texture size, here 0 and 32 / texture width.
  EXPECT_EQ(walk->GetTextureID(), sheet->GetTextureID());
  const float tw = float(sheet->GetTextureWidth()), th = float(sheet->GetTextureHeight());
  EXPECT_FLOAT_EQ(walk->GetUMin(), sheet->GetUMin());
  EXPECT_FLOAT_EQ(walk->GetVMin(), sheet->GetVMin());
  EXPECT_FLOAT_EQ(walk->GetUMax(), sheet->GetUMin() + 32 / tw);
  EXPECT_FLOAT_EQ(walk->GetVMax(), sheet->GetVMin() + 32 / th);
  // This form picks a free id itself and returns it.
  const int dup = ZYR::LoadSubImage(1, "dup");
  // 16 is the width from dup's second line, not the 8 from its first.
  EXPECT_EQ(ZYR::GetImageWidth(dup), 16.0f);
  EXPECT_EQ(TakeError(), "");

  // The pixels and the alpha mask of a sub-image are the parent's at the region's offset.
  std::vector<uint8_t> px;
  ASSERT_TRUE(Images().GetItem(dup)->GetPixels(px));
  EXPECT_EQ(px.size(), 16u * 12 * 4);
  EXPECT_EQ(px[0], 255);
  // The alpha mask is read in the sub-image's own coordinates: (15,11) is its last pixel and
  // opaque, while (16,0) lies past its width and reads 0.
  EXPECT_EQ(Images().GetItem(dup)->GetAlphaBit(15, 11), 1);
  EXPECT_EQ(Images().GetItem(dup)->GetAlphaBit(16, 0), 0);
}

TEST_F(ImageTest, LoadCommandTexts) {
  Magick("-size 8x8 xc:red PNG24:'" + W + "p.png'");
  WriteAll(W + "p subimages.txt", "a:0:0:4:4\n");
  struct Case {
    const char* name;
    std::function<void()> call;
    std::string error;
  } cases[] = {
      {"id 0", [] { ZYR::LoadImage(0, "p.png"); }, "Failed to add image p.png - image ID must be greater than 0"},
      {"taken", [] { ZYR::LoadImage(1, "q.png"); }, "Failed to add image q.png into image id 1 - image already added with p.png"},
      {"sub parent 0", [] { ZYR::LoadSubImage(5, 0, "a"); }, "Error loading sub image 5 - Parent image ID must be greater than 0"},
      {"sub id 0", [] { ZYR::LoadSubImage(0, 1, "a"); }, "Failed to add image a - image ID must be greater than 0"},
      {"sub taken", [] { ZYR::LoadSubImage(1, 1, "a"); }, "Failed to load sub image a into image id 1 - image already added with p.png"},
      {"sub no parent", [] { ZYR::LoadSubImage(5, 9, "a"); },
       "Failed to load sub image a from parent image 9 - parent image does not exist "},
      {"sub no region", [] { ZYR::LoadSubImage(5, 1, "b"); }, "Error loading sub image - Parent image does not contain sub image b"},
      {"sub of sub", [] { ZYR::LoadSubImage(6, 2, "a"); },
       "Error loading sub image - Cannot load sub images from other sub images "},
      {"min on sub", [] { ZYR::SetImageMinFilter(2, 0); }, "Cannot set min filter on a texture derived from an atlas texture."},
      {"mag on sub", [] { ZYR::SetImageMagFilter(2, 0); }, "Cannot set mag filter on a texture derived from an atlas texture."},
      {"wrap u on sub", [] { ZYR::SetImageWrapU(2, 1); },
       "Cannot set UV repeat/clamp mode on a texture derived from an atlas texture."},
      {"wrap v on sub", [] { ZYR::SetImageWrapV(2, 1); },
       "Cannot set UV repeat/clamp mode on a texture derived from an atlas texture."},
      {"absent image is silent", [] {
         ZYR::SetImageMagFilter(77, 0);
         ZYR::SetImageWrapU(77, 1);
         ZYR::DeleteImage(77);
         EXPECT_EQ(ZYR::GetImageWidth(77), 0.0f);
         EXPECT_EQ(ZYR::GetImageExists(77), 0);
       }, ""},
  };
  // Image 1 and its sub-image 2 must exist before the cases run, since most expected texts depend
  // on them.
  ZYR::LoadImage(1, "p.png");
  ZYR::LoadSubImage(2, 1, "a");
  ASSERT_EQ(TakeError(), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases run in order on shared state; none of them succeeds in adding an image, so ids 5 and 6
    // stay absent, as checked below.
    c.call();
    EXPECT_EQ(TakeError(), c.error);
  }
  ZYR::cImage* sub = Images().GetItem(2);
  EXPECT_EQ(sub->GetMagFilter(), 1);  // unchanged by the refused setter
  EXPECT_EQ(ZYR::GetImageExists(5), 0);
  EXPECT_EQ(ZYR::GetImageExists(6), 0);

  // Default setters map anything but 0 and 1 to 1.
  ZYR::SetDefaultMagFilter(7);
  ZYR::SetDefaultMinFilter(0);
  ZYR::SetDefaultWrapU(-3);
  ZYR::SetDefaultWrapV(0);
  const ZYR::ImageSettings& s = ZYR::DefaultImageSettings();
  EXPECT_EQ((std::vector<int>{s.magFilter, s.minFilter, s.wrapU, s.wrapV}), (std::vector<int>{1, 0, 1, 0}));
  // ResetImages also returns the default settings to their starting values, wrapU 0 among them.
  ZYR::ResetImages();
  EXPECT_EQ(ZYR::DefaultImageSettings().wrapU, 0);
}

TEST_F(ImageTest, BuiltInProportionalFontTables) {
  // Each font PNG is written into the tree and loaded by its "/"-prefixed name, the same name
  // ProportionalRegions matches.
  for (const char* name : {"/Arial.png", "/Avenir.png"}) {
    SCOPED_TRACE(name);
    uint32_t size = 0;
    const uint8_t* png = std::string(name) == "/Arial.png" ? ZYR::BuiltinFonts::ArialPNG(size) : ZYR::BuiltinFonts::AvenirPNG(size);
    // name + 1 drops the leading slash for the file written to disk.
    WriteAll(W + (name + 1), std::string(reinterpret_cast<const char*>(png), size));
    const int id = ZYR::LoadImage(name);
    ASSERT_EQ(TakeError(), "");
    ZYR::cImage* font = Images().GetItem(id);
    // 95 regions, one per code from 32 to 126, each named by its decimal code.
    ASSERT_EQ(font->Regions().size(), 95u);
    const ZYR::BuiltinFonts::Region* table = ZYR::BuiltinFonts::ProportionalRegions(name);
    ASSERT_TRUE(table);
    for (int i = 0; i < 95; ++i) {
      const ZYR::ImageRegion* r = font->FindRegion(std::to_string(32 + i).c_str());
      ASSERT_TRUE(r) << i;
      EXPECT_EQ(r->height, table[0].height);  // one height for every glyph
      EXPECT_LE(uint32_t(r->x + r->width), font->GetWidth());
      EXPECT_LE(uint32_t(r->y + r->height), font->GetHeight());
    }
    // Glyph sub-images by code; 127 has no region.
    ZYR::cImage* const* glyphs = font->GetGlyphs();
    ASSERT_TRUE(glyphs);
    EXPECT_TRUE(glyphs[65 - 32]);
    EXPECT_STREQ(glyphs[65 - 32]->GetFileName(), "65");
    EXPECT_FALSE(glyphs[127 - 32]);
    EXPECT_TRUE(font->Children().empty());  // glyphs are not registered children
    // "A" has opaque pixels, the space none.
    std::vector<uint8_t> px;
    ASSERT_TRUE(glyphs[65 - 32]->GetPixels(px));
    int opaque = 0;
    // Index 3 is the first alpha byte in RGBA order; this counts the pixels of "A" with alpha
    // above 128.
    for (size_t i = 3; i < px.size(); i += 4) opaque += px[i] > 128;
    EXPECT_GT(opaque, 20);
    // glyphs[0] is code 32, the space.
    ASSERT_TRUE(glyphs[0]->GetPixels(px));
    opaque = 0;
    for (size_t i = 3; i < px.size(); i += 4) opaque += px[i] > 0;
    EXPECT_EQ(opaque, 0);
  }
  // The lookup matches the name exactly, including the leading slash and the letter case.
  EXPECT_FALSE(ZYR::BuiltinFonts::ProportionalRegions("arial.png"));
  // A table beside the file wins over the built-in one.
  WriteAll(W + "Arial subimages.txt", "65:0:0:5:5\n");
  const int id = ZYR::LoadImage("/Arial.png");
  // The single line from the file replaces all 95 built-in regions.
  EXPECT_EQ(Images().GetItem(id)->Regions().size(), 1u);
}

}  // namespace
}  // namespace zyr_image_test
