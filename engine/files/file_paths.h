// The program's file tree: a read area (the folder of the player executable, where media ships)
// and a write area (<documents>/ZYR/<app>/), seen through one current folder.
//
// Reading looks in the write area first, then in the read area; writing, deleting and folder
// operations touch only the write area. Program paths are relative, "/" or backslash separated;
// a leading "/" means "directly under the root" rather than under the current folder.
//
// Invariants:
// - The write root and the read root are absolute, "/"-separated and end in "/".
// - The current folder is empty or ends in "/", and never holds a ".." component or a ":".
// - Every path composed for writing lies under the write root: ".." components never survive
//   composition, and no operation of this layer writes or deletes outside the write root.
// - The file system is case-sensitive but programs were written for one that is not: a path
//   that is not found with its exact case is looked up again component by component without
//   regard to ASCII case (reads, and writes to files or folders that already exist). The
//   write-path map remembers the exact names of files written in this run under their
//   lower-cased paths.
//
// All state is guarded by one lock, since the file receiver and HTTP downloads compose paths
// on their own threads. Errors are reported through Error/Warning after the lock is released.
#pragma once
#include <cstdint>
#include <string>

namespace ZYR::Files {

// ---- Areas and application name --------------------------------------------------------------

// Sets (or sets again) the areas: read root = the executable's folder, application name =
// `appName` or, when that is null or empty, the executable's file name without extension; the
// write root = <documents>/ZYR/<name>/ with the name cleaned of "\/.: \t*" (slashes first
// become "_"), created as needed. When the documents folder cannot hold it, the per-user data
// folder (<data>/ZYR/<name>/) is used; never the read area. The current folder becomes the
// root, the write-path map is emptied. Every operation below initialises lazily when nothing
// has done it yet, so the setup file can be read before anything else runs.
void InitFileAreas(const char* appName = nullptr);

// The player's application name: "/", backslash, "." and ":" become "_"; the write root moves
// to <documents>/ZYR/<name>/, the folder "media" is made there and becomes the current folder,
// and the default media writer (below) runs. An empty name reports an error and changes nothing.
// Returns false in that case.
bool SetAppName(const char* name);
// The application name as last set ("" before anything set it).
std::string AppName();
// Moves the write root back to the one chosen at start-up (after a network application ends).
void RestoreDefaultWriteRoot();
// Points the read area somewhere else than the executable's folder (tools and tests).
void SetReadRoot(const std::string& folder);

// Writes the default media files that must exist whenever the application name is set. The
// engine's default media code installs it; SetAppName calls it after the write root has moved.
using DefaultMediaWriter = void (*)();
void SetDefaultMediaWriter(DefaultMediaWriter writer);

// Exit: empties the write-path map and removes the application's write folder if it is empty
// (a folder that still holds anything stays).
void CleanUpFileAreas();

std::string WriteRoot();
std::string ReadRoot();
std::string CurrentFolder();

// ---- Path composition ------------------------------------------------------------------------

// Backslashes become "/"; a path holding "../" keeps only what follows its last "/"; a leading
// "/" puts the path directly under the root, otherwise it goes under root + current folder; the
// result passes through the write-path map, then the case fallback.
std::string MakeWritePath(const char* path);
std::string MakeReadPath(const char* path);

// Existence tests; they never report. False for an empty path, one containing ":", "../" or
// "..\", or one ending in "/" or a backslash. Only regular files count.
bool FileExistsInWriteArea(const char* path);
bool FileExistsInReadArea(const char* path);
bool FileExists(const char* path);

// The full path of an existing regular file for reading: the write area first, then the read
// area. False (and nothing reported) when it is in neither or the path breaks the rules above.
bool FindFileToRead(const char* path, std::string* fullPath);

// Creates, under the write root, every folder of the path but its last component (existing
// folders are entered whatever their case). False when a folder cannot be made or the path
// holds an empty component.
bool CreateFoldersForWritePath(const char* path);
enum class FolderResult { kOk, kEmptyComponent, kFailed };
FolderResult CreateFoldersForWritePathDetailed(const char* path);

// Last-modified time (seconds) of the file in the write area, else in the read area.
bool FileModificationTime(const char* path, int64_t* seconds);

// `root` (ending in "/", used as it is) followed by `relative`, where every component that does
// not exist with its exact case is replaced by an existing entry of the same name without regard
// to ASCII case. Components past the first one found in neither form are kept as given.
std::string MatchPathCase(const std::string& root, const std::string& relative);

// ---- Rules for paths given by programs -------------------------------------------------------

// Which operation a program path is for; it selects the wording of the messages.
enum class PathUse { OpenToWrite, OpenToRead, DeleteFile };
// Checks ":", "../" / "..\" and a trailing slash in that order; reports the operation's message
// for the first rule broken and returns false.
bool CheckProgramPath(const char* path, PathUse use);

// Records a file opened for writing under its lower-cased path and marks the listing stale.
void NoteFileWritten(const std::string& fullPath);
void MarkListingStale();

// ---- Operations behind the folder commands -------------------------------------------------

// 1 on success, 0 after an error. "" empties the current folder, ".." goes up one level.
int SetCurrentDir(const char* path);
int MakeFolder(const char* name);
void DeleteFolder(const char* name);
void DeleteFile(const char* path);

// Listing of read area + write area at the current folder (see the listing commands).
std::string FirstFolder();
std::string NextFolder();
std::string FirstFile();
std::string NextFile();

// Moves the write root to a folder outside the normal write area; see file_paths.cpp for which
// folders are allowed, which need the user's consent and which are always refused.
void SetRawWritePath(const char* path);
// The native open-file dialog: copies the chosen file into write root + current folder and
// returns its file name, or "" when nothing was chosen or copied.
std::string ChooseRawFile(const char* extension);

}  // namespace ZYR::Files
