// Temporary files through mkstemps.
#include "platform/base/temp_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace ZYR::Platform {

TempFile::~TempFile() {
  if (!path_.empty()) unlink(path_.c_str());
}

// Any earlier file of this object is removed first, so one object owns at most one file. With
// prefix "job" and suffix ".pdf" the pattern is "/tmp/jobXXXXXX.pdf", and mkstemps keeps the last
// four characters as the suffix.
TempFile::Result TempFile::Write(const std::string& prefix, const std::string& suffix, const void* data, size_t size) {
  if (!path_.empty()) unlink(path_.c_str());
  path_.clear();
  const std::string pattern = "/tmp/" + prefix + "XXXXXX" + suffix;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemps(name.data(), int(suffix.size()));
  if (fd < 0) return Result::NotCreated;
  // The path is recorded before writing, so a partly written file is still removed by the
  // destructor.
  path_ = name.data();
  const char* bytes = static_cast<const char*>(data);
  size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, bytes + written, size - written);
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte write or any error other than EINTR ends the loop. The short count then gives
    // NotWritten.
    if (n <= 0) break;
    written += size_t(n);
  }
  close(fd);
  return written == size ? Result::Written : Result::NotWritten;
}

}  // namespace ZYR::Platform
