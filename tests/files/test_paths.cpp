// The file areas, path composition and rules, folders, listing and the raw paths.
#include <unistd.h>

#include <memory>

#include "tests/files/files_fixture.h"
#include "tests/support/fake_tools.h"

namespace zyr_test {
namespace {

using namespace ZYR;

// The fixture built the tree for "testapp", so the write root is docs + "/ZYR/testapp/", with a
// trailing slash.
TEST_F(FilesTest, AreasFollowTheApplicationName) {
  EXPECT_EQ(W, docs + "/ZYR/testapp/");
  EXPECT_EQ(Take(GetWritePath()), W);
  EXPECT_EQ(Take(GetReadPath()), read);

  // Start-up cleaning: slashes become "_", then "\/.: \t*" are removed.
  Files::InitFileAreas("My Game:v1.2/x*");
  // "My Game:v1.2/x*" becomes "My Game:v1.2_x*" when the slash is turned into "_", then
  // "MyGamev12_x" once the space, ":", "." and "*" are removed.
  EXPECT_EQ(Files::WriteRoot(), docs + "/ZYR/MyGamev12_x/");
  EXPECT_TRUE(std::filesystem::is_directory(docs + "/ZYR/MyGamev12_x"));

  // The player's name: "/", "\", "." and ":" become "_"; "media" is made and becomes current.
  static int writerCalls = 0;
  // The lambda has no captures, so it counts calls through a static. It should run once, when
  // SetAppName creates media.
  Files::SetDefaultMediaWriter([] { ++writerCalls; });
  EXPECT_TRUE(Files::SetAppName("a/b.c"));
  Files::SetDefaultMediaWriter(nullptr);
  EXPECT_EQ(writerCalls, 1);
  EXPECT_EQ(Files::AppName(), "a_b_c");
  EXPECT_EQ(Files::WriteRoot(), docs + "/ZYR/a_b_c/");
  EXPECT_EQ(Files::CurrentFolder(), "media/");
  EXPECT_TRUE(std::filesystem::is_directory(docs + "/ZYR/a_b_c/media"));

  // An empty name is refused with a report, and the write root stays at the last name that was
  // accepted.
  EXPECT_FALSE(Files::SetAppName(""));
  EXPECT_EQ(TakeError(), "Failed to set app name, must have a length greater than 0.");
  EXPECT_EQ(Files::WriteRoot(), docs + "/ZYR/a_b_c/");

  // The root goes back to the one set by InitFileAreas, not the one derived from the app name.
  Files::RestoreDefaultWriteRoot();
  EXPECT_EQ(Files::WriteRoot(), docs + "/ZYR/MyGamev12_x/");
}

TEST_F(FilesTest, DocumentsThatCannotHoldTheAreaFallBackToTheDataFolder) {
  WriteAll(tmp + "/not-a-folder", "x");
  // The documents folder given here is a regular file, so ZYR cannot be created in it and the data
  // folder is used.
  setenv("XDG_DOCUMENTS_DIR", (tmp + "/not-a-folder").c_str(), 1);
  Files::InitFileAreas("fallback");
  EXPECT_EQ(Files::WriteRoot(), data + "/ZYR/fallback/");
  EXPECT_TRUE(std::filesystem::is_directory(data + "/ZYR/fallback"));
}

TEST_F(FilesTest, CleanUpRemovesOnlyAnEmptyWriteFolder) {
  // The fixture's write root is empty, so it is removed.
  Files::CleanUpFileAreas();
  EXPECT_FALSE(Exists(W));
  Files::InitFileAreas("testapp");
  WriteAll(W + "keep.dat", "x");
  // With a file inside, the folder stays.
  Files::CleanUpFileAreas();
  EXPECT_TRUE(Exists(W + "keep.dat"));
}

TEST_F(FilesTest, PathComposition) {
  ASSERT_EQ(SetCurrentDir("media"), 1);
  struct Case {
    const char* path;
    const char* relative;  // under the root
  } cases[] = {
      {"a.txt", "media/a.txt"},
      {"sub\\b.txt", "media/sub/b.txt"},
      {"/save.dat", "save.dat"},
      {"\\save.dat", "save.dat"},
      {"x/../../evil.txt", "media/evil.txt"},  // only what follows the last "/"
      {"..\\evil.txt", "media/evil.txt"},
      {"..", "media/"},  // never the parent of the root
      {"/..", ""},
      {"a/..", "media/a/"},
  };
  // Both areas compose a path the same way; only the root differs. A final "..": on its own, it
  // gives the current folder; as "/..", the root; as "a/..", media/a/.
  for (const Case& c : cases) {
    EXPECT_EQ(Files::MakeWritePath(c.path), W + c.relative) << c.path;
    EXPECT_EQ(Files::MakeReadPath(c.path), read + c.relative) << c.path;
  }
}

// GetFileExists looks in both areas and retries with other letter case. It answers 0 for folders,
// drive prefixes, any ".." and trailing slashes, and it never reports.
TEST_F(FilesTest, ExistsTestFollowsTheRulesAndNeverReports) {
  WriteAll(tmp + "/read/outside.txt", "x");  // the read root's own folder
  WriteAll(read + "media/in.txt", "x");
  WriteAll(W + "media/w.txt", "x");
  std::filesystem::create_directories(read + "media/folder");
  SetCurrentDir("media");
  struct Case {
    const char* path;
    bool exists;
  } cases[] = {
      {"in.txt", true},      {"w.txt", true},         {"IN.TXT", true},  // case fallback
      {"", false},           {"../outside.txt", false}, {"..\\in.txt", false},
      {"c:in.txt", false},   {"folder", false},         // a folder is not a file
      {"folder/", false},    {"folder\\", false},       {"missing.txt", false},
  };
  for (const Case& c : cases) EXPECT_EQ(GetFileExists(c.path), c.exists ? 1 : 0) << c.path;
  EXPECT_TRUE(Files::FileExistsInWriteArea("w.txt"));
  // in.txt exists only in the read area, so the write-area check alone misses it.
  EXPECT_FALSE(Files::FileExistsInWriteArea("in.txt"));
  EXPECT_TRUE(Files::FileExistsInReadArea("in.txt"));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(FilesTest, CaseFallbackFindsFilesWrittenForAnotherFileSystem) {
  WriteAll(read + "Gfx/Sprites/Player.PNG", "png");
  SetCurrentDir("gfx");
  std::string found;
  // Each component is matched without regard to case: "gfx/sprites/player.png" finds
  // "Gfx/Sprites/Player.PNG".
  ASSERT_TRUE(Files::FindFileToRead("sprites/player.png", &found));
  EXPECT_EQ(found, read + "Gfx/Sprites/Player.PNG");
  // Components that exist take their on-disk case, and the rest are kept as given, so "new.png"
  // and "other" stay as written.
  EXPECT_EQ(Files::MatchPathCase(read, "gfx/sprites/new.png"), read + "Gfx/Sprites/new.png");
  EXPECT_EQ(Files::MatchPathCase(read, "gfx/other/x.png"), read + "Gfx/other/x.png");
  // Writing into an existing folder of another case uses that folder.
  int id = OpenToWrite("SPRITES/out.txt");
  ASSERT_NE(id, 0);
  CloseFile(id);
  EXPECT_TRUE(Exists(W + "gfx/SPRITES/out.txt"));
  // "sprites" then resolves to the existing SPRITES folder, so no second folder is made.
  id = OpenToWrite("sprites/out2.txt");
  CloseFile(id);
  EXPECT_TRUE(Exists(W + "gfx/SPRITES/out2.txt"));
}

TEST_F(FilesTest, WritePathMapAndCaseFallbackKeepOneFilePerName) {
  int id = OpenToWrite("Save.DAT");
  WriteLine(id, "first");
  CloseFile(id);
  // After "Save.DAT" is written, other spellings map to that same file name.
  EXPECT_EQ(Files::MakeWritePath("save.dat"), W + "Save.DAT");
  id = OpenToRead("save.dat");
  EXPECT_EQ(Take(ReadLine(id)), "first");
  CloseFile(id);
  // A later run has an empty map; the case fallback still finds the file, and rewrites it.
  Files::InitFileAreas("testapp");
  id = OpenToWrite("SAVE.dat");
  WriteLine(id, "second");
  CloseFile(id);
  EXPECT_EQ(ReadAll(W + "Save.DAT"), "second\r\n");
  EXPECT_FALSE(Exists(W + "SAVE.dat"));
}

TEST_F(FilesTest, CurrentFolderRules) {
  struct Step {
    const char* path;
    int result;
    const char* folder;
    const char* error;
  } steps[] = {
      {"a", 1, "a/", ""},
      {"b\\c", 1, "a/b/c/", ""},
      {"..", 1, "a/b/", ""},
      {"..", 1, "a/", ""},
      {"..", 1, "", ""},
      {"..", 1, "", ""},
      {"/x/y/", 1, "x/y/", ""},
      {"\\z", 1, "z/", ""},
      {"c:\\stuff", 0, "z/", "Invalid path for SetCurrentDir, must be a relative path"},
      {"a/../b", 0, "z/", "Invalid path for SetCurrentDir, must not traverse backwards up the directory tree using ../"},
      {"...", 0, "z/", "Invalid path for SetCurrentDir, must not traverse backwards up the directory tree using ../"},
      {"/", 1, "", ""},
      {"q", 1, "q/", ""},
      {"", 1, "", ""},
  };
  // SetFolder and SetCurrentDir follow the same rules. ".." at the root stays at the root; a
  // leading slash or backslash starts from the root; "/" and "" both go to the root; a refused
  // path keeps "z/". "..." is refused because it contains "..".
  for (const Step& s : steps) {
    EXPECT_EQ(SetFolder(s.path), s.result) << s.path;
    EXPECT_EQ(Take(GetCurrentDir()), s.folder) << s.path;
    EXPECT_EQ(Take(GetFolder()), s.folder) << s.path;
    EXPECT_EQ(TakeError(), s.error) << s.path;
  }
}

// OpenToWrite, OpenToRead and DeleteFile each report their own text. "a..\\x.txt" is refused
// because "..\\" appears anywhere in the path.
TEST_F(FilesTest, ProgramPathRulesReportTheirOwnTexts) {
  struct Case {
    const char* path;
    const char* write;
    const char* read;
    const char* remove;
  } cases[] = {
      {"c:/x.txt", "Invalid path for OpenToWrite file, must be a relative path",
       "Invalid path for OpenToRead file, must be a relative path", "Invalid path for DeleteFile, must be a relative path"},
      {"../x.txt", "Invalid path for OpenToWrite file, must not traverse backwards up the directory tree using ..\\",
       "Invalid path for OpenToRead file, must not traverse backwards up the directory tree using ..\\",
       "Invalid path for DeleteFile, must not traverse backwards up the directory tree using ..\\"},
      {"a..\\x.txt", "Invalid path for OpenToWrite file, must not traverse backwards up the directory tree using ..\\",
       "Invalid path for OpenToRead file, must not traverse backwards up the directory tree using ..\\",
       "Invalid path for DeleteFile, must not traverse backwards up the directory tree using ..\\"},
      {"dir/", "Invalid path for OpenToWrite file, must not end in a forward or backward slash",
       "Invalid path for OpenToRead file, must not end in a forward or backward slash",
       "Invalid path for DeleteFile file, must not end in a forward or backward slash"},
      {"dir\\", "Invalid path for OpenToWrite file, must not end in a forward or backward slash",
       "Invalid path for OpenToRead file, must not end in a forward or backward slash",
       "Invalid path for DeleteFile file, must not end in a forward or backward slash"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpenToWrite(c.path), 0);
    EXPECT_EQ(TakeError(), c.write) << c.path;
    EXPECT_EQ(OpenToRead(c.path), 0);
    EXPECT_EQ(TakeError(), c.read) << c.path;
    DeleteFile(c.path);
    EXPECT_EQ(TakeError(), c.remove) << c.path;
  }
  SetCurrentDir("media");
  // The empty component between the two slashes is refused.
  EXPECT_EQ(OpenToWrite("a//b.txt"), 0);
  EXPECT_EQ(TakeError(),
            "Invalid path for OpenToWrite file, must not have empty folders, and must not begin with a forward or "
            "backward slash");
  EXPECT_EQ(OpenToWrite("//b.txt"), 0);
  EXPECT_NE(TakeError(), "");
  EXPECT_EQ(OpenToRead("nothere.txt"), 0);
  // Open failures name the path relative to the root, including the current folder "media/".
  EXPECT_EQ(TakeError(), "Failed to open file for reading media/nothere.txt");
  std::filesystem::create_directories(W + "media/adir");
  // A folder in place of the file makes both opens fail with the usual texts.
  EXPECT_EQ(OpenToWrite("adir"), 0);
  EXPECT_EQ(TakeError(), "Failed to open file for writing media/adir");
  EXPECT_EQ(OpenToRead("adir"), 0);  // a folder is not a readable file
  EXPECT_EQ(TakeError(), "Failed to open file for reading media/adir");
}

TEST_F(FilesTest, WritesStayInsideTheWriteArea) {
  SetCurrentDir("media");
  // Each path goes through every writing and deleting command; refused ones give ID 0 and reports,
  // which are cleared afterwards.
  const char* hostile[] = {"../x1",     "..\\x2",      "/../x3",   "..",     "a/..",     "/..",
                           "/etc/x4",   "c:\\x5",      "\\\\x6",   "./../x7", "a/b/../../../x8"};
  for (const char* path : hostile) {
    int id = OpenToWrite(path);
    if (id) {
      WriteLine(id, "x");
      CloseFile(id);
    }
    DeleteFile(path);
    MakeFolder(path);
    DeleteFolder(path);
  }
  Errors().clear();
  // Nothing new anywhere in the temporary tree except under the write root.
  for (auto& entry : std::filesystem::recursive_directory_iterator(tmp)) {
    std::string p = entry.path().string();
    bool allowed = p.rfind(W, 0) == 0 || p + "/" == W || W.rfind(p + "/", 0) == 0 || p.rfind(read, 0) == 0 ||
                   p + "/" == read || p.find("/.local") != std::string::npos;
    EXPECT_TRUE(allowed) << p;
  }
  // "/etc/x4" became W + "etc/x4", not the system folder.
  EXPECT_TRUE(std::filesystem::is_directory(W + "etc"));  // a leading "/" means the write root
}

TEST_F(FilesTest, FolderCommands) {
  SetCurrentDir("media");
  EXPECT_EQ(MakeFolder("levels"), 1);
  EXPECT_TRUE(std::filesystem::is_directory(W + "media/levels"));
  const char* makeError = "Invalid folder name for MakeFolder, it must not contain the special characters / : \\ ..";
  const char* deleteError = "Invalid folder name for DeleteFolder, it must not contain the special characters / : \\ ..";
  // MakeFolder refuses "/", "\\", ":" and "..", while DeleteFolder also refuses a single ".", as
  // "a.b" shows.
  for (const char* bad : {"a/b", "a\\b", "c:", "x..y"}) {
    EXPECT_EQ(MakeFolder(bad), 0);
    EXPECT_EQ(TakeError(), makeError) << bad;
  }
  for (const char* bad : {"a/b", "a\\b", "c:", "a.b"}) {
    DeleteFolder(bad);
    EXPECT_EQ(TakeError(), deleteError) << bad;
  }
  EXPECT_EQ(MakeFolder(""), 0);  // an empty component
  WriteAll(W + "media/levels/l1.dat", "x");
  DeleteFolder("levels");  // not empty: stays
  EXPECT_TRUE(Exists(W + "media/levels/l1.dat"));
  std::filesystem::remove(W + "media/levels/l1.dat");
  // The name is matched without regard to case, so "LEVELS" removes media/levels once it is empty.
  DeleteFolder("LEVELS");
  EXPECT_FALSE(Exists(W + "media/levels"));
  DeleteFolder("");  // never the current folder itself
  EXPECT_TRUE(Exists(W + "media"));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(FilesTest, DeleteFileActsOnlyOnTheWriteArea) {
  WriteAll(read + "media/both.txt", "read");
  WriteAll(W + "media/both.txt", "write");
  SetCurrentDir("media");
  // Only the write-area copy is removed, and the read-area file is never touched.
  DeleteFile("both.txt");
  EXPECT_FALSE(Exists(W + "media/both.txt"));
  EXPECT_TRUE(Exists(read + "media/both.txt"));
  DeleteFile("both.txt");  // nothing left to delete in the write area
  EXPECT_TRUE(Exists(read + "media/both.txt"));
  std::filesystem::create_directories(W + "media/dir");
  // A folder is not removed by DeleteFile, and no report is made.
  DeleteFile("dir");
  EXPECT_TRUE(std::filesystem::is_directory(W + "media/dir"));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(FilesTest, ListingMergesBothAreasInAStableOrder) {
  for (const char* f : {"b.txt", "A.txt", "c.txt"}) WriteAll(read + "media/" + f, "r");
  std::filesystem::create_directories(read + "media/f1");
  std::filesystem::create_directories(read + "media/f3");
  SetCurrentDir("media");
  int id = OpenToWrite("d.txt");
  CloseFile(id);
  id = OpenToWrite("c.txt");  // same name as in the read area: listed once
  CloseFile(id);
  WriteAll(W + "media/C.txt", "w");  // names are compared exactly
  std::filesystem::create_directories(W + "media/f2");
  std::filesystem::create_directories(W + "media/f1");
  // The files above were made with WriteAll, outside the file commands, so the listing has to be
  // marked stale by hand.
  Files::MarkListingStale();

  auto files = [] {
    std::vector<std::string> out;
    for (std::string f = Take(GetFirstFile()); !f.empty(); f = Take(GetNextFile())) out.push_back(f);
    return out;
  };
  // c.txt is in both areas but listed once; C.txt is a separate name. The order is fixed and must
  // repeat on a second pass.
  std::vector<std::string> expectedFiles = {"d.txt", "C.txt", "c.txt", "b.txt", "A.txt"};
  EXPECT_EQ(files(), expectedFiles);
  EXPECT_EQ(files(), expectedFiles);  // the same again
  std::vector<std::string> folders;
  for (std::string f = Take(GetFirstFolder()); !f.empty(); f = Take(GetNextFolder())) folders.push_back(f);
  EXPECT_EQ(folders, (std::vector<std::string>{"f2", "f3", "f1"}));
  // After the last folder, GetNextFolder keeps returning "".
  EXPECT_EQ(Take(GetNextFolder()), "");

  // Writing marks the listing stale; the next first-call sees the new file.
  id = OpenToWrite("e.txt");
  CloseFile(id);
  // The write from the file commands marks the listing stale, so e.txt shows up without calling
  // MarkListingStale.
  EXPECT_EQ(Take(GetFirstFile()), "e.txt");
  SetCurrentDir("nowhere");
  // A current folder that exists in neither area gives an empty listing.
  EXPECT_EQ(Take(GetFirstFile()), "");
}

TEST_F(FilesTest, RawWritePathOnlyMovesToSafeFolders) {
  const std::string original = W;
  std::filesystem::create_directories(home + "/.config");
  std::filesystem::create_directories(tmp + "/elsewhere");
  std::filesystem::create_directories(docs + "/ZYR");
  std::filesystem::create_directory_symlink("/etc", docs + "/ZYR/sneaky");
  const std::string refused[] = {"/",        "/etc",      "/usr/lib/x",        "relative/path",
                                 "/tmp/../etc", home,      home + "/.config",   docs + "/ZYR/sneaky/sub",
                                 "c:\\windows\\system32"};
  for (const std::string& path : refused) {
    SetRawWritePath(path.c_str());
    EXPECT_EQ(Files::WriteRoot(), original) << path;
  }
  // std::size(refused) is 9: nine refused paths, nine warnings.
  EXPECT_EQ(Warnings().size(), std::size(refused));  // every refusal above is a warning
  Warnings().clear();

  // Outside the ZYR folders the user must agree; a test run cannot, so the answer is No.
  SetRawWritePath((tmp + "/elsewhere").c_str());
  EXPECT_EQ(Files::WriteRoot(), original);

  // An empty path leaves the root as it is.
  SetRawWritePath("");
  EXPECT_EQ(Files::WriteRoot(), original);

  // Inside the ZYR folder of the documents: accepted, backslashes turned and "/" added.
  std::string other = docs + "/ZYR/other";
  std::filesystem::create_directories(other);
  std::string withBackslashes = other;
  // Every "/" is turned into "\\", so the accepted root shows backslashes being turned back and a
  // "/" added.
  std::replace(withBackslashes.begin(), withBackslashes.end(), '/', '\\');
  SetRawWritePath(withBackslashes.c_str());
  EXPECT_EQ(Files::WriteRoot(), other + "/");
  int id = OpenToWrite("/raw.txt");
  CloseFile(id);
  EXPECT_TRUE(Exists(other + "/raw.txt"));
  // Exit never removes a folder chosen this way, even when empty.
  std::filesystem::remove(other + "/raw.txt");
  // Clean-up removes an empty write root made by InitFileAreas, but not this chosen folder.
  Files::CleanUpFileAreas();
  EXPECT_TRUE(std::filesystem::is_directory(other));
}

class ChooseRawFileTest : public FilesTest {
 protected:
  std::string log;
  std::unique_ptr<ZYR::TestSupport::FakeTools> tools;
  std::unique_ptr<ZYR::TestSupport::DialogsShown> dialogs;

  void SetUp() override {
    FilesTest::SetUp();
    log = tmp + "/zenity-args";
    tools = std::make_unique<ZYR::TestSupport::FakeTools>(tmp + "/bin");
    dialogs = std::make_unique<ZYR::TestSupport::DialogsShown>();
  }
  void TearDown() override {
    // Torn down in the reverse order of SetUp, before the base tear-down.
    dialogs.reset();
    tools.reset();
    FilesTest::TearDown();
  }
  // A stand-in dialog: logs its arguments, prints `output`, exits with `code`.
  void FakeZenity(const std::string& output, int code) { tools->Add("zenity", log, output.c_str(), code); }
};

TEST_F(ChooseRawFileTest, CopiesTheChosenFileIntoTheCurrentFolder) {
  WriteAll(tmp + "/pick/My Photo;$(x).png", "picture");
  FakeZenity(tmp + "/pick/My Photo;$(x).png", 0);
  SetCurrentDir("media");
  // The name, with its space, ";" and "$(x)", is copied byte for byte into media, and only the
  // file name is returned.
  EXPECT_EQ(Take(ChooseRawFile("*.png;*.jpg")), "My Photo;$(x).png");
  EXPECT_EQ(ReadAll(W + "media/My Photo;$(x).png"), "picture");
  // Each filter's ";" separators become spaces under the label "File".
  EXPECT_EQ(ReadAll(log), "--file-selection\n--title=Open\n--file-filter=File | *.png *.jpg\n");

  FakeZenity(tmp + "/pick/My Photo;$(x).png", 0);
  Take(ChooseRawFile(""));
  // An empty filter becomes "All Files | *".
  EXPECT_EQ(ReadAll(log), "--file-selection\n--title=Open\n--file-filter=All Files | *\n");
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(ChooseRawFileTest, CancelFailureAndNoDialogProgramGiveAnEmptyResult) {
  // Exit code 1 counts as a cancel and gives no warning; any other code is warned with its number.
  FakeZenity("", 1);
  EXPECT_EQ(Take(ChooseRawFile("")), "");
  EXPECT_TRUE(Warnings().empty());
  FakeZenity("", 5);
  EXPECT_EQ(Take(ChooseRawFile("")), "");
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0], "Open File Dialog Error: 5");
  Warnings().clear();
  tools->MakeMissing("zenity");
  // With no dialog program, the exit code is 127, the one a shell gives for a command it cannot
  // find.
  EXPECT_EQ(Take(ChooseRawFile("")), "");
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0], "Open File Dialog Error: 127");
}

}  // namespace
}  // namespace zyr_test
