// --watch: the folder watch sees a file replaced by rename and rewritten in place; the reload
// waits until the changes have settled.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/file_watch.h"
#include "player/program_watch.h"
#include "tests/support/file_tree.h"
#include "tests/support/scratch_dir.h"

namespace ZYR {
namespace {

using TestSupport::ScratchDir;
using TestSupport::WriteAll;

// inotify queues events as the calls return, but allow the kernel a moment.
bool ChangeArrives(Platform::FileWatch& watch) {
  for (int i = 0; i < 100; i++) {
    if (watch.TakeChange()) return true;
    usleep(10000);
  }
  return false;
}

TEST(FileWatch, RenameOntoTheNameAndRewriteInPlaceAreChangesOtherFilesAreNot) {
  ScratchDir dir("watch");
  const std::string folder = dir.path.string();
  WriteAll(folder + "/game.byc", "one");
  std::string error;
  auto watch = Platform::WatchFile(folder, "game.byc", &error);
  ASSERT_TRUE(watch) << error;
  EXPECT_FALSE(watch->TakeChange());

  WriteAll(folder + "/game.byc.tmp", "two");
  EXPECT_FALSE(ChangeArrives(*watch)) << "writing another file is no change";
  std::filesystem::rename(folder + "/game.byc.tmp", folder + "/game.byc");
  EXPECT_TRUE(ChangeArrives(*watch)) << "atomic replace";
  EXPECT_FALSE(watch->TakeChange()) << "a change is taken once";

  // An open file being written is no change yet; its close is.
  FILE* f = std::fopen((folder + "/game.byc").c_str(), "r+b");
  ASSERT_TRUE(f);
  std::fputs("three", f);
  std::fflush(f);
  EXPECT_FALSE(ChangeArrives(*watch)) << "still open for writing";
  std::fclose(f);
  EXPECT_TRUE(ChangeArrives(*watch)) << "rewritten in place";

  // After the watched file was replaced, the folder watch still sees the new one.
  WriteAll(folder + "/game.byc", "four");
  EXPECT_TRUE(ChangeArrives(*watch));

  EXPECT_FALSE(Platform::WatchFile(folder + "/nowhere", "game.byc", &error));
  EXPECT_NE(error.find("/nowhere"), std::string::npos) << error;
}

class ScriptedWatch : public Platform::FileWatch {
 public:
  explicit ScriptedWatch(bool* pending) : pending_(pending) {}
  bool TakeChange() override {
    bool change = *pending_;
    *pending_ = false;
    return change;
  }

 private:
  bool* pending_;
};

TEST(ProgramWatch, ReloadsOnceAfterTheChangesSettle) {
  bool pending = false;
  ProgramWatch watch(std::make_unique<ScriptedWatch>(&pending), "/x/game.byc", 0.3);
  EXPECT_FALSE(watch.ReloadDue(10.0));
  pending = true;
  EXPECT_FALSE(watch.ReloadDue(10.0));
  EXPECT_FALSE(watch.ReloadDue(10.2));
  // A second write restarts the settle time.
  pending = true;
  EXPECT_FALSE(watch.ReloadDue(10.25));
  EXPECT_FALSE(watch.ReloadDue(10.5));
  EXPECT_TRUE(watch.ReloadDue(10.6));
  EXPECT_FALSE(watch.ReloadDue(12.0)) << "one reload per settled change";
}

}  // namespace
}  // namespace ZYR
