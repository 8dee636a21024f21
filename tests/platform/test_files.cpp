// Whole-file reads with a cap, and temporary files that go with their object.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/file_read.h"
#include "platform/base/temp_file.h"
#include "tests/support/scratch_dir.h"

namespace ZYR {
namespace {

namespace fs = std::filesystem;
using Platform::ReadStatus;
using Platform::ReadWholeFile;

TEST(FileRead, StatusAndBytesForEachKindOfPath) {
  TestSupport::ScratchDir dir("read");
  const std::string small = (dir.path / "small.bin").string();
  const std::string bytes("ab\0cd\xff", 6);
  std::ofstream(small, std::ios::binary) << bytes;
  std::ofstream(dir.path / "empty.bin");
  fs::create_directory(dir.path / "folder");

  struct Case { std::string path; uint64_t cap; ReadStatus status; std::string contents; };
  const Case cases[] = {
      {small, 6, ReadStatus::Ok, bytes},                      // exactly at the cap
      {small, 5, ReadStatus::TooLarge, ""},                   // one byte over
      {(dir.path / "empty.bin").string(), 0, ReadStatus::Ok, ""},
      {(dir.path / "absent.bin").string(), 100, ReadStatus::Missing, ""},
      {(dir.path / "absent/below.bin").string(), 100, ReadStatus::Missing, ""},
      {small + "/below", 100, ReadStatus::Missing, ""},      // a file used as a folder
      {"", 100, ReadStatus::Missing, ""},
      {(dir.path / "folder").string(), 100, ReadStatus::Unreadable, ""},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_EQ(ReadWholeFile(c.path, c.cap, &out), c.status) << c.path << " cap " << c.cap;
    EXPECT_EQ(std::string(out.begin(), out.end()), c.contents) << c.path;
    std::string text = "old";
    EXPECT_EQ(ReadWholeFile(c.path, c.cap, &text), c.status) << c.path;
    EXPECT_EQ(text, c.contents) << c.path;
  }

  // Without read permission (root reads anyway, so only checked for other users).
  if (geteuid() != 0) {
    chmod(small.c_str(), 0);
    std::vector<uint8_t> out;
    EXPECT_EQ(ReadWholeFile(small, 100, &out), ReadStatus::Unreadable);
  }
}

// Files that do not say their size up front are held to the cap while they are read.
TEST(FileRead, CapHoldsForFilesOfUnknownSize) {
  std::string text;
  ASSERT_EQ(ReadWholeFile("/proc/self/status", 1 << 20, &text), ReadStatus::Ok);
  EXPECT_NE(text.find("Name:"), std::string::npos);
  EXPECT_EQ(ReadWholeFile("/proc/self/status", 16, &text), ReadStatus::TooLarge);
  EXPECT_TRUE(text.empty());
}

TEST(TempFile, HoldsTheBytesAndGoesWithItsObject) {
  std::string path;
  {
    Platform::TempFile file;
    const std::string bytes("page\0data", 9);
    ASSERT_EQ(file.Write("zyr-test-", ".png", bytes.data(), bytes.size()), Platform::TempFile::Result::Written);
    path = file.Path();
    EXPECT_EQ(path.rfind("/tmp/zyr-test-", 0), 0u) << path;
    EXPECT_EQ(fs::path(path).extension(), ".png");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u) << "readable by other users";
    std::string back;
    ASSERT_EQ(ReadWholeFile(path, 100, &back), ReadStatus::Ok);
    EXPECT_EQ(back, bytes);

    // A second write replaces the first file with a new one.
    ASSERT_EQ(file.Write("zyr-test-", ".png", "x", 1), Platform::TempFile::Result::Written);
    EXPECT_NE(file.Path(), path);
    EXPECT_FALSE(fs::exists(path));
    path = file.Path();
  }
  EXPECT_FALSE(fs::exists(path));

  // No file can be made in a folder that does not exist: nothing to remove later either.
  Platform::TempFile nowhere;
  EXPECT_EQ(nowhere.Write("zyr-no-such-folder/x-", ".png", "x", 1), Platform::TempFile::Result::NotCreated);
  EXPECT_EQ(nowhere.Path(), "");
}

}  // namespace
}  // namespace ZYR
