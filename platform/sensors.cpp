// Sensor readings, the null source and the test source.
#include "platform/sensors.h"

#include <numbers>

#include "platform/game_controller.h"

namespace ZYR::Platform {
namespace {

// Nothing to find: SDL on this platform offers no sensor back end, and there is no location
// service a desktop player could ask.
class NullSensorSource final : public SensorSource {
 public:
  unsigned Start() override { return 0; }
  void Stop() override {}
  bool OpenLocation() override { return false; }
  bool ReadLocation(float*, float*) override { return false; }
};

NullSensorSource gNullSource;
SensorSource* gSource = &gNullSource;
SensorReadings gReadings;
std::atomic<unsigned> gFound{0};
// The location is asked for once: a refusal is final.
bool gLocationAsked = false;
bool gLocationOpen = false;

void Store3(std::atomic<float>& a, std::atomic<float>& b, std::atomic<float>& c, float x, float y, float z) {
  a.store(x);
  b.store(y);
  c.store(z);
}

}  // namespace

SensorReadings& Readings() { return gReadings; }

void SetSensorSource(SensorSource* source) { gSource = source ? source : &gNullSource; }

void StartSensors() { gFound.store(gSource->Start()); }

void StopSensors() {
  gSource->Stop();
  gFound.store(0);
  gLocationAsked = false;
  gLocationOpen = false;
}

bool SensorExists(Sensor sensor) { return (gFound.load() & SensorBit(sensor)) != 0; }

void MarkSensorFound(Sensor sensor, bool found) {
  if (found) {
    gFound.fetch_or(SensorBit(sensor));
  } else {
    gFound.fetch_and(~SensorBit(sensor));
  }
}

bool LocationOpen() { return gLocationOpen; }

void RefreshLocation() {
  if (!gLocationAsked) {
    gLocationAsked = true;
    gLocationOpen = gSource->OpenLocation();
  }
  if (!gLocationOpen) return;
  float latitude = 0, longitude = 0;
  if (gSource->ReadLocation(&latitude, &longitude)) {
    gReadings.latitude.store(latitude);
    gReadings.longitude.store(longitude);
  }
}

void ReportAcceleration(float x, float y, float z) { Store3(gReadings.accelX, gReadings.accelY, gReadings.accelZ, x, y, z); }

void ReportHeading(float magneticNorth, float trueNorth) {
  gReadings.heading.store(gReadings.compassReference.load() == 1 ? trueNorth : magneticNorth);
}

void ReportAngularVelocity(float x, float y, float z) { Store3(gReadings.gyroX, gReadings.gyroY, gReadings.gyroZ, x, y, z); }

void ReportInclination(float x, float y, float z) { Store3(gReadings.inclinoX, gReadings.inclinoY, gReadings.inclinoZ, x, y, z); }

void ReportLight(float lux) { gReadings.light.store(lux); }

void ReportOrientation(float x, float y, float z) { Store3(gReadings.orientationX, gReadings.orientationY, gReadings.orientationZ, x, y, z); }

void ReportControllerMotion(const ControllerMotion& motion) {
  // Controllers report the push that holds them up (away from gravity, in m/s^2) with y out of
  // their face and z towards the player; the engine's readings point along gravity, in g, with
  // y away from the player and z out of the face.
  constexpr float kStandardGravity = 9.80665f;
  constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;
  if (motion.hasAccelerometer) {
    MarkSensorFound(Sensor::Accelerometer, true);
    const float* a = motion.acceleration;
    ReportAcceleration(-a[0] / kStandardGravity, a[2] / kStandardGravity, -a[1] / kStandardGravity);
  }
  if (motion.hasGyroscope) {
    MarkSensorFound(Sensor::Gyroscope, true);
    const float* w = motion.angularVelocity;
    ReportAngularVelocity(w[0] * kDegreesPerRadian, -w[2] * kDegreesPerRadian, w[1] * kDegreesPerRadian);
  }
}

bool InjectedSensorSource::ReadLocation(float* latitude, float* longitude) {
  if (!hasLocation_.load()) return false;
  *latitude = latitude_.load();
  *longitude = longitude_.load();
  return true;
}

void InjectedSensorSource::SetLocation(float latitude, float longitude) {
  latitude_.store(latitude);
  longitude_.store(longitude);
  hasLocation_.store(true);
}

}  // namespace ZYR::Platform
