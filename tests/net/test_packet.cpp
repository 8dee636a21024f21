// cNetworkPacket: the byte layout of typed values and the bounds of adds and reads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/net/network_packet.h"
#include "tests/net/net_fixture.h"

namespace zyr_test {
namespace {

using ZYR::cNetworkPacket;

class PacketTest : public NetTest {};

TEST_F(PacketTest, ValuesAreLittleEndianAndStringsLengthPrefixed) {
  cNetworkPacket p;
  p.AddInt(-2);
  p.AddUInt(0x01020304u);
  p.AddFloat(1.5f);  // 0x3FC00000
  p.AddChar('z');
  p.AddString("ab");
  // -2 is stored in two's complement and the uint with its lowest byte first. The char takes one
  // byte, and the string takes a 4-byte length followed by its characters with no terminator, 19
  // bytes in all.
  const unsigned char expected[] = {0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0xC0, 0x3F,
                                    'z',  0x02, 0x00, 0x00, 0x00, 'a',  'b'};
  ASSERT_EQ(p.GetPos(), sizeof expected);
  EXPECT_EQ(0, std::memcmp(p.Data(), expected, sizeof expected));

  // Reset moves the cursor back to 0 so the same bytes can be read in the order they were added.
  p.Reset();
  std::string text;
  EXPECT_EQ(p.GetInt(), -2);
  EXPECT_EQ(p.GetUInt(), 0x01020304u);
  EXPECT_EQ(p.GetFloat(), 1.5f);
  EXPECT_EQ(p.GetChar(), 'z');
  // GetString returns the number of characters read, not counting the length field.
  EXPECT_EQ(p.GetString(text), 2u);
  EXPECT_EQ(text, "ab");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PacketTest, AddsThatDoNotFitReportAndChangeNothing) {
  struct Case {
    const char* what;
    uint32_t startAt;
    void (*add)(cNetworkPacket&);
    const char* error;  // nullptr: fits
  };
  // A 1396-character string plus its 4-byte length fills the 1400-byte maximum exactly, while 1397
  // characters overflow it by one.
  static const std::string fits(1396, 'x'), tooLong(1397, 'x');
  const Case cases[] = {
      {"1396-char string fills an empty packet", 0, [](cNetworkPacket& p) { p.AddString(fits.c_str()); }, nullptr},
      {"1397-char string", 0, [](cNetworkPacket& p) { p.AddString(tooLong.c_str()); },
       "Failed to add string to packet, amount of total data exceeds the maximum packet size of 1400"},
      {"int at 1396 fits", 1396, [](cNetworkPacket& p) { p.AddInt(1); }, nullptr},
      {"int at 1397", 1397, [](cNetworkPacket& p) { p.AddInt(1); },
       "Failed to add int to packet, amount of total data exceeds the maximum packet size of 1400"},
      {"float at 1397", 1397, [](cNetworkPacket& p) { p.AddFloat(1); },
       "Failed to add int to packet, amount of total data exceeds the maximum packet size of 1400"},
      {"char at 1400", 1400, [](cNetworkPacket& p) { p.AddChar(1); },
       "Failed to add char to packet, amount of total data exceeds the maximum packet size of 1400"},
      {"5 bytes at 1396", 1396, [](cNetworkPacket& p) { p.AddData("abcde", 5); },
       "Failed to add data to packet, amount of total data exceeds the maximum packet size of 1400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cNetworkPacket p;
    // Each case starts from a fresh packet whose cursor is placed at startAt.
    p.SetPos(c.startAt);
    c.add(p);
    if (c.error) {
      EXPECT_EQ(TakeError(), c.error);
      // A failed add leaves the cursor where it was and writes nothing.
      EXPECT_EQ(p.GetPos(), c.startAt);
    } else {
      EXPECT_EQ(TakeError(), "");
      // Every fitting case ends with the cursor exactly at the 1400-byte maximum.
      EXPECT_EQ(p.GetPos(), 1400u);
    }
  }
  cNetworkPacket p;
  // 1401 is past the maximum, so the position is refused and stays at 0.
  p.SetPos(1401);
  EXPECT_EQ(TakeError(), "Failed to set packet pointer position, value too large");
  EXPECT_EQ(p.GetPos(), 0u);
}

TEST_F(PacketTest, ReadsStopAtTheEndWithoutReporting) {
  cNetworkPacket p;
  p.SetPos(1397);
  // An int needs bytes 1397 to 1400 and only three remain, so the read yields 0, reports nothing
  // and leaves the cursor unmoved.
  EXPECT_EQ(p.GetInt(), 0);
  EXPECT_EQ(p.GetPos(), 1397u);

  // A length field claiming 2000 bytes yields only what is left before 1400.
  cNetworkPacket claim;
  claim.AddUInt(2000);
  claim.AddData("hello", 5);
  claim.Reset();
  std::string text;
  // The 4-byte length leaves 1400 − 4 = 1396 bytes, so only that many are returned, whatever the
  // length field claims.
  EXPECT_EQ(claim.GetString(text), 1396u);
  EXPECT_EQ(text.substr(0, 5), "hello");
  EXPECT_EQ(text.find_first_not_of('\0', 5), std::string::npos) << "bytes past the payload must read as zeros";
  EXPECT_EQ(claim.GetPos(), 1400u);
  // With the cursor at 1400, further string and data reads return 0.
  EXPECT_EQ(claim.GetString(text), 0u);
  char buffer[8];
  EXPECT_EQ(claim.GetData(buffer, 8), 0u);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PacketTest, ReceivingAShortPayloadLeavesNoBytesOfAnEarlierOne) {
  cNetworkPacket p;
  p.AddString("an earlier and longer message");
  std::memcpy(p.MutableData(), "\x03\x00\x00\x00hey", 7);
  // SetReceived(7) limits reads to the 7 received bytes, so the longer earlier message cannot leak
  // past them.
  p.SetReceived(7);
  std::string text;
  EXPECT_EQ(p.GetString(text), 3u);
  EXPECT_EQ(text, "hey");
  // The string used all 7 bytes, so an int read finds nothing and yields 0.
  EXPECT_EQ(p.GetInt(), 0);

  cNetworkPacket copy;
  copy.AddString("stale stale stale");
  p.Reset();
  copy = p;  // copies only the cursor's bytes (none); the rest reads as zeros
  EXPECT_EQ(copy.GetPos(), 0u);
  EXPECT_EQ(copy.GetString(text), 0u);
}

}  // namespace
}  // namespace zyr_test
