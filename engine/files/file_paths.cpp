// The two file areas, the current folder, the write-path map, the path rules and the listing.
#include "engine/files/file_paths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/core/report.h"
#include "platform/base/paths.h"
#include "platform/confirm_box.h"
#include "platform/open_file_dialog.h"

namespace ZYR::Files {

namespace {

constexpr size_t kMaxListedName = 255;

struct PathState {
  bool initialised = false;
  bool readRootFixed = false;  // set by SetReadRoot: start-up keeps it
  std::string readRoot;
  std::string writeRoot;
  std::string startupWriteRoot;  // the root built at start-up from the executable's name
  std::string appWriteRoot;      // the root last built from an application name (never a raw path)
  std::string currentFolder;
  std::string appName;
  std::unordered_map<std::string, std::string> writePathMap;  // lower-cased full path -> exact

  std::vector<std::string> folders;
  std::vector<std::string> files;
  size_t folderCursor = 0;
  size_t fileCursor = 0;
  bool stale = true;

  DefaultMediaWriter mediaWriter = nullptr;
};

std::recursive_mutex gLock;
PathState gState;

using Lock = std::lock_guard<std::recursive_mutex>;

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::string Slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::vector<std::string> SplitSlash(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) {
      parts.push_back(path.substr(start));
      return parts;
    }
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
}

// mkdir -p for an absolute folder.
bool MakeDirectories(const std::string& folder) {
  if (folder.empty() || folder[0] != '/') return false;
  std::string current;
  for (const std::string& part : SplitSlash(folder)) {
    if (part.empty()) continue;
    current += "/" + part;
    if (!Platform::MakeDirectory(current)) return false;
  }
  return true;
}

// The folder name an application gets at start-up: slashes become "_", then every character
// of "\/.: \t*" is removed, then a name that would make an over-long path keeps its tail.
std::string StartupFolderName(std::string name, size_t documentsLength) {
  std::replace(name.begin(), name.end(), '\\', '_');
  std::replace(name.begin(), name.end(), '/', '_');
  static const char kRemoved[] = "\\/.: \t*";
  name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c && std::strchr(kRemoved, c); }),
             name.end());
  if (documentsLength + name.size() + 30 > 260 && documentsLength < 230) {
    size_t keep = 230 - documentsLength;
    name = name.substr(name.size() - keep);
  }
  // With a documents path of 230 characters or more the tail would be empty or negative; this
  // file system has no 260-character limit, so the name is kept whole instead.
  return name;
}

// <documents>/ZYR/<name>/, created; else <data>/ZYR/<name>/. The read area is never used: it
// may be read-only, and an application's files must not mix with the shipped media.
std::string BuildWriteRoot(const std::string& folderName) {
  std::string documents = Platform::DocumentsFolder();
  if (!documents.empty()) {
    std::string root = documents + "/ZYR/" + folderName;
    if (MakeDirectories(root)) return WithSlash(root);
  }
  std::string data = Platform::UserDataFolder();
  if (!data.empty()) {
    std::string root = data + "/ZYR/" + folderName;
    if (MakeDirectories(root)) return WithSlash(root);
  }
  // Neither could be made: keep the documents layout so that the failures name it.
  return WithSlash((documents.empty() ? data : documents) + "/ZYR/" + folderName);
}

void InitLocked(const char* appName) {
  PathState& s = gState;
  if (!s.readRootFixed) s.readRoot = Platform::ExecutableFolder();
  std::string name = appName ? appName : "";
  if (name.empty()) {
    std::string exe = Platform::ExecutablePath();
    size_t slash = exe.rfind('/');
    if (slash != std::string::npos) exe = exe.substr(slash + 1);
    size_t dot = exe.rfind('.');
    if (dot != std::string::npos) exe = exe.substr(0, dot);
    name = exe;
  }
  s.appName = name;
  s.writeRoot = BuildWriteRoot(StartupFolderName(name, Platform::DocumentsFolder().size()));
  s.startupWriteRoot = s.writeRoot;
  s.appWriteRoot = s.writeRoot;
  s.currentFolder.clear();
  s.writePathMap.clear();
  s.folders.clear();
  s.files.clear();
  s.folderCursor = s.fileCursor = 0;
  s.stale = true;
  s.initialised = true;
}

void EnsureInit() {
  if (!gState.initialised) InitLocked(nullptr);
}

// Backslashes to "/", "../" cut away, and any ".." component left (only a last one can be, or
// one after a leading "/") dropped, so a composed path never climbs out of its root.
std::string CleanRelative(const char* path) {
  std::string p = Slashes(path ? path : "");
  if (Contains(p, "../")) p = p.substr(p.rfind('/') + 1);
  std::string out;
  std::vector<std::string> parts = SplitSlash(p);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] == "..") continue;
    out += parts[i];
    if (i + 1 < parts.size()) out += '/';
  }
  return out;
}

// root + relative part, the relative part being the path itself after a leading "/" or the
// current folder followed by the path.
std::string RelativePart(const std::string& cleaned) {
  if (!cleaned.empty() && cleaned[0] == '/') return cleaned.substr(1);
  return gState.currentFolder + cleaned;
}

std::string ComposeLocked(const std::string& root, const char* path) {
  std::string relative = RelativePart(CleanRelative(path));
  std::string full = root + relative;
  auto mapped = gState.writePathMap.find(Platform::LowerAscii(full));
  if (mapped != gState.writePathMap.end()) return mapped->second;
  return MatchPathCase(root, relative);
}

// The exists-test rules: what a path that names a file can never look like.
bool BreaksExistsRules(const char* path) {
  if (!path || !path[0]) return true;
  std::string p = path;
  if (Contains(p, ":") || Contains(p, "../") || Contains(p, "..\\")) return true;
  char last = p.back();
  return last == '/' || last == '\\';
}

// Walks every component but the last under the write root, entering an existing folder (any
// case) or creating it.
FolderResult CreateFoldersLocked(const char* path) {
  std::string cleaned = Slashes(path ? path : "");
  if (Contains(cleaned, "../")) return FolderResult::kOk;  // only the file name is kept
  std::vector<std::string> parts = SplitSlash(RelativePart(cleaned));
  std::string current = gState.writeRoot;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty()) return FolderResult::kEmptyComponent;
    if (part == "..") return FolderResult::kFailed;
    std::string next = current + part;
    if (!Platform::IsDirectory(next)) {
      std::string found;
      if (Platform::FindEntryNoCase(current, part, &found) && Platform::IsDirectory(current + found)) {
        next = current + found;
      } else if (!Platform::MakeDirectory(next)) {
        return FolderResult::kFailed;
      }
    }
    current = next + "/";
  }
  return FolderResult::kOk;
}

void RebuildListingLocked() {
  PathState& s = gState;
  std::vector<std::string> folderOrder, fileOrder;
  std::set<std::string> folderSeen, fileSeen;
  for (const std::string& root : {s.readRoot, s.writeRoot}) {
    std::vector<std::string> folders, files;
    Platform::ListDirectory(MatchPathCase(root, s.currentFolder), &folders, &files);
    for (const std::string& f : folders)
      if (folderSeen.insert(f).second) folderOrder.push_back(f);
    for (const std::string& f : files)
      if (fileSeen.insert(f).second) fileOrder.push_back(f);
  }
  // Each entry goes to the front of its list as it is found.
  s.folders.assign(folderOrder.rbegin(), folderOrder.rend());
  s.files.assign(fileOrder.rbegin(), fileOrder.rend());
  s.stale = false;
}

std::string ListedName(const std::vector<std::string>& list, size_t index) {
  if (index >= list.size()) return std::string();
  return list[index].substr(0, kMaxListedName);
}

bool IsInside(const std::string& path, const std::string& folder) {
  if (folder.empty()) return false;
  if (path == folder) return true;
  std::string prefix = folder == "/" ? folder : folder + "/";
  return path.compare(0, prefix.size(), prefix) == 0;
}

// Folders an application may never write into, whatever anyone answers: the system's own.
bool IsSystemFolder(const std::string& path) {
  static const char* const kSystem[] = {"/bin",  "/boot", "/dev",  "/etc", "/lib",  "/lib32", "/lib64",
                                        "/libx32", "/opt", "/proc", "/root", "/run", "/sbin",  "/snap",
                                        "/srv",  "/sys",  "/usr",  "/var"};
  if (path == "/") return true;
  for (const char* folder : kSystem)
    if (IsInside(path, folder)) return true;
  // The home folder itself and its hidden folders hold the user's settings and start-up files.
  std::string home = Platform::HomeFolder();
  if (!home.empty() && home != "/") {
    home = Platform::CanonicalPath(home);
    if (path == home) return true;
    if (IsInside(path, home) && path[home.size() + 1] == '.') return true;
  }
  return false;
}

bool CopyWholeFile(const std::string& from, const std::string& to) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  FILE* out = std::fopen(to.c_str(), "wb");
  if (!out) {
    std::fclose(in);
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    size_t n = std::fread(buffer, 1, sizeof buffer, in);
    if (n && std::fwrite(buffer, 1, n, out) != n) ok = false;
    if (n < sizeof buffer) {
      if (std::ferror(in)) ok = false;
      break;
    }
  }
  std::fclose(in);
  if (std::fclose(out) != 0) ok = false;
  return ok;
}

}  // namespace

// ---- Areas and application name ----------------------------------------------------------------

void InitFileAreas(const char* appName) {
  Lock lock(gLock);
  InitLocked(appName);
}

bool SetAppName(const char* name) {
  if (!name || !name[0]) {
    Error("Failed to set app name, must have a length greater than 0.");
    return false;
  }
  DefaultMediaWriter writer;
  {
    Lock lock(gLock);
    EnsureInit();
    PathState& s = gState;
    std::string clean = name;
    for (char& c : clean)
      if (c == '/' || c == '\\' || c == '.' || c == ':') c = '_';
    s.appName = clean;
    s.writeRoot = BuildWriteRoot(clean);
    s.appWriteRoot = s.writeRoot;
    s.currentFolder.clear();
    std::string media = MatchPathCase(s.writeRoot, "media");
    Platform::MakeDirectory(media);
    s.currentFolder = "media/";
    s.stale = true;
    writer = s.mediaWriter;
  }
  if (writer) writer();
  return true;
}

std::string AppName() {
  Lock lock(gLock);
  EnsureInit();
  return gState.appName;
}

void RestoreDefaultWriteRoot() {
  Lock lock(gLock);
  EnsureInit();
  gState.writeRoot = gState.startupWriteRoot;
  gState.appWriteRoot = gState.startupWriteRoot;
  gState.stale = true;
}

void SetReadRoot(const std::string& folder) {
  Lock lock(gLock);
  EnsureInit();
  gState.readRoot = WithSlash(Slashes(folder));
  gState.readRootFixed = true;
  gState.stale = true;
}

void SetDefaultMediaWriter(DefaultMediaWriter writer) {
  Lock lock(gLock);
  gState.mediaWriter = writer;
}

void CleanUpFileAreas() {
  Lock lock(gLock);
  if (!gState.initialised) return;
  gState.writePathMap.clear();
  // Only the folders this layer made for applications are removed (when empty); a folder chosen
  // with SetRawWritePath belongs to the user and stays.
  for (const std::string& root : {gState.appWriteRoot, gState.startupWriteRoot}) {
    std::string folder = root;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    Platform::RemoveDirectory(folder);
  }
}

std::string WriteRoot() {
  Lock lock(gLock);
  EnsureInit();
  return gState.writeRoot;
}

std::string ReadRoot() {
  Lock lock(gLock);
  EnsureInit();
  return gState.readRoot;
}

std::string CurrentFolder() {
  Lock lock(gLock);
  EnsureInit();
  return gState.currentFolder;
}

// ---- Path composition ------------------------------------------------------------------------

std::string MakeWritePath(const char* path) {
  Lock lock(gLock);
  EnsureInit();
  return ComposeLocked(gState.writeRoot, path);
}

std::string MakeReadPath(const char* path) {
  Lock lock(gLock);
  EnsureInit();
  return ComposeLocked(gState.readRoot, path);
}

bool FileExistsInWriteArea(const char* path) {
  if (BreaksExistsRules(path)) return false;
  return Platform::IsRegularFile(MakeWritePath(path));
}

bool FileExistsInReadArea(const char* path) {
  if (BreaksExistsRules(path)) return false;
  return Platform::IsRegularFile(MakeReadPath(path));
}

bool FileExists(const char* path) { return FindFileToRead(path, nullptr); }

bool FindFileToRead(const char* path, std::string* fullPath) {
  if (BreaksExistsRules(path)) return false;
  for (std::string candidate : {MakeWritePath(path), MakeReadPath(path)}) {
    if (Platform::IsRegularFile(candidate)) {
      if (fullPath) *fullPath = candidate;
      return true;
    }
  }
  return false;
}

bool CreateFoldersForWritePath(const char* path) {
  Lock lock(gLock);
  EnsureInit();
  return CreateFoldersLocked(path) == FolderResult::kOk;
}

bool FileModificationTime(const char* path, int64_t* seconds) {
  std::string full;
  return FindFileToRead(path, &full) && Platform::ModificationTime(full, seconds);
}

std::string MatchPathCase(const std::string& root, const std::string& relative) {
  std::string exact = root + relative;
  if (relative.empty() || Platform::PathExists(exact)) return exact;
  std::vector<std::string> parts = SplitSlash(relative);
  std::string current = root;
  bool matching = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string part = parts[i];
    if (matching && !part.empty() && part != "." && part != "..") {
      if (!Platform::PathExists(current + part)) {
        std::string found;
        if (Platform::FindEntryNoCase(current, part, &found))
          part = found;
        else
          matching = false;
      }
    }
    current += part;
    if (i + 1 < parts.size()) current += '/';
  }
  return current;
}

// ---- Rules for program paths -----------------------------------------------------------------

bool CheckProgramPath(const char* path, PathUse use) {
  struct Texts {
    const char* relative;
    const char* traverse;
    const char* trailing;
  };
  static const Texts kTexts[] = {
      {"Invalid path for OpenToWrite file, must be a relative path",
       "Invalid path for OpenToWrite file, must not traverse backwards up the directory tree using ..\\",
       "Invalid path for OpenToWrite file, must not end in a forward or backward slash"},
      {"Invalid path for OpenToRead file, must be a relative path",
       "Invalid path for OpenToRead file, must not traverse backwards up the directory tree using ..\\",
       "Invalid path for OpenToRead file, must not end in a forward or backward slash"},
      {"Invalid path for DeleteFile, must be a relative path",
       "Invalid path for DeleteFile, must not traverse backwards up the directory tree using ..\\",
       "Invalid path for DeleteFile file, must not end in a forward or backward slash"},
  };
  const Texts& texts = kTexts[static_cast<int>(use)];
  std::string p = path ? path : "";
  if (Contains(p, ":")) {
    Error(texts.relative);
    return false;
  }
  if (Contains(p, "../") || Contains(p, "..\\")) {
    Error(texts.traverse);
    return false;
  }
  if (!p.empty() && (p.back() == '/' || p.back() == '\\')) {
    Error(texts.trailing);
    return false;
  }
  return true;
}

void NoteFileWritten(const std::string& fullPath) {
  Lock lock(gLock);
  gState.writePathMap[Platform::LowerAscii(fullPath)] = fullPath;
  gState.stale = true;
}

void MarkListingStale() {
  Lock lock(gLock);
  gState.stale = true;
}

FolderResult CreateFoldersForWritePathDetailed(const char* path) {
  Lock lock(gLock);
  EnsureInit();
  return CreateFoldersLocked(path);
}

// ---- Folder operations -------------------------------------------------------------------------

int SetCurrentDir(const char* path) {
  std::string p = path ? path : "";
  {
    Lock lock(gLock);
    EnsureInit();
    std::string& current = gState.currentFolder;
    if (p.empty()) {
      current.clear();
      gState.stale = true;
      return 1;
    }
    if (p == "..") {
      size_t first = current.find('/');
      if (first != std::string::npos && first != current.size() - 1)
        current.erase(current.rfind('/', current.size() - 2) + 1);
      else
        current.clear();
      gState.stale = true;
      return 1;
    }
  }
  if (Contains(p, ":")) {
    Error("Invalid path for SetCurrentDir, must be a relative path");
    return 0;
  }
  if (Contains(p, "..")) {
    Error("Invalid path for SetCurrentDir, must not traverse backwards up the directory tree using ../");
    return 0;
  }
  Lock lock(gLock);
  std::string& current = gState.currentFolder;
  if (p[0] == '/' || p[0] == '\\') {
    current.clear();
    p.erase(0, 1);
  }
  p = Slashes(p);
  // "/" alone means the root: appending a lone "/" would make every later path start with an
  // empty folder name.
  if (!p.empty()) current += WithSlash(p);
  gState.stale = true;
  return 1;
}

int MakeFolder(const char* name) {
  std::string n = name ? name : "";
  if (Contains(n, ":") || Contains(n, "/") || Contains(n, "\\") || Contains(n, "..")) {
    Error("Invalid folder name for MakeFolder, it must not contain the special characters / : \\ ..");
    return 0;
  }
  Lock lock(gLock);
  EnsureInit();
  gState.stale = true;
  std::string current = gState.writeRoot;
  for (const std::string& part : SplitSlash(gState.currentFolder + n)) {
    if (part.empty()) return 0;
    std::string next = current + part;
    if (!Platform::IsDirectory(next)) {
      std::string found;
      if (Platform::FindEntryNoCase(current, part, &found) && Platform::IsDirectory(current + found))
        next = current + found;
      else if (!Platform::MakeDirectory(next))
        return 0;
    }
    current = next + "/";
  }
  return 1;
}

void DeleteFolder(const char* name) {
  std::string n = name ? name : "";
  if (Contains(n, ":") || Contains(n, "/") || Contains(n, "\\") || Contains(n, ".")) {
    Error("Invalid folder name for DeleteFolder, it must not contain the special characters / : \\ ..");
    return;
  }
  // An empty name would name the current folder itself (or the whole write root).
  if (n.empty()) return;
  Lock lock(gLock);
  EnsureInit();
  gState.stale = true;
  std::string folder = MatchPathCase(gState.writeRoot, gState.currentFolder);
  if (!Platform::IsDirectory(folder)) return;
  Platform::RemoveDirectory(MatchPathCase(gState.writeRoot, gState.currentFolder + n));
}

void DeleteFile(const char* path) {
  if (!CheckProgramPath(path, PathUse::DeleteFile)) return;
  std::string full = MakeWritePath(path);
  Platform::RemoveFile(full);
  MarkListingStale();
}

std::string FirstFolder() {
  Lock lock(gLock);
  EnsureInit();
  if (gState.stale) RebuildListingLocked();
  gState.folderCursor = 1;
  return ListedName(gState.folders, 0);
}

std::string NextFolder() {
  Lock lock(gLock);
  EnsureInit();
  if (gState.folderCursor >= gState.folders.size()) return std::string();
  return ListedName(gState.folders, gState.folderCursor++);
}

std::string FirstFile() {
  Lock lock(gLock);
  EnsureInit();
  if (gState.stale) RebuildListingLocked();
  gState.fileCursor = 1;
  return ListedName(gState.files, 0);
}

std::string NextFile() {
  Lock lock(gLock);
  EnsureInit();
  if (gState.fileCursor >= gState.files.size()) return std::string();
  return ListedName(gState.files, gState.fileCursor++);
}

// The write root may move, but only to a place that is safe to hand to a program that may
// then create, overwrite and delete files there:
// - the path must be absolute and must not contain a ".." component;
// - inside the ZYR folder of the documents or data folder (where every write area lives) it is
//   accepted at once;
// - the system's folders, the home folder itself and its hidden folders are always refused,
//   symbolic links resolved first;
// - anywhere else the user is asked first; without someone to ask, the answer is No.
void SetRawWritePath(const char* path) {
  std::string p = Slashes(path ? path : "");
  if (p.empty()) return;
  std::string normalised;
  bool valid = p[0] == '/';
  for (const std::string& part : SplitSlash(p)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") valid = false;
    normalised += "/" + part;
  }
  if (normalised.empty()) normalised = "/";
  std::string refusal = std::string("SetRawWritePath refused \"") + (path ? path : "") +
                        "\", an app may not write to that folder";
  if (!valid) {
    Warning(refusal);
    return;
  }
  std::string canonical = Platform::CanonicalPath(normalised);
  bool trusted = false;
  for (const std::string& base : {Platform::DocumentsFolder(), Platform::UserDataFolder()}) {
    if (!base.empty() && IsInside(canonical, Platform::CanonicalPath(base + "/ZYR"))) trusted = true;
  }
  if (!trusted) {
    if (IsSystemFolder(canonical) || IsSystemFolder(normalised)) {
      Warning(refusal);
      return;
    }
    std::string question = std::string("This app is requesting to modify \"") + (path ? path : "") +
                            "\" do you want to allow this?";
    if (!Platform::AskYesNo("Confirm", question.c_str())) return;
  }
  Lock lock(gLock);
  EnsureInit();
  gState.writeRoot = WithSlash(normalised);
  gState.stale = true;
}

std::string ChooseRawFile(const char* extension) {
  std::string pattern = extension ? extension : "";
  Platform::OpenFileDialogRequest request;
  request.title = "Open";
  if (!pattern.empty()) {
    if (pattern.size() > 90) pattern.resize(90);
    std::replace(pattern.begin(), pattern.end(), ';', ' ');
    request.filterName = "File";
    request.patterns = pattern;
  } else {
    request.filterName = "All Files";
    request.patterns = "*";
  }
  const Platform::OpenFileDialogResult chosen = Platform::ShowOpenFileDialog(request);
  if (chosen.outcome == Platform::OpenFileDialogResult::Outcome::Failed) {
    Warning("Open File Dialog Error: " + std::to_string(chosen.errorCode));
    return std::string();
  }
  if (chosen.outcome == Platform::OpenFileDialogResult::Outcome::Cancelled) return std::string();
  const std::string& output = chosen.path;
  if (!Platform::IsRegularFile(output)) return std::string();
  std::string name = output.substr(output.rfind('/') + 1);

  std::string target;
  {
    Lock lock(gLock);
    EnsureInit();
    CreateFoldersLocked(name.c_str());
    target = ComposeLocked(gState.writeRoot, name.c_str());
  }
  if (Platform::CanonicalPath(target) != Platform::CanonicalPath(output) && !CopyWholeFile(output, target)) {
    Warning("Failed to copy the chosen file into the write folder");
    return std::string();
  }
  NoteFileWritten(target);
  return name;
}

}  // namespace ZYR::Files
