// Finding the program a command line names, and the file areas it runs with.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/file_paths.h"
#include "platform/base/paths.h"
#include "player/program_location.h"
#include "tests/support/file_tree.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace ZYR {
namespace {

using TestSupport::ScratchDir;
using TestSupport::WriteAll;

TEST(ProgramLocation, FilesAndFoldersResolveToOneProgramAndItsReadRoot) {
  ScratchDir dir("location");
  // The scratch path is made canonical so the expected strings compare exactly with the paths the
  // lookup returns.
  const std::string t = std::filesystem::canonical(dir.path).string();
  // "own" has a program beside other files; "shipped" has it only under media; "caps" has Media
  // and .BYC in upper case; "both" has programs at both levels; "bare" has one only under media.
  for (const char* file : {"own/game.byc", "own/pic.png", "shipped/media/game.byc", "shipped/setup.zyc",
                           "caps/Media/Game.BYC", "both/a.byc", "both/media/b.byc", "bare/media/x.byc"}) {
    WriteAll(t + "/" + file, "x");
  }
  // The link sits in the scratch root and points to own/game.byc.
  std::filesystem::create_symlink(t + "/own/game.byc", t + "/linked.byc");

  struct Case {
    std::string given;
    std::string file, name, readRoot;
    bool inMedia;
  };
  // A file, a folder with or without a trailing slash, or the media folder itself all give the
  // same file; name is the file name without extension, readRoot is the folder above media when
  // the program is in media, else the file's folder, always ending in a slash.
  const Case cases[] = {
      {t + "/own/game.byc", t + "/own/game.byc", "game", t + "/own/", false},
      {t + "/own", t + "/own/game.byc", "game", t + "/own/", false},
      {t + "/own/", t + "/own/game.byc", "game", t + "/own/", false},
      {t + "/shipped/media/game.byc", t + "/shipped/media/game.byc", "game", t + "/shipped/", true},
      {t + "/shipped", t + "/shipped/media/game.byc", "game", t + "/shipped/", true},
      {t + "/shipped/media", t + "/shipped/media/game.byc", "game", t + "/shipped/", true},
      {t + "/caps", t + "/caps/Media/Game.BYC", "Game", t + "/caps/", true},
      // The folder's own program comes before its media folder's.
      {t + "/both", t + "/both/a.byc", "a", t + "/both/", false},
      {t + "/own/../bare", t + "/bare/media/x.byc", "x", t + "/bare/", true},
      // A link is run where it is, not where it points: its folder is the program's folder.
      {t + "/linked.byc", t + "/linked.byc", "linked", t + "/", false},
  };
  for (const Case& c : cases) {
    ProgramLookup lookup = LocateProgram(c.given);
    ASSERT_TRUE(lookup.location) << c.given << ": " << lookup.error;
    EXPECT_EQ(lookup.location->file, c.file) << c.given;
    EXPECT_EQ(lookup.location->name, c.name) << c.given;
    EXPECT_EQ(lookup.location->readRoot, c.readRoot) << c.given;
    EXPECT_EQ(lookup.location->inMedia, c.inMedia) << c.given;
    // The start folder is "media" only for a program found in media, so its files are looked up
    // relative to readRoot.
    EXPECT_STREQ(ProgramStartFolder(*lookup.location), c.inMedia ? "media" : "") << c.given;
  }

  // A relative path is taken from the working folder.
  std::filesystem::path before = std::filesystem::current_path();
  // The working folder is process-wide, so it is restored right after the lookup and before any
  // ASSERT could leave the test with it changed.
  std::filesystem::current_path(t + "/shipped");
  ProgramLookup relative = LocateProgram("media/game.byc");
  std::filesystem::current_path(before);
  ASSERT_TRUE(relative.location) << relative.error;
  EXPECT_EQ(relative.location->file, t + "/shipped/media/game.byc");
}

TEST(ProgramLocation, WhatCannotRunIsRefusedNamingThePath) {
  ScratchDir dir("location_bad");
  const std::string t = std::filesystem::canonical(dir.path).string();
  for (const char* file : {"two/a.byc", "two/b.byc", "mediatwo/media/a.byc", "mediatwo/media/b.byc",
                           "none/readme.txt", "notes.txt", "folder.byc/x"}) {
    WriteAll(t + "/" + file, "x");
  }
  struct Case {
    std::string given;
    std::string error;
  };
  // The mediatwo message names the media subfolder, where the two programs were found, not the
  // folder given; /dev/null exists but is a device, hence neither file nor folder; an empty path
  // is refused before any lookup.
  const Case cases[] = {
      {t + "/missing.byc", "The program \"" + t + "/missing.byc\" does not exist"},
      {t + "/none", "The folder \"" + t + "/none\" holds no .byc program, nor does a media folder in it"},
      {t + "/two", "The folder \"" + t + "/two\" holds several .byc programs (a.byc, b.byc): give the one to run"},
      {t + "/mediatwo",
       "The folder \"" + t + "/mediatwo/media\" holds several .byc programs (a.byc, b.byc): give the one to run"},
      {t + "/notes.txt", "\"" + t + "/notes.txt\" is not a program: a .byc file, or a folder holding one, is needed"},
      {"/dev/null", "\"/dev/null\" is neither a file nor a folder"},
      {"", "No program path was given"},
  };
  for (const Case& c : cases) {
    ProgramLookup lookup = LocateProgram(c.given);
    // Each failure leaves location empty and carries the message instead.
    EXPECT_FALSE(lookup.location) << c.given;
    EXPECT_EQ(lookup.error, c.error);
  }
  // A folder named like a program is searched as a folder (it holds none).
  EXPECT_FALSE(LocateProgram(t + "/folder.byc").location);
}

TEST(ProgramLocation, FileAreasFollowTheProgram) {
  ScratchDir dir("location_areas");
  const std::string t = std::filesystem::canonical(dir.path).string();
  // HOME points into the scratch tree and XDG_DOCUMENTS_DIR is unset, so the write area lands
  // under home/Documents.
  TestSupport::ScopedEnv home("HOME", (t + "/home").c_str());
  TestSupport::ScopedEnv docs("XDG_DOCUMENTS_DIR", nullptr);
  WriteAll(t + "/game/media/my game.byc", "x");
  WriteAll(t + "/game/media/pic.png", "png");

  ProgramLookup lookup = LocateProgram(t + "/game");
  ASSERT_TRUE(lookup.location) << lookup.error;
  UseProgramFileAreas(*lookup.location);
  EXPECT_EQ(Files::ReadRoot(), t + "/game/");
  // The write area is named after the program, cleaned as at start-up.
  EXPECT_EQ(Files::WriteRoot(), t + "/home/Documents/ZYR/mygame/");
  // With the start folder at "media", the bare name pic.png is found under readRoot/media.
  Files::SetCurrentDir(ProgramStartFolder(*lookup.location));
  std::string found;
  ASSERT_TRUE(Files::FindFileToRead("pic.png", &found));
  EXPECT_EQ(found, t + "/game/media/pic.png");
  // Other tests of this process see the usual areas again.
  Files::CleanUpFileAreas();
  // File areas are process-wide state: they are rebuilt under a placeholder name, with the
  // executable's folder as read root, then cleaned up once more.
  Files::InitFileAreas("location_test_done");
  Files::SetReadRoot(Platform::ExecutableFolder());
  Files::CleanUpFileAreas();
}

}  // namespace
}  // namespace ZYR
