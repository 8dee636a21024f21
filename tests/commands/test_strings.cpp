// Text conversion and manipulation commands; python3 and sha1sum are the oracles where one exists.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "engine/commands/strings.h"
#include "engine/core/report.h"
#include "oracle.h"

namespace ZYR {
namespace {

using TestSupport::Python;
using TestSupport::RunCommand;
using TestSupport::Take;

// In binary and hex, negatives print their 32-bit two's complement pattern, in upper case and
// without leading zeros.
TEST(TextConversion, IntegersToText) {
  EXPECT_EQ(Take(IntToText(-2147483647 - 1)), "-2147483648");
  EXPECT_EQ(Take(IntToText(0)), "0");
  EXPECT_EQ(Take(IntToBinaryText(5)), "101");
  EXPECT_EQ(Take(IntToBinaryText(0)), "0");
  EXPECT_EQ(Take(IntToBinaryText(-1)), std::string(32, '1'));
  EXPECT_EQ(Take(IntToBinaryText(INT32_MIN)), "1" + std::string(31, '0'));
  EXPECT_EQ(Take(IntToHexText(255)), "FF");
  EXPECT_EQ(Take(IntToHexText(-1)), "FFFFFFFF");
  EXPECT_EQ(Take(IntToHexText(0)), "0");
  EXPECT_EQ(Take(CodeToText(0)), "");
  // Only the low byte counts, so 65+256 gives "A"; code 0 gives the empty text.
  EXPECT_EQ(Take(CodeToText(65 + 256)), "A");
  // The first byte is read as a signed char: 0xC8 gives -56. The empty text gives 0 from its
  // terminator.
  EXPECT_EQ(TextFirstCode("\xC8xyz"), -56);
  EXPECT_EQ(TextFirstCode(""), 0);
  EXPECT_EQ(TextLength("abc"), 3);
}

// Python's % formatting is the oracle for %f, %.0f, %.3f and %.30f. The hex texts give python
// exactly the tested float values.
TEST(TextConversion, FloatsToTextAsPrintfInTheCLocale) {
  const float values[] = {0.0f, 1.5f, -2.25f, 3.1415927f, 1e-7f, 123456792.0f, 3.4028235e38f, -0.0f};
  std::ostringstream script;
  script << "import struct\nfor h in [";
  for (float v : values) script << "'" << std::hexfloat << double(v) << "',";
  script << "]:\n    v = float.fromhex(h)\n    print('%f|%.0f|%.3f|%.30f' % (v, v, v, v))\n";
  auto lines = Python(script.str());
  ASSERT_EQ(lines.size(), std::size(values));
  for (size_t i = 0; i < lines.size(); ++i) {
    float v = values[i];
    // Asking for 31 decimals must give the same text as %.30f, because 30 is the cap.
    std::string got = Take(FloatToText(v)) + "|" + Take(FloatToTextDecimals(v, 0)) + "|" +
                      Take(FloatToTextDecimals(v, 3)) + "|" + Take(FloatToTextDecimals(v, 31));
    EXPECT_EQ(got, lines[i]);
    EXPECT_EQ(Take(FloatToTextDecimals(v, -1)), Take(FloatToTextDecimals(v, 30)));  // unsigned, capped
  }
}

// Base 0 picks the base from a prefix: "0X" means 16 and a leading 0 means octal, so "017" gives
// 15. "101102" in base 2 stops at the '2' and reads 10110 = 22. Bases 1, 37 and -2 give 0, and
// "FFFFFFFF" saturates.
TEST(TextConversion, TextToNumbers) {
  struct IntCase { const char* text; int base; int value; };
  // Integers saturate at the 32-bit range as with a 32-bit `long`.
  const IntCase ints[] = {
      {"", 10, 0},          {"  42abc", 10, 42},    {"-17", 10, -17},          {"+8", 10, 8},
      {"abc", 10, 0},       {" \t\n7", 10, 7},      {"99999999999", 10, 2147483647},
      {"-99999999999", 10, INT32_MIN},              {"2147483648", 10, 2147483647},
      {"-2147483648", 10, INT32_MIN},               {"ff", 16, 255},           {"0x1F", 16, 31},
      {"0X1f", 0, 31},      {"017", 0, 15},         {"17", 0, 17},             {"0x", 16, 0},
      {"FFFFFFFF", 16, 2147483647},                 {"-0x10", 16, -16},        {"101102", 2, 22},
      {"z", 36, 35},        {"12", 1, 0},           {"12", 37, 0},             {"12", -2, 0},
  };
  for (const IntCase& c : ints) {
    EXPECT_EQ(TextToIntBase(c.text, c.base), c.value) << c.text << " base " << c.base;
    if (c.base == 10) EXPECT_EQ(TextToInt(c.text), c.value) << c.text;
  }
  // Floats: the longest decimal prefix read as a double (python's float), then rounded to float.
  struct FloatCase { const char* text; const char* prefix; };
  // The prefix stops before an exponent with no digits, so "2e" and "7e+x" read as 2 and 7, while
  // "1." keeps its point. 1e39 is too large for a float, which is why the script falls back to the
  // infinity patterns on OverflowError. 16777217 has no exact float.
  const FloatCase floats[] = {{"3.25xyz", "3.25"}, {"  -1e3", "-1e3"}, {".5", ".5"}, {"1.", "1."},
                              {"2e", "2"},         {"7e+x", "7"},      {"+0.1", "+0.1"}, {"1e39", "1e39"},
                              {"0.1234567890123", "0.1234567890123"}, {"16777217", "16777217"}};
  std::ostringstream script;
  script << "import struct\nfor t in [";
  for (const FloatCase& c : floats) script << "'" << c.prefix << "',";
  script << "]:\n    v = float(t)\n"
            "    try: print(struct.unpack('<I', struct.pack('<f', v))[0])\n"
            "    except OverflowError: print(0x7f800000 if v > 0 else 0xff800000)\n";
  auto lines = Python(script.str());
  ASSERT_EQ(lines.size(), std::size(floats));
  for (size_t i = 0; i < lines.size(); ++i) {
    float got = TextToFloat(floats[i].text);
    uint32_t bits;
    std::memcpy(&bits, &got, 4);
    EXPECT_EQ(bits, std::stoul(lines[i])) << floats[i].text;
  }
  // No number can be read from these texts, so each gives 0. Hex, "inf" and "nan" are not accepted
  // either.
  for (const char* none : {"", "abc", "-", ".", "e5", "0x10", "inf", "nan"}) {
    EXPECT_EQ(TextToFloat(none), 0.0f) << none;
  }
}

// LC_NUMERIC is switched to a locale with a decimal comma, and the conversions must still write
// and read '.'. If the locale is missing, localedef builds it into the scratch folder and LOCPATH
// points setlocale at it.
TEST(TextConversion, NumbersIgnoreTheProcessLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = previous ? previous : "C";
  // A locale with a decimal comma; compiled into a scratch folder when the machine has none.
  TestSupport::ScratchDir dir("locale");
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    RunCommand("localedef -i de_DE -f UTF-8 '" + (dir.path / "de_DE.UTF-8").string() + "' 2>/dev/null");
    setenv("LOCPATH", dir.path.c_str(), 1);
    bool found = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    unsetenv("LOCPATH");
    if (!found) GTEST_SKIP() << "no locale with a decimal comma can be made here";
  }
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  ASSERT_STREQ(probe, "1,5");  // the process locale really uses a comma now
  EXPECT_EQ(Take(FloatToText(1.5f)), "1.500000");
  EXPECT_EQ(Take(FloatToTextDecimals(-2.25f, 2)), "-2.25");
  EXPECT_EQ(TextToFloat("2.75"), 2.75f);
  // Reading stops at the comma, so "2,75" gives 2.
  EXPECT_EQ(TextToFloat("2,75"), 2.0f);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// A negative count in TextLeft or TextRight gives the whole text. Mid counts from 1:
// Mid("abc",2,1) is "b", a negative length takes the rest, a start past the end gives "", and a
// start of -4 with length 2 gives "ab". Case mapping touches only ASCII letters: 0xC4, 0xE4 and
// the brackets stay the same.
TEST(TextManipulation, Slicing) {
  struct Case { std::string got, want; };
  const Case cases[] = {
      {Take(TextLeft("abc", -1)), "abc"}, {Take(TextLeft("abc", 2)), "ab"}, {Take(TextLeft("abc", 0)), ""},
      {Take(TextLeft("", 3)), ""},        {Take(TextRight("abc", 2)), "bc"}, {Take(TextRight("abc", -1)), "abc"},
      {Take(TextRight("abc", 9)), "abc"}, {Take(Mid("abc", 2, 1)), "b"},      {Take(Mid("abc", 2, -1)), "bc"},
      {Take(Mid("abc", 5, 1)), ""},       {Take(Mid("abc", 3, 1)), "c"},      {Take(Mid("abc", 4, 1)), ""},
      {Take(Mid("abc", -4, 2)), "ab"},    {Take(Mid("abc", 1, 0)), ""},       {Take(Mid("abc", 2, 99)), "bc"},
      {Take(TextLower("AbC\xC4[")), "abc\xC4["}, {Take(TextUpper("aBc\xE4{")), "ABC\xE4{"},
      {Take(SpacesText(3)), "   "},       {Take(SpacesText(0)), ""},          {Take(SpacesText(-5)), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(TextManipulation, MidPositionZeroReports) {
  // In error mode 0 the bad position is recorded rather than stopping the test. The first
  // GetErrorOccurred call ignores its result so that the later check sees only the flag Mid
  // raises; mode 1 is restored at the end.
  SetErrorMode(0);
  GetErrorOccurred();
  EXPECT_EQ(Take(Mid("abc", 0, 1)), "");
  EXPECT_EQ(GetErrorOccurred(), 1);
  EXPECT_EQ(LastErrorText(), "Invalid position passed to Mid(), must be greater then 0.");
  SetErrorMode(1);
}

TEST(TextManipulation, SpacesTextIsCappedAtTheLongestText) {
  // Asking for 2000000000 spaces returns the longest text, 100000000 characters.
  char* text = SpacesText(2000000000);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::strlen(text), 100000000u);
  Take(text);
}

TEST(TextManipulation, Tokens) {
  struct Case { const char* text; const char* delimiters; int count; const char* tokens[4]; };
  // Runs of delimiters count as one, leading and trailing ones are skipped, and any listed
  // character separates tokens. With no delimiters the whole text is one token, and every index
  // returns it. An index past the count gives "".
  const Case cases[] = {
      {"  a  b ", " ", 2, {"a", "b", "", ""}},
      {"a,,b", ",", 2, {"a", "b", "", ""}},
      {"one;two three", "; ", 3, {"one", "two", "three", ""}},
      {"abc", "", 1, {"abc", "abc", "abc", "abc"}},
      {"", ",", 0, {"", "", "", ""}},
      {",,,", ",", 0, {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextCountTokens(c.text, c.delimiters), c.count) << c.text;
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(Take(TextGetToken(c.text, c.delimiters, i)), c.tokens[i - 1]) << c.text << " #" << i;
  }
  // An index of 0 or below returns the first token.
  EXPECT_EQ(Take(TextGetToken("x y", " ", 0)), "x");
  EXPECT_EQ(Take(TextGetToken("x y", " ", -3)), "x");
}

TEST(TextSha1, MatchesHashlibAndSha1sum) {
  // Lengths around the padding boundaries, high bytes, and a long text.
  std::vector<std::string> texts = {"", "abc", std::string(55, 'a'), std::string(56, 'b'), std::string(63, 'c'),
                                    std::string(64, 'd'), std::string(65, 'e'), std::string(119, 'f'),
                                    std::string(120, 'g'), "\xff\x80\x01 caf\xe9", std::string(1000003, 'q')};
  std::ostringstream script;
  script << "import hashlib\nfor t in [";
  for (const std::string& t : texts) {
    // Each text goes to python as a list of byte values, so the high bytes arrive unchanged.
    script << "bytes([";
    for (unsigned char c : t) script << int(c) << ",";
    script << "]),";
  }
  script << "]:\n    print(hashlib.sha1(t).hexdigest().upper())\n";
  auto lines = Python(script.str());
  ASSERT_EQ(lines.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(Take(TextSha1(texts[i].c_str())), lines[i]) << i;
  // sha1sum is a second, separate oracle. It prints lower-case hex followed by "  -", so only the
  // first 40 characters are kept and upper-cased.
  std::string sum = RunCommand("printf 'The quick brown fox' | sha1sum");
  std::string upper = sum.substr(0, 40);
  for (char& ch : upper) ch = char(std::toupper(ch));
  EXPECT_EQ(Take(TextSha1("The quick brown fox")), upper);
}

TEST(Escaping, EveryByteAndTheRoundTrip) {
  EXPECT_EQ(Take(EscapeText("a -b")), "a%20%2Db");
  EXPECT_EQ(Take(EscapeText("\t\n\r~")), "%09%0A%0D%7E");
  std::string all;
  // Byte 0 is left out because a C text ends there.
  for (int c = 1; c < 256; ++c) all += char(c);
  std::string escaped = Take(EscapeText(all.c_str()));
  // Escaped: tab, LF, CR, space and the ASCII punctuation; nothing else.
  std::string expected;
  // Tab, LF, CR, space and ASCII punctuation become upper-case %XX. Letters, digits, other control
  // bytes and 128-255 pass through, and unescaping must give back all 255 bytes.
  for (int c = 1; c < 256; ++c) {
    bool punct = (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
    if (punct || c == 9 || c == 10 || c == 13 || c == 32) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      expected += buf;
    } else {
      expected += char(c);
    }
  }
  EXPECT_EQ(escaped, expected);
  EXPECT_EQ(Take(UnescapeText(escaped.c_str())), all);
}

TEST(Escaping, UnescapeDropsUnknownSequences) {
  struct Case { const char* in; const char* out; };
  // A '%' followed by two more characters always uses up all three. The byte is kept only for
  // upper-case hex giving tab, LF or printable ASCII (the "%0A%0d" case keeps only the newline),
  // so "%%41" leaves "1" and "%2G!" leaves "!". A '%' with fewer than two characters after it
  // stays as written.
  const Case cases[] = {
      {"%41", "A"},       {"%7e", ""},       {"%7E", "~"},       {"%7F", ""},     {"x%1Ay", "xy"},
      {"%80", ""},        {"%0A%0d", "\n"},  {"%09", "\t"},      {"%00", ""},     {"ab%4", "ab%4"},
      {"ab%", "ab%"},     {"%%41", "1"},     {"%2G!", "!"},      {"100%", "100%"}, {"%20%", " %"},
  };
  for (const Case& c : cases) EXPECT_EQ(Take(UnescapeText(c.in)), c.out) << c.in;
}

}  // namespace
}  // namespace ZYR
