// Motion, heading, light and location sensors behind one interface, so that a real source can
// plug in where the machine has one.
//
// A source finds its sensors at start and then reports readings from a thread of its own through
// the Report* functions; the main thread reads them. Every reading is one std::atomic<float>, so
// a reader sees the old or the new value of each (not necessarily of the same report).
// The null source (the default: desktop Linux exposes none of these sensors) finds nothing, and
// every reading stays 0. Tests put an InjectedSensorSource in its place.
#pragma once
#include <atomic>

namespace ZYR::Platform {

enum class Sensor { Accelerometer, Compass, Gyroscope, Inclinometer, Light, Orientation };
constexpr int kSensorKinds = 6;
constexpr unsigned SensorBit(Sensor s) { return 1u << static_cast<unsigned>(s); }

struct SensorReadings {
  std::atomic<float> accelX{0}, accelY{0}, accelZ{0};  // g
  std::atomic<float> heading{0};                       // degrees, north as chosen by compassReference
  std::atomic<float> gyroX{0}, gyroY{0}, gyroZ{0};     // degrees per second
  std::atomic<float> inclinoX{0}, inclinoY{0}, inclinoZ{0};  // degrees
  std::atomic<float> light{0};                               // lux
  std::atomic<float> orientationX{0}, orientationY{0}, orientationZ{0};
  std::atomic<float> latitude{0}, longitude{0};
  // 1: later compass reports give the heading to true north; any other value: magnetic north.
  std::atomic<int> compassReference{0};
};

// The process's readings.
SensorReadings& Readings();

class SensorSource {
 public:
  virtual ~SensorSource() = default;
  // Finds the sensors and starts reporting; returns the SensorBit of every sensor found.
  virtual unsigned Start() = 0;
  // Stops reporting; no Report* call follows its return.
  virtual void Stop() = 0;
  // Asks for access to the location; false when refused or there is no location service.
  virtual bool OpenLocation() = 0;
  // The current location; false when none is available now.
  virtual bool ReadLocation(float* latitude, float* longitude) = 0;
};

// The source StartSensors uses from now on; null restores the null source. The caller keeps it
// alive until StopSensors.
void SetSensorSource(SensorSource* source);
// At graphics start: starts the source and records which sensors exist.
void StartSensors();
// At exit: stops the source and forgets the sensors and the location (readings stay).
void StopSensors();
bool SensorExists(Sensor sensor);
// For sources outside this interface (a remote viewer that sends its accelerometer): marks a
// sensor found or gone.
void MarkSensorFound(Sensor sensor, bool found);

// A game controller's motion sensors as the accelerometer and the gyroscope: marks the ones it
// has found and reports its readings in the engine's units (g along the direction of gravity,
// degrees per second) and in the axes of a tablet lying flat, which is how a pad is held: x to
// the right, y away from the player, z up out of its face. A pad held level reads (0, 0, -1) g;
// tilting its right side down makes x positive, its far edge down makes y positive, as a tablet
// tilted the same way reports.
struct ControllerMotion;
void ReportControllerMotion(const ControllerMotion& motion);

// Location: the first call of RefreshLocation opens it (once); while open, each call stores the
// current latitude and longitude when the source has them.
bool LocationOpen();
void RefreshLocation();

// Called by sources, from any thread.
void ReportAcceleration(float x, float y, float z);
// Both headings of one compass report; the reference in force picks one.
void ReportHeading(float magneticNorth, float trueNorth);
void ReportAngularVelocity(float x, float y, float z);
void ReportInclination(float x, float y, float z);
void ReportLight(float lux);
void ReportOrientation(float x, float y, float z);

// A source for tests: the sensors it claims, a location answer, and readings pushed by the test
// through the Report* functions as a sensor thread would.
class InjectedSensorSource final : public SensorSource {
 public:
  explicit InjectedSensorSource(unsigned sensors, bool locationGranted = false)
      : sensors_(sensors), locationGranted_(locationGranted) {}
  unsigned Start() override { return sensors_; }
  void Stop() override {}
  bool OpenLocation() override { return locationGranted_; }
  bool ReadLocation(float* latitude, float* longitude) override;
  void SetLocation(float latitude, float longitude);

 private:
  unsigned sensors_;
  bool locationGranted_;
  std::atomic<bool> hasLocation_{false};
  std::atomic<float> latitude_{0}, longitude_{0};
};

}  // namespace ZYR::Platform
