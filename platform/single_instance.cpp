// Single-instance claim through an abstract Unix socket name.
#include "platform/single_instance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace ZYR::Platform {

std::string SingleInstance::NameForTitle(const std::string& title) {
  // Titles may be longer than a socket name, so the name carries a 64-bit FNV-1a hash of the
  // whole title and its length.
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : title) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char name[64];
  std::snprintf(name, sizeof name, "zyrplayer.instance.%016llx.%zu", static_cast<unsigned long long>(hash),
                title.size());
  return name;
}

SingleInstance::~SingleInstance() { Release(); }

bool SingleInstance::Claim(const std::string& title) {
  Release();
  if (title.empty()) return true;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return true;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string name = NameForTitle(title);
  // Abstract namespace: the name starts with a zero byte and is not a file.
  std::memcpy(addr.sun_path + 1, name.data(), name.size());
  socklen_t len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
    int err = errno;
    close(fd);
    return err != EADDRINUSE;
  }
  fd_ = fd;
  return true;
}

void SingleInstance::Release() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
}

}  // namespace ZYR::Platform
