// Helper programs get their arguments as they are, never through a shell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/spawn.h"

namespace {

using ZYR::Platform::SpawnAndRead;
using ZYR::Platform::SpawnDetached;

// The hostile argument holds command substitution, backticks and a pipe. If any of them reached a
// shell, the marker would exist before the detached touch below creates it, so its absence proves
// literal passing.
TEST(Spawn, ArgumentsArePassedLiterally) {
  char pattern[] = "/tmp/zyr-spawn-XXXXXX";
  std::string dir = mkdtemp(pattern);
  std::string marker = dir + "/touched";
  std::string hostile = "$(touch " + marker + "); `touch " + marker + "` | touch " + marker;
  std::string out;
  int code = -1;
  ASSERT_TRUE(SpawnAndRead({"printf", "[%s]", "a b", hostile}, &out, &code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out, "[a b][" + hostile + "]");
  EXPECT_FALSE(std::filesystem::exists(marker));

  // "false" exits with 1 and the call still returns true: SpawnAndRead fails only when nothing
  // starts, for example with an unknown program or an empty argument list.
  ASSERT_TRUE(SpawnAndRead({"false"}, &out, &code));
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(SpawnAndRead({"zyr-no-such-program"}, &out, &code));
  EXPECT_FALSE(SpawnAndRead({}, &out, &code));

  ASSERT_TRUE(SpawnDetached({"touch", marker}));
  // SpawnDetached does not wait for the child, so the marker is polled for up to 200 x 10 ms, or 2
  // seconds.
  for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::filesystem::exists(marker));
  EXPECT_FALSE(SpawnDetached({"zyr-no-such-program"}));
  std::filesystem::remove_all(dir);
}

}  // namespace
