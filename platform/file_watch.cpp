// Watching a file through inotify on its folder.
#include "platform/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ZYR::Platform {
namespace {

class InotifyFileWatch : public FileWatch {
 public:
  InotifyFileWatch(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~InotifyFileWatch() override { close(fd_); }
  InotifyFileWatch(const InotifyFileWatch&) = delete;
  InotifyFileWatch& operator=(const InotifyFileWatch&) = delete;

  bool TakeChange() override {
    bool changed = false;
    // Events of other files in the folder are read and dropped, so the queue never fills up.
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;  // EAGAIN: nothing more for now
      for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // An overflowed queue may have lost the file's own event.
        if (event->mask & IN_Q_OVERFLOW) changed = true;
        if (event->len > 0 && name_ == event->name) changed = true;
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
    return changed;
  }

 private:
  int fd_;
  std::string name_;
};

}  // namespace

std::unique_ptr<FileWatch> WatchFile(const std::string& folder, const std::string& name, std::string* error) {
  int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    if (error) *error = std::string("cannot watch files: ") + std::strerror(errno);
    return nullptr;
  }
  if (inotify_add_watch(fd, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
    if (error) *error = "cannot watch the folder \"" + folder + "\": " + std::strerror(errno);
    close(fd);
    return nullptr;
  }
  return std::make_unique<InotifyFileWatch>(fd, name);
}

}  // namespace ZYR::Platform
