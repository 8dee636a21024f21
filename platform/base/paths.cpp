// Host folders and file-system queries through POSIX calls.
#include "platform/base/paths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ZYR::Platform {

namespace {

// Only a value starting with "/" counts. A set but relative value such as "docs" is returned as
// "", so callers fall back to the home folder.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value && value[0] == '/') return value;
  return std::string();
}

// A lone "/" is kept, so the root never becomes "". For example, "/home/a//" becomes "/home/a".
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Folds only 'A'..'Z'. Every other byte, including each byte of a UTF-8 character, compares as it
// is.
char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares folded bytes first, then puts the shorter name first, then falls back to exact bytes.
// "Abc" and "abc" fold equal, so the exact compare puts "Abc" first ('A' < 'a'), and the order
// never depends on how the entries were read.
bool LessNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(LowerChar(a[i]));
    unsigned char y = static_cast<unsigned char>(LowerChar(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerChar(a[i]) != LowerChar(b[i])) return false;
  return true;
}

}  // namespace

std::string LowerAscii(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = LowerChar(c);
  return out;
}

std::string ExecutablePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    // readlink adds no terminator and truncates silently. A result that fills the whole buffer may
    // be cut short, so only a shorter result is accepted.
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
    // The buffer doubles from 4096 bytes and gives up at 1 MiB.
    if (buffer.size() >= (1u << 20)) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

std::string ExecutableFolder() {
  std::string path = ExecutablePath();
  size_t slash = path.rfind('/');
  // The trailing "/" is kept, so "/opt/x/player" gives "/opt/x/".
  if (slash == std::string::npos) return "./";
  return path.substr(0, slash + 1);
}

std::string WorkingFolder() {
  std::vector<char> buffer(4096);
  // getcwd fails with ERANGE when the buffer is too small. The buffer then doubles up to 1 MiB;
  // any other error gives "".
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE || buffer.size() >= (1u << 20)) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

bool SetWorkingFolder(const std::string& folder) { return !folder.empty() && chdir(folder.c_str()) == 0; }

std::string HomeFolder() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return WithoutTrailingSlashes(home);
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* result = nullptr;
  // The password database is asked only when $HOME is unset or relative, and its home directory is
  // accepted only when absolute.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir &&
      result->pw_dir[0] == '/')
    return WithoutTrailingSlashes(result->pw_dir);
  return std::string();
}

std::string DocumentsFolder() {
  std::string documents = AbsoluteEnv("XDG_DOCUMENTS_DIR");
  if (!documents.empty()) return WithoutTrailingSlashes(documents);
  std::string home = HomeFolder();
  if (home.empty()) return std::string();
  // A home of "/" gives "/Documents" rather than "//Documents".
  return (home == "/" ? std::string() : home) + "/Documents";
}

std::string PicturesFolder() {
  std::string pictures = AbsoluteEnv("XDG_PICTURES_DIR");
  if (!pictures.empty()) return WithoutTrailingSlashes(pictures);
  std::string home = HomeFolder();
  if (home.empty()) return std::string();
  std::string candidate = (home == "/" ? std::string() : home) + "/Pictures";
  // Unlike the documents and data folders, a missing Pictures folder falls back to the home
  // itself.
  return IsDirectory(candidate) ? candidate : home;
}

std::string UserDataFolder() {
  std::string data = AbsoluteEnv("XDG_DATA_HOME");
  if (!data.empty()) return WithoutTrailingSlashes(data);
  std::string home = HomeFolder();
  if (home.empty()) return std::string();
  return (home == "/" ? std::string() : home) + "/.local/share";
}

// Relative paths come back unchanged. Trace for "/a/b/c" where only "/a" exists: realpath fails,
// so tail becomes "c" and head "/a/b"; it fails again, so tail becomes "b/c" and head "/a". That
// resolves, and "/b/c" is appended to the result.
std::string CanonicalPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  // Walk up to the deepest prefix that exists, resolve it, then re-attach the rest.
  std::string head = path;
  std::string tail;
  for (;;) {
    char* resolved = realpath(head.c_str(), nullptr);
    if (resolved) {
      std::string out = resolved;
      std::free(resolved);
      // When the resolved prefix is "/", no second slash is added before the tail.
      if (!tail.empty()) out += (out == "/" ? "" : "/") + tail;
      return out;
    }
    while (head.size() > 1 && head.back() == '/') head.pop_back();
    size_t slash = head.rfind('/');
    // When even the root cannot be resolved, the path is returned as given.
    if (slash == std::string::npos || head == "/") return path;
    std::string last = head.substr(slash + 1);
    tail = tail.empty() ? last : last + "/" + tail;
    head = slash == 0 ? "/" : head.substr(0, slash);
  }
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool MakeDirectory(const std::string& path) {
  if (path.empty()) return false;
  // The 0777 mode is further narrowed by the process umask.
  if (mkdir(path.c_str(), 0777) == 0) return true;
  // An existing entry counts as success only when it is a folder. A file of that name gives false.
  return errno == EEXIST && IsDirectory(path);
}

bool RemoveDirectory(const std::string& path) { return !path.empty() && rmdir(path.c_str()) == 0; }

bool RemoveFile(const std::string& path) {
  // stat follows links, so a dangling link fails IsRegularFile. lstat then checks the entry
  // itself, so a link to a folder is unlinked as a link and the folder stays.
  if (!IsRegularFile(path)) {
    // A dangling or foreign entry that is not a folder may still be unlinked; a folder never.
    struct stat st;
    if (path.empty() || lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  }
  return unlink(path.c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
  return !from.empty() && !to.empty() && rename(from.c_str(), to.c_str()) == 0;
}

bool ModificationTime(const std::string& path, int64_t* seconds) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return false;
  // `seconds` may be null, which only tests that the path exists.
  if (seconds) *seconds = static_cast<int64_t>(st.st_mtime);
  return true;
}

bool ListDirectory(const std::string& folder, std::vector<std::string>* folders, std::vector<std::string>* files) {
  if (folders) folders->clear();
  if (files) files->clear();
  // An empty folder name lists the working folder. Entry names are then stat'ed relative to it.
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    // Entries that vanish or are dangling links are skipped. Sockets, devices and other kinds land
    // in neither list.
    if (stat((base + name).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (folders) folders->push_back(name);
    } else if (S_ISREG(st.st_mode)) {
      if (files) files->push_back(name);
    }
  }
  closedir(dir);
  if (folders) std::sort(folders->begin(), folders->end(), LessNoCase);
  if (files) std::sort(files->begin(), files->end(), LessNoCase);
  return true;
}

// Reads the whole folder before choosing, so the result does not depend on readdir order.
bool FindEntryNoCase(const std::string& folder, const std::string& name, std::string* found) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  std::vector<std::string> matches;
  while (dirent* entry = readdir(dir)) {
    std::string candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (EqualNoCase(candidate, name)) matches.push_back(candidate);
  }
  closedir(dir);
  if (matches.empty()) return false;
  auto exact = std::find(matches.begin(), matches.end(), name);
  if (exact != matches.end()) {
    if (found) *found = *exact;
    return true;
  }
  // Without an exact match, the tie is broken by plain byte order. Asked for "Readme" with
  // "README" and "readme" present, the result is "README", since 'R' < 'r'.
  std::sort(matches.begin(), matches.end());
  if (found) *found = matches.front();
  return true;
}

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::string folder = WorkingFolder();
  if (folder.empty()) return std::string();
  // An empty path yields the working folder itself, and a working folder of "/" gets no second
  // slash.
  return path.empty() ? folder : WithoutTrailingSlashes(folder) + (folder == "/" ? "" : "/") + path;
}

// Tries a real open, so permissions and other access checks apply. The stream is closed at once.
bool CanOpenForReading(const std::string& path) {
  FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

}  // namespace ZYR::Platform
