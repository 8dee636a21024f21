// Broadcasting, listening on every address and the file broadcaster, inside the test process's
// private network namespace (see private_namespace_main.cpp).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/files/file_paths.h"
#include "engine/net/broadcast_listener.h"
#include "engine/net/broadcaster.h"
#include "engine/net/file_broadcaster.h"
#include "engine/net/file_receiver.h"
#include "engine/net/net_commands.h"
#include "engine/net/network_listener.h"
#include "engine/net/network_message.h"
#include "tests/net/net_fixture.h"

namespace zyr_test {
namespace {

using Clock = std::chrono::steady_clock;
using ZYR::TestSupport::WriteAll;

// Sends one datagram to 127.0.0.1:port from Python, as a host's announcement arrives.
void SendDatagram(int port, const std::string& hex) {
  // The hex text goes in as argv[1], so Python sends exactly those bytes from an ephemeral port to
  // the listener on loopback.
  const std::string command = "python3 -c \"import socket,sys; socket.socket(socket.AF_INET, socket.SOCK_DGRAM)"
                              ".sendto(bytes.fromhex(sys.argv[1]), ('127.0.0.1', " +
                              std::to_string(port) + "))\" " + hex;
  // A non-zero status means the interpreter or the send failed; the ASSERT returns only from this
  // helper.
  ASSERT_EQ(std::system(command.c_str()), 0);
}

class BroadcastTest : public NetTest {
 protected:
  // Networking is reset while reports are still captured and the file tree still exists, both of
  // which the base TearDown then removes.
  void TearDown() override {
    ZYR::ResetNetworking();
    NetTest::TearDown();
  }
};

TEST_F(BroadcastTest, ABroadcasterWithACountSendsThatManyOnceASecondThenEnds) {
  ZYR::cBroadcastListener listener;
  ASSERT_TRUE(listener.Listen(45700));
  ZYR::cNetworkPacket packet;
  packet.AddString("announce");
  packet.AddInt(1234);
  ZYR::Broadcaster b;
  // Three sends one second apart, at about 0 s, 1 s and 2 s, so the run takes at least 2 s; 1900
  // ms leaves room for timer slack.
  b.SetData(45700, &packet, 10, 3);  // 10 ms is raised to a second
  const auto start = Clock::now();
  b.Start();
  ASSERT_TRUE(WaitFor([&] { return !b.IsRunning(); }));
  const auto took = Clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(1900));
  EXPECT_EQ(b.SentCount(), 3);
  int received = 0;
  while (listener.IsDataWaiting()) {
    ZYR::cNetworkPacket in;
    int port = 0;
    std::string from;
    ASSERT_TRUE(listener.Receive(in, &port, &from));
    std::string name;
    in.GetString(name);
    EXPECT_EQ(name, "announce");
    EXPECT_EQ(in.GetInt(), 1234);
    received++;
  }
  EXPECT_EQ(received, 3);
  // gtest only evaluates the streamed message on failure, so front() is only read when the vector
  // holds something.
  EXPECT_TRUE(Warnings().empty()) << Warnings().front();
}

TEST_F(BroadcastTest, PayloadsAbove512BytesAreRefusedAndStopEndsTheWaitAtOnce) {
  ZYR::cBroadcastListener listener;
  ASSERT_TRUE(listener.Listen(45701));
  ZYR::cNetworkPacket small, exact, over;
  // SetPos sets the payload length without content: 512 bytes is accepted with no error, 513 is
  // refused.
  small.AddInt(1);
  exact.SetPos(512);
  over.SetPos(513);
  ZYR::Broadcaster b;
  b.SetData(45701, &exact);
  EXPECT_EQ(TakeError(), "");
  // The refused 513-byte packet leaves this 4-byte payload in place, which the listener then
  // receives.
  b.SetData(45701, &small);
  b.SetData(45701, &over);
  EXPECT_EQ(TakeError(), "Attempted to broadcast more than 512 bytes");
  b.Start();
  ASSERT_TRUE(WaitFor([&] { return b.SentCount() == 1; }));
  const auto start = Clock::now();
  // The broadcaster waits a second between sends; Stop and Join must still return within 500 ms.
  b.Stop();
  b.Join();
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
  ZYR::cNetworkPacket in;
  ASSERT_TRUE(listener.Receive(in, nullptr, nullptr));
  EXPECT_EQ(in.GetInt(), 1);  // the 4-byte payload kept, not the refused one
}

TEST_F(BroadcastTest, BroadcastListenerCommandsTurnDatagramsIntoMessages) {
  // Ports outside 1..65535 and unknown listener IDs fail with an error and return 0.
  EXPECT_EQ(ZYR::CreateBroadcastListener(0), 0);
  EXPECT_EQ(TakeError(), "Failed to create broadcast listener, port must be between 1 and 65535");
  EXPECT_EQ(ZYR::CreateBroadcastListener(65536), 0);
  EXPECT_EQ(TakeError(), "Failed to create broadcast listener, port must be between 1 and 65535");
  EXPECT_EQ(ZYR::GetBroadcastMessage(777), 0);
  EXPECT_EQ(TakeError(), "Failed to get broadcast message, Listener ID 777 does not exist");

  const int id = ZYR::CreateBroadcastListener(45631);
  ASSERT_GT(id, 10000);
  const int messagesBefore = ZYR::NetworkMessages().GetCount();
  // With nothing waiting, the call returns 0 and creates no message.
  EXPECT_EQ(ZYR::GetBroadcastMessage(id), 0);
  EXPECT_EQ(ZYR::NetworkMessages().GetCount(), messagesBefore);

  // Layout: a 4-byte little-endian length, the string's bytes, then a 4-byte little-endian integer
  // (0x3039 = 12345).
  SendDatagram(45631, "04000000" "67616d65" "39300000");  // "game", 12345
  int message = 0;
  ASSERT_TRUE(WaitFor([&] { return (message = ZYR::GetBroadcastMessage(id)) != 0; }, 3));
  EXPECT_EQ(Take(ZYR::GetNetworkMessageFromIP(message)), "127.0.0.1");
  EXPECT_EQ(Take(ZYR::GetNetworkMessageString(message)), "game");
  EXPECT_EQ(ZYR::GetNetworkMessageInteger(message), 12345);
  // Reads beyond the end of the data give 0 instead of an error.
  EXPECT_EQ(ZYR::GetNetworkMessageInteger(message), 0);  // past the datagram: zeros
  ZYR::DeleteNetworkMessage(message);
  ZYR::DeleteBroadcastListener(id);
  ZYR::DeleteBroadcastListener(id);  // unknown now: nothing happens
  EXPECT_TRUE(Errors().empty());
}

TEST_F(BroadcastTest, StoppingAListenerBlockedInAcceptEndsItAtOnce) {
  ZYR::cNetworkListener listener;
  listener.AcceptConnections(42420);
  ASSERT_TRUE(listener.IsRunning());
  // A listener already running refuses a second port and keeps its first one.
  listener.AcceptConnections(42421);
  EXPECT_EQ(TakeError(), "Failed to listen on port 42421, this socket is already listening on port 42420");
  ZYR::ZYRSocket client;
  ASSERT_TRUE(client.Connect("127.0.0.1", 42420));
  ZYR::ZYRSocket* accepted = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (accepted = listener.GetNewConnection()) != nullptr; }));
  EXPECT_EQ(accepted->GetAddress(), "127.0.0.1");
  EXPECT_GT(accepted->GetPort(), 1024);  // the client's ephemeral port, in host order
  delete accepted;
  // Gives the listener's thread time to block again waiting for the next connection before the
  // stop is timed.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto start = Clock::now();
  listener.Stop();
  listener.Join();
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
  // And it can listen on the same port again at once.
  listener.AcceptConnections(42420);
  EXPECT_TRUE(listener.IsRunning());
  EXPECT_TRUE(Warnings().empty()) << Warnings().front();
}

TEST_F(BroadcastTest, ConnectGivesUpAfterItsTimeOut) {
  ZYR::ZYRSocket s;
  const auto start = Clock::now();
  EXPECT_FALSE(s.Connect("10.9.9.9", 80, 400));  // routed onto loopback, where nobody answers
  const auto took = Clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(350));
  EXPECT_LT(took, std::chrono::milliseconds(2000));
  // Exactly two warnings, in this order: the time-out, then the failed connect.
  ASSERT_EQ(Warnings().size(), 2u);
  EXPECT_EQ(Warnings()[0], "Socket Timeout Exceeded");
  EXPECT_EQ(Warnings()[1], "Failed to connect to 10.9.9.9");
}

TEST_F(BroadcastTest, FileBroadcasterAnnouncesItselfAndServesEveryReceiver) {
  ASSERT_TRUE(ZYR::Files::SetAppName("nettest"));
  const std::string w = ZYR::Files::WriteRoot();
  WriteAll(w + "media/level.txt", "level data");
  // The first argument limits the number of files: with 1 below, the second AddFile fails.
  // Starting with no files reports an error and leaves the broadcaster stopped.
  ZYR::cFileBroadcaster empty(2, "none", 45800, 45801);
  empty.Start();
  EXPECT_EQ(TakeError(), "Failed to start file broadcaster, no files have been added");
  EXPECT_FALSE(empty.IsRunning());

  ZYR::cBroadcastListener announcements;
  ASSERT_TRUE(announcements.Listen(45811));
  ZYR::cFileBroadcaster broadcaster(1, "my files", 45810, 45811);
  ASSERT_TRUE(broadcaster.AddFile("level.txt"));
  EXPECT_FALSE(broadcaster.AddFile("more.txt"));
  EXPECT_EQ(TakeError(), "Added too many files to file broadcaster");
  broadcaster.Start();
  // The file list is fixed once Start has run.
  EXPECT_FALSE(broadcaster.AddFile("late.txt"));
  EXPECT_EQ(TakeError(), "Cannot add file to file broadcaster once it has started");

  ASSERT_TRUE(WaitFor([&] { return announcements.IsDataWaiting(); }));
  ZYR::cNetworkPacket in;
  ASSERT_TRUE(announcements.Receive(in, nullptr, nullptr));
  std::string name;
  // The announcement carries the broadcaster's name, then the port its transfers use.
  in.GetString(name);
  EXPECT_EQ(name, "my files");
  const int port = in.GetInt();
  EXPECT_EQ(port, 45810);

  // Two receivers at once, each served by a sender of its own.
  Peer first("transfer_peer.py", "fetch " + std::to_string(port) + " level.txt");
  Peer second("transfer_peer.py", "fetch " + std::to_string(port) + " level.txt");
  // Line() blocks until each peer prints its result, so both fetches have finished before the
  // count is checked.
  for (Peer* p : {&first, &second})
    EXPECT_NE(p->Line().find(R"("received": {"level.txt": "level data"})"), std::string::npos);
  EXPECT_TRUE(WaitFor([&] { return broadcaster.CompletedTransfers() == 2; }));
  const auto start = Clock::now();
  broadcaster.Stop();
  // Stop must return within a second, after both transfers have completed.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
}

}  // namespace
}  // namespace zyr_test
