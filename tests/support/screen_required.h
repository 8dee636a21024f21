// Test support: what a screen test does when its window or engine cannot start. The test command
// (scripts/test.sh) sets ZYR_REQUIRE_SCREEN=1 and provides a screen, so there a missing screen or
// a broken GL stack is a failure; a developer's run without a screen skips these tests instead.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace ZYR::TestSupport {

inline bool ScreenRequired() {
  const char* value = std::getenv("ZYR_REQUIRE_SCREEN");
  return value && std::strcmp(value, "1") == 0;
}

}  // namespace ZYR::TestSupport

// Ends the running test (in a test body or SetUp) because its screen is not there: a failure when
// a screen is required, otherwise a skip. `why` is streamed into the message.
#define ZYR_SCREEN_UNAVAILABLE(why)                                                           \
  do {                                                                                        \
    if (::ZYR::TestSupport::ScreenRequired()) {                                               \
      FAIL() << "the screen test could not start although ZYR_REQUIRE_SCREEN=1: " << why;     \
    } else {                                                                                  \
      GTEST_SKIP() << why;                                                                    \
    }                                                                                         \
  } while (0)
