// Whole-file reads through POSIX calls.
#include "platform/base/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ZYR::Platform {

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// One reading loop for both buffer kinds.
template <typename Buffer>
ReadStatus ReadInto(const std::string& path, uint64_t maxBytes, Buffer* out) {
  out->clear();
  if (path.empty()) return ReadStatus::Missing;
  FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable;
  struct stat st;
  if (fstat(file.get(), &st) != 0 || S_ISDIR(st.st_mode)) return ReadStatus::Unreadable;
  // Regular files say their size up front: refuse long ones before reading a byte. The size is
  // only a hint; the loop below holds the cap whatever the file turns out to contain.
  if (S_ISREG(st.st_mode)) {
    if (uint64_t(st.st_size) > maxBytes) return ReadStatus::TooLarge;
    out->reserve(size_t(st.st_size));
  }
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(file.get(), chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      out->clear();
      return ReadStatus::Unreadable;
    }
    if (uint64_t(out->size()) + uint64_t(n) > maxBytes) {
      out->clear();
      return ReadStatus::TooLarge;
    }
    out->insert(out->end(), chunk, chunk + n);
  }
  return ReadStatus::Ok;
}

}  // namespace

ReadStatus ReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>* bytes) {
  return ReadInto(path, maxBytes, bytes);
}

ReadStatus ReadWholeFile(const std::string& path, uint64_t maxBytes, std::string* text) {
  return ReadInto(path, maxBytes, text);
}

}  // namespace ZYR::Platform
