// Sensor commands over the null source and over injected readings.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "engine/commands/input.h"
#include "engine/commands/sensors.h"
#include "engine/input/input_state.h"
#include "engine/render/display_state.h"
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
    Restart(nullptr);
    source = std::make_unique<Platform::InjectedSensorSource>(sensors, locationGranted);
    Restart(source.get());
    return *source;
  }
  std::unique_ptr<Platform::InjectedSensorSource> source;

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
  EXPECT_EQ(GetGPSSensorExists(), 0) << "no location service to open";
  EXPECT_EQ(GetRawAccelX(), 0.0f);
  EXPECT_EQ(GetRawCompassNorth(1), 0.0f);
  // The direction falls back to the arrow keys.
  KeyDown(39);
  UpdateKeyboardDirection();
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
  KeyDown(37);
  UpdateKeyboardDirection();
  EXPECT_EQ(GetDirectionX(), 0.25f);
}

TEST_F(Sensors, CompassNorthReturnsTheLastHeadingThenSwitchesReference) {
  Use(SensorBit(Sensor::Compass));
  Platform::ReportHeading(10, 12);  // magnetic, true
  EXPECT_EQ(GetRawCompassNorth(1), 10.0f);
  EXPECT_EQ(GetRawCompassNorth(1), 10.0f) << "no new report yet";
  Platform::ReportHeading(20, 22);
  EXPECT_EQ(GetRawCompassNorth(0), 22.0f);
  Platform::ReportHeading(30, 32);
  EXPECT_EQ(GetRawCompassNorth(5), 30.0f);
}

TEST_F(Sensors, LocationOpensOnTheFirstLocationCommandAndARefusalIsFinal) {
  Platform::InjectedSensorSource& granted = Use(0, true);
  EXPECT_EQ(GetGPSSensorExists(), 0);
  EXPECT_EQ(GetRawGPSLongitude(), 0.0f);  // opened, nothing known yet
  EXPECT_EQ(GetGPSSensorExists(), 1);
  granted.SetLocation(51.5f, -0.125f);
  EXPECT_EQ(GetRawGPSLatitude(), 51.5f);
  EXPECT_EQ(GetRawGPSLongitude(), -0.125f);

  Platform::InjectedSensorSource& refused = Use(0, false);
  refused.SetLocation(1, 2);
  EXPECT_EQ(GetRawGPSLatitude(), 0.0f);
  EXPECT_EQ(GetGPSSensorExists(), 0);
}

TEST_F(Sensors, ReadingsWrittenByAnotherThreadAreWholeValues) {
  Use(SensorBit(Sensor::Light));
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; !stop.load(); i = (i + 1) % 2) Platform::ReportLight(i ? 1.0f : 1000.0f);
  });
  for (int i = 0; i < 10000; i++) {
    const float v = GetRawLightLevel();
    ASSERT_TRUE(v == 0.0f || v == 1.0f || v == 1000.0f) << v;
  }
  stop.store(true);
  writer.join();
}

}  // namespace
}  // namespace ZYR
