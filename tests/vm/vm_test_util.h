// Shared helpers for the machine's tests.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tests/vm/program_builder.h"
#include "vm/machine.h"

namespace vmtest {

// The tests' error sink: keeps the last message and a log of every message; while ErrorsStop()
// is set it also throws Stop, as the engine's reporting does in its stopping error mode.
struct Stop {};
inline std::string& LastError() {
  static std::string text;
  return text;
}
inline std::string& ErrorLog() {
  static std::string log;
  return log;
}
inline bool& ErrorsStop() {
  static bool stop = false;
  return stop;
}
inline void RecordError(const char* message) {
  LastError() = message;
  ErrorLog() += message;
  ErrorLog() += '\n';
  if (ErrorsStop()) throw Stop{};
}

// A machine that reports to RecordError and has no commands but those a test binds.
class TestMachine : public ZYR::Machine {
 public:
  TestMachine() { SetErrorSink(&RecordError); }
};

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
  ASSERT_TRUE(m.IsLoaded()) << LastError();
}

inline bool SameBits(float a, float b) { return std::memcmp(&a, &b, 4) == 0; }

}  // namespace vmtest
