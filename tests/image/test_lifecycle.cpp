// Image lifetime: users detached, sub-images deleted with their parent, the whole registry
// emptied, pixel copies recompressed in the background.
#include <chrono>
#include <thread>

#include "engine/image/image_compressor.h"
#include "image_fixture.h"

namespace zyr_image_test {
namespace {

using ZYR::Images;

// Stands in for a sprite or text: holds image pointers and forgets them when told.
struct FakeUser : ZYR::cImageUser {
  std::vector<ZYR::cImage*> held;
  int notices = 0;
  void ImageDeleted(ZYR::cImage* image) override {
    ++notices;
    held.erase(std::remove(held.begin(), held.end(), image), held.end());
    image->RemoveSpriteUser(this);  // a user may call back while the image is being destroyed
  }
};

TEST_F(ImageTest, DeletingParentDeletesSubImagesAndDetachesUsers) {
  Magick("-size 16x16 xc:red PNG24:'" + W + "p.png'");
  WriteAll(W + "p subimages.txt", "a:0:0:8:8\nb:8:8:8:8\n32:0:0:4:4\n");
  ZYR::LoadImage(1, "p.png");
  ZYR::LoadSubImage(2, 1, "a");
  ZYR::LoadSubImage(3, 1, "b");
  ZYR::cImage* parent = Images().GetItem(1);
  ASSERT_EQ(parent->Children().size(), 2u);
  ASSERT_TRUE(parent->GetGlyphs());

  FakeUser sprite, text, leaving;
  for (int id : {1, 2, 3}) {
    sprite.held.push_back(Images().GetItem(id));
    Images().GetItem(id)->AddSpriteUser(&sprite);
  }
  parent->AddTextUser(&text);
  text.held.push_back(parent);
  parent->AddSpriteUser(&leaving);
  parent->RemoveSpriteUser(&leaving);
  const size_t before = ZYR::cImage::CountAll();

  ZYR::DeleteImage(3);  // a sub-image leaves its parent's list
  EXPECT_EQ(parent->Children().size(), 1u);
  ZYR::DeleteImage(1);
  EXPECT_EQ(ZYR::GetImageExists(1) + ZYR::GetImageExists(2) + ZYR::GetImageExists(3), 0);
  EXPECT_TRUE(sprite.held.empty());
  EXPECT_EQ(sprite.notices, 3);
  EXPECT_TRUE(text.held.empty());
  EXPECT_EQ(leaving.notices, 0);
  // Parent, two sub-images and the one glyph that had a region are all gone.
  EXPECT_EQ(ZYR::cImage::CountAll(), before - 4);
  EXPECT_EQ(TakeError(), "");
}

TEST_F(ImageTest, DeleteAllImagesWithSubImagesInAnyOrder) {
  Magick("-size 16x16 xc:red PNG24:'" + W + "p.png'");
  WriteAll(W + "p subimages.txt", "a:0:0:8:8\n");
  const size_t before = ZYR::cImage::CountAll();
  for (int parent = 1; parent <= 40; parent += 4) {
    ZYR::LoadImage(parent, "p.png");
    ZYR::LoadSubImage(parent + 1, parent, "a");
    ZYR::LoadSubImage(parent + 2, parent, "a");
    ZYR::LoadSubImage(parent, "a");
  }
  EXPECT_EQ(Images().GetCount(), 40);
  ZYR::DeleteAllImages();
  EXPECT_EQ(Images().GetCount(), 0);
  EXPECT_EQ(ZYR::cImage::CountAll(), before);
  // IDs are handed out afresh and nothing is left under the old ones.
  ZYR::LoadImage(1, "p.png");
  EXPECT_EQ(TakeError(), "");
}

TEST_F(ImageTest, PixelCopiesRecompressedInBackground) {
  Magick("-size 300x200 gradient:red-blue PNG24:'" + W + "big.png'");
  const int id = ZYR::LoadImage("big.png");
  ZYR::cImage* image = Images().GetItem(id);
  ASSERT_TRUE(image->HasPixelCopy());
  std::vector<uint8_t> first = Pixels(id);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!image->PackingDone() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(image->PackingDone());
  EXPECT_LT(image->PackedSize(), 300u * 200 * 4 / 4);  // a gradient compresses well at level 2
  EXPECT_EQ(Pixels(id), first);

  // Images destroyed while queued or being worked on: nothing waits for long, nothing leaks.
  for (int i = 0; i < 30; ++i) {
    const int other = ZYR::LoadImage("big.png");
    ZYR::DeleteImage(other);
  }
  ZYR::DeleteAllImages();

  // Without copies, and without a texture to read back, pixels are unavailable.
  ZYR::SetKeepImagePixels(0);
  const int bare = ZYR::LoadImage("big.png");
  EXPECT_FALSE(Images().GetItem(bare)->HasPixelCopy());
  EXPECT_EQ(TakeError(), "");
}

}  // namespace
}  // namespace zyr_image_test
