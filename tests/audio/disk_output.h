// Test support: the engine's audio on SDL's disk driver, which writes the mixed output to a raw
// file at the pace of a real device, and the analysis of that file: runs of sound separated by
// silence, and their loudness.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/audio/audio_subsystem.h"
#include "tests/support/file_tree.h"
#include "tests/support/scoped_env.h"

namespace ZYR::TestSupport {

// A span of the output in frames, [begin, end).
struct SoundRun {
  size_t begin = 0, end = 0;
  double Seconds(int rate) const { return double(end - begin) / rate; }
};

class DiskOutput {
 public:
  // Opens the real backend on the disk driver, writing to `file`.
  explicit DiskOutput(const std::string& file)
      : driver("SDL_AUDIODRIVER", "disk"), path(file), fileEnv("SDL_DISKAUDIOFILE", file.c_str()) {
    SetAudioBackend(nullptr);
    StartAudio();
    device = AudioOutput().OutputFormat();
  }

  // Runs the frame update every 10 ms, as the frame loop would, until the device has written
  // `seconds` more of output. The disk driver writes at a real device's pace, but on a loaded
  // machine (or under a sanitizer) its thread falls behind the wall clock; counting what it wrote
  // keeps a test's "0.4 s of playing" 0.4 s of output. A driver that stops writing ends the wait
  // after a generous bound.
  void Pump(double seconds) {
    const uint64_t bytesPerSecond = uint64_t(device.rate) * device.channels * 2;
    const uint64_t target = WrittenBytes() + uint64_t(seconds * bytesPerSecond);
    const auto bound = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * 20 + 5);
    while (WrittenBytes() < target && std::chrono::steady_clock::now() < bound) {
      UpdateAudio(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  uint64_t WrittenBytes() const {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
  }

  // Closes the device and reads back what it played, as samples of the first channel.
  void Finish() {
    ReleaseAudio();
    const std::string bytes = ReadAll(path);
    const size_t frames = bytes.size() / (2 * device.channels);
    samples.resize(frames);
    for (size_t f = 0; f < frames; ++f) std::memcpy(&samples[f], bytes.data() + f * 2 * device.channels, 2);
  }

  // Runs of sound: 10 ms blocks holding a non-zero sample, joined across gaps shorter than
  // `gapSeconds`.
  std::vector<SoundRun> Runs(double gapSeconds = 0.1) const {
    const size_t block = device.rate / 100;
    std::vector<SoundRun> runs;
    for (size_t b = 0; b + block <= samples.size(); b += block) {
      bool sound = false;
      for (size_t i = b; i < b + block && !sound; ++i) sound = samples[i] != 0;
      if (!sound) continue;
      if (!runs.empty() && b - runs.back().end < gapSeconds * device.rate)
        runs.back().end = b + block;
      else
        runs.push_back({b, b + block});
    }
    return runs;
  }

  // Root mean square of the samples in [begin, end), as a fraction of full scale.
  double RMS(size_t begin, size_t end) const {
    double sum = 0;
    for (size_t i = begin; i < end; ++i) sum += double(samples[i]) * samples[i];
    return end > begin ? std::sqrt(sum / double(end - begin)) / 32768.0 : 0;
  }
  // The RMS of the middle of a run (its edges may hold a partial buffer).
  double InnerRMS(const SoundRun& r) const {
    const size_t margin = (r.end - r.begin) / 5;
    return RMS(r.begin + margin, r.end - margin);
  }

  Platform::DeviceFormat device;
  std::vector<int16_t> samples;

 private:
  ScopedEnv driver;
  std::string path;
  ScopedEnv fileEnv;
};

}  // namespace ZYR::TestSupport
