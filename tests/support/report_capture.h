// Test support: errors and warnings the engine reports, captured in order.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/report.h"

namespace ZYR::TestSupport {

inline std::vector<std::string>& Errors() {
  static std::vector<std::string> list;
  return list;
}
inline std::vector<std::string>& Warnings() {
  static std::vector<std::string> list;
  return list;
}

// Sends reports to the lists above, emptied first.
inline void CaptureReports() {
  Errors().clear();
  Warnings().clear();
  SetErrorCallback([](const char* text) { Errors().push_back(text); });
  SetWarningCallback([](const char* text) { Warnings().push_back(text); });
}
inline void StopCapturingReports() {
  SetErrorCallback(nullptr);
  SetWarningCallback(nullptr);
}

// The error reported since the last call ("" when none), expecting at most one; empties the list.
inline std::string TakeError() {
  std::string last = Errors().empty() ? std::string() : Errors().back();
  EXPECT_LE(Errors().size(), 1u) << "more than one error: " << Errors().front();
  Errors().clear();
  return last;
}
// The last warning since the last call ("" when none); empties the list.
inline std::string TakeWarning() {
  std::string last = Warnings().empty() ? std::string() : Warnings().back();
  Warnings().clear();
  return last;
}

}  // namespace ZYR::TestSupport
