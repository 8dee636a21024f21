// Shared helpers for the machine's tests.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/report.h"
#include "tests/vm/program_builder.h"
#include "vm/machine.h"

namespace vmtest {

inline bool Load(ZYR::Machine& m, const Program& p) {
  const std::vector<uint8_t> bytes = p.Bytes();
  return m.LoadFromBytes(bytes.data(), bytes.size());
}

// Loads `p` followed by a frame-ending sync and runs one slice: the program stays loaded, so
// its globals can be inspected.
inline void RunOneSlice(ZYR::Machine& m, Program p) {
  p.Add(227);
  ASSERT_TRUE(Load(m, p));
  m.RunSlice();
  ASSERT_TRUE(m.IsLoaded()) << ZYR::LastErrorText();
}

inline bool SameBits(float a, float b) { return std::memcmp(&a, &b, 4) == 0; }

}  // namespace vmtest
