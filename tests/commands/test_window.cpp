// The window title and the pointer warp on a real window (skipped without a display).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/commands/device.h"
#include "engine/driver/display.h"
#include "engine/driver/engine.h"
#include "engine/input/input_state.h"
#include "oracle.h"
#include "platform/window.h"
#include "tests/support/screen_engine.h"
#include "tests/support/screen_required.h"

namespace ZYR {
namespace {

using TestSupport::RunCommand;

void ToVirtual(float dx, float dy, float* vx, float* vy) {
  *vx = DeviceToVirtualX(dx);
  *vy = DeviceToVirtualY(dy);
}

// Pumps window events until `done` holds or about two seconds have passed.
template <class F>
bool PumpUntil(F done) {
  for (int i = 0; i < 100; ++i) {
    Platform::WindowEvent event;
    while (Platform::PollWindowEvent(&event)) {
      if (event.type == Platform::WindowEventType::MouseMove) MouseMove(0, event.x, event.y);
    }
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(Window, TitleAndPointerWarp) {
  if (!std::getenv("DISPLAY")) ZYR_SCREEN_UNAVAILABLE("no display");
  if (!TestSupport::StartVideo()) ZYR_SCREEN_UNAVAILABLE(Platform::LastWindowError());
  Platform::WindowConfig config;
  config.title = "commands window test";
  config.width = 200;
  config.height = 100;
  ASSERT_TRUE(Platform::CreateMainWindow(config)) << Platform::LastWindowError();
  ResetDisplayState();
  UpdateDeviceSize(0, 0);
  InputHooks hooks;
  hooks.deviceToVirtual = &ToVirtual;
  SetInputHooks(hooks);
  ResetInputState();

  // An 8-bit title reaches the window manager as UTF-8.
  SetWindowTitle("Caf\xe9 zyr title");
  PumpUntil([] { return false; });
  EXPECT_NE(RunCommand("LC_ALL=C.UTF-8 xwininfo -root -tree").find("\"Caf\xc3\xa9 zyr title\""), std::string::npos);

  // Without the keyboard focus nothing moves.
  if (!Platform::WindowHasFocus()) {
    SetMousePosition(50, 50);
    EXPECT_FALSE(Input().pointers[0].has_value());
    RunCommand("xdotool search --name 'zyr title' windowactivate --sync 2>/dev/null || "
               "xdotool search --name 'zyr title' windowfocus --sync 2>/dev/null");
    PumpUntil([] { return Platform::WindowHasFocus(); });
  }
  if (!Platform::WindowHasFocus()) {
    Platform::ShutdownWindow();
    GTEST_SKIP() << "the window never got the keyboard focus here";
  }
  // With it, the pointer moves to the device position of the virtual point and mouse 0 holds
  // that point in virtual units again.
  SetMousePosition(25, 50);
  ASSERT_TRUE(Input().pointers[0].has_value());
  EXPECT_NEAR(Input().pointers[0]->x, 25, 0.6);
  EXPECT_NEAR(Input().pointers[0]->y, 50, 1.1);
  std::string where = RunCommand("xdotool getmouselocation --shell 2>/dev/null");
  int wx = 0, wy = 0;
  Platform::WindowPosition(&wx, &wy);
  EXPECT_NE(where.find("X=" + std::to_string(wx + VirtualToDeviceX(25)) + "\n"), std::string::npos) << where;
  EXPECT_NE(where.find("Y=" + std::to_string(wy + VirtualToDeviceY(50)) + "\n"), std::string::npos) << where;
  Platform::ShutdownWindow();
}

}  // namespace
}  // namespace ZYR
