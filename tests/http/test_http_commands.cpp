// HTTP commands on the fake client: what goes out for each command, the states a program polls,
// the texts it is told, downloads into the write area and the upload's exact bytes.
#include <gtest/gtest.h>

#include <functional>

#include "engine/http/http_commands.h"
#include "engine/http/http_connection.h"
#include "tests/http/fake_http_session.h"
#include "tests/http/http_test_support.h"

namespace ZYR {
namespace {

using Platform::HttpFailure;
using TestSupport::Erred;
using TestSupport::FakeHttp;
using TestSupport::FakeReply;
using TestSupport::Take;
using TestSupport::Texts;
using TestSupport::Warned;

// The exact warning a busy connection gives for requests and downloads. SendHTTPFile and
// SetHTTPHost give their own variants, which are checked in full further down.
constexpr const char kInProgress[] =
    "Cannot send HTTP whilst an async request or download is still in progress, wait for GetRepsonseReady() or "
    "DownloadComplete() to return 1";

// Each test starts with the fake client installed and its reply queue empty. Every request a
// command makes is answered by the queued FakeReply values in order, or by a default 200 reply
// when none is queued.
class HttpCommands : public TestSupport::HttpTestBase {
 protected:
  void SetUp() override {
    HttpTestBase::SetUp();
    FakeHttp::Get().Install();
  }
  // Release runs before the base teardown deletes the connections, so a reply still held by a
  // connection thread is let go first. The probe is cleared afterwards because it calls
  // GetHTTPFileProgress with a connection id.
  void TearDown() override {
    FakeHttp::Get().Release();
    HttpTestBase::TearDown();
    FakeHttp::Get().progressProbe = nullptr;
    FakeHttp::Get().Uninstall();
  }
  // Creates a connection and expects SetHTTPHost to accept the host. With the defaults it is plain
  // HTTP to one host name.
  int Connected(const char* host = "scores.example", int secure = 0) {
    int id = CreateHTTPConnection();
    EXPECT_EQ(SetHTTPHost(id, host, secure), 1);
    return id;
  }
  static FakeReply Reply(std::string body, long status = 200) {
    FakeReply r;
    r.body = std::move(body);
    r.status = status;
    return r;
  }
  // A held reply keeps the fake's Serve waiting on its condition variable until Release or an
  // Abort of the session. A background request therefore stays in flight for as long as the test
  // needs.
  static FakeReply Held(std::string body) {
    FakeReply r = Reply(std::move(body));
    r.hold = true;
    return r;
  }
  // GetHTTPResponseReady gives 0 while a transfer runs and 1 or -1 once it has ended. Any non-zero
  // value counts as finished, whether it succeeded or failed.
  static bool Finished(int id) { return GetHTTPResponseReady(id) != 0; }
};

// Each command given an unknown id reports exactly one error naming that command. GetHTTPFile and
// GetHTTPFileComplete reuse the async-request and response-ready texts. Erred() empties the list,
// so each case sees only its own error.
TEST_F(HttpCommands, MissingIdsReportTheirCommandsErrors) {
  struct Case {
    std::function<void()> call;
    const char* error;
  };
  const int id = 4242;
  const Case cases[] = {
      {[&] { SetHTTPHost(id, "h", 0); }, "Failed to set HTTP host, HTTP ID 4242 does not exist"},
      {[&] { SetHTTPHost(id, "h", 0, "u", "p"); }, "Failed to set HTTP host, HTTP ID 4242 does not exist"},
      {[&] { CloseHTTPConnection(id); }, "Failed to close HTTP connection, HTTP ID 4242 does not exist"},
      {[&] { EXPECT_EQ(Take(SendHTTPRequest(id, "p")), ""); }, "Failed to send HTTP request, HTTP ID 4242 does not exist"},
      {[&] { Take(SendHTTPRequest(id, "p", "a=1")); }, "Failed to send HTTP request, HTTP ID 4242 does not exist"},
      {[&] { EXPECT_EQ(SendHTTPRequestASync(id, "p"), 0); }, "Failed to send HTTP async request, HTTP ID 4242 does not exist"},
      {[&] { SendHTTPRequestASync(id, "p", "a=1"); }, "Failed to send HTTP async request, HTTP ID 4242 does not exist"},
      {[&] { EXPECT_EQ(SendHTTPFile(id, "p", "", "f"), 0); }, "Failed to send HTTP file, HTTP ID 4242 does not exist"},
      {[&] { EXPECT_EQ(Take(GetHTTPResponse(id)), ""); }, "Failed to get HTTP response, HTTP ID 4242 does not exist"},
      {[&] { EXPECT_EQ(GetHTTPResponseReady(id), 0); }, "Failed to get HTTP response ready, HTTP ID 4242 does not exist"},
      {[&] { GetHTTPFile(id, "p", "f"); }, "Failed to send HTTP async request, HTTP ID 4242 does not exist"},
      {[&] { GetHTTPFile(id, "p", "f", "a=1"); }, "Failed to send HTTP async request, HTTP ID 4242 does not exist"},
      {[&] { EXPECT_EQ(GetHTTPFileComplete(id), 0); }, "Failed to get HTTP response ready, HTTP ID 4242 does not exist"},
      {[&] { EXPECT_EQ(GetHTTPFileProgress(id), 0.0f); }, "Failed to get HTTP file progress, HTTP ID 4242 does not exist"},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(Erred(), Texts{c.error});
  }
  DeleteHTTPConnection(id);  // an unknown ID is ignored
  EXPECT_TRUE(Erred().empty());
  EXPECT_TRUE(FakeHttp::Get().Requests().empty());
}

TEST_F(HttpCommands, HostIsCheckedAndTheSameHostKeepsTheConnection) {
  int id = CreateHTTPConnection();
  EXPECT_EQ(id, 10001);
  EXPECT_EQ(SetHTTPHost(id, nullptr, 0), 0);  // a text never assigned: nothing reported
  EXPECT_TRUE(Erred().empty());
  // An empty host is reported as an error, whereas a null host returns 0 without a report.
  EXPECT_EQ(SetHTTPHost(id, "", 0), 0);
  EXPECT_EQ(Erred(), Texts{"Failed to set HTTP host, host must be non-zero"});
  // A host text cannot carry a port, a user, a path or spaces into the request.
  for (const char* bad : {"evil.example/x", "user@evil.example", "evil.example:8080", "a b", "[::1"}) {
    // A malformed host returns 0 with a warning, not an error, and leaves the connection with no
    // host.
    EXPECT_EQ(SetHTTPHost(id, bad, 0), 0) << bad;
    EXPECT_EQ(Warned(), Texts{std::string("Failed to connect to connect to ") + bad});
  }
  // None of the hosts above was accepted, so the request is refused with an empty text and nothing
  // reaches the fake.
  EXPECT_EQ(Take(SendHTTPRequest(id, "x")), "");
  EXPECT_EQ(Warned(), Texts{"Cannot send HTTP request as no host is set, or Close() has been called"});

  // The same host again only updates secure; any non-zero secure is TLS on port 443.
  EXPECT_EQ(SetHTTPHost(id, "scores.example", 0), 1);
  // secure 0 gives port 80 without TLS, and secure 1 and 2 give port 443 with TLS. The "ann"/"pw"
  // credentials given here are dropped, because the host is unchanged.
  for (int secure : {0, 1, 2}) {
    EXPECT_EQ(SetHTTPHost(id, "scores.example", secure, "ann", "pw"), 1);
    FakeHttp::Get().Queue(Reply("ok"));
    EXPECT_EQ(Take(SendHTTPRequest(id, "top.php")), "ok");
  }
  auto sent = FakeHttp::Get().Requests();
  ASSERT_EQ(sent.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sent[i].request.tls, i != 0);
    EXPECT_EQ(sent[i].request.port, i == 0 ? 80 : 443);
    EXPECT_EQ(sent[i].request.host, "scores.example");
    EXPECT_EQ(sent[i].request.user, "");  // kept from the first SetHTTPHost of this host
  }

  // Another host with credentials, then closed: requests are refused until the next host.
  EXPECT_EQ(SetHTTPHost(id, "login.example", 1, "ann", "pw"), 1);
  FakeHttp::Get().Queue(Reply("in"));
  EXPECT_EQ(Take(SendHTTPRequest(id, "me")), "in");
  EXPECT_EQ(FakeHttp::Get().Requests().back().request.user, "ann");
  EXPECT_EQ(FakeHttp::Get().Requests().back().request.password, "pw");
  // Closing keeps the id valid, since no error follows, but removes the host. The async send then
  // returns 0 with the "Connect()" warning.
  CloseHTTPConnection(id);
  EXPECT_EQ(SendHTTPRequestASync(id, "me"), 0);
  EXPECT_EQ(Warned(), Texts{"Cannot send HTTP request as Connect() has not been called or failed to complete successfully"});
  EXPECT_TRUE(Erred().empty());
}

// Without post data a request is a GET with no headers and an empty body. With post data it is a
// POST carrying the form content type and the data as the body. "scores.php" reaches the request
// with no leading slash added.
TEST_F(HttpCommands, GetWithoutPostDataAndFormPostWithIt) {
  int id = Connected();
  FakeHttp::Get().Queue(Reply("table"));
  FakeHttp::Get().Queue(Reply("stored"));
  EXPECT_EQ(Take(SendHTTPRequest(id, "scores.php")), "table");
  EXPECT_EQ(Take(SendHTTPRequest(id, "/add.php", "name=ann&score=12")), "stored");
  auto sent = FakeHttp::Get().Requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].request.method, "GET");
  EXPECT_EQ(sent[0].request.path, "scores.php");
  EXPECT_TRUE(sent[0].request.headers.empty());
  EXPECT_EQ(sent[0].body, "");
  EXPECT_EQ(sent[1].request.method, "POST");
  EXPECT_EQ(sent[1].request.headers, Texts{"Content-Type: application/x-www-form-urlencoded"});
  EXPECT_EQ(sent[1].body, "name=ann&score=12");
  // Plain requests send no referer, unlike uploads.
  EXPECT_EQ(sent[1].request.referer, "");
  // An empty path sends nothing and says nothing.
  EXPECT_EQ(Take(SendHTTPRequest(id, "")), "");
  EXPECT_EQ(FakeHttp::Get().Requests().size(), 2u);
  EXPECT_TRUE(Warned().empty());
}

// Each failure is tried twice. The blocking call returns an empty text. The async call ends with
// ready -1 and an empty stored response. Both give the same single warning.
TEST_F(HttpCommands, FailuresGiveTheirWarningsAndNoResponse) {
  struct Case {
    FakeReply reply;
    std::string warning;
  };
  // A Send failure carries the fake's default code 7 and its text, and both appear in the warning.
  FakeReply refused;
  refused.failure = HttpFailure::Send;
  // 100 of the 500 body bytes arrive before the Receive failure, so a partial body is never
  // returned.
  FakeReply cut = Reply(std::string(500, 'x'));
  cut.failure = HttpFailure::Receive;
  cut.failAfter = 100;
  FakeReply huge = Reply("short");
  huge.lengthOverride = 100000001;  // longer than any text can be: refused before reading
  FakeReply unformable;
  unformable.failure = HttpFailure::BadRequest;
  const Case cases[] = {
      {refused, "Failed to send request with error 7: Couldn't connect to server"},
      {cut, "Failed to received HTTP response."},
      {huge, "Failed to received HTTP response."},
      {unformable, "Failed to open HTTP request"},
  };
  int id = Connected();
  for (const Case& c : cases) {
    FakeHttp::Get().Queue(c.reply);
    EXPECT_EQ(Take(SendHTTPRequest(id, "a")), "");
    EXPECT_EQ(Warned(), Texts{c.warning});
    FakeHttp::Get().Queue(c.reply);
    ASSERT_EQ(SendHTTPRequestASync(id, "a"), 1);
    ASSERT_TRUE(TestSupport::PollUntil([&] { return Finished(id); }));
    EXPECT_EQ(GetHTTPResponseReady(id), -1);
    EXPECT_EQ(Take(GetHTTPResponse(id)), "");
    EXPECT_EQ(Warned(), Texts{c.warning});
  }
  // An error page is still a response to a request (only downloads refuse them).
  FakeHttp::Get().Queue(Reply("not here", 404));
  // The body of a 404 reply is returned as the response.
  EXPECT_EQ(Take(SendHTTPRequest(id, "a")), "not here");
  EXPECT_TRUE(Erred().empty());
}

TEST_F(HttpCommands, BackgroundRequestIsPolledAndOwnsTheConnection) {
  int id = Connected();
  FakeHttp::Get().Queue(Held("0123456789"));
  EXPECT_EQ(GetHTTPResponseReady(id), -1);  // nothing asked yet
  ASSERT_EQ(SendHTTPRequestASync(id, "slow.php", "a=1"), 1);
  // Waiting until the fake has recorded the request means the 0 below is a request held in flight,
  // not one still starting.
  ASSERT_TRUE(FakeHttp::Get().WaitForRequests(1));
  EXPECT_EQ(GetHTTPResponseReady(id), 0);
  // A plain async request also reports itself through GetHTTPFileComplete, with 0 while it runs.
  EXPECT_EQ(GetHTTPFileComplete(id), 0);

  // While it runs every other request on this connection is refused with its own warning.
  EXPECT_EQ(SendHTTPRequestASync(id, "again"), 0);
  EXPECT_EQ(Warned(), Texts{kInProgress});
  EXPECT_EQ(Take(SendHTTPRequest(id, "again")), "");
  EXPECT_EQ(Warned(), Texts{kInProgress});
  EXPECT_EQ(GetHTTPFile(id, "again", "f.txt"), 0);
  EXPECT_EQ(Warned(), Texts{kInProgress});
  EXPECT_EQ(SendHTTPFile(id, "again", "", "f.txt"), 0);
  EXPECT_EQ(Warned(), Texts{"Cannot send HTTP file whilst an async request or download is still in progress, wait "
                            "for GetRepsonseReady() or DownloadComplete() to return 1"});
  // Changing the host is refused as well while the transfer runs, and the in-flight request keeps
  // its host.
  EXPECT_EQ(SetHTTPHost(id, "other.example", 0), 0);
  EXPECT_EQ(Warned(), Texts{"Cannot make a new HTTP connection whilst an async request or download is still in "
                            "progress, wait for GetRepsonseReady() or DownloadComplete() to return 1"});

  // After release, ready gives 1, completion gives 1 and progress gives 100 for a plain request,
  // the same as for a download.
  FakeHttp::Get().Release();
  ASSERT_TRUE(TestSupport::PollUntil([&] { return Finished(id); }));
  EXPECT_EQ(GetHTTPResponseReady(id), 1);
  EXPECT_EQ(GetHTTPFileComplete(id), 1);
  EXPECT_EQ(GetHTTPFileProgress(id), 100.0f);
  EXPECT_EQ(Take(GetHTTPResponse(id)), "0123456789");
  EXPECT_EQ(Take(GetHTTPResponse(id)), "0123456789");  // kept until the next request starts

  // A blocking request leaves the stored response alone.
  FakeHttp::Get().Queue(Reply("other"));
  EXPECT_EQ(Take(SendHTTPRequest(id, "x")), "other");
  EXPECT_EQ(Take(GetHTTPResponse(id)), "0123456789");
  // Only two requests reached the fake: every call refused while the first was in flight sent
  // nothing.
  EXPECT_EQ(FakeHttp::Get().Requests().size(), 2u);
  EXPECT_TRUE(Erred().empty());
}

// way 0 closes during an async request, way 1 deletes during one and way 2 deletes during a
// download. Abort wakes the held reply, so each case must end within 2 seconds and without
// warnings.
TEST_F(HttpCommands, ClosingOrDeletingEndsATransferInFlightAtOnce) {
  for (int way = 0; way < 3; ++way) {
    int id = Connected();
    FakeHttp::Get().Queue(Held("never"));
    ASSERT_EQ(way == 2 ? GetHTTPFile(id, "big.bin", "big.bin") : SendHTTPRequestASync(id, "slow"), 1);
    // Requests accumulate across the loop, so the count to wait for is way + 1.
    ASSERT_TRUE(FakeHttp::Get().WaitForRequests(size_t(way + 1)));
    auto start = std::chrono::steady_clock::now();
    if (way == 0) {
      CloseHTTPConnection(id);
      // After a close the connection reports failure (-1) and counts as complete (1).
      EXPECT_EQ(GetHTTPResponseReady(id), -1);
      EXPECT_EQ(GetHTTPFileComplete(id), 1);
    } else {
      DeleteHTTPConnection(id);
    }
    EXPECT_LT(TestSupport::SecondsSince(start), 2.0) << way;
    EXPECT_TRUE(Warned().empty());
  }
  // The aborted download left neither its target nor its ".download" partial file.
  EXPECT_FALSE(TestSupport::Exists(tree.W + "big.bin"));
  EXPECT_FALSE(TestSupport::Exists(tree.W + "big.bin.download"));
  // An engine reset does the same for every connection.
  int id = Connected();
  FakeHttp::Get().Queue(Held("never"));
  ASSERT_EQ(SendHTTPRequestASync(id, "slow"), 1);
  // This is the fourth request of the test, after the three from the loop.
  ASSERT_TRUE(FakeHttp::Get().WaitForRequests(4));
  DeleteAllHTTPConnections();
  EXPECT_EQ(HTTPConnections().GetCount(), 0);
}

TEST_F(HttpCommands, DownloadReachesTheFileOnlyWhenItSucceeded) {
  int id = Connected();
  const std::string content(50000, 'd');
  const std::string target = tree.W + "levels/pack/one.dat";

  FakeHttp::Get().Queue(Reply(content));
  // A backslash counts as a folder separator, so "levels\\pack/one.dat" is written to
  // levels/pack/one.dat in the write area, with its folders made.
  ASSERT_EQ(GetHTTPFile(id, "one.dat", "levels\\pack/one.dat"), 1);
  ASSERT_TRUE(TestSupport::PollUntil([&] { return GetHTTPFileComplete(id) == 1; }));
  EXPECT_EQ(TestSupport::ReadAll(target), content);
  EXPECT_EQ(GetHTTPFileProgress(id), 100.0f);
  EXPECT_EQ(GetHTTPResponseReady(id), 1);  // a program can tell a completed download
  // A download stores an empty response, because its body went to the file.
  EXPECT_EQ(Take(GetHTTPResponse(id)), "");
  EXPECT_TRUE(Warned().empty());

  // Failures leave the file that was there before, and no partial file.
  FakeReply cut = Reply(std::string(9000, 'c'));
  cut.failure = HttpFailure::Receive;
  // 4000 of the 9000 body bytes are delivered before the Receive failure.
  cut.failAfter = 4000;
  FakeReply refused;
  refused.failure = HttpFailure::Send;
  struct Case {
    FakeReply reply;
    std::string warning;
  };
  const Case cases[] = {
      {Reply("<html>missing</html>", 404), "Cannot download file, the server answered with HTTP status 404"},
      {Reply("<html>broken</html>", 500), "Cannot download file, the server answered with HTTP status 500"},
      {cut, "Failed to received HTTP response."},
      {refused, "Failed to send request with error 7: Couldn't connect to server"},
  };
  for (const Case& c : cases) {
    FakeHttp::Get().Queue(c.reply);
    // With post data "key=v" the download goes out as a POST, as the check after the loop
    // confirms.
    ASSERT_EQ(GetHTTPFile(id, "one.dat", "levels/pack/one.dat", "key=v"), 1);
    ASSERT_TRUE(TestSupport::PollUntil([&] { return GetHTTPFileComplete(id) == 1; }));
    EXPECT_EQ(GetHTTPResponseReady(id), -1) << c.warning;
    EXPECT_EQ(Warned(), Texts{c.warning});
    // The earlier 50000-byte file survives every failure unchanged.
    EXPECT_EQ(TestSupport::ReadAll(target), content);
    EXPECT_FALSE(TestSupport::Exists(target + ".download"));
  }
  EXPECT_EQ(FakeHttp::Get().Requests().back().request.method, "POST");

  // A local name the write area cannot take is refused before anything is sent.
  for (const char* bad : {"", "c:/x.dat", "folder/"}) {
    // GetHTTPFile still returns 1 for a bad local name. The refusal only shows once polling sees
    // completion with ready -1.
    ASSERT_EQ(GetHTTPFile(id, "one.dat", bad), 1);
    ASSERT_TRUE(TestSupport::PollUntil([&] { return GetHTTPFileComplete(id) == 1; }));
    EXPECT_EQ(GetHTTPResponseReady(id), -1);
    EXPECT_EQ(Warned(), Texts{"Cannot download file, failed to open local file for writing."}) << bad;
  }
  // One successful download plus four failed ones make 5 requests. The bad names added none.
  EXPECT_EQ(FakeHttp::Get().Requests().size(), 5u);
  // "../" never leaves the write area.
  FakeHttp::Get().Queue(Reply("inside"));
  ASSERT_EQ(GetHTTPFile(id, "x", "../../escape.txt"), 1);
  ASSERT_TRUE(TestSupport::PollUntil([&] { return GetHTTPFileComplete(id) == 1; }));
  // "../../escape.txt" is written at the top of the write area.
  EXPECT_EQ(TestSupport::ReadAll(tree.W + "escape.txt"), "inside");
  EXPECT_TRUE(Erred().empty());
}

TEST_F(HttpCommands, UploadSendsTheFormAndTheFileByteForByte) {
  std::string file;
  // 45000 bytes of char(i * 7). Since 7 is odd, each run of 256 bytes holds every byte value, so
  // any byte the body might alter would be caught.
  for (int i = 0; i < 45000; ++i) file += char(i * 7);
  TestSupport::WriteAll(tree.W + "saves/slot1.sav", file);
  int id = Connected();
  // Runs on the connection's thread after each read of the upload source, recording the progress
  // the program would see at that moment.
  FakeHttp::Get().progressProbe = [id] { return GetHTTPFileProgress(id); };
  FakeHttp::Get().Queue(Reply("uploaded"));

  // The empty field "note=" is left out of the form, and the backslash path gives the part the
  // file name "slot1.sav".
  ASSERT_EQ(SendHTTPFile(id, "up.php", "user=ann&note=&level=3", "saves\\slot1.sav"), 1);
  ASSERT_TRUE(TestSupport::PollUntil([&] { return Finished(id); }));
  EXPECT_EQ(Take(GetHTTPResponse(id)), "uploaded");
  EXPECT_EQ(GetHTTPFileProgress(id), 100.0f);

  // Each non-empty field becomes its own part, in the order given. These are followed by the file
  // part with its base name and a fixed content type.
  const std::string head =
      "--------------------AaB03x\r\nContent-Disposition: form-data; name=\"user\"\r\n\r\nann\r\n"
      "--------------------AaB03x\r\nContent-Disposition: form-data; name=\"level\"\r\n\r\n3\r\n"
      "--------------------AaB03x\r\nContent-Disposition: form-data; name=\"myfile\"; filename=\"slot1.sav\"\r\n"
      "Content-Type: application/x-zip-compressed\r\n\r\n";
  const std::string trailer = "\r\n--------------------AaB03x--\r\n";
  auto sent = FakeHttp::Get().Requests();
  ASSERT_EQ(sent.size(), 1u);
  const auto& r = sent[0];
  EXPECT_EQ(r.request.method, "POST");
  EXPECT_EQ(r.request.referer, "The Agent");
  // The header's boundary has two fewer dashes than the delimiter lines in the body, because
  // multipart delimiters are "--" followed by the boundary.
  EXPECT_EQ(r.request.headers, Texts{"Content-Type: multipart/form-data; boundary=------------------AaB03x"});
  // The length is announced before sending: the head size plus 45000 plus the trailer size.
  EXPECT_EQ(r.request.sourceLength, head.size() + file.size() + trailer.size());
  EXPECT_EQ(r.body, head + file + trailer);

  // The file goes in pieces of at most 20000 bytes, the progress counting the head along.
  const double total = double(r.body.size());
  std::vector<size_t> filePieces;
  std::vector<float> expected;
  size_t at = 0, written = 0;
  // Pieces are tracked by their offset in the body, and only reads lying wholly inside the file
  // bytes are kept. After each one, progress is its end offset over the whole body times 100. For
  // example, after the first file piece it is (head size + 20000) * 100 / total.
  for (size_t i = 0; i < r.pieces.size(); ++i) {
    size_t end = at + r.pieces[i];
    if (at >= head.size() && end <= head.size() + file.size()) {
      filePieces.push_back(r.pieces[i]);
      written = end;
      EXPECT_FLOAT_EQ(r.progressAfterPiece[i], float(double(written) * 100.0 / total));
    }
    at = end;
  }
  // 45000 = 20000 + 20000 + 5000.
  EXPECT_EQ(filePieces, (std::vector<size_t>{20000, 20000, 5000}));
  EXPECT_TRUE(Warned().empty());
}

TEST_F(HttpCommands, UploadRefusalsAndFailures) {
  TestSupport::WriteAll(tree.W + "a.sav", "abc");
  int id = Connected();
  struct Case {
    const char* file;
    FakeReply reply;
    std::string warning;
  };
  FakeReply refused;
  refused.failure = HttpFailure::Send;
  const Case cases[] = {
      {"", Reply(""), "Cannot send HTTP file as no upload file name has been set"},
      {"missing.sav", Reply(""), "Cannot send HTTP file, failed to open file for reading"},
      {"a.sav", refused, "Failed to close request: 7"},  // the whole body was out before the failure
  };
  for (const Case& c : cases) {
    if (*c.file == 'a') FakeHttp::Get().Queue(c.reply);  // the others never reach the network
    ASSERT_EQ(SendHTTPFile(id, "up.php", "", c.file), 1);
    ASSERT_TRUE(TestSupport::PollUntil([&] { return Finished(id); }));
    // Refusals before sending still return 1 from SendHTTPFile and show up only as ready -1 with a
    // warning.
    EXPECT_EQ(GetHTTPResponseReady(id), -1);
    EXPECT_EQ(Warned(), Texts{c.warning});
  }
  // Only the "a.sav" case reached the fake.
  EXPECT_EQ(FakeHttp::Get().Requests().size(), 1u);
  CloseHTTPConnection(id);
  // After a close, SendHTTPFile returns 0 at once. The refusals above, by contrast, returned 1 and
  // failed through polling.
  EXPECT_EQ(SendHTTPFile(id, "up.php", "", "a.sav"), 0);
  EXPECT_EQ(Warned(), Texts{"Cannot send HTTP file as Connect() has not been called or failed to complete successfully"});
}

}  // namespace
}  // namespace ZYR
