// Multiplayer sessions through the commands: our host with our member, our host with Python
// members written from the protocol (honest and hostile), our member with a Python host.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/net/net_commands.h"
#include "engine/net/network_message.h"
#include "tests/net/net_fixture.h"

namespace zyr_test {
namespace {

using Clock = std::chrono::steady_clock;

// A message holding one string and one integer.
int Message(const char* text, int value) {
  // The string is written before the integer; readers take them back in the same order.
  const int m = ZYR::CreateNetworkMessage();
  ZYR::AddNetworkMessageString(m, text);
  ZYR::AddNetworkMessageInteger(m, value);
  return m;
}

class MultiplayerTest : public NetTest {
 protected:
  void TearDown() override {
    ZYR::ResetNetworking();
    NetTest::TearDown();
  }
};

TEST_F(MultiplayerTest, HostAndMemberShareVariablesAndMessagesBothWays) {
  // The host is client 1 and each member gets the next ID, 2 for bob and 3 for carol.
  const int host = ZYR::HostNetwork("game", "alice", 46000);
  ASSERT_GT(host, 0);
  ZYR::SetNetworkLocalInteger(host, "level", 4);
  ZYR::SetNetworkLocalFloat(host, "speed", 1.25f, 1);
  const int member = ZYR::JoinNetworkByAddress("127.0.0.1", 46000, "bob");
  ASSERT_TRUE(WaitFor([&] { return ZYR::GetNetworkMyClientID(member) == 2; }));
  ZYR::SetNetworkLocalInteger(member, "score", 10);
  ASSERT_TRUE(WaitFor([&] { return ZYR::GetNetworkNumClients(host) == 2 && ZYR::GetNetworkNumClients(member) == 2; }));
  // Names come back in machine memory; Take copies and frees them.
  EXPECT_EQ(Take(ZYR::GetNetworkClientName(member, 1)), "alice");
  EXPECT_EQ(Take(ZYR::GetNetworkClientName(host, 2)), "bob");
  EXPECT_EQ(ZYR::GetNetworkServerID(member), 1);

  // Variables made before the member joined arrive in the handshake; later ones by update.
  ASSERT_TRUE(WaitFor([&] { return ZYR::GetNetworkClientInteger(member, 1, "level") == 4; }));
  EXPECT_EQ(ZYR::GetNetworkClientFloat(member, 1, "speed"), 1.25f);
  // A value set with mode 1 is consumed by its first read; later reads give 0.
  EXPECT_EQ(ZYR::GetNetworkClientFloat(member, 1, "speed"), 0.0f) << "a mode-1 value is read once";
  ASSERT_TRUE(WaitFor([&] { return ZYR::GetNetworkClientInteger(host, 2, "score") == 10; }));
  ZYR::SetNetworkLocalInteger(member, "score", 11);
  ASSERT_TRUE(WaitFor([&] { return ZYR::GetNetworkClientInteger(host, 2, "score") == 11; }));
  // Reading an integer variable as a float reports an error.
  ZYR::GetNetworkClientFloat(host, 2, "score");
  EXPECT_EQ(TakeError(), "Tried to get a float value on a network variable that is not a float");

  // A third member hears what bob says to everyone, relayed whole by the host.
  const int third = ZYR::JoinNetworkByAddress("127.0.0.1", 46000, "carol");
  ASSERT_TRUE(WaitFor([&] { return ZYR::GetNetworkNumClients(member) == 3; }));
  EXPECT_EQ(Take(ZYR::GetNetworkClientName(member, 3)), "carol");
  // Target 0 sends to everyone; the host and carol both see the message as coming from 2.
  ZYR::SendNetworkMessage(member, 0, Message("to everyone", 1));
  ZYR::SendNetworkMessage(host, 2, Message("to bob", 2));
  // A member sending to its own ID gets nothing back, as checked after the pause below.
  ZYR::SendNetworkMessage(member, 2, Message("to myself", 3));  // freed, never delivered
  int atHost = 0, atMember = 0, atThird = 0;
  ASSERT_TRUE(WaitFor([&] { return (atHost = ZYR::GetNetworkMessage(host)) != 0; }));
  ASSERT_TRUE(WaitFor([&] { return (atMember = ZYR::GetNetworkMessage(member)) != 0; }));
  ASSERT_TRUE(WaitFor([&] { return (atThird = ZYR::GetNetworkMessage(third)) != 0; }));
  EXPECT_EQ(Take(ZYR::GetNetworkMessageString(atHost)), "to everyone");
  EXPECT_EQ(ZYR::GetNetworkMessageFromClient(atHost), 2);
  EXPECT_EQ(Take(ZYR::GetNetworkMessageString(atThird)), "to everyone");
  EXPECT_EQ(ZYR::GetNetworkMessageInteger(atThird), 1);
  EXPECT_EQ(ZYR::GetNetworkMessageFromClient(atThird), 2);
  ZYR::CloseNetwork(third);
  EXPECT_EQ(Take(ZYR::GetNetworkMessageString(atMember)), "to bob");
  EXPECT_EQ(ZYR::GetNetworkMessageInteger(atMember), 2);
  EXPECT_EQ(ZYR::GetNetworkMessageFromClient(atMember), 1);
  // Leaves time for any stray delivery to arrive before checking that the member received nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(ZYR::GetNetworkMessage(member), 0) << "the sender gets neither its broadcast nor its own message";

  // The walk sees a copy: the network's thread is never held up by it.
  EXPECT_EQ(ZYR::GetNetworkFirstClient(host), 1);
  // A new walk cannot start until the previous one has returned 0; the failed call returns 0.
  EXPECT_EQ(ZYR::GetNetworkFirstClient(host), 0);
  EXPECT_EQ(TakeError(), "Failed to GetFirstClient(), GetNextClient() must be called until it returns 0 first.");
  EXPECT_EQ(ZYR::GetNetworkNextClient(host), 2);
  // Carol, already closed, is still listed: a disconnected client stays until DeleteNetworkClient
  // removes it.
  EXPECT_EQ(ZYR::GetNetworkNextClient(host), 3);
  EXPECT_EQ(ZYR::GetNetworkNextClient(host), 0);

  ZYR::DeleteNetworkClient(host, 2);
  // A connected client cannot be deleted; the host waits below until both clients read as
  // disconnected.
  EXPECT_EQ(TakeError(), "Cannot delete a client that is still connected, you must wait for it to disconnect from the server");
  const auto start = Clock::now();
  ZYR::CloseNetwork(member);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  ASSERT_TRUE(WaitFor([&] { return ZYR::GetNetworkClientDisconnected(host, 2) == 1; }));
  ASSERT_TRUE(WaitFor([&] { return ZYR::GetNetworkClientDisconnected(host, 3) == 1; }));
  ZYR::DeleteNetworkClient(host, 2);
  ZYR::DeleteNetworkClient(host, 3);
  // Only the host itself remains after both deletes.
  ASSERT_TRUE(WaitFor([&] { return ZYR::GetNetworkNumClients(host) == 1; }));
  EXPECT_EQ(ZYR::GetNetworkClientDisconnected(host, 2), 1) << "an unknown client reads as disconnected";
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(MultiplayerTest, ThePythonMemberSeesTheWireFormatAndCannotSpeakAsAnotherClient) {
  const int host = ZYR::HostNetwork("game", "alice", 46001);
  // The fourth argument sets mode 1, which the handshake reports as the third field of the
  // variable.
  ZYR::SetNetworkLocalInteger(host, "level", 4, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Peer python("mp_member.py", "46001 pyth honest");
  const std::string handshake = python.Line();
  // Type (0) before mode (1) in the handshake.
  EXPECT_EQ(handshake, R"({"first": 1, "id": 2, "records": [{"id": 1, "name": "alice", "variables": [["level", 0, 1, 4]]}]})");
  // Both variables come in one message, which the network's thread applies one variable at a time.
  ASSERT_TRUE(WaitFor([&] {
    return ZYR::GetNetworkClientInteger(host, 2, "score") == 77 && ZYR::GetNetworkClientFloat(host, 2, "speed") == 2.5f;
  }));
  // A second read still gives 2.5: unlike the mode-1 variable in the first test, this value is not
  // consumed.
  EXPECT_EQ(ZYR::GetNetworkClientFloat(host, 2, "speed"), 2.5f);
  int m = 0;
  ASSERT_TRUE(WaitFor([&] { return (m = ZYR::GetNetworkMessage(host)) != 0; }));
  EXPECT_EQ(Take(ZYR::GetNetworkMessageString(m)), "hello from python");
  EXPECT_EQ(ZYR::GetNetworkMessageFromClient(m), 2) << "the claim to be client 1 is replaced by the connection's ID";
  ZYR::SetNetworkLocalInteger(host, "level", 5, 1);
  ZYR::SendNetworkMessage(host, 0, Message("hi python", 9));
  const std::string received = python.Line();
  // A change to a variable and a broadcast message may arrive in either order on one output line,
  // so each is looked for separately.
  EXPECT_NE(received.find(R"({"changed": [1, 0, 5]})"), std::string::npos) << received;
  EXPECT_NE(received.find(R"({"message": [1, "hi python"]})"), std::string::npos) << received;
  // The peer ends on its own, and the host then marks client 2 disconnected.
  EXPECT_EQ(python.Line(), R"({"end": "goodbye"})");
  ASSERT_TRUE(WaitFor([&] { return ZYR::GetNetworkClientDisconnected(host, 2) == 1; }));
}

TEST_F(MultiplayerTest, HostilePeersAreDroppedWithAWarningWhileOthersKeepBeingServed) {
  const int host = ZYR::HostNetwork("game", "alice", 46002);
  const int member = ZYR::JoinNetworkByAddress("127.0.0.1", 46002, "bob");
  ASSERT_TRUE(WaitFor([&] { return ZYR::GetNetworkMyClientID(member) == 2; }));
  struct Case {
    const char* mode;
    const char* warning;
  };
  const Case cases[] = {
      {"oversized", "dropped: message of 100000 bytes is longer than a packet"},
      {"unknowncode", "dropped: unknown message code 99"},
      {"stall", "dropped: the connection ended in the middle of a message"},  // after the time-out
  };
  int value = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The warnings are copied under WarningsLock, because the network's thread may add one at the
    // same moment.
    const size_t before = WarningsNow().size();
    Peer python("mp_member.py", std::string("46002 hostile ") + c.mode);
    // The first line, the handshake, is discarded; the host must then close the connection and add
    // exactly one warning that names the fault.
    python.Line();
    EXPECT_EQ(python.Line(), R"({"end": "closed by host"})");
    const std::vector<std::string> warnings = WarningsNow();
    ASSERT_EQ(warnings.size(), before + 1) << warnings.back();
    EXPECT_NE(warnings.back().find(c.warning), std::string::npos) << warnings.back();
    // The honest member still hears the host.
    ZYR::SetNetworkLocalInteger(host, "tick", ++value);
    ASSERT_TRUE(WaitFor([&] { return ZYR::GetNetworkClientInteger(member, 1, "tick") == value; }));
  }
  // Hostile peers cause warnings only, never errors, and the host keeps running.
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  EXPECT_EQ(ZYR::IsNetworkActive(host), 1);
}

TEST_F(MultiplayerTest, AMemberJoinsAPythonHostByItsAnnouncedName) {
  Peer python("mp_host.py", "lan-party");
  // The member finds the host by its announced session name instead of an address.
  const int member = ZYR::JoinNetwork("lan-party", "carol");
  // The variable is set before the handshake completes; the host still reports it, as checked
  // below.
  ZYR::SetNetworkLocalInteger(member, "ready", 1);
  // The Python host assigns ID 3, and also presents a client 2, "ghost", which later reads as
  // disconnected.
  ASSERT_TRUE(WaitFor([&] { return ZYR::GetNetworkMyClientID(member) == 3; }));
  ASSERT_TRUE(WaitFor([&] { return ZYR::GetNetworkClientFloat(member, 1, "angle") == 90.5f; }));
  EXPECT_EQ(ZYR::GetNetworkClientInteger(member, 1, "lives"), 3);
  EXPECT_EQ(Take(ZYR::GetNetworkClientName(member, 2)), "ghost");
  ASSERT_TRUE(WaitFor([&] { return ZYR::GetNetworkClientDisconnected(member, 2) == 1; }));
  int m = 0;
  ASSERT_TRUE(WaitFor([&] { return (m = ZYR::GetNetworkMessage(member)) != 0; }));
  EXPECT_EQ(Take(ZYR::GetNetworkMessageString(m)), "welcome");
  EXPECT_EQ(ZYR::GetNetworkMessageInteger(m), 42);
  ZYR::SendNetworkMessage(member, 1, Message("thanks", 7));
  // The host prints one summary line: the member's name, its variable as [name, 0, 0, 1], the
  // message it received and a count of keepalives.
  const std::string seen = python.Line();
  EXPECT_NE(seen.find(R"("name": "carol")"), std::string::npos) << seen;
  EXPECT_NE(seen.find(R"(["ready", 0, 0, 1])"), std::string::npos) << seen;
  EXPECT_NE(seen.find(R"([3, 1, "thanks"])"), std::string::npos) << seen;
  EXPECT_NE(seen.find(R"("keepalives": 1)"), std::string::npos) << seen;
  // The host closes: the member's thread ends and the others read as disconnected.
  ASSERT_TRUE(WaitFor([&] { return ZYR::IsNetworkActive(member) == 0; }));
  // Once the host has closed, the member lists no clients and treats client 1 as disconnected.
  EXPECT_EQ(ZYR::GetNetworkNumClients(member), 0);
  EXPECT_EQ(ZYR::GetNetworkClientDisconnected(member, 1), 1);
}

}  // namespace
}  // namespace zyr_test
