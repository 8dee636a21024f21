// cHTTPConnection: HTTP and HTTPS requests to one host at a time.
//
// Lifecycle: new (no host) -> Connect -> connected -> requests -> Close -> not connected (Connect
// may follow). One request at a time: a background request, upload or download owns the
// connection until its thread ends, and every other request is refused meanwhile with a warning.
//
// Invariants:
// - Port 443 when secure is not 0, else 80, and every non-zero secure means TLS with the server's
//   certificate verified: a request to port 443 never goes out in plain text.
// - The thread writes the response and the progress; both are read by the main thread, under a
//   lock and as an atomic. The blocking request never touches the stored response.
// - Stop (from Close, or destruction) wakes a transfer in flight at once; its result is dropped.
// - A download reaches the local file only when it completed with a status below 400; until then
//   it goes to a sibling file that any failure removes. A successful download leaves an empty
//   response, so GetRepsonseReady tells a completed download (1) from a failed one (-1).
// - Everything the thread reports is a warning: nothing raised there can stop the program.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/zyr_thread.h"

namespace ZYR {

namespace Platform {
class HttpSession;
struct HttpRequest;
struct HttpOutcome;
}  // namespace Platform
class HttpResponseCollector;

class cHTTPConnection : public ZYRThread {
 public:
  cHTTPConnection();
  ~cHTTPConnection() override;

  // Sets the host (null: false). Keeps the open connection when the host is the same.
  bool Connect(const char* host, int secure, const char* user, const char* password);
  void Close();
  void Stop() override;

  // The body of a GET (empty post data) or form POST, made on the calling thread; nullopt after
  // a failure (reported as a warning).
  std::optional<std::string> SendRequest(const char* path, const char* postData);
  bool SendRequestAsync(const char* path, const char* postData);
  bool SendFile(const char* path, const char* postData, const char* uploadFile);
  bool DownloadFile(const char* path, const char* localFile, const char* postData);

  // 0 while the thread runs, then 1 with a response and -1 without.
  int GetRepsonseReady() const;
  // 1 when no thread runs.
  int DownloadComplete() const;
  // The last background request's response; false when there is none.
  bool GetResponse(std::string* out) const;
  float GetProgress() const { return progress.load(); }
  // The last response's Content-Type header (at most 149 characters).
  std::string GetContentType() const;
  bool IsConnected() const { return connected.load(); }

  uint32_t Run() override;

 private:
  // True (after the warning) while the thread runs.
  bool RefuseWhileRunning(const char* warning) const;
  enum class Job { Request, Download, Upload };
  // Checks the connection, stores the job and starts the thread; false after a warning.
  bool StartJob(Job job, const char* notConnectedWarning, const char* busyWarning, const char* newPath,
                const char* newPostData, const char* file);
  Platform::HttpRequest BaseRequest() const;
  // Performs on the session and keeps the response's content type.
  Platform::HttpOutcome Perform(const Platform::HttpRequest& request, HttpResponseCollector& collector);
  void SetResponse(std::optional<std::string> body);
  std::optional<std::string> Request(bool toFile);
  std::optional<std::string> Upload();

  std::unique_ptr<Platform::HttpSession> session;
  std::string host;
  std::string user, password;
  int secure = 0;
  std::atomic<bool> connected{false};

  mutable std::mutex responseLock;
  std::optional<std::string> response;  // guarded by responseLock
  std::string contentType;              // guarded by responseLock
  std::atomic<float> progress{0.0f};

  // The request the thread makes; written by the main thread only while no thread runs.
  bool uploading = false;
  bool downloadToFile = false;
  std::string path;
  std::string localFile;
  std::string uploadFile;
  std::string postData;
};

}  // namespace ZYR
