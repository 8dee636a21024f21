// Sensor commands: existence, the readings, the compass reference and the location.
#include "engine/commands/sensors.h"

#include "engine/commands/command_lists.h"
#include "engine/render/display_state.h"
#include "platform/sensors.h"

namespace ZYR {

namespace {

using Platform::Readings;
using Platform::Sensor;
using Platform::SensorExists;

// (ax, ay) turned for orientation 1..4 (anything else reads as 1).
void MapByOrientation(float ax, float ay, float* x, float* y) {
  // The orientation is read on every call, so a display turn changes the mapping at once. For
  // example, orientation 3 with raw (0.5, -1) gives x = -1 and y = -0.5.
  switch (Display().orientation) {
    case 2: *x = -ax; *y = -ay; break;
    case 3: *x = ay; *y = -ax; break;
    case 4: *x = -ay; *y = ax; break;
    default: *x = ax; *y = ay; break;
  }
}

}  // namespace

// Both raw axes are passed even when only x is wanted, since orientations 3 and 4 take x from the
// raw y.
float MappedAccelX() {
  float x, y;
  MapByOrientation(Readings().accelX.load(), Readings().accelY.load(), &x, &y);
  return x;
}

float MappedAccelY() {
  float x, y;
  MapByOrientation(Readings().accelX.load(), Readings().accelY.load(), &x, &y);
  return y;
}

int GetAccelerometerExists() { return SensorExists(Sensor::Accelerometer) ? 1 : 0; }
float GetRawAccelX() { return MappedAccelX(); }
float GetRawAccelY() { return MappedAccelY(); }
// Z is returned raw: turning the display within its plane does not move the axis out of the
// screen.
float GetRawAccelZ() { return Readings().accelZ.load(); }

// GPS counts as present when the location service is open, not through SensorExists like the other
// sensors.
int GetGPSSensorExists() { return Platform::LocationOpen() ? 1 : 0; }
int GetCompassSensorExists() { return SensorExists(Sensor::Compass) ? 1 : 0; }
int GetGyroSensorExists() { return SensorExists(Sensor::Gyroscope) ? 1 : 0; }
int GetInclinometerSensorExists() { return SensorExists(Sensor::Inclinometer) ? 1 : 0; }
int GetLightSensorExists() { return SensorExists(Sensor::Light) ? 1 : 0; }
int GetOrientationSensorExists() { return SensorExists(Sensor::Orientation) ? 1 : 0; }

float GetRawGPSLatitude() {
  // The location is refreshed before each read, and latitude and longitude each refresh on their
  // own.
  Platform::RefreshLocation();
  return Readings().latitude.load();
}
float GetRawGPSLongitude() {
  Platform::RefreshLocation();
  return Readings().longitude.load();
}

// The heading of the last report; the new reference applies from the next report on.
float GetRawCompassNorth(int mode) {
  const float heading = Readings().heading.load();
  // The mode is stored as given, with no range check.
  Readings().compassReference.store(mode);
  return heading;
}

float GetRawGyroVelocityX() { return Readings().gyroX.load(); }
float GetRawGyroVelocityY() { return Readings().gyroY.load(); }
float GetRawGyroVelocityZ() { return Readings().gyroZ.load(); }
float GetRawInclinoPitch() { return Readings().inclinoX.load(); }
float GetRawInclinoRoll() { return Readings().inclinoY.load(); }
float GetRawInclinoYaw() { return Readings().inclinoZ.load(); }
float GetRawLightLevel() { return Readings().light.load(); }
float GetRawOrientationX() { return Readings().orientationX.load(); }
float GetRawOrientationY() { return Readings().orientationY.load(); }
float GetRawOrientationZ() { return Readings().orientationZ.load(); }
float GetRawOrientationW() { return 0.0f; }

namespace {

// Fixed command numbers pair with the sensor functions; both accelerometer readers here go through
// the orientation mapping.
const CommandInfo kSensorCommands[] = {
    ZYR_COMMAND(725, GetRawAccelX),
    ZYR_COMMAND(726, GetRawAccelY),
    ZYR_COMMAND(727, GetRawAccelZ),
    ZYR_COMMAND(829, GetAccelerometerExists),
    ZYR_COMMAND(1239, GetGPSSensorExists),
    ZYR_COMMAND(1240, GetCompassSensorExists),
    ZYR_COMMAND(1241, GetGyroSensorExists),
    ZYR_COMMAND(1242, GetInclinometerSensorExists),
    ZYR_COMMAND(1243, GetLightSensorExists),
    ZYR_COMMAND(1244, GetOrientationSensorExists),
    ZYR_COMMAND(1252, GetRawGPSLatitude),
    ZYR_COMMAND(1253, GetRawGPSLongitude),
    ZYR_COMMAND(1258, GetRawCompassNorth),
    ZYR_COMMAND(1259, GetRawGyroVelocityX),
    ZYR_COMMAND(1260, GetRawGyroVelocityY),
    ZYR_COMMAND(1261, GetRawGyroVelocityZ),
    ZYR_COMMAND(1262, GetRawInclinoPitch),
    ZYR_COMMAND(1263, GetRawInclinoRoll),
    ZYR_COMMAND(1264, GetRawInclinoYaw),
    ZYR_COMMAND(1265, GetRawLightLevel),
    ZYR_COMMAND(1266, GetRawOrientationX),
    ZYR_COMMAND(1267, GetRawOrientationY),
    ZYR_COMMAND(1268, GetRawOrientationZ),
    ZYR_COMMAND(1269, GetRawOrientationW),
};

}  // namespace

std::span<const CommandInfo> SensorCommands() { return kSensorCommands; }

}  // namespace ZYR
