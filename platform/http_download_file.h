// The file a download writes into: the bytes go to a sibling file "<target>.download" and only a
// download that completed replaces the target with it, so a cut or refused download neither
// leaves a partial file behind nor destroys the file that was there before.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

namespace ZYR::Platform {

class HttpDownloadFile {
 public:
  HttpDownloadFile() = default;
  ~HttpDownloadFile();  // discards an uncommitted file
  HttpDownloadFile(const HttpDownloadFile&) = delete;
  HttpDownloadFile& operator=(const HttpDownloadFile&) = delete;

  // Creates (or empties) the sibling file of `target`, an absolute path whose folder exists.
  bool Open(const std::string& target);
  bool Write(const char* data, size_t size);
  // Closes the sibling file and renames it onto the target; false (and nothing left behind) when
  // either step fails.
  bool Commit();
  // Closes and removes the sibling file.
  void Discard();

 private:
  std::FILE* stream = nullptr;
  std::string target;
  std::string partial;
};

}  // namespace ZYR::Platform
