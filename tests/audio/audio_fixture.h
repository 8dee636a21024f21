// Test support for the sound tests: a private file tree with the WAV files of make_wavs.py in
// its read area, the reports captured, and the engine's audio on a fake or on a real SDL device.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio_output.h"
#include "engine/audio/audio_subsystem.h"
#include "tests/audio/fake_audio_backend.h"
#include "tests/support/file_tree.h"
#include "tests/support/report_capture.h"

namespace ZYR::TestSupport {

// Runs a shell command; the test fails when it does.
inline void RunTool(const std::string& command) {
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The files of make_wavs.py, made once per test program and removed at its end.
inline const std::string& MadeFiles() {
  struct Folder {
    std::string path;
    Folder() {
      char pattern[] = "/tmp/zyr-audio-files-XXXXXX";
      path = mkdtemp(pattern);
      RunTool("python3 " ZYR_AUDIO_TEST_DIR "/make_wavs.py " + path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
  };
  static const Folder folder;
  return folder.path;
}

class AudioTest : public ::testing::Test, public PrivateFileTree {
 protected:
  void SetUp() override {
    CreateFileTree("zyr-audio", "audiotest");
    std::filesystem::copy(MadeFiles(), read + "media", std::filesystem::copy_options::recursive);
    CaptureReports();
  }
  void TearDown() override {
    ReleaseAudio();
    SetAudioBackend(nullptr);
    StopCapturingReports();
    RemoveFileTree();
  }

  // Starts the engine's audio on a fake device; returns it (owned by the engine).
  FakeAudioBackend* StartFake(bool deviceOpens = true) {
    auto fake = std::make_unique<FakeAudioBackend>();
    fake->openSucceeds = deviceOpens;
    FakeAudioBackend* raw = fake.get();
    SetAudioBackend(std::move(fake));
    StartAudio();
    return raw;
  }
};

}  // namespace ZYR::TestSupport
