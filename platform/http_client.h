// HTTP/1.1 and HTTPS requests to one host at a time, without any client library's types.
//
// An HttpSession is what one engine connection talks through: it keeps the cookies servers set
// (and reuses open connections) across its requests, follows redirects to http and https
// locations only, answers an authentication challenge with the request's user and password,
// honours the proxy variables of the environment (http_proxy, https_proxy, no_proxy) and always
// verifies a server's certificate and host name against the system's trusted authorities, plus
// the extra authority file named by the environment variable ZYR_HTTP_CA_FILE when it is set
// (how tests trust their own authority; verification itself is never turned off).
//
// Perform runs one request on the calling thread and blocks until it ends. Abort may be called
// from any other thread: it wakes a Perform in flight at once (also one waiting on a silent
// server) and makes every later Perform fail as Aborted until ClearAbort.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZYR::Platform {

// What the response announced before its body.
struct HttpResponseHead {
  long status = 0;              // the final response's status code (after redirects)
  int64_t contentLength = -1;   // -1 when the response gave no length
  std::string contentType;      // "" when absent
};

// Receives the response. Returning false from either call ends the transfer (Rejected).
class HttpReceiver {
 public:
  virtual ~HttpReceiver() = default;
  // Called once, before the first piece of the body (also for an empty body).
  virtual bool Head(const HttpResponseHead& head) = 0;
  virtual bool Body(const char* data, size_t size) = 0;
};

// Supplies a request body of a length announced in advance, piece by piece.
class HttpBodySource {
 public:
  virtual ~HttpBodySource() = default;
  // Copies at most `capacity` bytes into `buffer` and returns how many; 0 only at the end of the
  // body; -1 ends the transfer (Rejected).
  virtual int64_t Read(char* buffer, size_t capacity) = 0;
};

struct HttpRequest {
  bool tls = false;
  std::string host;         // a host name, dotted address or bracketed IPv6 address
  uint16_t port = 80;
  std::string path;         // sent as given; bytes outside printable ASCII are percent-encoded
  std::string method = "GET";
  std::string referer;      // "" for none
  // Extra header lines ("Name: value"); a line "Name:" removes a header the client would add.
  std::vector<std::string> headers;
  // The body: `body` when `source` is null, else `sourceLength` bytes read from `source`.
  std::string body;
  HttpBodySource* source = nullptr;
  uint64_t sourceLength = 0;
  std::string user, password;  // "" for none
};

enum class HttpFailure {
  None,
  BadRequest,  // the host or path cannot form a request
  Send,        // failed before any response arrived (refused, unresolved, TLS, time-out, ...)
  Receive,     // failed after the response began (cut body, broken framing)
  Rejected,    // the receiver or the body source ended the transfer
  Aborted,     // Abort was called
};

struct HttpOutcome {
  HttpFailure failure = HttpFailure::None;
  int code = 0;          // the client library's error number (0 when none)
  std::string text;      // its description
  uint64_t bodySent = 0; // request body bytes handed to the network before the end
};

class HttpSession {
 public:
  virtual ~HttpSession() = default;
  virtual HttpOutcome Perform(const HttpRequest& request, HttpReceiver& receiver) = 0;
  virtual void Abort() = 0;
  virtual void ClearAbort() = 0;
};

// True for a host name (letters, digits, ".", "-", "_"), a dotted address or a bracketed IPv6
// address: nothing a program passes as a host can add a port, a user or a path to the request.
bool IsValidHttpHost(const std::string& host);

// A session on the real client library, or on whatever the test factory below makes.
std::unique_ptr<HttpSession> MakeHttpSession();

// Tests swap in a fake: sessions made after this call come from `factory` (null restores the
// real client).
using HttpSessionFactory = std::unique_ptr<HttpSession> (*)();
void SetHttpSessionFactory(HttpSessionFactory factory);

}  // namespace ZYR::Platform
