// Memory blocks: creation rules, bounds and alignment of every access, clamping, the image
// layout in both directions.
#include <cmath>
#include <functional>

#include "image_fixture.h"

namespace zyr_image_test {
namespace {

using namespace ZYR;

// Each refused call leaves its message for TakeError. The message is read right after the call so
// that one failure's text cannot carry over into the next expectation. Sizes above 100,000,000 and
// negative sizes get the same message, and a size of exactly 100,000,000 is accepted.
TEST_F(ImageTest, MemblockCreation) {
  CreateMemblock(5, 100000001);
  EXPECT_EQ(TakeError(), "Failed to create memblock 5 with size 100000001, max size is 100,000,000 bytes");
  CreateMemblock(5, -1);
  EXPECT_EQ(TakeError(), "Failed to create memblock 5 with size -1, max size is 100,000,000 bytes");
  CreateMemblock(0, 10);
  EXPECT_EQ(TakeError(), "Failed to create memblock 0, ID must be greater than 0");
  CreateMemblock(5, 100000000);
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(GetMemblockSize(5), 100000000);
  DeleteMemblock(5);
  DeleteMemblock(5);  // absent: ignored
  CreateMemblock(5, 64);
  // A second create with an existing ID is refused, and the block keeps its original 64 bytes, as
  // the size check below shows.
  CreateMemblock(5, 8);
  EXPECT_EQ(TakeError(), "Failed to create memblock 5 - ID already exists");
  EXPECT_EQ(GetMemblockSize(5), 64);
  // New blocks are zero-filled.
  for (int offset = 0; offset < 64; offset += 4) EXPECT_EQ(GetMemblockInt(5, offset), 0);
  // Without an ID, creation picks a free one and returns it. The expectation is only that it lies
  // above 10000, well apart from small explicit IDs such as 4.
  const int free = CreateMemblock(3);
  EXPECT_GT(free, 10000);
  EXPECT_EQ(GetMemblockExists(free), 1);
  EXPECT_EQ(GetMemblockExists(4), 0);
  EXPECT_EQ(TakeError(), "");
}

TEST_F(ImageTest, MemblockBoundsAndAlignment) {
  // Block 1 has 12 bytes, so the valid byte offsets are 0 to 11.
  CreateMemblock(1, 12);
  struct Case {
    const char* what;
    int offset;
    bool ok;
  };
  // Byte access at every interesting offset: -1 must not wrap round to a valid address.
  for (const Case& c : {Case{"byte", 0, true}, Case{"byte", 11, true}, Case{"byte", 12, false}, Case{"byte", -1, false},
                        Case{"byte", INT32_MIN, false}}) {
    SCOPED_TRACE(c.offset);
    SetMemblockByte(1, c.offset, 7);
    // Each error is taken at once, so write and read failures are checked separately. A refused
    // read returns 0.
    const std::string writeError = TakeError();
    const int got = GetMemblockByte(1, c.offset);
    const std::string readError = TakeError();
    if (c.ok) {
      EXPECT_EQ(writeError + readError, "");
      EXPECT_EQ(got, 7);
    } else {
      // Negative offsets, including INT32_MIN, get the same "greater than memblock size" text as
      // offset 12, so they are rejected as out of range instead of wrapping round to a valid
      // address.
      EXPECT_EQ(writeError, "Failed to write byte to memblock 1, offset " + std::to_string(c.offset) + " is greater than memblock size 12");
      EXPECT_EQ(readError, "Failed to get byte from memblock 1, offset " + std::to_string(c.offset) + " is greater than memblock size 12");
      EXPECT_EQ(got, 0);
    }
  }
  // Wider access: alignment is checked before the range; -2 and -4 are aligned but outside.
  struct Wide {
    int offset;
    const char* shortError;  // suffix after "... from/to memblock 1, offset N "
    // Float access shares these suffixes, since it needs the same 4-byte alignment and room.
    const char* intError;
  } wides[] = {
      {0, "", ""},
      {8, "", ""},
      {10, "", "is not a multiple of 4"},
      {12, "is greater than memblock size 12", "is greater than memblock size 12"},
      {1, "is not a multiple of 2", "is not a multiple of 4"},
      {-2, "is greater than memblock size 12", "is not a multiple of 4"},
      {-4, "is greater than memblock size 12", "is greater than memblock size 12"},
  };
  for (const Wide& w : wides) {
    SCOPED_TRACE(w.offset);
    // Holds the middle part shared by every message, so expect only varies the verb, the type and
    // the suffix.
    const std::string at = " memblock 1, offset " + std::to_string(w.offset) + " ";
    auto expect = [&](const char* verb, const char* type, const char* suffix) {
      const std::string error = TakeError();
      // The preposition follows the verb: "get ... from" and "write ... to".
      if (*suffix) EXPECT_EQ(error, std::string("Failed to ") + verb + " " + type + (verb[0] == 'g' ? " from" : " to") + at + suffix);
      else EXPECT_EQ(error, "");
    };
    SetMemblockShort(1, w.offset, -1234);
    expect("write", "short", w.shortError);
    // A refused write followed by a refused read gives 0. On success, -1234 comes back intact, so
    // short reads are sign-extended.
    EXPECT_EQ(GetMemblockShort(1, w.offset), *w.shortError ? 0 : -1234);
    expect("get", "short", w.shortError);
    SetMemblockInt(1, w.offset, -123456789);
    expect("write", "int", w.intError);
    EXPECT_EQ(GetMemblockInt(1, w.offset), *w.intError ? 0 : -123456789);
    expect("get", "int", w.intError);
    SetMemblockFloat(1, w.offset, 2.5f);
    expect("write", "float", w.intError);
    EXPECT_EQ(GetMemblockFloat(1, w.offset), *w.intError ? 0.0f : 2.5f);
    expect("get", "float", w.intError);
  }
  // A 3-byte block has no room for an int at 0.
  CreateMemblock(2, 3);
  // Offset 0 is aligned, but 0 + 4 exceeds 3, so the range message appears even though the offset
  // itself is below the size.
  EXPECT_EQ(GetMemblockInt(2, 0), 0);
  EXPECT_EQ(TakeError(), "Failed to get int from memblock 2, offset 0 is greater than memblock size 3");

  // Little-endian layout and clamping.
  SetMemblockInt(1, 0, 0x01020304);
  // Ints are stored little-endian: 0x01020304 puts 4 at offset 0 and 1 at offset 3.
  EXPECT_EQ((std::vector<int>{GetMemblockByte(1, 0), GetMemblockByte(1, 3)}), (std::vector<int>{4, 1}));
  // Writes clamp instead of wrapping. For bytes, 300 becomes 255 and -5 becomes 0; for shorts,
  // 40000 becomes 32767 and -40000 becomes -32768.
  SetMemblockByte(1, 4, 300);
  SetMemblockByte(1, 5, -5);
  SetMemblockShort(1, 6, 40000);
  SetMemblockShort(1, 8, -40000);
  EXPECT_EQ((std::vector<int>{GetMemblockByte(1, 4), GetMemblockByte(1, 5), GetMemblockShort(1, 6), GetMemblockShort(1, 8)}),
            (std::vector<int>{255, 0, 32767, -32768}));

  // Missing blocks: each access names itself.
  EXPECT_EQ(GetMemblockSize(9), 0);
  EXPECT_EQ(TakeError(), "Failed to get memblock size, memblock 9 does not exist");
  // For missing blocks the wording differs from the offset errors: "get memblock short" and "write
  // memblock float", not "get short from".
  GetMemblockShort(9, 0);
  EXPECT_EQ(TakeError(), "Failed to get memblock short, memblock 9 does not exist");
  SetMemblockFloat(9, 0, 1);
  EXPECT_EQ(TakeError(), "Failed to write memblock float, memblock 9 does not exist");
}

TEST_F(ImageTest, MemblockImageLayoutBothWays) {
  // The four pixels are all different, one of them half transparent, so every one of the 16 pixel
  // bytes can be checked against an independent decode.
  Magick("-size 2x2 xc:none -fill 'rgba(255,0,0,1)' -draw 'point 0,0' -fill 'rgba(0,255,0,0.5)' -draw 'point 1,0' "
         "-fill 'rgb(0,0,255)' -draw 'point 0,1' -fill white -draw 'point 1,1' PNG32:'" + W + "q.png'");
  LoadImage(1, "q.png");
  CreateMemblockFromImage(7, 1);
  ASSERT_EQ(TakeError(), "");
  // 28 bytes = 12 header bytes (three ints: width 2, height 2, then 32) + 2 × 2 pixels × 4 bytes.
  ASSERT_EQ(GetMemblockSize(7), 28);
  EXPECT_EQ((std::vector<int>{GetMemblockInt(7, 0), GetMemblockInt(7, 4), GetMemblockInt(7, 8)}), (std::vector<int>{2, 2, 32}));
  const Reference ref = Decode(W + "q.png");
  // Pixel bytes start at offset 12, in the same order as the reference decode.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(GetMemblockByte(7, 12 + i), ref.rgba[i]) << i;

  // Edited pixels back into a new image and into the existing one.
  SetMemblockByte(7, 12, 10);
  const int made = CreateImageFromMemblock(7);
  ASSERT_NE(made, 0);
  std::vector<uint8_t> px = Pixels(made);
  EXPECT_EQ(px[0], 10);
  EXPECT_EQ(px[7], ref.rgba[7]);
  SetMemblockInt(7, 0, 1);  // a 1 x 2 picture from the same bytes
  // Reusing image 1 replaces its size and pixels. A 1 × 2 picture uses only the first 8 pixel
  // bytes, so its second pixel is the block's second pixel (bytes 4 to 7).
  CreateImageFromMemblock(1, 7);
  EXPECT_EQ(GetImageWidth(1), 1.0f);
  EXPECT_EQ(GetImageHeight(1), 2.0f);
  EXPECT_EQ(Pixels(1)[4], ref.rgba[4]);
  EXPECT_EQ(TakeError(), "");

  // Headers that do not fit the block are refused before anything is read.
  CreateMemblock(8, 11);
  CreateImageFromMemblock(20, 8);
  EXPECT_EQ(TakeError(), "Failed to create image 20 from memblock 8, memblock is smaller than the image header");
  // Block 9 has room for a header and four pixels. A 2x3 image needs 24 pixel bytes, and sides
  // that are zero, negative or too large are invalid. Every refusal must leave image 20 absent.
  struct Header {
    int w, h;
    const char* error;
  } headers[] = {
      {2, 3, "Failed to create image 20 from memblock 9, memblock is too small for a 2x3 image"},
      {0, 2, "Failed to create image 20 from memblock 9, invalid image size 0x2"},
      {-1, 2, "Failed to create image 20 from memblock 9, invalid image size -1x2"},
      {65536, 65536, "Failed to create image 20 from memblock 9, invalid image size 65536x65536"},
      {1 << 30, 4, "Failed to create image 20 from memblock 9, invalid image size 1073741824x4"},
  };
  CreateMemblock(9, 12 + 16);
  for (const Header& h : headers) {
    SetMemblockInt(9, 0, h.w);
    SetMemblockInt(9, 4, h.h);
    CreateImageFromMemblock(20, 9);
    EXPECT_EQ(TakeError(), h.error);
    EXPECT_EQ(GetImageExists(20), 0);
  }
  CreateImageFromMemblock(20, 99);
  EXPECT_EQ(TakeError(), "Failed to create image 20 from memblock 99, memblock does not exist");

  // Refusals of the image-to-block direction.
  WriteAll(W + "q subimages.txt", "s:0:0:1:1\n");
  LoadImage(2, "q.png");
  LoadSubImage(3, 2, "s");
  CreateMemblockFromImage(7, 2);
  // Block 7 still exists from earlier in this test.
  EXPECT_EQ(TakeError(), "Failed to create memblock 7 from image 2, memblock already exists");
  CreateMemblockFromImage(10, 55);
  EXPECT_EQ(TakeError(), "Failed to create memblock 10 from image 55, image does not exist");
  CreateMemblockFromImage(10, 3);
  EXPECT_EQ(TakeError(), "Failed to create memblock from image 3, atlas sub images are not supproted");
  // None of the refused calls leaves block 10 behind.
  EXPECT_EQ(GetMemblockExists(10), 0);
  // With only an image ID, a free block ID is chosen. Image 2 is the same 2x2 picture, so the
  // block again has 28 bytes.
  const int fromImage = CreateMemblockFromImage(2);
  EXPECT_EQ(GetMemblockSize(fromImage), 28);
}

}  // namespace
}  // namespace zyr_image_test
