// 8-bit texts to and from UTF-8.
#include <gtest/gtest.h>

#include "platform/text_encoding.h"

namespace ZYR::Platform {
namespace {

TEST(TextEncoding, RoundTripsAndDrops) {
  EXPECT_EQ(Utf8ToEightBit("abc"), "abc");
  EXPECT_EQ(Utf8ToEightBit("\xC3\xA9"), "\xE9");          // e acute
  EXPECT_EQ(Utf8ToEightBit("\xE2\x82\xAC"), "\x80");      // euro sign
  EXPECT_EQ(Utf8ToEightBit("a\xE4\xB8\xAD" "b"), "ab");   // no 8-bit form
  EXPECT_EQ(Utf8ToEightBit("a\xC3" "b"), "ab");           // broken sequence
  EXPECT_EQ(EightBitToUtf8("\xE9\x80"), "\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(EightBitToUtf8("\x81"), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace ZYR::Platform
