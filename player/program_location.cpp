// Finding the program a command line names, and pointing the file layer at it.
#include "player/program_location.h"

#include <vector>

#include "engine/files/file_paths.h"
#include "platform/base/paths.h"

namespace ZYR {
namespace {

// The extension is compared in lower case, so sizeof minus 1 (4 characters) is both the tail
// length checked and the length cut from a file name to get the application name.
constexpr char kExtension[] = ".byc";

bool HasProgramExtension(const std::string& name) {
  // The name must be longer than the extension, so a bare ".byc" is refused; the tail is lowered,
  // so "Game.BYC" (size 8, tail ".BYC") matches.
  size_t n = sizeof kExtension - 1;
  return name.size() > n && Platform::LowerAscii(name.substr(name.size() - n)) == kExtension;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// A lone "/" is kept, so "/" stays the root rather than becoming empty.
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The ".byc" files directly in `folder` (sorted), or nullopt when it cannot be listed.
std::optional<std::vector<std::string>> ProgramsIn(const std::string& folder) {
  std::vector<std::string> folders, files, programs;
  // Only the plain files are scanned; a sub-folder named like "x.byc" never counts as a program.
  if (!Platform::ListDirectory(folder, &folders, &files)) return std::nullopt;
  for (const std::string& f : files)
    if (HasProgramExtension(f)) programs.push_back(f);
  return programs;
}

// The result has no location, which is how callers tell failure from success.
ProgramLookup Failure(std::string error) {
  ProgramLookup lookup;
  lookup.error = std::move(error);
  return lookup;
}

// A ".byc" file at an absolute path whose folder exists.
ProgramLookup ProgramFile(const std::string& shown, const std::string& absolute) {
  // The path is absolute, so it holds a slash; a slash at 0 (as in "/game.byc") keeps "/" as the
  // folder instead of an empty string.
  size_t slash = absolute.rfind('/');
  // Only the folder is canonicalised, so links in the folder resolve while the file name stays as
  // given.
  std::string folder = Platform::CanonicalPath(absolute.substr(0, slash == 0 ? 1 : slash));
  std::string fileName = absolute.substr(slash + 1);
  if (!HasProgramExtension(fileName)) {
    return Failure(Quoted(shown) + " is not a program: a .byc file, or a folder holding one, is needed");
  }
  // For the root folder the empty prefix avoids a doubled slash, giving "/game.byc".
  std::string file = (folder == "/" ? "" : folder) + "/" + fileName;
  if (!Platform::CanOpenForReading(file)) return Failure("The program " + Quoted(shown) + " cannot be read");

  ProgramLocation location;
  location.file = file;
  location.fileName = fileName;
  location.name = fileName.substr(0, fileName.size() - (sizeof kExtension - 1));
  size_t parentSlash = folder.rfind('/');
  std::string folderName = folder.substr(parentSlash + 1);
  // The root folder has no name and is never a media folder; "MEDIA" and "Media" match through
  // LowerAscii.
  location.inMedia = folder != "/" && Platform::LowerAscii(folderName) == "media";
  // Example: folder "/p/Media" has parentSlash 2, so root is "/p"; folder "/Media" gives root "",
  // and the next line turns that into "/".
  std::string root = location.inMedia ? folder.substr(0, parentSlash) : folder;
  location.readRoot = root.empty() || root.back() != '/' ? root + "/" : root;
  ProgramLookup lookup;
  lookup.location = location;
  return lookup;
}

std::string NameList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
  return list;
}

// The one ".byc" of a folder, else the one of its "media" folder (found in any letter case).
ProgramLookup ProgramInFolder(const std::string& shown, const std::string& folder) {
  // The media fallback is tried only when the folder itself holds no program; shownFolder then
  // names the media folder in later messages.
  auto programs = ProgramsIn(folder);
  if (!programs) return Failure("The folder " + Quoted(shown) + " cannot be read");
  std::string chosenFolder = folder;
  std::string shownFolder = shown;
  std::string media;
  if (programs->empty() && Platform::FindEntryNoCase(folder, "media", &media) &&
      Platform::IsDirectory(folder + "/" + media)) {
    chosenFolder = folder + "/" + media;
    shownFolder = WithoutTrailingSlashes(shown) + "/" + media;
    programs = ProgramsIn(chosenFolder);
    if (!programs) return Failure("The folder " + Quoted(shownFolder) + " cannot be read");
  }
  if (programs->empty()) {
    return Failure("The folder " + Quoted(shown) + " holds no .byc program, nor does a media folder in it");
  }
  if (programs->size() > 1) {
    return Failure("The folder " + Quoted(shownFolder) + " holds several .byc programs (" + NameList(*programs) +
                   "): give the one to run");
  }
  // A program found through the media folder gets chosenFolder ending in that folder, so
  // ProgramFile marks it inMedia.
  return ProgramFile(shown, chosenFolder + "/" + programs->front());
}

}  // namespace

ProgramLookup LocateProgram(const std::string& path) {
  if (path.empty()) return Failure("No program path was given");
  // An empty result is taken to mean the working folder could not be read.
  std::string absolute = Platform::AbsolutePath(path);
  if (absolute.empty()) return Failure("The working folder cannot be read to find " + Quoted(path));
  if (Platform::IsDirectory(absolute)) return ProgramInFolder(path, Platform::CanonicalPath(absolute));
  if (Platform::IsRegularFile(absolute)) return ProgramFile(path, absolute);
  // Something that exists but is neither file nor folder, such as a device, gets its own message.
  if (Platform::PathExists(absolute)) return Failure(Quoted(path) + " is neither a file nor a folder");
  return Failure("The program " + Quoted(path) + " does not exist");
}

const char* ProgramStartFolder(const ProgramLocation& location) { return location.inMedia ? "media" : ""; }

void UseProgramFileAreas(const ProgramLocation& location) {
  // The name first: setting it starts the areas afresh, which would move a read root set before.
  Files::InitFileAreas(location.name.c_str());
  Files::SetReadRoot(location.readRoot);
}

}  // namespace ZYR
