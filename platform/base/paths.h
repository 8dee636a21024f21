// Host folders and file-system queries: where the executable lives, where the user's documents
// and per-user data go, and the few directory operations the file layer needs.
// Paths are byte strings with "/" separators; folders returned here end without a "/" unless
// stated otherwise.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ZYR::Platform {

// Full path of the running executable (from /proc/self/exe); "" when it cannot be read.
std::string ExecutablePath();
// Folder of the running executable, ending in "/"; "./" when the executable cannot be found.
std::string ExecutableFolder();
// The user's home: $HOME, else the password database; "" when neither gives one.
std::string HomeFolder();
// The user's documents folder: $XDG_DOCUMENTS_DIR when it is an absolute path, else
// home + "/Documents". "" without a home.
std::string DocumentsFolder();
// The per-user data folder: $XDG_DATA_HOME when it is an absolute path, else
// home + "/.local/share". "" without a home.
std::string UserDataFolder();
// The user's pictures folder: $XDG_PICTURES_DIR when it is an absolute path, else
// home + "/Pictures" when that folder exists, else the home itself. "" without a home.
std::string PicturesFolder();

// The process's working folder ("" when it cannot be read), and changing it.
std::string WorkingFolder();
bool SetWorkingFolder(const std::string& folder);

// True for an existing regular file (symbolic links followed). A folder is not a file, although
// the C library opens folders for reading.
bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);
// True for anything that exists (file, folder or other).
bool PathExists(const std::string& path);
// Creates one folder; true when it was created or already is a folder.
bool MakeDirectory(const std::string& path);
// Removes one empty folder; false when it is not empty or cannot be removed.
bool RemoveDirectory(const std::string& path);
// Removes one file (never a folder).
bool RemoveFile(const std::string& path);
// Renames a file, replacing what is at `to` in one step (both on one file system).
bool RenameFile(const std::string& from, const std::string& to);
// Last-modified time in seconds since 1970 of an existing path.
bool ModificationTime(const std::string& path, int64_t* seconds);

// Lists a folder without "." and "..": sub-folders and regular files (symbolic links followed),
// each list sorted by name without regard to ASCII case (exact bytes break ties), so every
// listing of the same folder comes out in the same order. False when the folder cannot be read.
bool ListDirectory(const std::string& folder, std::vector<std::string>* folders, std::vector<std::string>* files);
// Looks in `folder` for an entry whose name equals `name` without regard to ASCII case. An
// exact match wins; otherwise the first match in sorted order. False when there is none.
bool FindEntryNoCase(const std::string& folder, const std::string& name, std::string* found);

// The absolute path with symbolic links, "." and ".." resolved for the part that exists; the
// components after the deepest existing folder are appended as given. `path` must be absolute.
std::string CanonicalPath(const std::string& path);

// ASCII-only case folding, the rule every case-insensitive comparison of names here uses.
std::string LowerAscii(const std::string& text);

// `path` made absolute against the process's working folder (kept as given when absolute);
// "" when the working folder cannot be read.
std::string AbsolutePath(const std::string& path);
// True when the file can be opened for reading by this process.
bool CanOpenForReading(const std::string& path);

}  // namespace ZYR::Platform
