// Game controllers through SDL's virtual joysticks attached in this process: raw and mapped
// devices, dead zones, devices plugged in and pulled out between frames, mappings from a
// controller database file and from the environment, and a database full of garbage.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/controls/controls_commands.h"
#include "engine/controls/physical_joysticks.h"
#include "engine/input/input_state.h"
#include "platform/game_controller.h"
#include "tests/support/report_capture.h"
#include "tests/support/scratch_dir.h"

namespace ZYR {
namespace {

// A virtual device: raw (no mapping SDL knows) unless `pad` asks for SDL's standard pad layout.
struct VirtualDevice {
  const char* name = "Test stick";
  uint16_t vendor = 0x7a01;
  uint16_t product = 0x0001;
  int axes = 4;
  int buttons = 10;
  bool pad = false;
};

class GameControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { TestSupport::CaptureReports(); }

  void TearDown() override {
    StopPhysicalJoysticks();
    for (SDL_Joystick* j : handles) SDL_JoystickClose(j);
    while (!instances.empty()) Unplug(instances.back());
    if (joystickStarted) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    ResetJoystickSettings();
    SetJoysticksSupported(true);
    TestSupport::StopCapturingReports();
  }

  void StartJoystickSystem() {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    joystickStarted = true;
  }

  // Attaches a device and returns its instance ID; `handle` lets the test drive it.
  SDL_JoystickID Plug(const VirtualDevice& device, SDL_Joystick** handle) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = device.pad ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = uint16_t(device.axes);
    desc.nbuttons = uint16_t(device.buttons);
    desc.vendor_id = device.vendor;
    desc.product_id = device.product;
    desc.name = device.name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    *handle = SDL_JoystickOpen(index);
    handles.push_back(*handle);
    instances.push_back(id);
    return id;
  }

  void Unplug(SDL_JoystickID id) {
    for (size_t h = 0; h < handles.size(); ++h) {
      if (SDL_JoystickInstanceID(handles[h]) == id) {
        SDL_JoystickClose(handles[h]);
        handles.erase(handles.begin() + long(h));
        break;
      }
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    std::erase(instances, id);
  }

  static std::string GuidOf(SDL_Joystick* j) {
    char text[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(j), text, sizeof text);
    return text;
  }

  bool joystickStarted = false;
  std::vector<SDL_Joystick*> handles;
  std::vector<SDL_JoystickID> instances;
};

TEST_F(GameControllerTest, RawDeviceReportsAxesButtonsAndDeadZones) {
  StartJoystickSystem();
  SDL_Joystick* stick = nullptr;
  Plug(VirtualDevice{}, &stick);  // attached before start: found by the start-up detection
  StartPhysicalJoysticksWith("");
  ASSERT_EQ(GetJoystickExists(), 1);
  EXPECT_EQ(GetRawJoystickExists(1), 1);
  EXPECT_EQ(GetRawJoystickExists(2), 0);

  SDL_JoystickSetVirtualAxis(stick, 0, 16384);
  SDL_JoystickSetVirtualAxis(stick, 1, -32768);
  SDL_JoystickSetVirtualAxis(stick, 2, 3277);  // 0.1: inside the default dead zone
  SDL_JoystickSetVirtualAxis(stick, 3, -8192);
  SDL_JoystickSetVirtualButton(stick, 2, 1);
  UpdatePhysicalJoysticks();

  EXPECT_FLOAT_EQ(GetRawJoystickX(1), 0.5f);
  EXPECT_FLOAT_EQ(GetRawJoystickY(1), -1.0f);
  EXPECT_FLOAT_EQ(GetRawJoystickZ(1), 0.0f);
  EXPECT_FLOAT_EQ(GetRawJoystickRX(1), -0.25f);
  // Axes the device lacks read 0, not full deflection.
  EXPECT_FLOAT_EQ(GetRawJoystickRY(1), 0.0f);
  EXPECT_FLOAT_EQ(GetRawJoystickRZ(1), 0.0f);
  SetRawJoystickDeadZone(0.05f);
  EXPECT_NEAR(GetRawJoystickZ(1), 0.1f, 1e-4f);

  // Button 3 (SDL's button 2): pressed for one poll, then held, then released for one poll.
  EXPECT_EQ(GetRawJoystickButtonPressed(1, 3), 1);
  EXPECT_EQ(GetRawJoystickButtonState(1, 3), 1);
  EXPECT_EQ(GetRawJoystickButtonState(1, 32), 0);  // beyond the device's ten buttons
  UpdatePhysicalJoysticks();
  EXPECT_EQ(GetRawJoystickButtonPressed(1, 3), 0);
  EXPECT_EQ(GetRawJoystickButtonState(1, 3), 1);
  SDL_JoystickSetVirtualButton(stick, 2, 0);
  UpdatePhysicalJoysticks();
  EXPECT_EQ(GetRawJoystickButtonReleased(1, 3), 1);
  UpdatePhysicalJoysticks();
  EXPECT_EQ(GetRawJoystickButtonReleased(1, 3), 0);

  // The generic joystick and buttons take controller 1 before the keyboard.
  Input().keyboardPresent = 1;
  SDL_JoystickSetVirtualButton(stick, 0, 1);
  UpdatePhysicalJoysticks();
  EXPECT_FLOAT_EQ(GetJoystickX(), 0.5f);
  EXPECT_EQ(GetButtonState(1), 1);
  SetJoysticksSupported(false);
  EXPECT_EQ(GetRawJoystickExists(1), 0);
  EXPECT_TRUE(TestSupport::Errors().empty());
}

TEST_F(GameControllerTest, MappedPadReportsSticksTriggersAndButtonsInPadOrder) {
  StartJoystickSystem();
  StartPhysicalJoysticksWith("");
  SDL_Joystick* pad = nullptr;
  VirtualDevice device;
  device.name = "Test pad";
  device.product = 0x0002;
  device.axes = 6;
  device.buttons = 15;
  device.pad = true;  // SDL maps a standard pad: a b x y back guide start ls rs lb rb up down left right
  Plug(device, &pad);
  UpdatePhysicalJoysticks();
  // SDL takes a trigger's first reading as its resting point, so the trigger moves after that.
  SDL_JoystickSetVirtualAxis(pad, 0, -16384);  // left stick x
  SDL_JoystickSetVirtualAxis(pad, 3, 16384);   // right stick y
  SDL_JoystickSetVirtualAxis(pad, 4, 32767);   // left trigger
  SDL_JoystickSetVirtualButton(pad, 6, 1);     // start
  SDL_JoystickSetVirtualButton(pad, 9, 1);     // left shoulder
  UpdatePhysicalJoysticks();
  ASSERT_EQ(GetRawJoystickExists(1), 1);

  EXPECT_FLOAT_EQ(GetRawJoystickX(1), -0.5f);
  EXPECT_FLOAT_EQ(GetRawJoystickRY(1), 0.5f);
  EXPECT_NEAR(GetRawJoystickZ(1), 1.0f, 1e-4f);  // triggers share z, the left one towards +1
  EXPECT_FLOAT_EQ(GetRawJoystickRZ(1), 0.0f);
  EXPECT_EQ(GetRawJoystickButtonState(1, 8), 1);  // start
  EXPECT_EQ(GetRawJoystickButtonState(1, 5), 1);  // left shoulder
  EXPECT_EQ(GetRawJoystickButtonState(1, 7), 0);
}

TEST_F(GameControllerTest, DevicesPluggedAndPulledBetweenFrames) {
  StartJoystickSystem();
  StartPhysicalJoysticksWith("");
  EXPECT_EQ(GetJoystickExists(), 0);
  EXPECT_FLOAT_EQ(GetRawJoystickX(1), 0.0f);
  EXPECT_EQ(TestSupport::TakeError(), "Joystick 1 does not exist");

  SDL_Joystick* first = nullptr;
  SDL_JoystickID id = Plug(VirtualDevice{}, &first);
  SDL_JoystickSetVirtualAxis(first, 0, 16384);
  SDL_JoystickSetVirtualButton(first, 1, 1);
  UpdatePhysicalJoysticks();
  ASSERT_EQ(GetRawJoystickExists(1), 1);
  EXPECT_FLOAT_EQ(GetRawJoystickX(1), 0.5f);

  // Pulled out between two frames: the slot stays, with the last reading.
  Unplug(id);
  UpdatePhysicalJoysticks();
  UpdatePhysicalJoysticks();
  EXPECT_EQ(GetRawJoystickExists(1), 1);
  EXPECT_FLOAT_EQ(GetRawJoystickX(1), 0.5f);
  EXPECT_EQ(GetRawJoystickButtonState(1, 2), 1);
  EXPECT_EQ(GetRawJoystickButtonPressed(1, 2), 0);

  // Another device takes the next slot; the first one plugged in again takes its own slot back.
  SDL_Joystick* other = nullptr;
  VirtualDevice otherDevice;
  otherDevice.name = "Other stick";
  otherDevice.product = 0x0003;
  Plug(otherDevice, &other);
  SDL_JoystickSetVirtualAxis(other, 0, -16384);
  UpdatePhysicalJoysticks();
  EXPECT_EQ(GetRawJoystickExists(2), 1);
  EXPECT_FLOAT_EQ(GetRawJoystickX(2), -0.5f);
  SDL_Joystick* again = nullptr;
  Plug(VirtualDevice{}, &again);
  SDL_JoystickSetVirtualAxis(again, 0, 8192);
  UpdatePhysicalJoysticks();
  EXPECT_FLOAT_EQ(GetRawJoystickX(1), 0.25f);
  EXPECT_EQ(GetRawJoystickExists(3), 0);

  // Pulled out after the frame's poll and before its reads: the reads see the last reading.
  UpdatePhysicalJoysticks();
  Unplug(instances.back());
  EXPECT_FLOAT_EQ(GetRawJoystickX(1), 0.25f);
}

TEST_F(GameControllerTest, MappingFromDatabaseLineAmongGarbageAndFromEnvironment) {
  struct Case {
    const char* what;
    bool fromFile;
    uint16_t product;
  };
  const Case cases[] = {{"database file beside the program", true, 0x0010}, {"SDL_GAMECONTROLLERCONFIG", false, 0x0011}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The device's GUID names it in the mapping; attach it first to learn it.
    StartJoystickSystem();
    SDL_Joystick* stick = nullptr;
    VirtualDevice device;
    device.name = "Mapped stick";
    device.product = c.product;
    device.buttons = 8;
    Plug(device, &stick);
    // Its button 3 is the pad's A, button 2 its B, axis 1 the left stick's x.
    const std::string guid = GuidOf(stick);
    const std::string line = guid + ",Mapped stick,a:b3,b:b2,leftx:a1,lefty:a0,platform:Linux,";
    Unplug(instances.back());
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    joystickStarted = false;

    TestSupport::ScratchDir dir("controllers");
    const std::string db = (dir.path / "gamecontrollerdb.txt").string();
    if (c.fromFile) {
      std::ofstream out(db, std::ios::binary);
      out << "# a comment\n"
          << "garbage without commas\n"
          << "03000000,half a line\n"
          << "ffffffffffffffffffffffffffffffff,Broken,a:bZZ,leftx:q9,platform:Linux,\n"
          << std::string(5000, 'x') << "\n"
          << std::string("\xff\xfe\x00\x01 binary", 12) << "\n"
          << line << "\n"
          << guid << ",Other system,a:b1,platform:Windows,\n"
          << "trailing,,,,\n";
    } else {
      setenv("SDL_GAMECONTROLLERCONFIG", line.c_str(), 1);
    }
    StartJoystickSystem();
    StartPhysicalJoysticksWith(c.fromFile ? db.c_str() : "");
    Plug(device, &stick);
    SDL_JoystickSetVirtualButton(stick, 3, 1);
    SDL_JoystickSetVirtualAxis(stick, 1, 16384);
    UpdatePhysicalJoysticks();
    unsetenv("SDL_GAMECONTROLLERCONFIG");

    ASSERT_EQ(GetRawJoystickExists(1), 1);
    EXPECT_EQ(Platform::ControllerName(0), "Mapped stick");
    EXPECT_EQ(GetRawJoystickButtonState(1, 1), 1);  // A
    EXPECT_EQ(GetRawJoystickButtonState(1, 4), 0);  // raw button 3 is not read as button 4
    EXPECT_FLOAT_EQ(GetRawJoystickX(1), 0.5f);
    EXPECT_FLOAT_EQ(GetRawJoystickY(1), 0.0f);

    StopPhysicalJoysticks();
    for (SDL_Joystick* j : handles) SDL_JoystickClose(j);
    handles.clear();
    while (!instances.empty()) Unplug(instances.back());
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    joystickStarted = false;
  }
}

TEST_F(GameControllerTest, IndexesOutOfRangeReportTheirTexts) {
  StartPhysicalJoysticksWith("");
  struct Case {
    const char* what;
    int (*call)();
    const char* error;
  };
  const Case cases[] = {
      {"joystick 0", [] { return int(GetRawJoystickX(0)); }, "Invalid joystick index, valid range is 1-4"},
      {"joystick 5", [] { return GetRawJoystickExists(5); }, "Invalid joystick index, valid range is 1-4"},
      {"button 33", [] { return GetRawJoystickButtonPressed(1, 33); }, "Invalid joystick button index, valid range is 1-32"},
      {"button 0", [] { return GetRawJoystickButtonReleased(1, 0); }, "Invalid joystick button index, valid range is 1-32"},
      {"missing joystick", [] { return GetRawJoystickButtonState(2, 1); }, "Joystick 2 does not exist"},
      {"generic button 6", [] { return GetButtonPressed(6); }, "Invalid ZYR button index, valid range is 1-5"},
      {"generic button 0", [] { return GetButtonReleased(0); }, "Invalid ZYR button index, valid range is 1-5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(TestSupport::TakeError(), c.error);
  }
}

}  // namespace
}  // namespace ZYR
