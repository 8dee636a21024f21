// File transfer: our receiver against a Python sender and our sender against a Python receiver,
// both written from the protocol; which files are asked for, names refused, transfers cut off.
#include <gtest/gtest.h>
#include <utime.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/device_name.h"
#include "engine/files/file_paths.h"
#include "engine/net/file_receiver.h"
#include "engine/net/file_sender.h"
#include "tests/net/net_fixture.h"

namespace zyr_test {
namespace {

using ZYR::TestSupport::Exists;
using ZYR::TestSupport::ReadAll;
using ZYR::TestSupport::WriteAll;
namespace fs = std::filesystem;

class FileTransferTest : public NetTest {
 protected:
  // Serves `filesJson` (the "files" array of transfer_peer.py's plan) to a receiver that
  // writes into the media folder; returns the peer's JSON report.
  std::string Receive(const std::string& planJson, bool expectSuccess) {
    // The plan is written under the fixture's temporary folder and passed by path, so the Python
    // peer serves exactly the files, contents and times listed in the JSON.
    const std::string plan = tmp + "/plan.json";
    WriteAll(plan, planJson);
    Peer peer("transfer_peer.py", "send " + plan);
    EXPECT_GT(peer.port, 0);
    ZYR::cFileReceiver receiver;
    EXPECT_TRUE(receiver.Connect("127.0.0.1", peer.port, 3000));
    receiver.Start();
    // Polls every 10 ms for up to 10 seconds; the expectation that follows records a hang as a
    // failure instead of blocking the suite.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!receiver.IsFinished() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(receiver.IsFinished());
    EXPECT_EQ(receiver.IsSuccessful(), expectSuccess);
    // Progress must reach 100 even when the transfer fails, so both the successful and the failing
    // plans pass through this check.
    EXPECT_EQ(receiver.GetProgress(), 100.0f);
    // Reset runs before the peer's report is read, so each call leaves the receiver idle whatever
    // the outcome.
    receiver.Reset();
    return peer.Line();
  }

  // A file in the write area's media folder with a chosen modification time.
  void Local(const std::string& name, const std::string& content, int64_t mtime) {
    // W comes from SetUp and ends in a separator, so Local must not be called before SetUp has
    // run.
    const std::string path = W + "media/" + name;
    WriteAll(path, content);
    // Access and modification times are both set to `mtime`; the receiver's choice of files to ask
    // for depends on the modification time.
    const utimbuf times{static_cast<time_t>(mtime), static_cast<time_t>(mtime)};
    // ASSERT inside a void helper only returns from the helper, and gtest marks the test as
    // failed.
    ASSERT_EQ(utime(path.c_str(), &times), 0);
  }

  void SetUp() override {
    NetTest::SetUp();
    // The app name must be set before WriteRoot is read, since W and every media path in these
    // tests hang off it.
    ASSERT_TRUE(ZYR::Files::SetAppName("nettest"));
    W = ZYR::Files::WriteRoot();
  }
};

TEST_F(FileTransferTest, AsksOnlyForFilesThatAreMissingDifferentOrNewer) {
  const int64_t t = 1600000000;
  Local("same.txt", "12345", t);
  Local("longer.txt", "123456", t + 100);  // one byte longer locally, and newer: still fetched
  Local("older.txt", "abc", t - 10);
  Local("newer_here.txt", "abc", t + 10);
  const std::string report = Receive(R"({"files": [
      {"path": "same.txt", "content": "54321", "mtime": 1600000000},
      {"path": "longer.txt", "content": "12345", "mtime": 1600000000},
      {"path": "older.txt", "content": "xyz", "mtime": 1600000000},
      {"path": "newer_here.txt", "content": "xyz", "mtime": 1600000000},
      {"path": "empty.txt", "content": "", "mtime": 1600000000},
      {"path": "", "content": "zz", "mtime": 1600000000},
      {"path": "sub/dir/new.bin", "content": "fresh", "mtime": 1600000000}]})",
                                     true);
  // No device name is set here, and the peer reports "windows".
  EXPECT_NE(report.find("\"device\": \"windows\""), std::string::npos) << report;
  // Index 1 differs in size, index 2 is newer remotely and index 6 is missing. Index 0 matches in
  // size and time despite different bytes, index 3 is newer locally, and index 4 (empty content)
  // and index 5 (empty path) are never asked for.
  EXPECT_NE(report.find("\"requested\": [1, 2, 6]"), std::string::npos) << report;
  EXPECT_EQ(ReadAll(W + "media/same.txt"), "12345");
  EXPECT_EQ(ReadAll(W + "media/longer.txt"), "12345");
  EXPECT_EQ(ReadAll(W + "media/older.txt"), "xyz");
  EXPECT_EQ(ReadAll(W + "media/newer_here.txt"), "abc");
  // An empty remote file is not requested, so nothing is created for it.
  EXPECT_FALSE(Exists(W + "media/empty.txt"));
  EXPECT_EQ(ReadAll(W + "media/sub/dir/new.bin"), "fresh");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(FileTransferTest, NothingNeededSendsNothingAndSucceeds) {
  Local("a.txt", "abc", 1600000000);
  // The name is cleared straight after Receive so later tests again see the default device.
  ZYR::SetEngineDeviceName("ios");
  const std::string report = Receive(R"({"files": [{"path": "a.txt", "content": "abc", "mtime": 1600000000}]})", true);
  ZYR::SetEngineDeviceName(nullptr);
  // When no file is needed, the report's request list is null, yet the transfer still counts as
  // successful.
  EXPECT_NE(report.find("\"device\": \"ios\", \"requested\": null"), std::string::npos) << report;
}

TEST_F(FileTransferTest, NamesOutsideTheApplicationFolderAreRefusedAndTheTransferFails) {
  // The escaped backslashes become a single backslash in the JSON, giving a Windows-style parent
  // step. The drive prefix and the trailing slash name places outside the folder or a directory.
  for (const char* name : {"../escape.txt", "..\\\\escape.txt", "c:evil.txt", "dir/"}) {
    SCOPED_TRACE(name);
    const std::string report = Receive(std::string(R"({"files": [{"path": ")") + name +
                                           R"(", "content": "bad", "mtime": 1}, {"path": "good.txt", "content": "ok", "mtime": 1}]})",
                                       false);
    // The refused file is still asked for, and its bytes are consumed, which keeps the stream
    // aligned for the next entry.
    EXPECT_NE(report.find("\"requested\": [0, 1]"), std::string::npos) << report;
    // The stream stayed in step: the file after the refused one arrived.
    EXPECT_EQ(ReadAll(W + "media/good.txt"), "ok");
    EXPECT_FALSE(Exists(W + "escape.txt"));
    EXPECT_FALSE(Exists(W + "../escape.txt"));
    EXPECT_NE(TakeWarning().find("Refused received file"), std::string::npos);
    // Removing good.txt makes the next iteration prove a fresh arrival, not a leftover from this
    // one.
    fs::remove(W + "media/good.txt");
  }
}

TEST_F(FileTransferTest, ATransferCutMidFileLeavesTheEarlierCopyAndNoPartialFile) {
  Local("data.bin", "old contents", 1000);
  // The remote time 2000 is newer than the local 1000, so the file is requested, and cut_after
  // makes the peer stop before its content is complete.
  Receive(R"({"files": [{"path": "data.bin", "content": "new contents that never fully arrive", "mtime": 2000}],
              "cut_after": 10})",
          false);
  EXPECT_EQ(ReadAll(W + "media/data.bin"), "old contents");
  // No file in the media folder may carry the .zyrpart marker after the cut.
  for (const auto& entry : fs::directory_iterator(W + "media"))
    EXPECT_EQ(entry.path().filename().string().find(".zyrpart"), std::string::npos) << entry.path();
}

TEST_F(FileTransferTest, SenderServesTheRequestedFilesToAnIndependentReceiver) {
  Local("one.txt", "first file", 1000);
  // At 5000 bytes the content cannot fit in a single 1400-byte packet.
  Local("two.txt", std::string(5000, 'q'), 1000);
  // The peer asks only for two.txt, so only that file's contents should be sent.
  Peer peer("transfer_peer.py", "receive two.txt");
  ASSERT_GT(peer.port, 0);
  ZYR::cFileSender sender(4);
  ASSERT_TRUE(sender.Connect("127.0.0.1", peer.port));
  ASSERT_TRUE(sender.AddFile("one.txt"));
  ASSERT_TRUE(sender.AddFile("two.txt"));
  // A file that does not exist is still accepted before Start; the peer reports it with size 0.
  ASSERT_TRUE(sender.AddFile("missing.txt"));
  sender.Start();
  // Adding after Start is refused and reported as an error.
  EXPECT_FALSE(sender.AddFile("late.txt"));
  EXPECT_EQ(TakeError(), "Cannot add file whilst file sender is running, you must wait for IsFinished() to return true");
  // The report is read before Join, so the peer finishes its side while the sender thread winds
  // down.
  const std::string report = peer.Line();
  sender.Join();
  EXPECT_EQ(sender.GetReceiverName(), "pytest-receiver");
  EXPECT_NE(report.find(R"({"index": 0, "path": "one.txt", "size": 10, "mtime": 1000})"), std::string::npos) << report;
  // This is only a prefix match, so the mtime reported for the missing file is not checked.
  EXPECT_NE(report.find(R"({"index": 2, "path": "missing.txt", "size": 0)"), std::string::npos) << report;
  EXPECT_NE(report.find("\"two.txt\": \"" + std::string(5000, 'q') + "\""), std::string::npos);
  EXPECT_EQ(sender.GetProgress(), 100.0f);
}

TEST_F(FileTransferTest, StopEndsATransferWaitingOnASilentSender) {
  Peer peer("raw_peer.py", "sleep:3");  // accepts, then says nothing
  ZYR::cFileReceiver receiver;
  ASSERT_TRUE(receiver.Connect("127.0.0.1", peer.port));
  receiver.Start();
  // The pause gives the receiver thread time to start waiting on the silent peer.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(receiver.Connect("127.0.0.1", peer.port));
  EXPECT_EQ(TakeError(), "Cannot connect the file sender whilst it is running, you must wait for IsFinished() to return true");
  const auto start = std::chrono::steady_clock::now();
  receiver.Stop();
  receiver.Join();
  // Stop must wake the waiting thread within a second, well before the peer's three-second sleep
  // ends.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_FALSE(receiver.IsSuccessful());
}

}  // namespace
}  // namespace zyr_test
