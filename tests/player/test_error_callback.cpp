// The player's error callback on a loaded program.
#include <gtest/gtest.h>

#include "player/player_app.h"
#include "../vm/program_builder.h"

namespace ZYR {
namespace {

// A program in two source files (include starts 0 and 120) that stops, between slices, on an
// instruction of the given global line.
std::vector<uint8_t> ProgramStoppingAtLine(int line) {
  vmtest::Program p;
  p.Add(227, {}, 0, 5);                   // sync: ends the slice
  p.Add(218, {vmtest::V(1)}, -1, line);   // jmp to itself
  p.AddInclude(0, "main.agc");
  p.AddInclude(120, "lib.agc");
  return p.Bytes();
}

std::string ReportWhileRunning(PlayerApp& app, int line) {
  auto bytes = ProgramStoppingAtLine(line);
  EXPECT_TRUE(app.machine.LoadFromBytes(bytes.data(), bytes.size()));
  app.machine.RunSlice();
  app.SetState(PlayerApp::kRunning);
  testing::internal::CaptureStderr();
  PlayerErrorCallback("Image 3 does not exist");
  return testing::internal::GetCapturedStderr();
}

TEST(ErrorCallback, LocatesTheLineAndStopsTheProgram) {
  PlayerApp app;
  app.machine.SetHooks({});  // no engine behind the frame instructions here

  std::string shown = ReportWhileRunning(app, 130);
  EXPECT_NE(shown.find("Image 3 does not exist at line 10 in lib.agc"), std::string::npos) << shown;
  EXPECT_EQ(app.GetState(), PlayerApp::kFinished);
  EXPECT_TRUE(app.machine.IsFinished());
  EXPECT_EQ(app.machine.LastErrorLine(), 130);

  shown = ReportWhileRunning(app, 120);
  EXPECT_NE(shown.find("Image 3 does not exist at line 120 in main.agc"), std::string::npos) << shown;

  // Outside the running state only the line is recorded.
  auto bytes = ProgramStoppingAtLine(140);
  ASSERT_TRUE(app.machine.LoadFromBytes(bytes.data(), bytes.size()));
  app.machine.RunSlice();
  app.SetState(PlayerApp::kStandby);
  testing::internal::CaptureStderr();
  PlayerErrorCallback("Image 3 does not exist");
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("at line"), std::string::npos);
  EXPECT_EQ(app.GetState(), PlayerApp::kStandby);
  EXPECT_EQ(app.machine.LastErrorLine(), 140);
  app.machine.Unload();
}

}  // namespace
}  // namespace ZYR
