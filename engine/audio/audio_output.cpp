// The shared audio backend and the volume rule.
#include "engine/audio/audio_output.h"

#include <cmath>

#include "engine/core/report.h"

namespace ZYR {

namespace {

// A function-local static, so the backend is made on first use; it stays null until AudioOutput or
// SetAudioBackend fills it.
std::unique_ptr<Platform::AudioBackend>& Backend() {
  static std::unique_ptr<Platform::AudioBackend> backend;
  return backend;
}

}  // namespace

Platform::AudioBackend& AudioOutput() {
  // The SDL backend is created the first time it is asked for, and again after SetAudioBackend was
  // given null.
  if (!Backend()) Backend() = Platform::MakeSDLAudioBackend();
  return *Backend();
}

void SetAudioBackend(std::unique_ptr<Platform::AudioBackend> backend) {
  if (Backend()) Backend()->Close();
  Backend() = std::move(backend);
}

void StartAudioOutput() {
  std::string why;
  if (AudioOutput().Open(&why)) return;
  // A warning, not an error: a machine without sound must still run the program.
  Warning("Failed to create DirectSound device, make sure you have the latest version of DirectX installed");
}

void StopAudioOutput() {
  if (Backend()) Backend()->Close();
}

bool AudioDeviceOpen() { return AudioOutput().IsOpen(); }

int VolumeToHundredthsDb(int volume, int systemVolume) {
  // Both volumes are percentages, so the product over 10000 is a linear factor: 50 and 100 give
  // 0.5, and 20 x log10(0.5) is about -6.02 dB, returned as -602.
  const double v = double(volume) * systemVolume / 10000.0;
  if (v > 1) return 0;
  if (v < 0.00001) return -10000;
  return static_cast<int>(20 * std::log10(v) * 100);
}

float HundredthsDbToGain(int hundredthsDb) {
  if (hundredthsDb <= -10000) return 0;
  if (hundredthsDb >= 0) return 1;
  // The inverse of the rule: -602 / 2000 is -0.301, and 10 to that power is about 0.5.
  return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

}  // namespace ZYR
