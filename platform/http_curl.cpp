// HttpSession on libcurl. One easy handle per session, reused for every request so that its
// cookie engine and its open connections carry over; each request runs through a multi handle
// whose poll Abort can wake from another thread.
#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include "platform/http_client.h"

namespace ZYR::Platform {

namespace {

// Sent as the User-Agent header of every request.
constexpr const char* kUserAgent = "InternetConnection";
constexpr long kConnectTimeoutSeconds = 30;
// A transfer that moves nothing for this long has stalled (the server went silent).
constexpr long kStallSeconds = 60;
// A chain longer than this ends the request with a libcurl error, reported as Receive since a
// response status exists.
constexpr long kMaxRedirects = 10;
constexpr const char* kExtraAuthorityVariable = "ZYR_HTTP_CA_FILE";

// Null means sessions use libcurl; written by SetHttpSessionFactory and read by MakeHttpSession
// without a lock.
HttpSessionFactory g_factory = nullptr;

// curl_global_init must not run concurrently with other libcurl calls, so it runs once per
// process, on whichever thread makes the first session.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The cast keeps bytes above 127 from reaching isalnum as negative values.
bool IsHostNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

// Bytes a URL may not carry as they are: controls, space, and everything above ASCII.
std::string EncodePath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // A path without a leading slash gets one: "index.html" becomes "/index.html" and "" becomes
  // "/".
  if (path.empty() || path[0] != '/') out += '/';
  for (unsigned char c : path) {
    // A space (0x20) becomes %20 and byte 0xC3 becomes %C3; '%' is kept, so an already encoded
    // path passes through unchanged.
    if (c <= 0x20 || c >= 0x7F) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

class CurlSession final : public HttpSession {
 public:
  CurlSession() {
    InitCurlOnce();
    easy = curl_easy_init();
    multi = curl_multi_init();
    // A failed init leaves easy or multi null, and Perform then answers every request with Send
    // and CURLE_FAILED_INIT.
    if (!easy) return;
    // An empty file name starts the cookie engine without reading any file.
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");  // cookies kept in memory
    // An extra authority file replaces the built-in bundle file; the system's certificate folder
    // is still searched, so both are trusted.
    const char* extraAuthority = std::getenv(kExtraAuthorityVariable);
    if (extraAuthority && *extraAuthority) curl_easy_setopt(easy, CURLOPT_CAINFO, extraAuthority);
  }
  ~CurlSession() override {
    if (multi) curl_multi_cleanup(multi);
    if (easy) curl_easy_cleanup(easy);
  }

  // The flag is set before the wake, so the loop in Perform sees it once curl_multi_poll returns.
  void Abort() override {
    aborted.store(true);
    if (multi) curl_multi_wakeup(multi);
  }
  void ClearAbort() override { aborted.store(false); }

  HttpOutcome Perform(const HttpRequest& request, HttpReceiver& receiver) override;

 private:
  // Per-request state that the callbacks reach through their user pointer; it lives on Perform's
  // stack, and each Perform points the callbacks at its own.
  struct Transfer {
    CurlSession* session;
    const HttpRequest* request;
    HttpReceiver* receiver;
    bool headDelivered = false;
    bool rejected = false;
    uint64_t bodySent = 0;
  };

  static bool DeliverHead(Transfer* t);
  static size_t OnWrite(char* data, size_t size, size_t count, void* user);
  static size_t OnRead(char* buffer, size_t size, size_t count, void* user);
  static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  std::atomic<bool> aborted{false};
};

// Reads the final response's status, length (-1 when unknown) and type from the handle;
// headDelivered is set first, so Head runs at most once per transfer even when it refuses.
bool CurlSession::DeliverHead(Transfer* t) {
  t->headDelivered = true;
  HttpResponseHead head;
  curl_easy_getinfo(t->session->easy, CURLINFO_RESPONSE_CODE, &head.status);
  curl_off_t length = -1;
  curl_easy_getinfo(t->session->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  head.contentLength = length;
  char* type = nullptr;
  curl_easy_getinfo(t->session->easy, CURLINFO_CONTENT_TYPE, &type);
  if (type) head.contentType = type;
  if (!t->receiver->Head(head)) t->rejected = true;
  return !t->rejected;
}

// Returning CURL_WRITEFUNC_ERROR makes libcurl stop the transfer; rejected records that the
// receiver asked for it.
size_t CurlSession::OnWrite(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t bytes = size * count;
  if (!t->headDelivered && !DeliverHead(t)) return CURL_WRITEFUNC_ERROR;
  if (bytes && !t->receiver->Body(data, bytes)) {
    t->rejected = true;
    return CURL_WRITEFUNC_ERROR;
  }
  return bytes;
}

size_t CurlSession::OnRead(char* buffer, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  // The source may return at most size * count bytes; bodySent counts what it handed over, which
  // the outcome reports even on failure.
  int64_t got = t->request->source->Read(buffer, size * count);
  if (got < 0) {
    t->rejected = true;
    return CURL_READFUNC_ABORT;
  }
  t->bodySent += uint64_t(got);
  return size_t(got);
}

// libcurl calls this during the transfer and stops it on a nonzero return, so an Abort also ends a
// transfer between polls.
int CurlSession::OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->session->aborted.load() ? 1 : 0;
}

HttpOutcome CurlSession::Perform(const HttpRequest& request, HttpReceiver& receiver) {
  HttpOutcome outcome;
  if (!easy || !multi) {
    outcome.failure = HttpFailure::Send;
    outcome.code = CURLE_FAILED_INIT;
    outcome.text = curl_easy_strerror(CURLE_FAILED_INIT);
    return outcome;
  }
  // The host is pasted into the URL below, where a '@', '/' or ':' in it would change the user,
  // path or port.
  if (!IsValidHttpHost(request.host)) {
    outcome.failure = HttpFailure::BadRequest;
    outcome.code = CURLE_URL_MALFORMAT;
    outcome.text = curl_easy_strerror(CURLE_URL_MALFORMAT);
    return outcome;
  }
  if (aborted.load()) {
    outcome.failure = HttpFailure::Aborted;
    return outcome;
  }

  std::string url = std::string(request.tls ? "https://" : "http://") + request.host + ":" +
                    std::to_string(request.port) + EncodePath(request.path);
  Transfer transfer{this, &request, &receiver};

  // Every option a request uses is set on every request: the handle keeps what the last one set.
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
  // No signals: libcurl otherwise uses SIGALRM for resolver time-outs, which does not suit a
  // multithreaded program.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  // Less than 1 byte per second for kStallSeconds ends the transfer as timed out.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_REFERER, request.referer.empty() ? nullptr : request.referer.c_str());
  // Without a user the credentials of a previous request are cleared; with one, CURLAUTH_ANY lets
  // libcurl answer whichever scheme the server's challenge asks for.
  if (request.user.empty()) {
    curl_easy_setopt(easy, CURLOPT_USERNAME, nullptr);
    curl_easy_setopt(easy, CURLOPT_PASSWORD, nullptr);
    curl_easy_setopt(easy, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
  } else {
    curl_easy_setopt(easy, CURLOPT_USERNAME, request.user.c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, request.password.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPAUTH, long(CURLAUTH_ANY));
  }

  curl_slist* headers = nullptr;
  for (const std::string& line : request.headers) headers = curl_slist_append(headers, line.c_str());
  headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip before a body
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

  // Any method other than POST is sent as a GET.
  if (request.method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    if (request.source) {
      // Clearing POSTFIELDS keeps a previous request's in-memory body from being sent instead of
      // the read callback's.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, nullptr);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.sourceLength));
      curl_easy_setopt(easy, CURLOPT_READFUNCTION, &CurlSession::OnRead);
      curl_easy_setopt(easy, CURLOPT_READDATA, &transfer);
    } else {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
      // The size is set before the data, so libcurl sends exactly body.size() bytes rather than
      // stopping at a NUL.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    }
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlSession::OnWrite);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  // Progress reporting must be on for OnProgress to be called at all.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &CurlSession::OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);

  CURLcode result = CURLE_OK;
  curl_multi_add_handle(multi, easy);
  for (;;) {
    int running = 0;
    CURLMcode mc = curl_multi_perform(multi, &running);
    // Checked before the done state, so an Abort wins even over a transfer that has just finished.
    if (aborted.load()) {
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    if (mc != CURLM_OK) {
      // A multi-handle failure has no per-transfer code, so it is reported as a receive error.
      result = CURLE_RECV_ERROR;
      break;
    }
    if (!running) {
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE) result = msg->data.result;
      break;
    }
    // Waits up to one second for socket activity; curl_multi_wakeup from Abort returns it early.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  // Removing the handle lets the next Perform add it again.
  curl_multi_remove_handle(multi, easy);
  // The list is freed right after, so the handle must stop pointing to it.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);

  // An empty body never reaches the write callback: the head is delivered here.
  if (result == CURLE_OK && !transfer.headDelivered && !DeliverHead(&transfer)) result = CURLE_WRITE_ERROR;

  outcome.bodySent = transfer.bodySent;
  if (result == CURLE_OK) return outcome;
  outcome.code = int(result);
  outcome.text = curl_easy_strerror(result);
  long status = 0;
  // A nonzero status means a response had begun, even if its head was never delivered.
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  // Abort outranks the receiver's refusal, which outranks the network: a refused connection has
  // status 0 and gives Send, while a body cut off after a 200 gives Receive.
  if (aborted.load())
    outcome.failure = HttpFailure::Aborted;
  else if (transfer.rejected)
    outcome.failure = HttpFailure::Rejected;
  else if (transfer.headDelivered || status != 0)
    outcome.failure = HttpFailure::Receive;
  else
    outcome.failure = HttpFailure::Send;
  return outcome;
}

}  // namespace

// A bracketed host needs at least one character inside and only hex digits, ':' and '.'; "[::1]"
// passes and "[]" does not. The address itself is not parsed.
bool IsValidHttpHost(const std::string& host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    for (size_t i = 1; i + 1 < host.size(); ++i) {
      char c = host[i];
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    }
    return true;
  }
  for (char c : host)
    if (!IsHostNameChar(c)) return false;
  return true;
}

// The test factory, when set, makes every new session.
std::unique_ptr<HttpSession> MakeHttpSession() {
  if (g_factory) return g_factory();
  return std::make_unique<CurlSession>();
}

void SetHttpSessionFactory(HttpSessionFactory factory) { g_factory = factory; }

}  // namespace ZYR::Platform
