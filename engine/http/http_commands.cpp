// HTTP connections by ID: connections live in their own registry under free IDs.
#include "engine/http/http_commands.h"

#include <string>

#include "engine/core/report.h"
#include "engine/http/http_connection.h"
#include "vm/memory/machine_memory.h"

namespace ZYR {

namespace {

// The connection under `id`, or null after the error "<failure>, HTTP ID <id> does not exist".
cHTTPConnection* Find(int id, const char* failure) {
  // Find reports under the caller's own failure text, so an unknown ID 7 while closing gives
  // "Failed to close HTTP connection, HTTP ID 7 does not exist".
  cHTTPConnection* connection = HTTPConnections().GetItem(id);
  if (!connection) Error(std::string(failure) + ", HTTP ID " + std::to_string(id) + " does not exist");
  return connection;
}

// Failure texts shared by more than one command, so these commands report unknown IDs with the
// same wording.
constexpr const char kSendRequest[] = "Failed to send HTTP request";
constexpr const char kSendAsync[] = "Failed to send HTTP async request";
constexpr const char kResponseReady[] = "Failed to get HTTP response ready";

}  // namespace

// A function-local static, so the registry is built on first use, whichever command runs first.
cIDRegistry<cHTTPConnection>& HTTPConnections() {
  static cIDRegistry<cHTTPConnection> registry(16);
  return registry;
}

int CreateHTTPConnection() {
  // GetFreeID returns 0 when every ID is taken, so 0 never names a connection and callers can test
  // the returned ID.
  uint32_t id = HTTPConnections().GetFreeID();
  if (!id) {
    Error("Failed to create HTTP connection - no free IDs found");
    return 0;
  }
  // The connection stays registered until DeleteHTTPConnection or DeleteAllHTTPConnections takes
  // it out.
  HTTPConnections().AddItem(new cHTTPConnection(), int(id));
  return int(id);
}

// An unknown ID is not reported: RemoveItem then yields null, and deleting null does nothing.
void DeleteHTTPConnection(int id) {
  // Destruction wakes and ends a transfer in flight before the object goes.
  delete HTTPConnections().RemoveItem(id);
}

// The short form connects with no user and no password.
int SetHTTPHost(int id, const char* host, int secure) { return SetHTTPHost(id, host, secure, nullptr, nullptr); }

int SetHTTPHost(int id, const char* host, int secure, const char* user, const char* password) {
  cHTTPConnection* connection = Find(id, "Failed to set HTTP host");
  // A null host returns 0 without a message, while an empty host is reported below.
  if (!connection || !host) return 0;
  if (!*host) {
    Error("Failed to set HTTP host, host must be non-zero");
    return 0;
  }
  // An empty user or password is no credential at all.
  const char* givenUser = user && *user ? user : nullptr;
  const char* givenPassword = password && *password ? password : nullptr;
  // Connect's success becomes the 1 or 0 that the commands return.
  return connection->Connect(host, secure, givenUser, givenPassword) ? 1 : 0;
}

void CloseHTTPConnection(int id) {
  if (cHTTPConnection* connection = Find(id, "Failed to close HTTP connection")) connection->Close();
}

// The shorter overloads pass "" as the post data.
char* SendHTTPRequest(int id, const char* path) { return SendHTTPRequest(id, path, ""); }

char* SendHTTPRequest(int id, const char* path, const char* postData) {
  cHTTPConnection* connection = Find(id, kSendRequest);
  // Every failure still returns a freshly copied empty text, never null.
  if (!connection) return CopyText("");
  std::optional<std::string> body = connection->SendRequest(path, postData);
  // The body is copied with its explicit size, so bytes after an embedded zero byte are kept.
  return body ? CopyText(body->data(), body->size()) : CopyText("");
}

int SendHTTPRequestASync(int id, const char* path) { return SendHTTPRequestASync(id, path, ""); }

int SendHTTPRequestASync(int id, const char* path, const char* postData) {
  cHTTPConnection* connection = Find(id, kSendAsync);
  // Short-circuiting means an unknown ID returns 0 without touching any connection.
  return connection && connection->SendRequestAsync(path, postData) ? 1 : 0;
}

int SendHTTPFile(int id, const char* path, const char* postData, const char* localFile) {
  cHTTPConnection* connection = Find(id, "Failed to send HTTP file");
  return connection && connection->SendFile(path, postData, localFile) ? 1 : 0;
}

char* GetHTTPResponse(int id) {
  cHTTPConnection* connection = Find(id, "Failed to get HTTP response");
  std::string body;
  // A failed GetResponse also yields "", so an empty body and a failure look the same to the
  // caller.
  if (!connection || !connection->GetResponse(&body)) return CopyText("");
  return CopyText(body.data(), body.size());
}

int GetHTTPResponseReady(int id) {
  cHTTPConnection* connection = Find(id, kResponseReady);
  return connection ? connection->GetRepsonseReady() : 0;
}

int GetHTTPFile(int id, const char* path, const char* localFile) { return GetHTTPFile(id, path, localFile, ""); }

// Unlike SendHTTPRequest, the post data comes last here, after the local file.
int GetHTTPFile(int id, const char* path, const char* localFile, const char* postData) {
  cHTTPConnection* connection = Find(id, kSendAsync);
  return connection && connection->DownloadFile(path, localFile, postData) ? 1 : 0;
}

int GetHTTPFileComplete(int id) {
  cHTTPConnection* connection = Find(id, kResponseReady);
  return connection ? connection->DownloadComplete() : 0;
}

float GetHTTPFileProgress(int id) {
  cHTTPConnection* connection = Find(id, "Failed to get HTTP file progress");
  // An unknown ID yields 0.0, the same value as a download that has made no progress.
  return connection ? connection->GetProgress() : 0.0f;
}

// Used on engine reset, after which every HTTP ID is free again.
void DeleteAllHTTPConnections() { HTTPConnections().DeleteAll(); }

}  // namespace ZYR
