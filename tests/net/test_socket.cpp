// ZYRSocket against Python peers on loopback: batching, complete values, and hostile peers
// (oversized lengths, silence mid-message, values split over segments, a peer closing early).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/net/zyr_socket.h"
#include "tests/net/net_fixture.h"

namespace zyr_test {
namespace {

using Clock = std::chrono::steady_clock;
using ZYR::ZYRSocket;

class SocketTest : public NetTest {
 protected:
  // Connects to a raw peer playing `steps`.
  void Connect(Peer& peer, ZYRSocket& socket) {
    // ASSERT here only leaves the helper; the test continues with an unconnected socket and later
    // checks fail.
    ASSERT_GT(peer.port, 0);
    ASSERT_TRUE(socket.Connect("127.0.0.1", peer.port, 3000));
  }
};

TEST_F(SocketTest, ValuesAreBatchedUntilFlushAndBulkDataGoesIn1400BytePieces) {
  Peer peer("raw_peer.py", "drain");
  ZYRSocket s;
  Connect(peer, s);
  // These values are buffered and leave the socket only when Flush is called.
  EXPECT_TRUE(s.SendInt(7));
  EXPECT_TRUE(s.SendString(""));
  EXPECT_TRUE(s.SendString("hi"));
  EXPECT_TRUE(s.Flush());
  const std::string bulk(1401, 'b');
  EXPECT_TRUE(s.SendData(bulk.data(), 1401));  // one 1400-byte send, 1 byte stays buffered
  EXPECT_TRUE(s.Flush());
  s.Close(true);
  // The peer prints every byte it drained as hex, in arrival order.
  const std::string hex = peer.Line();
  // The expected bytes are the int 7, the empty string's zero length, the length 2 and its two
  // characters, then 1401 'b' bytes.
  std::string expected = "07000000" "00000000" "02000000" "6869";
  for (int i = 0; i < 1401; i++) expected += "62";
  EXPECT_EQ(hex, expected);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SocketTest, ValuesSplitOverSegmentsArriveWhole) {
  // Each piece is written separately with pauses, so the uint and the string's length field each
  // arrive in two parts.
  Peer peer("raw_peer.py", "hex:7856 sleep:0.2 hex:3412 hex:0300 sleep:0.2 hex:0000616263");
  ZYRSocket s;
  Connect(peer, s);
  // RecvUInt must wait for all four bytes and join them; returning after the first segment would
  // give a partial value.
  EXPECT_EQ(s.RecvUInt(), 0x12345678u);
  std::string text;
  EXPECT_EQ(s.RecvString(text), 3);
  EXPECT_EQ(text, "abc");
  EXPECT_FALSE(s.IsDisconnected());
}

TEST_F(SocketTest, HostilePeersDropTheConnectionWithoutHangingOrAllocating) {
  struct Case {
    const char* what;
    const char* steps;
    const char* warning;  // start of the expected warning; "" none
  };
  const Case cases[] = {
      {"length 0xFFFFFFFF", "hex:ffffffff", "Received a string of 4294967295 bytes from 127.0.0.1"},
      {"length above the caller's limit", "hex:01010000", "Received a string of 257 bytes"},
      {"silence mid-string", "hex:0a000000616263", ""},
      {"silence mid-length", "hex:0a00", ""},
      {"close mid-string", "hex:0a000000616263 close", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Peer peer("raw_peer.py", c.steps);
    ZYRSocket s;
    Connect(peer, s);
    // A short timeout makes the silent cases end quickly, inside the three-second bound checked
    // below.
    s.SetTimeouts(300);
    std::string text;
    const auto start = Clock::now();
    // The limit of 256 is what the 257-byte length in the second case exceeds.
    s.RecvString(text, 256);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_TRUE(s.IsDisconnected());
    // No case sends more than three bytes of string data, so the text holds at most those.
    EXPECT_LE(text.size(), 3u);
    // rfind at position 0 checks that the warning starts with the expected text; an empty
    // expectation matches any warning, including none.
    EXPECT_EQ(TakeWarning().rfind(c.warning, 0), 0u);
    // Once lost, sends fail and receives return 0 without reporting anything.
    EXPECT_FALSE(s.SendInt(1));
    EXPECT_EQ(s.RecvInt(), 0);
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(Warnings().empty());
  }
}

TEST_F(SocketTest, InterruptWakesABlockedReceiveAtOnce) {
  Peer peer("raw_peer.py", "");
  ZYRSocket s;
  Connect(peer, s);
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Interrupt is called from another thread while the main thread is blocked in RecvUInt on a
    // peer that sends nothing.
    s.Interrupt();
  });
  const auto start = Clock::now();
  // The interrupted receive yields 0 and marks the socket disconnected.
  EXPECT_EQ(s.RecvUInt(), 0u);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(s.IsDisconnected());
  stopper.join();
}

TEST_F(SocketTest, ConnectFailuresAndMisuse) {
  ZYRSocket s;
  EXPECT_FALSE(s.Connect("127.0.0.1.127.0.0.1.127.0.0.1.127.0.0.1.1", 80));  // 41 characters
  EXPECT_EQ(TakeError(), "Invalid IP address used to connect socket.");
  EXPECT_FALSE(s.Connect(nullptr, 80));
  EXPECT_EQ(TakeError(), "Invalid IP address used to connect socket.");

  // Nothing listens on port 1 of loopback: refused at once.
  EXPECT_FALSE(s.Connect("127.0.0.1", 1, 3000));
  EXPECT_EQ(TakeWarning(), "Failed to connect to 127.0.0.1");
  // An unparsable address passes the length check, then fails at connect time with a warning, not
  // an error.
  EXPECT_FALSE(s.Connect("not an address", 80));
  EXPECT_EQ(TakeWarning(), "Failed to connect to not an address");

  struct Misuse {
    const char* error;
    void (*use)(ZYRSocket&);
  };
  const Misuse uses[] = {
      {"Tried to send int on an unconnected socket", [](ZYRSocket& x) { x.SendInt(1); }},
      {"Tried to send string on an unconnected socket", [](ZYRSocket& x) { x.SendString("a"); }},
      {"Tried to flush data on an unconnected socket", [](ZYRSocket& x) { x.Flush(); }},
      {"Tried to receive uint on an unconnected socket", [](ZYRSocket& x) { x.RecvUInt(); }},
      {"Tried to get available bytes on an unconnected socket", [](ZYRSocket& x) { x.GetAvailableBytes(); }},
  };
  for (const Misuse& m : uses) {
    // Each misuse runs on a new socket so the failed connects above cannot affect the message.
    ZYRSocket fresh;
    m.use(fresh);
    EXPECT_EQ(TakeError(), m.error);
  }
}

}  // namespace
}  // namespace zyr_test
