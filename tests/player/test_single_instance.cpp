// One player per title.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/single_instance.h"

namespace ZYR::Platform {
namespace {

TEST(SingleInstance, SameTitleIsRefusedUntilReleased) {
  // The process id makes the title unique to this test process.
  std::string title = "test title " + std::to_string(getpid());
  SingleInstance first, second, other;
  ASSERT_TRUE(first.Claim(title));
  EXPECT_TRUE(first.Holding());
  // The second claim of the same title fails while the first holds it, a different title is
  // claimed freely, and after Release the title can be claimed again.
  EXPECT_FALSE(second.Claim(title));
  EXPECT_TRUE(other.Claim(title + "2"));
  first.Release();
  EXPECT_TRUE(second.Claim(title));
}

TEST(SingleInstance, EmptyTitleNeverCollides) {
  SingleInstance a, b;
  EXPECT_TRUE(a.Claim(""));
  EXPECT_TRUE(b.Claim(""));
  // An empty title is claimed without holding anything, so any number of players with no title can
  // run.
  EXPECT_FALSE(a.Holding());
}

TEST(SingleInstance, LongTitlesAreDistinguished) {
  std::string base(600, 't');
  // Titles of 601 characters that differ only in the last one get different names, each under 100
  // characters, so the name is more than a plain cut of the title.
  EXPECT_NE(SingleInstance::NameForTitle(base + "a"), SingleInstance::NameForTitle(base + "b"));
  EXPECT_LT(SingleInstance::NameForTitle(base).size(), 100u);
}

}  // namespace
}  // namespace ZYR::Platform
