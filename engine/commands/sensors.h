// Sensor commands, and the accelerometer as the display's orientation turns it (shared with the
// direction commands).
#pragma once

namespace ZYR {

int GetAccelerometerExists();
float GetRawAccelX();
float GetRawAccelY();
float GetRawAccelZ();
int GetGPSSensorExists();
int GetCompassSensorExists();
int GetGyroSensorExists();
int GetInclinometerSensorExists();
int GetLightSensorExists();
int GetOrientationSensorExists();
float GetRawGPSLatitude();
float GetRawGPSLongitude();
float GetRawCompassNorth(int mode);
float GetRawGyroVelocityX();
float GetRawGyroVelocityY();
float GetRawGyroVelocityZ();
float GetRawInclinoPitch();
float GetRawInclinoRoll();
float GetRawInclinoYaw();
float GetRawLightLevel();
float GetRawOrientationX();
float GetRawOrientationY();
float GetRawOrientationZ();
float GetRawOrientationW();

// Accelerometer x and y for the display orientation: orientations 1 to 4 give x = ax, -ax, ay,
// -ay and y = ay, -ay, -ax, ax.
float MappedAccelX();
float MappedAccelY();

}  // namespace ZYR
