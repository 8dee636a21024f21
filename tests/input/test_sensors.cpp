// Sensor commands over the null source and over injected readings.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <thread>

#include "engine/commands/input.h"
#include "engine/commands/sensors.h"
#include "engine/input/input_state.h"
#include "engine/render/display_state.h"
#include "platform/game_controller.h"
#include "platform/sensors.h"

namespace ZYR {
namespace {

using Platform::Sensor;
using Platform::SensorBit;

class Sensors : public ::testing::Test {
 protected:
  void SetUp() override { Restart(nullptr); }
  // The engine lets go of the test's source before the fixture destroys it.
  void TearDown() override {
    Restart(nullptr);
    Display().orientation = 1;
  }
  // A test source claiming `sensors`, in use from now on.
  Platform::InjectedSensorSource& Use(unsigned sensors, bool locationGranted = false) {
    // Releasing the old source first ensures the engine no longer uses it when the reset below
    // destroys it.
    Restart(nullptr);
    source = std::make_unique<Platform::InjectedSensorSource>(sensors, locationGranted);
    Restart(source.get());
    return *source;
  }
  std::unique_ptr<Platform::InjectedSensorSource> source;

  // Stops sensors, swaps the source and starts them again, then zeroes every reading and the input
  // state, so no value carries over from a previous test.
  static void Restart(Platform::SensorSource* next) {
    Platform::StopSensors();
    Platform::SetSensorSource(next);
    Platform::StartSensors();
    Platform::ReportAcceleration(0, 0, 0);
    Platform::Readings().compassReference.store(0);
    Platform::ReportHeading(0, 0);
    Platform::ReportAngularVelocity(0, 0, 0);
    Platform::ReportInclination(0, 0, 0);
    Platform::ReportLight(0);
    Platform::ReportOrientation(0, 0, 0);
    Platform::Readings().latitude.store(0);
    Platform::Readings().longitude.store(0);
    ResetInputState();
  }
};

TEST_F(Sensors, WithoutSensorsEverythingIsAbsentAndZero) {
  for (auto exists : {&GetAccelerometerExists, &GetCompassSensorExists, &GetGyroSensorExists,
                      &GetInclinometerSensorExists, &GetLightSensorExists, &GetOrientationSensorExists,
                      &GetGPSSensorExists}) {
    EXPECT_EQ(exists(), 0);
  }
  EXPECT_EQ(GetRawGPSLatitude(), 0.0f);
  // Asking whether GPS exists does not open location; with no source there is nothing to open.
  EXPECT_EQ(GetGPSSensorExists(), 0) << "no location service to open";
  EXPECT_EQ(GetRawAccelX(), 0.0f);
  EXPECT_EQ(GetRawCompassNorth(1), 0.0f);
  // The direction falls back to the arrow keys.
  KeyDown(39);
  UpdateKeyboardDirection();
  // One update moves 5% of the way towards 1, giving 0.05.
  EXPECT_NEAR(GetDirectionX(), 0.05f, 1e-6);
}

TEST_F(Sensors, InjectedReadingsReachTheirCommands) {
  Use(SensorBit(Sensor::Gyroscope) | SensorBit(Sensor::Light) | SensorBit(Sensor::Orientation) |
      SensorBit(Sensor::Inclinometer));
  EXPECT_EQ(GetGyroSensorExists(), 1);
  EXPECT_EQ(GetLightSensorExists(), 1);
  EXPECT_EQ(GetOrientationSensorExists(), 1);
  EXPECT_EQ(GetInclinometerSensorExists(), 1);
  EXPECT_EQ(GetAccelerometerExists(), 0);
  EXPECT_EQ(GetCompassSensorExists(), 0);

  Platform::ReportAngularVelocity(1, 2, 3);
  Platform::ReportInclination(4, 5, 6);
  Platform::ReportLight(300);
  Platform::ReportOrientation(7, 8, 9);
  const struct {
    float (*command)();
    float expected;
  } readings[] = {
      {&GetRawGyroVelocityX, 1}, {&GetRawGyroVelocityY, 2}, {&GetRawGyroVelocityZ, 3},
      {&GetRawInclinoPitch, 4},  {&GetRawInclinoRoll, 5},   {&GetRawInclinoYaw, 6},
      {&GetRawLightLevel, 300},  {&GetRawOrientationX, 7},  {&GetRawOrientationY, 8},
      {&GetRawOrientationZ, 9},  {&GetRawOrientationW, 0},
  };
  for (const auto& r : readings) EXPECT_EQ(r.command(), r.expected);
}

TEST_F(Sensors, AccelerometerTurnsWithTheDisplayOrientationAndDrivesTheDirection) {
  Use(SensorBit(Sensor::Accelerometer));
  EXPECT_EQ(GetAccelerometerExists(), 1);
  Platform::ReportAcceleration(0.25f, -0.5f, 0.75f);
  const struct {
    int orientation;
    float x, y;
  } cases[] = {{1, 0.25f, -0.5f}, {2, -0.25f, 0.5f}, {3, -0.5f, -0.25f}, {4, 0.5f, 0.25f}};
  for (const auto& c : cases) {
    Display().orientation = c.orientation;
    EXPECT_EQ(GetRawAccelX(), c.x) << c.orientation;
    EXPECT_EQ(GetRawAccelY(), c.y) << c.orientation;
    EXPECT_EQ(GetDirectionX(), c.x) << c.orientation;
    EXPECT_EQ(GetDirectionY(), c.y) << c.orientation;
    EXPECT_EQ(GetRawAccelZ(), 0.75f);
  }
  // The keyboard no longer moves the direction.
  Display().orientation = 1;
  // The left arrow is held, but the accelerometer still supplies 0.25.
  KeyDown(37);
  UpdateKeyboardDirection();
  EXPECT_EQ(GetDirectionX(), 0.25f);
}

TEST_F(Sensors, CompassNorthReturnsTheLastHeadingThenSwitchesReference) {
  Use(SensorBit(Sensor::Compass));
  Platform::ReportHeading(10, 12);  // magnetic, true
  // Reference 1 (and 5, below) gives the magnetic heading; 0 gives the true heading.
  EXPECT_EQ(GetRawCompassNorth(1), 10.0f);
  EXPECT_EQ(GetRawCompassNorth(1), 10.0f) << "no new report yet";
  Platform::ReportHeading(20, 22);
  EXPECT_EQ(GetRawCompassNorth(0), 22.0f);
  Platform::ReportHeading(30, 32);
  EXPECT_EQ(GetRawCompassNorth(5), 30.0f);
}

TEST_F(Sensors, LocationOpensOnTheFirstLocationCommandAndARefusalIsFinal) {
  Platform::InjectedSensorSource& granted = Use(0, true);
  // Still 0: location opens only on the first location reading command, such as the longitude read
  // on the next line.
  EXPECT_EQ(GetGPSSensorExists(), 0);
  EXPECT_EQ(GetRawGPSLongitude(), 0.0f);  // opened, nothing known yet
  EXPECT_EQ(GetGPSSensorExists(), 1);
  granted.SetLocation(51.5f, -0.125f);
  EXPECT_EQ(GetRawGPSLatitude(), 51.5f);
  EXPECT_EQ(GetRawGPSLongitude(), -0.125f);

  Platform::InjectedSensorSource& refused = Use(0, false);
  // After a refusal, injected locations are ignored and GPS stays absent.
  refused.SetLocation(1, 2);
  EXPECT_EQ(GetRawGPSLatitude(), 0.0f);
  EXPECT_EQ(GetGPSSensorExists(), 0);
}

TEST_F(Sensors, ReadingsWrittenByAnotherThreadAreWholeValues) {
  Use(SensorBit(Sensor::Light));
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    // Alternates between 1000 and 1; a torn float read by the loop below would be neither value
    // nor the starting 0.
    for (int i = 0; !stop.load(); i = (i + 1) % 2) Platform::ReportLight(i ? 1.0f : 1000.0f);
  });
  for (int i = 0; i < 10000; i++) {
    const float v = GetRawLightLevel();
    ASSERT_TRUE(v == 0.0f || v == 1.0f || v == 1000.0f) << v;
  }
  stop.store(true);
  writer.join();
}

// A pad's readings (SDL's m/s^2 away from gravity, rad/s, y out of the face, z towards the
// player) become the accelerometer and gyroscope of a tablet lying flat (g along gravity, deg/s).
TEST_F(Sensors, ControllerMotionBecomesTheAccelerometerAndGyroscope) {
  const float g = 9.80665f, pi = 3.14159265f;
  const struct {
    const char* pose;
    float sdlAccel[3];
    float accel[3];  // engine readings, g
  } poses[] = {
      {"level", {0, g, 0}, {0, 0, -1}},
      {"right side down", {-g, 0, 0}, {1, 0, 0}},
      {"far edge down", {0, 0, g}, {0, 1, 0}},
      {"far edge 30 degrees down", {0, g * 0.8660254f, g * 0.5f}, {0, 0.5f, -0.8660254f}},
  };
  // Restarting without a source means the accelerometer exists only because of the controller
  // report.
  for (const auto& p : poses) {
    Restart(nullptr);
    EXPECT_EQ(GetAccelerometerExists(), 0);
    Platform::ControllerMotion motion;
    motion.hasAccelerometer = true;
    std::copy(std::begin(p.sdlAccel), std::end(p.sdlAccel), motion.acceleration);
    Platform::ReportControllerMotion(motion);
    EXPECT_EQ(GetAccelerometerExists(), 1) << p.pose;
    EXPECT_EQ(GetGyroSensorExists(), 0) << p.pose;
    // The engine's x is -sdlX/g, its y is sdlZ/g and its z is -sdlY/g; for example, "level" (0, g,
    // 0) becomes (0, 0, -1).
    EXPECT_NEAR(GetRawAccelX(), p.accel[0], 1e-6) << p.pose;
    EXPECT_NEAR(GetRawAccelY(), p.accel[1], 1e-6) << p.pose;
    EXPECT_NEAR(GetRawAccelZ(), p.accel[2], 1e-6) << p.pose;
    EXPECT_NEAR(GetDirectionX(), p.accel[0], 1e-6) << p.pose << ": tilting steers";
  }

  Restart(nullptr);
  Platform::ControllerMotion spin;
  spin.hasGyroscope = true;
  spin.angularVelocity[0] = pi;         // about the pad's x: the tablet's x
  spin.angularVelocity[1] = pi / 2;     // about the axis out of the pad's face: the tablet's z
  spin.angularVelocity[2] = -pi / 4;    // about the axis towards the player: the tablet's -y
  Platform::ReportControllerMotion(spin);
  EXPECT_EQ(GetGyroSensorExists(), 1);
  EXPECT_EQ(GetAccelerometerExists(), 0);
  // Radians become degrees: pi becomes 180; the tablet's y is -(-pi/4) = 45 and its z is pi/2 =
  // 90.
  EXPECT_NEAR(GetRawGyroVelocityX(), 180.0f, 1e-3);
  EXPECT_NEAR(GetRawGyroVelocityY(), 45.0f, 1e-3);
  EXPECT_NEAR(GetRawGyroVelocityZ(), 90.0f, 1e-3);
}

}  // namespace
}  // namespace ZYR
