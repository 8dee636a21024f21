// HTTP commands on the real client against the Python peer server (peer_server.py), in a private
// network namespace on ports 80 and 443: what the server received, what the program gets back,
// the files a download leaves, certificates, and servers that misbehave.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/http/http_commands.h"
#include "tests/http/http_peer.h"
#include "tests/support/scoped_env.h"

namespace ZYR {
namespace {

using TestSupport::Erred;
using TestSupport::PeerPattern;
using TestSupport::PeerServer;
using TestSupport::Take;
using TestSupport::TestCertificates;
using TestSupport::Texts;
using TestSupport::Warned;

class HttpNetwork : public TestSupport::HttpTestBase {
 protected:
  void SetUp() override {
    // Entering the namespace comes before the base setup; if it fails, the ASSERT returns from
    // SetUp here and the base setup never runs.
    ASSERT_TRUE(TestSupport::EnterPrivateNetwork()) << "cannot make a private network namespace";
    HttpTestBase::SetUp();
  }
  // A connection to the plain server on 127.0.0.1:80 (started here unless `start` is false).
  int Plain(bool start = true) {
    // `start` is false when the server is already running from an earlier call in the same test,
    // as in the second pass of ClosingEndsASlowTransferAtOnce.
    if (start) {
      EXPECT_TRUE(server.Start(80));
    }
    int id = CreateHTTPConnection();
    // A third argument of 0 gives plain HTTP, which reaches the server on port 80; the certificate
    // test passes 1 to reach the TLS server on 443.
    EXPECT_EQ(SetHTTPHost(id, "127.0.0.1", 0), 1);
    return id;
  }
  // GetHTTPResponseReady is nonzero both on success (1) and on failure (-1, as
  // FailedDownloadsLeaveNoFile shows), so Finished is true for any ended transfer.
  static bool Finished(int id) { return GetHTTPResponseReady(id) != 0; }
  // Polls for up to 30 seconds and returns false on timeout; callers turn that into an assertion
  // failure.
  static bool Await(int id) { return TestSupport::PollUntil([&] { return Finished(id); }, 30.0); }
  // Logged(n, part) gives the n-th request the server recorded, counted from 1 across the whole
  // test, as its "head" or "body".
  PeerServer server;
};

TEST_F(HttpNetwork, GetPostRedirectAndLogin) {
  int id = Plain();
  EXPECT_EQ(Take(SendHTTPRequest(id, "hello")), "hello world");
  // Request 1 is this GET, so the form POST below is request 2.
  std::string head = server.Logged(1, "head");
  // rfind at position 0 is a prefix test: the logged head must begin with the request line.
  EXPECT_EQ(head.rfind("GET /hello\n", 0), 0u) << head;
  EXPECT_NE(head.find("User-Agent: InternetConnection"), std::string::npos) << head;
  EXPECT_NE(head.find("Host: 127.0.0.1"), std::string::npos) << head;
  // A plain GET carries no Content-Type; the POST below must add one.
  EXPECT_EQ(head.find("Content-Type"), std::string::npos) << head;

  // The form as the server parsed it; a body over 1 KB goes without a 100-continue round trip.
  const std::string longValue(3000, 'x');
  // The server answers with the fields sorted by name and joined by ';', so blob comes first
  // although it was sent last.
  EXPECT_EQ(Take(SendHTTPRequest(id, "/form", ("name=ann&score=12&blob=" + longValue).c_str())),
            "blob=" + longValue + ";name=ann;score=12");
  head = server.Logged(2, "head");
  EXPECT_EQ(head.rfind("POST /form\n", 0), 0u) << head;
  EXPECT_NE(head.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos) << head;
  EXPECT_EQ(head.find("Expect"), std::string::npos) << head;

  // The redirect is followed to the hello page, so its body comes back.
  EXPECT_EQ(Take(SendHTTPRequest(id, "redirect")), "hello world");
  // A 404 still hands its body to the caller and gives no warning, as the empty Warned() below
  // confirms.
  EXPECT_EQ(Take(SendHTTPRequest(id, "status/404")), "<html>error 404</html>");
  // Without credentials, the body of the server's challenge comes back as it is.
  EXPECT_EQ(Take(SendHTTPRequest(id, "auth")), "who?");
  EXPECT_TRUE(Warned().empty());
  // Redirects go to http and https only.
  EXPECT_EQ(Take(SendHTTPRequest(id, "redirect-ftp")), "");
  // The refused redirect yields an empty result and exactly one warning; the loops in later tests
  // rely on Warned() returning only the warnings since its last call.
  EXPECT_EQ(Warned(), Texts{"Failed to received HTTP response."});

  // Credentials answer the server's challenge.
  int login = CreateHTTPConnection();
  ASSERT_EQ(SetHTTPHost(login, "127.0.0.1", 0, "ann", "pw"), 1);
  EXPECT_EQ(Take(SendHTTPRequest(login, "auth")), "welcome ann");
  EXPECT_TRUE(Erred().empty());
}

TEST_F(HttpNetwork, CookiesAreKeptAcrossTheConnectionsRequests) {
  int id = Plain();
  // The cookie set by this response is sent with every later request on the same connection,
  // whether sync or async.
  EXPECT_EQ(Take(SendHTTPRequest(id, "setcookie")), "cookie set");
  EXPECT_EQ(Take(SendHTTPRequest(id, "cookie")), "session=s3cr3t");
  // The async send returns 1 once started; the body is read with GetHTTPResponse after Await.
  ASSERT_EQ(SendHTTPRequestASync(id, "cookie"), 1);
  ASSERT_TRUE(Await(id));
  EXPECT_EQ(Take(GetHTTPResponse(id)), "session=s3cr3t");
  // A new connection starts with no cookies, so the server echoes an empty cookie.
  int fresh = CreateHTTPConnection();
  ASSERT_EQ(SetHTTPHost(fresh, "127.0.0.1", 0), 1);
  EXPECT_EQ(Take(SendHTTPRequest(fresh, "cookie")), "");
}

TEST_F(HttpNetwork, ProxyOfTheEnvironmentCarriesTheRequest) {
  ASSERT_TRUE(server.Start(80));
  TestSupport::ScopedEnv proxy("http_proxy", "http://127.0.0.1:80");
  // nullptr leaves no_proxy unset for the test, so an inherited value cannot let the host bypass
  // the proxy.
  TestSupport::ScopedEnv noProxy("no_proxy", nullptr);
  int id = CreateHTTPConnection();
  // A name under .invalid can never resolve, so an answer can only come through the proxy.
  ASSERT_EQ(SetHTTPHost(id, "scores.invalid", 0), 1);
  EXPECT_EQ(Take(SendHTTPRequest(id, "top.php?n=10")), "no such page");
  const std::string head = server.Logged(1, "head");
  // Through a proxy, the request line holds the absolute URL; that is how the test tells that the
  // proxy was used.
  EXPECT_EQ(head.rfind("GET http://scores.invalid/top.php?n=10\n", 0), 0u) << head;
}

TEST_F(HttpNetwork, MultipartUploadArrivesByteForByte) {
  std::string file;
  // 100000 position-dependent bytes plus ten NUL bytes, so a cut at a zero byte or any changed
  // byte shows up in the body comparison.
  for (int i = 0; i < 100000; ++i) file += char((i * 13) ^ (i >> 8));
  file += std::string(10, '\0');
  TestSupport::WriteAll(tree.W + "saves/slot1.sav", file);
  int id = Plain();
  // The path is given with a backslash while the file was written with '/'; the empty note= pair
  // is dropped, and the part's filename is the last path component only.
  ASSERT_EQ(SendHTTPFile(id, "upload", "user=ann&note=&level=3", "saves\\slot1.sav"), 1);
  ASSERT_TRUE(Await(id));
  // Progress is a percentage, and a finished upload reports exactly 100.
  EXPECT_EQ(GetHTTPFileProgress(id), 100.0f);
  const std::string expected =
      "--------------------AaB03x\r\nContent-Disposition: form-data; name=\"user\"\r\n\r\nann\r\n"
      "--------------------AaB03x\r\nContent-Disposition: form-data; name=\"level\"\r\n\r\n3\r\n"
      "--------------------AaB03x\r\nContent-Disposition: form-data; name=\"myfile\"; filename=\"slot1.sav\"\r\n"
      "Content-Type: application/x-zip-compressed\r\n\r\n" +
      file + "\r\n--------------------AaB03x--\r\n";
  // EXPECT_TRUE on == instead of EXPECT_EQ keeps gtest from printing the 100 KB body on failure.
  EXPECT_TRUE(server.Logged(1, "body") == expected) << "the body on the wire differs";
  const std::string head = server.Logged(1, "head");
  EXPECT_EQ(head.rfind("POST /upload\n", 0), 0u) << head;
  // The header's boundary has two fewer dashes than each delimiter line, because a multipart
  // delimiter is "--" followed by the boundary.
  EXPECT_NE(head.find("Content-Type: multipart/form-data; boundary=------------------AaB03x\n"), std::string::npos);
  // The length covers the whole body: field parts, file bytes and trailer.
  EXPECT_NE(head.find("Content-Length: " + std::to_string(expected.size()) + "\n"), std::string::npos) << head;
  EXPECT_NE(head.find("Referer: The Agent"), std::string::npos) << head;
  EXPECT_EQ(head.find("Expect"), std::string::npos) << head;
  // Python's own multipart reading of the same body.
  std::string answer = Take(GetHTTPResponse(id));
  // A prefix check, because the server's answer may continue after the size.
  EXPECT_EQ(answer.rfind("fields=user:ann,level:3;file=slot1.sav;type=application/x-zip-compressed;size=" +
                             std::to_string(file.size()) + ";",
                         0),
            0u)
      << answer;
  EXPECT_TRUE(Warned().empty());
}

TEST_F(HttpNetwork, DownloadMovesProgressAndWritesTheSameBytes) {
  int id = Plain();
  // 20 MB, large enough that the polling below can see progress strictly between 0 and 100.
  const size_t size = 20000000;
  ASSERT_EQ(GetHTTPFile(id, ("bytes/" + std::to_string(size)).c_str(), "dl/big.bin"), 1);
  std::vector<float> seen;
  // Each poll records the current progress until the download reports complete, giving up after 60
  // seconds.
  ASSERT_TRUE(TestSupport::PollUntil([&] {
    seen.push_back(GetHTTPFileProgress(id));
    return GetHTTPFileComplete(id) == 1;
  }, 60.0));
  EXPECT_EQ(GetHTTPFileProgress(id), 100.0f);
  // Ready also reads 1 once the file is complete.
  EXPECT_EQ(GetHTTPResponseReady(id), 1);
  // Progress never goes backward between two samples.
  for (size_t i = 1; i < seen.size(); ++i) ASSERT_LE(seen[i - 1], seen[i]);
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0 && p < 100; }))
      << "no progress seen between the start and the end";
  // PeerPattern(size) gives the bytes the server's bytes/N path sends, so the whole file is
  // compared.
  EXPECT_TRUE(TestSupport::ReadAll(tree.W + "dl/big.bin") == PeerPattern(size));

  // A body without a length (chunked) moves the progress only at its end.
  ASSERT_EQ(GetHTTPFile(id, "chunked/300000", "dl/chunked.bin"), 1);
  ASSERT_TRUE(Await(id));
  EXPECT_EQ(GetHTTPResponseReady(id), 1);
  EXPECT_EQ(GetHTTPFileProgress(id), 100.0f);
  EXPECT_TRUE(TestSupport::ReadAll(tree.W + "dl/chunked.bin") == PeerPattern(300000));
  EXPECT_TRUE(Warned().empty());
}

TEST_F(HttpNetwork, FailedDownloadsLeaveNoFile) {
  int id = Plain();
  struct Case {
    std::string path;
    std::string warning;
  };
  // Status failures put the HTTP code in the warning; a connection cut mid-body gives the generic
  // receive warning.
  const Case cases[] = {
      {"status/404", "Cannot download file, the server answered with HTTP status 404"},
      {"status/500", "Cannot download file, the server answered with HTTP status 500"},
      {"cut/400000", "Failed to received HTTP response."},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(GetHTTPFile(id, c.path.c_str(), "dl/file.bin"), 1);
    ASSERT_TRUE(Await(id));
    // -1 marks a failed transfer, where success gives 1.
    EXPECT_EQ(GetHTTPResponseReady(id), -1) << c.path;
    EXPECT_EQ(Warned(), Texts{c.warning});
    // No file is left behind, neither the target nor its partial .download file, whether the
    // failure came before the body or in the middle of it.
    EXPECT_FALSE(TestSupport::Exists(tree.W + "dl/file.bin")) << c.path;
    EXPECT_FALSE(TestSupport::Exists(tree.W + "dl/file.bin.download")) << c.path;
  }
  // Nobody listening.
  server.Stop();
  EXPECT_EQ(Take(SendHTTPRequest(id, "hello")), "");
  EXPECT_EQ(Warned(), Texts{"Failed to send request with error 7: Couldn't connect to server"});
}

TEST_F(HttpNetwork, ClosingEndsASlowTransferAtOnce) {
  for (const char* path : {"trickle", "silent"}) {
    // The server is started on the first pass only; the second pass reuses the one already
    // listening.
    int id = Plain(std::string(path) == "trickle");
    ASSERT_EQ(GetHTTPFile(id, path, "slow.bin"), 1);
    if (std::string(path) == "trickle") {
      ASSERT_TRUE(TestSupport::PollUntil([&] { return GetHTTPFileProgress(id) > 0; }));
    } else {
      // For "silent", no progress is awaited; the test only gives the transfer 300 ms to start.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_EQ(GetHTTPFileComplete(id), 0);  // the frame loop polls without waiting
    auto start = std::chrono::steady_clock::now();
    // The two passes end the transfer in the two ways the client offers; each must return within a
    // second and leave no partial file.
    if (std::string(path) == "trickle")
      DeleteHTTPConnection(id);
    else
      CloseHTTPConnection(id);
    EXPECT_LT(TestSupport::SecondsSince(start), 1.0) << path;
    EXPECT_FALSE(TestSupport::Exists(tree.W + "slow.bin")) << path;
    EXPECT_FALSE(TestSupport::Exists(tree.W + "slow.bin.download")) << path;
  }
  // Ending a transfer by close or delete gives no warning.
  EXPECT_TRUE(Warned().empty());
}

TEST_F(HttpNetwork, HostileResponsesEndCleanly) {
  int id = Plain();
  struct Case {
    const char* path;
    std::string result;
    Texts warnings;
  };
  const Case cases[] = {
      // A length beyond any text is refused as soon as the head arrives.
      {"hugelength", "", {"Failed to received HTTP response."}},
      // Header lines without end: the client gives up at its header limit.
      {"endless-headers", "", {"Failed to received HTTP response."}},
      {"hello", "hello world", {}},  // and the connection still works
  };
  for (const Case& c : cases) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Take(SendHTTPRequest(id, c.path)), c.result) << c.path;
    // Ten seconds bounds each case, so a client that kept reading the endless headers or waited
    // for the huge body fails here instead of hanging.
    EXPECT_LT(TestSupport::SecondsSince(start), 10.0) << c.path;
    EXPECT_EQ(Warned(), c.warnings) << c.path;
  }
}

TEST_F(HttpNetwork, HttpsVerifiesTheCertificateAndItsHost) {
  const TestCertificates& certs = TestCertificates::Get();
  // certs.made is false when openssl failed; the ASSERT ends the test before any server starts.
  ASSERT_TRUE(certs.made) << "openssl could not make the test certificates";
  struct Case {
    std::string cert, key;
    bool trustAuthority;
    std::string result;
    Texts warnings;
  };
  // One text covers an untrusted issuer, a self-signed certificate and a name mismatch alike, so
  // the cases differ only in which certificate is served.
  const std::string untrusted = "Failed to send request with error 60: SSL peer certificate or SSH remote key was not OK";
  const Case cases[] = {
      {certs.goodCert, certs.goodKey, true, "hello world", {}},
      {certs.goodCert, certs.goodKey, false, "", {untrusted}},     // only the hook makes it trusted
      {certs.selfCert, certs.selfKey, true, "", {untrusted}},      // signed by nobody trusted
      {certs.wrongHostCert, certs.wrongHostKey, true, "", {untrusted}},  // issued for another name
  };
  for (const Case& c : cases) {
    // A fresh server for each case, so only that case's certificate and key answer on 443.
    PeerServer tls;
    ASSERT_TRUE(tls.Start(443, c.cert, c.key));
    // The hook names the test authority as trusted; nullptr unsets it, which is why the good
    // certificate fails in the second case.
    TestSupport::ScopedEnv hook("ZYR_HTTP_CA_FILE", c.trustAuthority ? certs.authority.c_str() : nullptr);
    int id = CreateHTTPConnection();
    // "localhost" is the name the good certificate is checked against, and 1 selects https.
    ASSERT_EQ(SetHTTPHost(id, "localhost", 1), 1);
    EXPECT_EQ(Take(SendHTTPRequest(id, "hello")), c.result) << c.cert;
    EXPECT_EQ(Warned(), c.warnings) << c.cert;
    DeleteHTTPConnection(id);
  }
}

}  // namespace
}  // namespace ZYR
