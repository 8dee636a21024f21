// One running copy per application title. The claim is an abstract-namespace Unix socket bound
// under a name derived from the title: the kernel releases it when the process ends in any way,
// so a crashed player never blocks the next start, and no file is left behind.
#pragma once
#include <string>

namespace ZYR::Platform {

class SingleInstance {
 public:
  SingleInstance() = default;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Claims `title` for this process. False only when another process holds the same title.
  // An empty title claims nothing and always succeeds, so untitled players never collide. When
  // the claim cannot be made for another reason (no sockets), the start is not refused.
  bool Claim(const std::string& title);
  // Gives the claim up (also done by the destructor and by process exit).
  void Release();
  bool Holding() const { return fd_ >= 0; }

  // The socket name used for a title (without the leading zero byte). Exposed for tests.
  static std::string NameForTitle(const std::string& title);

 private:
  int fd_ = -1;
};

}  // namespace ZYR::Platform
