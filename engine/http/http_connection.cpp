/*
 * Runs the HTTP work of cHTTPConnection, either on the calling thread (SendRequest) or on its
 * worker thread (StartJob, then Run). StartJob copies the job into member fields while no thread
 * runs. Run then hands it to Request or Upload and stores the result under responseLock, where
 * GetRepsonseReady and GetResponse read it. HttpResponseCollector takes the response head and body
 * from the platform session, keeps them in memory or writes them to the download file, and moves
 * the shared atomic progress. UploadSource feeds the multipart body in pieces and checks for a
 * stop request before each file piece.
 */
#include "engine/http/http_connection.h"

#include <algorithm>

#include "engine/core/cstring.h"
#include "engine/core/report.h"
#include "engine/files/cfile.h"
#include "engine/files/file_paths.h"
#include "engine/http/multipart_form.h"
#include "platform/http_client.h"
#include "platform/http_download_file.h"

namespace ZYR {

namespace {

constexpr const char kRequestInProgress[] =
    "Cannot send HTTP whilst an async request or download is still in progress, wait for GetRepsonseReady() or "
    "DownloadComplete() to return 1";
constexpr const char kNotConnected[] =
    "Cannot send HTTP request as Connect() has not been called or failed to complete successfully";
constexpr const char kReceiveFailed[] = "Failed to received HTTP response.";
// Head keeps at most this many characters of the Content-Type header, which is the bound
// GetContentType promises.
constexpr size_t kContentTypeLimit = 149;
// File bytes handed to the network per piece of an upload (progress moves after each).
constexpr size_t kUploadPiece = 20000;
// A response body read into memory becomes a text, so it can be no longer than one.
constexpr uint64_t kMaxBody = cString::kMaxLength;

}  // namespace

// Collects a response into memory or into the download file, moving the progress.
class HttpResponseCollector final : public Platform::HttpReceiver {
 public:
  // The progress is the connection's own atomic, so the main thread sees it move. A null file
  // means the body is kept in memory.
  HttpResponseCollector(std::atomic<float>& progress, Platform::HttpDownloadFile* file)
      : progress(progress), file(file) {}

  // Returning false stops the transfer. Request and Upload then read status, writeFailed and
  // tooLong to choose their warning.
  bool Head(const Platform::HttpResponseHead& head) override {
    status = head.status;
    length = head.contentLength;
    contentType = head.contentType.substr(0, kContentTypeLimit);
    // An error page is not the file that was asked for: it is never written.
    if (file && status >= 400) return false;
    // A length of -1 (unknown) or 0 skips this check, so an unannounced body is bounded only in
    // Body as its bytes arrive.
    if (!file && length > 0 && uint64_t(length) > kMaxBody) {
      tooLong = true;
      return false;
    }
    // The announced length is a hint from the server, so only a bounded part of it is reserved.
    if (!file && length > 0) body.reserve(size_t(std::min<int64_t>(length, 1 << 20)));
    return true;
  }

  bool Body(const char* data, size_t size) override {
    if (file) {
      if (!file->Write(data, size)) {
        writeFailed = true;
        return false;
      }
    } else {
      // The check is on the running total, so many small pieces cannot pass the limit either.
      if (body.size() + size > kMaxBody) {
        tooLong = true;
        return false;
      }
      body.append(data, size);
    }
    received += size;
    // Example: 250 of 1000 announced bytes stores 25.0. The min keeps it at 100 if the server
    // sends more than it announced. With no announced length nothing moves here, and Request
    // stores 100 at the end.
    if (length > 0) progress.store(float(std::min<double>(100.0, double(received) * 100.0 / double(length))));
    return true;
  }

  std::atomic<float>& progress;
  Platform::HttpDownloadFile* file;
  // Stays 0 until a response head arrives; Upload uses a non-zero status as proof that a response
  // was received.
  long status = 0;
  int64_t length = -1;
  uint64_t received = 0;
  std::string contentType;
  std::string body;
  bool tooLong = false;
  bool writeFailed = false;
};

namespace {

// Example: code 7 with empty text gives "Failed to send request with error 7".
std::string SendFailure(const Platform::HttpOutcome& outcome) {
  std::string text = "Failed to send request with error " + std::to_string(outcome.code);
  if (!outcome.text.empty()) text += ": " + outcome.text;
  return text;
}

// The upload's body: the form head, the file in pieces, the trailer.
class UploadSource final : public Platform::HttpBodySource {
 public:
  // The body is three back-to-back ranges: [0, HeadEnd) is the head, [HeadEnd, FileEnd) the file,
  // [FileEnd, Total) the trailer. The referenced thread, progress and file must outlive the
  // request; Upload keeps them as its locals.
  UploadSource(const ZYRThread& thread, std::atomic<float>& progress, cFile& file, uint64_t fileSize,
               std::string head, std::string trailer)
      : thread(thread), progress(progress), file(file), fileSize(fileSize), head(std::move(head)),
        trailer(std::move(trailer)) {}

  uint64_t Total() const { return head.size() + fileSize + trailer.size(); }
  uint64_t HeadEnd() const { return head.size(); }
  uint64_t FileEnd() const { return head.size() + fileSize; }

  // Returns the count placed in buffer, -1 to fail the request, or 0 at the end. A stop is checked
  // only before file pieces, so the head and the trailer are handed over without that check.
  int64_t Read(char* buffer, size_t capacity) override {
    if (written < head.size()) return Copy(head, written, buffer, capacity);
    if (written < FileEnd()) {
      if (thread.StopRequested()) {
        stoppedByUser = true;
        return -1;
      }
      // Example: capacity 65536 with 50000 file bytes left asks for 20000; with 5000 left it asks
      // for 5000.
      uint64_t want = std::min<uint64_t>({capacity, kUploadPiece, FileEnd() - written});
      // A short read just advances written by what came back, and the next call reads on from
      // there.
      int got = file.ReadData(buffer, uint32_t(want));
      if (got <= 0) {
        readFailed = true;
        return -1;
      }
      written += uint64_t(got);
      // Example: head 200, file 40000, trailer 30 give Total 40230; after the first piece written
      // is 20200, about 50.2 percent.
      progress.store(float(double(written) * 100.0 / double(Total())));
      return got;
    }
    if (written < Total()) return Copy(trailer, written - FileEnd(), buffer, capacity);
    progress.store(99.9f);  // the whole request is out; the response is still to come
    return 0;
  }

  bool stoppedByUser = false;
  bool readFailed = false;

 private:
  // Callers pick offset inside the string's range, so from.size() - offset cannot wrap.
  int64_t Copy(const std::string& from, uint64_t offset, char* buffer, size_t capacity) {
    size_t n = std::min<size_t>(capacity, from.size() - size_t(offset));
    std::copy_n(from.data() + offset, n, buffer);
    written += n;
    return int64_t(n);
  }

  const ZYRThread& thread;
  std::atomic<float>& progress;
  cFile& file;
  uint64_t fileSize;
  std::string head;
  std::string trailer;
  // Bytes of head, file and trailer handed out so far; it picks the range Read serves next.
  uint64_t written = 0;
};

}  // namespace

// The session may be null; Connect warns and refuses in that case.
cHTTPConnection::cHTTPConnection() : session(Platform::MakeHttpSession()) {}

// Stop aborts the session so a transfer in flight returns, and Join waits for the thread before
// the members it uses are destroyed.
cHTTPConnection::~cHTTPConnection() {
  Stop();
  Join();
}

bool cHTTPConnection::RefuseWhileRunning(const char* warning) const {
  if (!IsRunning()) return false;
  Warning(warning);
  return true;
}

// secure is stored before the same-host shortcut, so reconnecting to the same host still changes
// TLS and port for the next request.
bool cHTTPConnection::Connect(const char* newHost, int newSecure, const char* newUser, const char* newPassword) {
  if (!newHost) return false;
  if (RefuseWhileRunning(
          "Cannot make a new HTTP connection whilst an async request or download is still in progress, wait for "
          "GetRepsonseReady() or DownloadComplete() to return 1"))
    return false;
  if (!session) {
    Warning("Failed to initialise internet handler");
    return false;
  }
  secure = newSecure;
  if (connected.load() && host == newHost) return true;
  // Close stops and joins any thread and clears the host before validation, so a refused host
  // leaves the connection unconnected.
  Close();
  // A host that cannot name a server (a path, a port, a user inside it) is refused here, so a
  // program's text never turns into another URL.
  if (!Platform::IsValidHttpHost(newHost)) {
    Warning(std::string("Failed to connect to connect to ") + newHost);
    return false;
  }
  host = newHost;
  user = newUser ? newUser : "";
  password = newPassword ? newPassword : "";
  // Undoes the Abort of an earlier Stop so the session can perform again.
  session->ClearAbort();
  connected.store(true);
  return true;
}

// Clearing connected makes Request and Upload drop the result of a transfer that was in flight.
void cHTTPConnection::Stop() {
  ZYRThread::Stop();
  connected.store(false);
  if (session) session->Abort();
}

void cHTTPConnection::Close() {
  Stop();
  Join();
  host.clear();
  user.clear();
  password.clear();
}

// Runs on the caller's thread and never calls SetResponse. It is refused while a job runs because
// it rewrites the same fields the thread reads.
std::optional<std::string> cHTTPConnection::SendRequest(const char* newPath, const char* newPostData) {
  if (!newPath) return std::nullopt;
  if (RefuseWhileRunning(kRequestInProgress)) return std::nullopt;
  path = newPath;
  postData = newPostData ? newPostData : "";
  uploadFile.clear();
  downloadToFile = false;
  return Request(false);
}

// The connection is checked before busyness. The fields are written before Start, while no thread
// reads them.
bool cHTTPConnection::StartJob(Job job, const char* notConnectedWarning, const char* busyWarning,
                               const char* newPath, const char* newPostData, const char* file) {
  if (!connected.load()) {
    Warning(notConnectedWarning);
    return false;
  }
  if (RefuseWhileRunning(busyWarning)) return false;
  uploading = job == Job::Upload;
  downloadToFile = job == Job::Download;
  // A file name is kept only for the job that uses it; the other name is emptied.
  uploadFile = uploading && file ? file : "";
  localFile = downloadToFile && file ? file : "";
  path = newPath ? newPath : "";
  postData = newPostData ? newPostData : "";
  // Clears the previous result, so a failed job reports -1 rather than an old response.
  SetResponse(std::nullopt);
  progress.store(0.0f);
  Start();
  return true;
}

bool cHTTPConnection::SendRequestAsync(const char* newPath, const char* newPostData) {
  return StartJob(Job::Request, kNotConnected, kRequestInProgress, newPath, newPostData, nullptr);
}

bool cHTTPConnection::SendFile(const char* newPath, const char* newPostData, const char* newUploadFile) {
  return StartJob(Job::Upload,
                  "Cannot send HTTP file as Connect() has not been called or failed to complete successfully",
                  "Cannot send HTTP file whilst an async request or download is still in progress, wait for "
                  "GetRepsonseReady() or DownloadComplete() to return 1",
                  newPath, newPostData, newUploadFile);
}

bool cHTTPConnection::DownloadFile(const char* newPath, const char* newLocalFile, const char* newPostData) {
  return StartJob(Job::Download, kNotConnected, kRequestInProgress, newPath, newPostData, newLocalFile);
}

// Also -1 before any background job, and after SendRequest, which leaves the stored response
// alone.
int cHTTPConnection::GetRepsonseReady() const {
  if (IsRunning()) return 0;
  std::lock_guard<std::mutex> hold(responseLock);
  return response ? 1 : -1;
}

// Returns 1 after a failure too, and before any job; GetRepsonseReady tells success from failure.
int cHTTPConnection::DownloadComplete() const { return IsRunning() ? 0 : 1; }

bool cHTTPConnection::GetResponse(std::string* out) const {
  std::lock_guard<std::mutex> hold(responseLock);
  if (!response) return false;
  *out = *response;
  return true;
}

std::string cHTTPConnection::GetContentType() const {
  std::lock_guard<std::mutex> hold(responseLock);
  return contentType;
}

void cHTTPConnection::SetResponse(std::optional<std::string> body) {
  std::lock_guard<std::mutex> hold(responseLock);
  response = std::move(body);
}

// Example: secure 2 gives TLS on port 443; secure 0 gives plain HTTP on 80.
Platform::HttpRequest cHTTPConnection::BaseRequest() const {
  Platform::HttpRequest request;
  request.tls = secure != 0;
  request.port = secure != 0 ? 443 : 80;
  request.host = host;
  request.path = path;
  request.user = user;
  request.password = password;
  return request;
}

// The content type is copied under the lock after the transfer, so the main thread never reads it
// half-written.
Platform::HttpOutcome cHTTPConnection::Perform(const Platform::HttpRequest& request, HttpResponseCollector& collector) {
  Platform::HttpOutcome outcome = session->Perform(request, collector);
  std::lock_guard<std::mutex> hold(responseLock);
  contentType = collector.contentType;
  return outcome;
}

uint32_t cHTTPConnection::Run() {
  // The result goes in under responseLock, where GetRepsonseReady and GetResponse read it.
  SetResponse(uploading ? Upload() : Request(downloadToFile));
  return 0;
}

// An empty path returns nullopt without a warning.
std::optional<std::string> cHTTPConnection::Request(bool toFile) {
  progress.store(0.0f);
  if (path.empty()) return std::nullopt;
  if (!connected.load()) {
    Warning("Cannot send HTTP request as no host is set, or Close() has been called");
    return std::nullopt;
  }

  Platform::HttpDownloadFile file;
  if (toFile) {
    // The path rules of the write area apply; on this thread a bad path is only a warning.
    bool usable = !localFile.empty() && localFile.find(':') == std::string::npos &&
                  localFile.back() != '/' && localFile.back() != '\\' &&
                  Files::CreateFoldersForWritePath(localFile.c_str()) &&
                  file.Open(Files::MakeWritePath(localFile.c_str()));
    if (!usable) {
      Warning("Cannot download file, failed to open local file for writing.");
      return std::nullopt;
    }
  }

  Platform::HttpRequest request = BaseRequest();
  // Non-empty post data turns the GET into a form POST.
  if (!postData.empty()) {
    request.method = "POST";
    request.headers.push_back("Content-Type: application/x-www-form-urlencoded");
    request.body = postData;
  }
  HttpResponseCollector collector(progress, toFile ? &file : nullptr);
  Platform::HttpOutcome outcome = Perform(request, collector);

  bool ok = false;
  switch (outcome.failure) {
    case Platform::HttpFailure::None:
      ok = true;
      break;
    case Platform::HttpFailure::BadRequest:
      Warning("Failed to open HTTP request");
      break;
    case Platform::HttpFailure::Send:
      Warning(SendFailure(outcome));
      break;
    case Platform::HttpFailure::Receive:
      Warning(kReceiveFailed);
      break;
    case Platform::HttpFailure::Rejected:
      // A rejection comes either from the collector refusing an error status or a failed write, or
      // from an oversized body, which falls to the generic receive warning.
      if (toFile && collector.status >= 400)
        Warning("Cannot download file, the server answered with HTTP status " + std::to_string(collector.status));
      else if (collector.writeFailed)
        Warning("Cannot download file, failed to write to local file.");
      else
        Warning(kReceiveFailed);
      break;
    case Platform::HttpFailure::Aborted:
      break;  // the connection was closed: nothing to report
  }
  // The file is committed only after a completed transfer; a failed commit turns the result into a
  // failure.
  if (ok && toFile && !file.Commit()) {
    Warning("Cannot download file, failed to write to local file.");
    ok = false;
  }
  if (ok && toFile) Files::NoteFileWritten(Files::MakeWritePath(localFile.c_str()));
  // Progress reaches 100 on failure too, so a caller polling progress sees the job end.
  progress.store(100.0f);
  // connected is false when Close or Stop ran during the transfer, so even a finished body is
  // dropped.
  if (!ok || !connected.load()) return std::nullopt;
  // An empty string, not nullopt, marks a successful download, so GetRepsonseReady gives 1.
  if (toFile) return std::string();
  return std::move(collector.body);
}

std::optional<std::string> cHTTPConnection::Upload() {
  progress.store(0.0f);
  if (path.empty()) return std::nullopt;
  if (!connected.load()) {
    Warning("Cannot send HTTP file as no host is set, or Close() has been called");
    return std::nullopt;
  }
  if (uploadFile.empty()) {
    Warning("Cannot send HTTP file as no upload file name has been set");
    return std::nullopt;
  }
  std::string fullPath;
  cFile file;
  // The name is looked up through the engine's read paths first, then opened by its full path.
  if (!Files::FindFileToRead(uploadFile.c_str(), &fullPath) || !file.OpenFullPathToRead(fullPath)) {
    Warning("Cannot send HTTP file, failed to open file for reading");
    return std::nullopt;
  }

  // The file size is taken once here and fixes Total, which is sent as the request's body length.
  UploadSource source(*this, progress, file, file.GetSize(), Http::MultipartHead(postData, uploadFile),
                      Http::MultipartTrailer());
  Platform::HttpRequest request = BaseRequest();
  request.method = "POST";
  request.referer = "The Agent";
  request.headers.push_back(std::string("Content-Type: ") + Http::kMultipartContentType);
  request.source = &source;
  request.sourceLength = source.Total();
  HttpResponseCollector collector(progress, nullptr);
  Platform::HttpOutcome outcome = Perform(request, collector);

  using Platform::HttpFailure;
  if (outcome.failure == HttpFailure::None) {
    progress.store(100.0f);
    if (!connected.load()) return std::nullopt;
    return std::move(collector.body);
  }
  const std::string code = std::to_string(outcome.code);
  // Checked in this order so a user stop wins over the failure it causes. Otherwise bodySent names
  // the part that broke. Example with head 200, file 40000, trailer 30: 150 sent is initial data,
  // 30000 is file data, 40210 is final data, 40230 is closing.
  if (source.stoppedByUser || (outcome.failure == HttpFailure::Aborted && outcome.bodySent < source.Total())) {
    Warning("Could not upload file, upload aborted by user");
  } else if (outcome.failure == HttpFailure::BadRequest) {
    Warning("Failed to open HTTP request");
  } else if (outcome.failure == HttpFailure::Aborted) {
    // closed while the response was awaited: nothing to report
  } else if (source.readFailed) {
    Warning("Failed to send file data: " + code);
  } else if (collector.tooLong || collector.status != 0) {
    // A status or an oversized body means a response head arrived, so the failure was in
    // receiving.
    Warning(kReceiveFailed);
  } else if (outcome.bodySent == 0) {
    Warning(SendFailure(outcome));
  } else if (outcome.bodySent <= source.HeadEnd()) {
    Warning("Failed to send initial data: " + code);
  } else if (outcome.bodySent <= source.FileEnd()) {
    Warning("Failed to send file data: " + code);
  } else if (outcome.bodySent < source.Total()) {
    Warning("Failed to send final data: " + code);
  } else {
    Warning("Failed to close request: " + code);
  }
  return std::nullopt;
}

}  // namespace ZYR
