// Where a program given on the command line lives, and the file areas it runs with.
//
// `zyrplayer PATH` runs PATH when it is a ".byc" file, the one ".byc" of a folder, or (when the
// folder holds none) the one ".byc" of the folder's "media" sub-folder. The program then sees the
// file tree it would see if it had been shipped beside a copy of the player named after it:
// - a ".byc" inside a folder named "media" (any letter case): the parent of "media" is the read
//   root and "media" the current folder, the normal layout;
// - any other ".byc": its own folder is both the read root and the current folder.
// The file name without ".byc" is the application name, which names the write area.
#pragma once

#include <optional>
#include <string>

namespace ZYR {

struct ProgramLocation {
  std::string file;       // absolute path of the ".byc" (its folder resolved, its name as given)
  std::string fileName;   // "game.byc"
  std::string name;       // "game": the application name of the write area
  std::string readRoot;   // absolute, ending in "/"
  bool inMedia = false;   // the program sits in the read root's "media" folder
};

struct ProgramLookup {
  std::optional<ProgramLocation> location;
  std::string error;  // when there is no location: what is wrong, naming the path
};

// Resolves a path given on the command line (relative paths against the working folder).
// Touches nothing but file-system queries.
ProgramLookup LocateProgram(const std::string& path);

// The current folder a located program starts in: "media" for the normal layout, "" (the read
// root) for a program that sits in its own folder.
const char* ProgramStartFolder(const ProgramLocation& location);

// Points the file layer at a located program: the application name becomes the program's name
// (its write area) and the read root becomes the program's read root. Call before anything reads
// a file (the setup file comes from the new read root).
void UseProgramFileAreas(const ProgramLocation& location);

}  // namespace ZYR
