// Sound effects on a real SDL device: the disk driver's output shows what a listener would hear.
// The sounds are made by sox in several sample formats. On a loaded machine the driver writes less
// than real time, so lengths that follow the wall clock are checked loosely, and lengths that
// follow the sound's own content exactly.
#include <gtest/gtest.h>

#include "engine/audio/sound.h"
#include "tests/audio/audio_fixture.h"
#include "tests/audio/disk_output.h"
#include "tests/support/scoped_env.h"

namespace ZYR {
namespace {

using TestSupport::DiskOutput;
using TestSupport::SoundRun;
using TestSupport::TakeError;
using TestSupport::TakeWarning;

// Builds the test tones with sox in the media folder before each test, so every test reads freshly
// made files.
class SoundOutputTest : public TestSupport::AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    // A 440 Hz tone at half scale: 2 s long, 0.15 s long, and 0.3 s in other sample formats.
    TestSupport::RunTool("cd " + read + "media && sox -n -r 44100 -c 1 -b 16 long.wav synth 2 sine 440 vol 0.5 && "
                         "sox -n -r 44100 -c 1 -b 16 short.wav synth 0.15 sine 440 vol 0.5");
  }
  std::string OutputFile() const { return tmp + "/out.raw"; }
};

// The 0.1 s pump before the play leaves leading silence, so the one run found is the played
// stretch alone.
TEST_F(SoundOutputTest, AudibleWhilePlayingAndSilentAfterStop) {
  DiskOutput out(OutputFile());
  ASSERT_EQ(TakeWarning(), "");
  LoadSound(1, "media/long.wav");
  out.Pump(0.1);
  PlaySound(1);
  out.Pump(0.4);
  StopSound(1);
  out.Pump(0.4);
  out.Finish();
  const std::vector<SoundRun> runs = out.Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_GT(runs[0].Seconds(out.device.rate), 0.15);
  EXPECT_LT(runs[0].Seconds(out.device.rate), 0.6) << "the 2 s sound was cut off by the stop";
  EXPECT_GT(out.samples.size() - runs[0].end, out.device.rate * 0.1) << "silence follows the stop";
  // A sine of amplitude 0.5 has an RMS of 0.5/√2 ≈ 0.354. The play adds nothing to the signal, and
  // the test checks for that.
  EXPECT_NEAR(out.InnerRMS(runs[0]), 0.5 / std::sqrt(2.0), 0.02);
  EXPECT_EQ(TakeError(), "");
}

// Each play is followed by 0.3 s of silence, so three separate runs come out.
TEST_F(SoundOutputTest, VolumeAndSystemVolumeScaleTheOutput) {
  DiskOutput out(OutputFile());
  LoadSound(1, "media/long.wav");
  PlaySound(1, 100);
  out.Pump(0.4);
  StopSound(1);
  out.Pump(0.3);
  PlaySound(1, 50);
  out.Pump(0.4);
  StopSound(1);
  out.Pump(0.3);
  // The system volume reaches an instance that is already playing.
  PlaySound(1, 100);
  out.Pump(0.5);
  SetSoundSystemVolume(50);
  out.Pump(0.5);
  StopSound(0);
  out.Pump(0.2);
  out.Finish();
  const std::vector<SoundRun> runs = out.Runs();
  ASSERT_EQ(runs.size(), 3u);
  // Volume 50 halves the amplitude, so the second run's RMS is half of the first's.
  EXPECT_NEAR(out.InnerRMS(runs[1]) / out.InnerRMS(runs[0]), 0.5, 0.03);
  const SoundRun& r = runs[2];
  const size_t third = (r.end - r.begin) / 3;
  // In the third run the volume changes at its middle. Both windows keep a quarter-third from the
  // run's ends and stay well away from the change. In a run of about 1 s each window covers
  // roughly the outer 0.25 s.
  const double before = out.RMS(r.begin + third / 4, r.begin + third);
  const double after = out.RMS(r.end - third, r.end - third / 4);
  EXPECT_NEAR(after / before, 0.5, 0.03);
}

TEST_F(SoundOutputTest, LoopingExtendsTheOutputUntilStopped) {
  DiskOutput out(OutputFile());
  LoadSound(1, "media/short.wav");
  PlaySound(1, 100, 1);
  out.Pump(0.8);
  EXPECT_EQ(GetSoundInstances(1), 1);
  StopSound(1);
  out.Pump(0.4);
  PlaySound(1);
  out.Pump(0.8);
  EXPECT_EQ(GetSoundInstances(1), 0) << "a single play ends by itself";
  out.Finish();
  const std::vector<SoundRun> runs = out.Runs();
  ASSERT_EQ(runs.size(), 2u);
  // A single play follows the file's 0.15 s content, so it is checked tightly even on a loaded
  // machine.
  EXPECT_NEAR(runs[1].Seconds(out.device.rate), 0.15, 0.05);
  // The looping run lasts as long as the 0.8 s pump, far longer than three copies of 0.15 s.
  EXPECT_GT(runs[0].Seconds(out.device.rate), 3 * runs[1].Seconds(out.device.rate)) << "the loop ran on";
}

TEST_F(SoundOutputTest, EverySampleFormatPlaysAtTheSameLoudnessAndLength) {
  const char* formats[] = {"-r 44100 -c 1 -b 16", "-r 22050 -c 1 -b 8", "-r 48000 -c 2 -b 24", "-r 11025 -c 1 -b 32",
                           "-r 44100 -c 2 -b 32 -e floating-point", "-r 32000 -c 1 -b 64 -e floating-point"};
  int id = 1;
  for (const char* format : formats) {
    TestSupport::RunTool("cd " + read + "media && sox -n " + format + " f" + std::to_string(id) +
                         ".wav synth 0.3 sine 440 vol 0.5");
    ++id;
  }
  DiskOutput out(OutputFile());
  for (int i = 1; i < id; ++i) {
    LoadSound(i, ("media/f" + std::to_string(i) + ".wav").c_str());
    ASSERT_EQ(TakeError(), "") << formats[i - 1];
    PlaySound(i);
    // Each 0.3 s sound gets 0.6 s of pumping, so the silence between sounds keeps the runs apart.
    out.Pump(0.6);
  }
  out.Finish();
  const std::vector<SoundRun> runs = out.Runs();
  ASSERT_EQ(runs.size(), std::size(formats));
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(formats[i]);
    EXPECT_NEAR(runs[i].Seconds(out.device.rate), 0.3, 0.03);
    // Every format comes out at the same 0.354 RMS, so each sample size and rate is scaled to the
    // same full range.
    EXPECT_NEAR(out.InnerRMS(runs[i]), 0.5 / std::sqrt(2.0), 0.03);
  }
}

TEST_F(SoundOutputTest, DummyDriverAndMissingDeviceKeepTheProgramRunning) {
  {
    TestSupport::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    // Clears any backend set before, so StartAudio opens the device that SDL_AUDIODRIVER names.
    SetAudioBackend(nullptr);
    StartAudio();
    EXPECT_EQ(TakeWarning(), "");
    LoadSound(1, "media/short.wav");
    PlaySound(1);
    EXPECT_EQ(GetSoundInstances(1), 1);
    // The audio is released inside the block, before the ScopedEnv destructor restores the
    // variable.
    ReleaseAudio();
  }
  TestSupport::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  SetAudioBackend(nullptr);
  StartAudio();
  // A device that cannot open gives exactly one warning. Later calls do not add more.
  EXPECT_EQ(TestSupport::Warnings().size(), 1u);
  EXPECT_EQ(TakeWarning(),
            "Failed to create DirectSound device, make sure you have the latest version of DirectX installed");
  LoadSound(1, "media/short.wav");
  PlaySound(1, 100, 1);
  UpdateSounds(0);
  EXPECT_EQ(GetSoundInstances(1), 0);
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(TakeWarning(), "");
}

}  // namespace
}  // namespace ZYR
