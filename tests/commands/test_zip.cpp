// Zip archives against Info-ZIP and python3's zipfile as independent writers and readers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "engine/core/report.h"
#include "engine/files/file_paths.h"
#include "engine/files/zip/zip_archive.h"
#include "engine/files/zip/zip_commands.h"
#include "oracle.h"

namespace ZYR {
namespace {

namespace fs = std::filesystem;
using TestSupport::RunCommand;

// Kept in a function-local static so OnError can append to it before any test touches it; SetUp
// clears it, so each test sees only its own reports, in the order they were raised.
std::vector<std::string>& Reports() {
  static std::vector<std::string> list;
  return list;
}
// Installed by SetUp through SetErrorCallback; every report text is stored unchanged so tests can
// compare whole messages.
void OnError(const char* text) { Reports().push_back(text); }

// Reads the whole file as raw bytes; a file that cannot be opened inserts nothing, so the result
// is an empty string.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
// Creates the parent folders first, so nested names such as dir/sub/deeper/x y.txt can be written
// in one call; binary mode keeps the "\r\n" in top.txt intact.
void WriteAll(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}
// Every regular file under `root`, relative path -> contents.
std::map<std::string, std::string> Tree(const fs::path& root) {
  // Keys are paths relative to `root`, so a tree extracted into any folder compares equal to the
  // SampleFiles map; folders themselves are never keys.
  std::map<std::string, std::string> files;
  // recursive_directory_iterator throws on a missing folder, so an absent root gives an empty map
  // instead.
  if (!fs::exists(root)) return files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = ReadAll(e.path());
  return files;
}
// Appends an echo of $? so a single RunCommand yields both the output (stderr merged in) and the
// exit status.
std::string Shell(const std::string& command, int* status) {
  std::string out = RunCommand(command + " 2>&1; echo \"exit=$?\"");
  // rfind takes the last marker, so "exit=" printed by the command itself is not mistaken for it;
  // the status starts five characters past the marker and stoi stops at the newline.
  size_t at = out.rfind("exit=");
  *status = std::stoi(out.substr(at + 5));
  // The output returned to callers excludes the marker line.
  return out.substr(0, at);
}

// Gives each test its own scratch folder holding a fake home and a read area; W is the write root
// the file layer derives from that home.
class ZipTest : public ::testing::Test {
 protected:
  TestSupport::ScratchDir scratch{"zip"};
  fs::path home, read, W;

  // The environment must point at the scratch home before InitFileAreas runs, and W is read only
  // after it and SetReadRoot, so every path the zip commands resolve lies inside the scratch
  // folder.
  void SetUp() override {
    home = scratch.path / "home";
    read = scratch.path / "read";
    fs::create_directories(home);
    fs::create_directories(read);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (home / "Documents").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    Files::InitFileAreas("ziptest");
    Files::SetReadRoot(read.string() + "/");
    W = Files::WriteRoot();
    SetErrorMode(1);
    SetErrorCallback(&OnError);
    // Cleared after the callback is installed, so a test starts with no reports.
    Reports().clear();
  }
  // Closes any archive a test left open and detaches the callback; the extract limit goes back to
  // 4ull << 30 = 4294967296 bytes after the size-cap test lowers it to 1000.
  void TearDown() override {
    DeleteAllZips();
    SetErrorCallback(nullptr);
    SetZipExtractLimit(4ull << 30);
  }
  // Runs a python3 script with the write root as its working folder.
  void Python(const std::string& script) {
    // The script runs from W, so relative names such as 'out/made.zip' or 'hostile.zip' land in
    // the write root.
    WriteAll(scratch.path / "make.py", script);
    int status;
    std::string out = Shell("cd '" + W.string() + "' && python3 '" + (scratch.path / "make.py").string() + "'", &status);
    // An ASSERT in this void helper returns only from the helper; the calling test goes on after
    // the failure is recorded.
    ASSERT_EQ(status, 0) << out;
  }
  // A sample tree of files with binary content of several sizes.
  std::map<std::string, std::string> SampleFiles() {
    // The fixed seed makes the 300000-byte file identical on every run.
    std::mt19937 rng(7);
    std::string big(300000, 0);
    // About one byte in seven is random and the rest are 'a' to 'c', so the data compresses but is
    // not trivial.
    for (char& c : big) c = char(rng() % 7 == 0 ? rng() : 'a' + rng() % 3);
    std::string binary;
    for (int i = 0; i < 256; ++i) binary += char(i);
    // Covers an empty file, CRLF text, a name with a space and three levels of folders.
    return {{"top.txt", "hello\r\nzip\n"}, {"empty.dat", ""}, {"dir/big.bin", big},
            {"dir/sub/all.bin", binary}, {"dir/sub/deeper/x y.txt", "spaces in names"}};
  }
};

TEST_F(ZipTest, OurArchivePassesUnzipAndKeepsExactNames) {
  auto files = SampleFiles();
  for (const auto& [name, bytes] : files) WriteAll(W / "src" / name, bytes);
  WriteAll(read / "shipped.txt", "from the read area");
  CreateZip(0, "out/made.zip");  // ID 0 is accepted
  // Entry names differ from source paths in case and separators; shipped.txt exists only in the
  // read area, so AddZipEntry must find it there.
  const std::pair<const char*, const char*> entries[] = {
      {"src/top.txt", "top.txt"},          {"src/empty.dat", "Empty.DAT"}, {"src/dir/big.bin", "dir/big.bin"},
      {"src/dir/sub/all.bin", "dir\\sub\\all.bin"}, {"shipped.txt", "shipped.txt"}};
  for (const auto& [path, entry] : entries) AddZipEntry(0, path, entry);
  CloseZip(0);
  // The streamed message is evaluated only on failure, so front() runs only when the list is
  // non-empty.
  EXPECT_TRUE(Reports().empty()) << Reports().front();
  fs::path archive = W / "out/made.zip";
  ASSERT_TRUE(fs::exists(archive));
  int status;
  // unzip -t checks every entry's CRC and exits 0 only if all pass.
  std::string test = Shell("unzip -t '" + archive.string() + "'", &status);
  EXPECT_EQ(status, 0) << test;
  // Names exactly as given, deflated, with no date, extra field or comment.
  Python("import zipfile\nz = zipfile.ZipFile('out/made.zip')\n"
         "with open('listing.txt', 'w') as f:\n"
         "    for i in z.infolist():\n"
         "        f.write('%s|%d|%s|%d|%d|%s\\n' % (i.filename, i.compress_type, i.date_time[:3], len(i.extra), len(i.comment), z.read(i) == open(dict(["
         "('top.txt','src/top.txt'),('Empty.DAT','src/empty.dat'),('dir/big.bin','src/dir/big.bin'),('dir\\\\sub\\\\all.bin','src/dir/sub/all.bin')]).get(i.filename, '/dev/null'),'rb').read()))\n"
         "    f.write('comment=%d\\n' % len(z.comment))\n");
  std::string listing = ReadAll(W / "listing.txt");
  // Method 8 is deflate, and (1980, 0, 0) is the all-zero DOS date; shipped.txt prints False
  // because the script's dict has no key for it and compares against the empty /dev/null.
  EXPECT_EQ(listing,
            "top.txt|8|(1980, 0, 0)|0|0|True\n"
            "Empty.DAT|8|(1980, 0, 0)|0|0|True\n"
            "dir/big.bin|8|(1980, 0, 0)|0|0|True\n"
            "dir\\sub\\all.bin|8|(1980, 0, 0)|0|0|True\n"
            "shipped.txt|8|(1980, 0, 0)|0|0|False\n"
            "comment=0\n");
  // And our own extraction gives the files back.
  ExtractZip("out/made.zip", "back");
  // Extraction restores the file that was taken from the read area.
  EXPECT_EQ(ReadAll(W / "back/shipped.txt"), "from the read area");
  EXPECT_EQ(ReadAll(W / "back/dir/big.bin"), files["dir/big.bin"]);
  EXPECT_EQ(ReadAll(W / "back/dir/sub/all.bin"), files["dir/sub/all.bin"]);
}

TEST_F(ZipTest, ArchivesFromInfoZipAndPythonExtractByteEqual) {
  auto files = SampleFiles();
  for (const auto& [name, bytes] : files) WriteAll(scratch.path / "tree" / name, bytes);
  int status;
  // zip -r stores folder entries too; they create nothing by themselves.
  std::string out = Shell("cd '" + (scratch.path / "tree").string() + "' && zip -q -r '" + (W / "info.zip").string() + "' .", &status);
  ASSERT_EQ(status, 0) << out;
  // The trailing slash in "from_info/" is accepted like the bare "from_py" below.
  ExtractZip("info.zip", "from_info/");
  EXPECT_TRUE(Reports().empty()) << Reports().front();
  EXPECT_EQ(Tree(W / "from_info"), files);

  // Python's zipfile, stored and deflated, placed in the read area only.
  Python("import zipfile, os\n"
         "with zipfile.ZipFile('" + (read / "py.zip").string() + "', 'w') as z:\n"
         "    for root, dirs, names in os.walk('" + (scratch.path / "tree").string() + "'):\n"
         "        for n in names:\n"
         "            p = os.path.join(root, n)\n"
         "            z.write(p, os.path.relpath(p, '" + (scratch.path / "tree").string() + "'),\n"
         "                    zipfile.ZIP_STORED if n.endswith('.txt') else zipfile.ZIP_DEFLATED)\n"
         "    z.writestr('folder/', '')\n");
  // py.zip was written only into the read area, yet ExtractZip finds it and writes the output
  // under W.
  ExtractZip("py.zip", "from_py");
  EXPECT_TRUE(Reports().empty()) << Reports().front();
  EXPECT_EQ(Tree(W / "from_py"), files);
  EXPECT_FALSE(fs::exists(W / "from_py/folder"));  // a folder entry alone writes nothing

  // The empty folder means the current folder of the write area.
  ExtractZip("py.zip", "");
  // With the empty folder the tree lands at W's top, so dir/sub/all.bin sits directly under it.
  EXPECT_EQ(ReadAll(W / "dir/sub/all.bin"), files["dir/sub/all.bin"]);
}

TEST_F(ZipTest, HostileEntriesStayInsideTheFolderAndCorruptDataLeavesNoFile) {
  fs::create_directories(W / "dest");
  Python("import zipfile\n"
         "with zipfile.ZipFile('hostile.zip', 'w', zipfile.ZIP_DEFLATED) as z:\n"
         "    for n in ['../evil1.txt', '..\\\\evil2.txt', '/evil3.txt', '\\\\evil4.txt', 'C:/evil5.txt', 'c:evil6.txt',\n"
         "              'sub/../../evil7.txt', 'x/..', '..', 'good.txt', 'ok/..name']:\n"
         "        z.writestr(zipfile.ZipInfo(n), 'payload ' + n)\n");
  // The snapshot covers the whole scratch folder, so a file escaping W/dest into home or the read
  // area still shows up as added.
  auto before = Tree(scratch.path);
  ExtractZip("hostile.zip", "dest");
  auto after = Tree(scratch.path);
  // Only the two harmless entries were written, both inside the folder.
  std::vector<std::string> added;
  // std::map iterates in sorted order, so `added` comes out as good.txt then ok/..name.
  for (const auto& [name, bytes] : after)
    if (!before.count(name)) added.push_back(name);
  // Tree keys are relative to scratch.path, so the expected names need dest's path relative to it.
  std::string prefix = fs::relative(W / "dest", scratch.path).string() + "/";
  // "..name" is an ordinary name, not a parent step, so ok/..name is written.
  EXPECT_EQ(added, (std::vector<std::string>{prefix + "good.txt", prefix + "ok/..name"}));
  // Each refused entry was reported as a file that could not be written (after the write rules'
  // own report where they refused it).
  int refused = 0;
  // Reports that do not begin with the extract prefix, such as the write rules' own ones, are
  // skipped.
  for (const std::string& r : Reports()) {
    if (r.find("Failed to extract zip file") != 0) continue;
    EXPECT_EQ(r, "Failed to extract zip file - Could not write extracted file");
    ++refused;
  }
  // Eleven names minus the two written leaves 9 refused.
  EXPECT_EQ(refused, 9);

  // A flipped byte in the data: a stored entry fails its CRC, a deflated one fails to inflate or
  // its CRC; either way it is reported and no file is left, and the next entry still extracts.
  Python("import zipfile\n"
         "payload = bytes((i * 7919) % 251 for i in range(20000))\n"
         "for name, method in [('stored.zip', zipfile.ZIP_STORED), ('deflated.zip', zipfile.ZIP_DEFLATED)]:\n"
         "    with zipfile.ZipFile(name, 'w', method) as z:\n"
         "        z.writestr('bad.bin', payload)\n"
         "        z.writestr('after.txt', 'still here')\n"
         "    data = bytearray(open(name, 'rb').read())\n"
         "    data[30 + len('bad.bin') + 100] ^= 0x55\n"
         "    open(name, 'wb').write(bytes(data))\n");
  // The 30-byte local header plus the 7-byte name puts bad.bin's data at offset 37 when there is
  // no extra field, so the flipped byte is data byte 100.
  for (const char* archive : {"stored.zip", "deflated.zip"}) {
    Reports().clear();
    ExtractZip(archive, "corrupt");
    EXPECT_FALSE(fs::exists(W / "corrupt/bad.bin")) << archive;
    EXPECT_EQ(ReadAll(W / "corrupt/after.txt"), "still here") << archive;
    ASSERT_EQ(Reports().size(), 1u) << archive;
    EXPECT_NE(Reports()[0].find("bad.bin"), std::string::npos) << Reports()[0];
    // Removing the folder keeps the stored run's after.txt from satisfying the deflated run's
    // check.
    fs::remove_all(W / "corrupt");
  }
}

TEST_F(ZipTest, EncryptedEntriesAndTheSizeCapAreReported) {
  WriteAll(scratch.path / "secret.txt", "top secret");
  WriteAll(scratch.path / "plain.txt", std::string(5000, 'p'));
  int status;
  // -P pw encrypts secret.txt; plain.zip holds a 5000-byte entry.
  std::string out = Shell("cd '" + scratch.path.string() + "' && zip -q -P pw '" + (W / "enc.zip").string() +
                              "' secret.txt && zip -q '" + (W / "plain.zip").string() + "' plain.txt", &status);
  ASSERT_EQ(status, 0) << out;
  ExtractZip("enc.zip", "e");
  EXPECT_EQ(Reports(), std::vector<std::string>{"Failed to extract zip file - Could not open zip entry secret.txt"});
  EXPECT_FALSE(fs::exists(W / "e/secret.txt"));

  Reports().clear();
  // 1000 is below the 5000-byte entry; TearDown restores the limit.
  SetZipExtractLimit(1000);
  ExtractZip("plain.zip", "p");
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0], "Failed to extract zip file - Extracted data exceeds the limit of 1000 bytes");
  EXPECT_FALSE(fs::exists(W / "p/plain.txt"));
}

TEST_F(ZipTest, Messages) {
  struct Step { std::function<void()> run; std::string message; };
  // A folder named adir.zip makes CreateZip(7) fail to open the file.
  fs::create_directories(W / "adir.zip");
  WriteAll(W / "f.txt", "x");
  // Steps run in order and share state: ID 5 exists from step one to its close, and "" means no
  // report; CloseZip(7) reporting nothing shows the ID stays registered after a failed open.
  const Step steps[] = {
      {[] { CreateZip(5, "a.zip"); }, ""},
      {[] { CreateZip(5, "b.zip"); }, "Failed to create zip file 5 - ID already exists"},
      {[] { AddZipEntry(6, "f.txt", "f"); }, "Failed to add zip file entry to ID 6 - ID does not exist"},
      {[] { AddZipEntry(5, "missing.txt", "m"); }, "Failed to add item to zip file, item could not be opened for reading"},
      {[] { AddZipEntry(5, "../f.txt", "m"); }, "Failed to add item to zip file, item could not be opened for reading"},
      {[] { CloseZip(5); }, ""},
      {[] { CloseZip(5); }, "Failed to close zip file 5 - ID does not exist"},
      {[] { CreateZip(7, "adir.zip"); }, "Failed to open zip file"},
      {[] { AddZipEntry(7, "f.txt", "f"); }, "Failed to add item to zip file, zip file has not been created"},
      {[] { CloseZip(7); }, ""},
      {[] { ExtractZip("missing.zip", "x"); },
       "Failed to extract zip file - Could not open the zip file:" + Files::MakeReadPath("missing.zip")},
      {[] { ExtractZip("f.txt", "x"); },
       "Failed to extract zip file - Could not open the zip file:" + Files::MakeReadPath("f.txt")},
  };
  // Each step starts with no reports and must raise at most one, which must match exactly.
  for (const Step& s : steps) {
    Reports().clear();
    s.run();
    EXPECT_EQ(Reports().empty() ? "" : Reports().back(), s.message);
    EXPECT_LE(Reports().size(), 1u);
  }
  // The overload without an ID returns one it assigns itself; 10001 is expected here.
  int id = CreateZip("c.zip");
  EXPECT_EQ(id, 10001);
  CloseZip(id);
}

}  // namespace
}  // namespace ZYR
