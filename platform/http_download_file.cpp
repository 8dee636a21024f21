/*
 * Streams a download into a sibling "<target>.download" file; Commit closes it and renames it over
 * the target, while Discard and the destructor close and delete it. A non-empty partial path marks
 * a sibling file that this object opened and has not yet removed or renamed.
 */
#include "platform/http_download_file.h"

#include <cstdio>

namespace ZYR::Platform {

HttpDownloadFile::~HttpDownloadFile() { Discard(); }

bool HttpDownloadFile::Open(const std::string& targetPath) {
  // A second Open first drops any earlier unfinished file.
  Discard();
  target = targetPath;
  partial = targetPath + ".download";
  stream = std::fopen(partial.c_str(), "wb");
  // A failed open keeps no path, so a later Discard cannot remove a file this object never
  // created.
  if (!stream) partial.clear();
  return stream != nullptr;
}

bool HttpDownloadFile::Write(const char* data, size_t size) {
  return stream && std::fwrite(data, 1, size, stream) == size;
}

bool HttpDownloadFile::Commit() {
  if (!stream) return false;
  bool ok = std::fclose(stream) == 0;
  stream = nullptr;
  if (ok) ok = std::rename(partial.c_str(), target.c_str()) == 0;
  // After a failed close or rename the sibling is deleted and the target keeps its old content.
  if (!ok) std::remove(partial.c_str());
  partial.clear();
  return ok;
}

void HttpDownloadFile::Discard() {
  if (stream) {
    std::fclose(stream);
    stream = nullptr;
  }
  if (!partial.empty()) std::remove(partial.c_str());
  partial.clear();
}

}  // namespace ZYR::Platform
