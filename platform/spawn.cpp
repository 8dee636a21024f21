// Helper programs through posix_spawnp with an argument vector.
#include "platform/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

// posix_spawnp hands this array to the child as its environment, so each helper sees the player's
// environment variables.
extern char** environ;

namespace ZYR::Platform {

namespace {

// The child starts with an empty signal mask and default dispositions for the signals the player
// may block or ignore (a player that ignores SIGPIPE must not hand that on).
struct SpawnAttributes {
  // Set up by the constructor and destroyed by the destructor, so each spawn call builds one on
  // its stack and it is released on every return path.
  posix_spawnattr_t attr;
  SpawnAttributes() {
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGALRM, SIGUSR1, SIGUSR2})
      sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Without these two flags posix_spawnp ignores both the empty mask and the set of signals to
    // reset to default.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attr); }
};

// The pointers point into the strings of argv, so argv must stay unchanged until posix_spawnp
// returns; the final null is the terminator an argument vector needs.
std::vector<char*> ArgumentPointers(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  pointers.reserve(argv.size() + 1);
  for (const std::string& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Retries when a signal interrupts the wait; a child killed by signal 9 gives 137, and a failed
// wait or any other status gives -1.
int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

bool SpawnAndRead(const std::vector<std::string>& argv, std::string* stdoutText, int* exitCode) {
  if (stdoutText) stdoutText->clear();
  if (exitCode) *exitCode = -1;
  if (argv.empty() || argv[0].empty()) return false;

  int fds[2];
  // Both ends are close-on-exec; the dup2 below gives the child a copy on fd 1 without that flag,
  // so only its stdout stays open across exec.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);

  SpawnAttributes attributes;
  std::vector<char*> args = ArgumentPointers(argv);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, &attributes.attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Our copy of the write end must be closed before reading, or read would never see end of file.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }

  char buffer[4096];
  // Reads until end of file, which comes once the child and anything that inherited its stdout
  // have closed it; an interrupted read is retried, and any other error stops reading.
  for (;;) {
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n > 0) {
      if (stdoutText) stdoutText->append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(fds[0]);
  int code = WaitFor(pid);
  if (exitCode) *exitCode = code;
  return true;
}

bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  SpawnAttributes attributes;
  std::vector<char*> args = ArgumentPointers(argv);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, &attributes.attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  // The detached thread waits for this child so it does not linger as a zombie; its exit status is
  // not reported anywhere.
  std::thread([pid] { WaitFor(pid); }).detach();
  return true;
}

}  // namespace ZYR::Platform
