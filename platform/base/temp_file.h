// A file in the temporary folder that exists for as long as its object: for handing bytes to a
// service that takes a path (the print queue), then removing them.
#pragma once
#include <cstddef>
#include <string>

namespace ZYR::Platform {

class TempFile {
 public:
  enum class Result { Written, NotCreated, NotWritten };

  TempFile() = default;
  ~TempFile();  // removes the file
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Creates a new file /tmp/<prefix><six random characters><suffix>, private to this user, and
  // writes `size` bytes into it. NotCreated: no file exists; NotWritten: the file exists (and is
  // still removed by the destructor) but holds less than everything.
  Result Write(const std::string& prefix, const std::string& suffix, const void* data, size_t size);
  // The file's path; "" before a file was created.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace ZYR::Platform
