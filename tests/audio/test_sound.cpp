// The sound table on a fake device: the reader's texts for hand-built WAV files, the ID rules and
// their messages, instance counting, looping, pooling and the volume rule.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/sound.h"
#include "tests/audio/audio_fixture.h"

namespace ZYR {
namespace {

using TestSupport::TakeError;
using TestSupport::TakeWarning;

class SoundTest : public TestSupport::AudioTest {};

// Each case gets a fresh ID 1, because the previous successful case deletes sound 1 at the end of
// its turn and a load takes the lowest free ID.
TEST_F(SoundTest, WaveFilesLoadOrGiveTheirText) {
  TestSupport::FakeAudioBackend* fake = StartFake();
  struct Case {
    const char* file;
    // Backslashes in the given path come back as forward slashes in the message, so "media\\x.wav"
    // is reported as "media/x.wav".
    const char* error;  // the suffix after "Could not add sound file <path>", "" when it loads
    size_t dataBytes;   // what reaches the device when it loads
  };
  const Case cases[] = {
      {"plain.wav", "", 4410},
      {"odd_list.wav", "", 4410},
      {"chunk_between.wav", "", 4410},
      {"chunk_before_fmt.wav", "", 4410},
      {"oversize_data.wav", "", 4410},
      {"extensible.wav", "", 4410},
      {"wave_module.wav", "", 4410},
      {"short_fmt.wav", " - sub chunk size too small", 0},
      {"cut_fmt.wav", " - sub chunk size too small", 0},
      {"no_fmt.wav", " - Unrecognised sub chunk data format, expected 'fmt '", 0},
      {"no_data.wav", " - Could not find 'data' header", 0},
      {"not_riff.wav", " - Not a RIFF file", 0},
      {"empty.wav", " - Not a RIFF file", 0},
      {"not_wave.wav", " - Not a WAVE file", 0},
      {"missing.wav", " - Could not load file", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string("media\\") + c.file;
    // Cleared before every load, so the size check below sees only the clip this case created.
    fake->clipBytes.clear();
    const int id = LoadSound(path.c_str());
    const std::string error = TakeError();
    if (*c.error) {
      // A failed load reports ID 0 and fills no slot, so the next case can still expect ID 1.
      EXPECT_EQ(error, std::string("Could not add sound file media/") + c.file + c.error);
      EXPECT_EQ(id, 0);
      EXPECT_EQ(GetSoundExists(1), 0) << "a failed load leaves the slot empty";
      continue;
    }
    EXPECT_EQ(error, "");
    ASSERT_EQ(id, 1);
    ASSERT_EQ(fake->clipBytes.size(), 1u);
    EXPECT_EQ(fake->clipBytes.begin()->second, c.dataBytes);
    // The fake's CreateClip accepts only tags 1 and 3, and this checks that the clip was handed
    // over with tag 1.
    EXPECT_EQ(fake->clips.begin()->second.tag, 1) << "an extensible file plays as its sub-format";
    DeleteSound(1);
  }
}

TEST_F(SoundTest, IDRulesAndTheirMessages) {
  StartFake();
  ASSERT_EQ(LoadSound("media/plain.wav"), 1);
  // The second plain load shows that the ID count goes up from the first one.
  ASSERT_EQ(LoadSound("media/plain.wav"), 2);
  LoadSound(5, "media/plain.wav");
  DeleteSound(1);
  // With 1 deleted and 2 and 5 taken, the search starts at 1 again instead of continuing past 5.
  EXPECT_EQ(LoadSound("media/plain.wav"), 1) << "the lowest free ID, not the next after the last";
  // After 1, 2 and 5 are taken, 3 is the lowest free ID.
  EXPECT_EQ(LoadSound("media/plain.wav"), 3);

  struct Case {
    void (*call)();
    const char* error;
  };
  // The IDs are printed as unsigned 32-bit values, so -1 shows as 4294967295 and -2 as 4294967294.
  // Stop accepts 0, which the play, delete and count commands do not.
  const Case cases[] = {
      {[] { LoadSound(0, "media/plain.wav"); }, "Could not add sound file media/plain.wav - ID must be between 1 and 299"},
      {[] { LoadSound(300, "media/plain.wav"); }, "Could not add sound file media/plain.wav - ID must be between 1 and 299"},
      {[] { LoadSound(5, "media/plain.wav"); }, "Could not add sound file media/plain.wav - ID 5 already taken"},
      {[] { PlaySound(-1); }, "Could not play sound file 4294967295 - ID must be between 1 and 299"},
      {[] { PlaySound(300); }, "Could not play sound file 300 - ID must be between 1 and 299"},
      {[] { PlaySound(7); }, "Could not play sound file - ID 7 does not exist"},
      {[] { StopSound(300); }, "Could not stop sound file 300 - ID must be between 0 and 299"},
      {[] { StopSound(-2); }, "Could not stop sound file 4294967294 - ID must be between 0 and 299"},
      {[] { DeleteSound(300); }, "Could not delete sound file 300 - ID must be between 1 and 299"},
      {[] { GetSoundInstances(0); }, "Could not count sound instances 0 - ID must be between 1 and 299"},
      {[] { GetSoundsPlaying(-1); }, "Could not count sound instances 4294967295 - ID must be between 1 and 299"},
      // Empty slots are safe for the commands that take them.
      {[] { StopSound(7); }, ""},
      {[] { DeleteSound(7); }, ""},
      {[] { EXPECT_EQ(GetSoundInstances(7), 0); }, ""},
      {[] { EXPECT_EQ(GetSoundExists(7), 0); }, ""},
      {[] { EXPECT_EQ(GetSoundExists(300), 0); }, ""},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(TakeError(), c.error);
  }
  // This fills every slot from 4 to 299 that is still empty, so all 299 are taken before the next
  // load.
  for (int i = 4; i <= 299; ++i)
    if (!GetSoundExists(i)) LoadSound(i, "media/plain.wav");
  EXPECT_EQ(LoadSound("media/plain.wav"), 0);
  EXPECT_EQ(TakeError(), "Could not add sound file media/plain.wav - No free ID found");
}

// Four instances start: three of sound 1, one of them looping, and one of sound 2.
TEST_F(SoundTest, InstancesCountLoopAndReturnToThePool) {
  TestSupport::FakeAudioBackend* fake = StartFake();
  LoadSound(1, "media/plain.wav");
  LoadSound(2, "media/plain.wav");
  PlaySound(1);
  PlaySound(1, 100, 1);  // looping
  PlaySound(1, 100, 0, 5);
  PlaySound(2);
  EXPECT_EQ(GetSoundInstances(1), 3);
  EXPECT_EQ(GetSoundsPlaying(2), 1);

  // Every voice ends at once. After the update the looping one is restarted, and the other three
  // go back to the pool.
  fake->EndAllVoices();
  UpdateSounds(1);
  EXPECT_EQ(GetSoundInstances(1), 1) << "the looping instance still counts";
  EXPECT_EQ(GetSoundInstances(2), 0);
  ASSERT_EQ(fake->voices.size(), 1u) << "ended voices are released";
  EXPECT_EQ(fake->voices.begin()->second.starts, 2) << "the looping one was restarted";
  // These are the two single plays of sound 1 and the one of sound 2.
  EXPECT_EQ(PooledSoundInstances(), 3);

  PlaySound(2);
  // Taking one instance out of the pool for the new play drops the pool from 3 to 2.
  EXPECT_EQ(PooledSoundInstances(), 2) << "a pooled instance is reused";
  // 0 stops every sound. The two stopped instances join the two already pooled, which makes 4.
  StopSound(0);
  EXPECT_EQ(GetSoundInstances(1), 0);
  EXPECT_EQ(GetSoundInstances(2), 0);
  EXPECT_TRUE(fake->voices.empty());
  EXPECT_EQ(PooledSoundInstances(), 4);

  // The pooled instances were last touched at time 1. At 11 they have been idle 10 s and stay. At
  // 12 they are gone.
  UpdateSounds(11);
  EXPECT_EQ(PooledSoundInstances(), 4) << "10 idle seconds are kept";
  UpdateSounds(12);
  EXPECT_EQ(PooledSoundInstances(), 0);

  // A loop that cannot restart ends with its message.
  PlaySound(1, 100, 1);
  // Now a restart fails: the looping instance is dropped and an error is reported instead.
  fake->restartSucceeds = false;
  fake->EndAllVoices();
  UpdateSounds(12);
  EXPECT_EQ(TakeError(), "Failed to loop DirectSound buffer");
  EXPECT_EQ(GetSoundInstances(1), 0);
  // The message is reported only once.
  EXPECT_EQ(TakeError(), "");
}

TEST_F(SoundTest, VolumeRuleAndSystemVolumeOnPlayingInstances) {
  // 50 of 100 is half the amplitude, 20·log10(0.5) ≈ -6.02 dB, which gives -602. A zero on either
  // side gives the floor of -10000.
  EXPECT_EQ(VolumeToHundredthsDb(100, 100), 0);
  EXPECT_EQ(VolumeToHundredthsDb(50, 100), -602);
  EXPECT_EQ(VolumeToHundredthsDb(0, 100), -10000);
  EXPECT_EQ(VolumeToHundredthsDb(100, 0), -10000);

  TestSupport::FakeAudioBackend* fake = StartFake();
  LoadSound(1, "media/plain.wav");
  PlaySound(1, 150);
  PlaySound(1, 50);
  PlaySound(1, -5);
  std::vector<float> gains;
  // The fake's voices sit in a std::map under rising IDs, so this order is the order the voices
  // started in.
  for (auto& [id, v] : fake->voices) gains.push_back(v.gain);
  ASSERT_EQ(gains.size(), 3u);
  EXPECT_FLOAT_EQ(gains[0], 1.0f) << "150 is clamped to 100";
  EXPECT_NEAR(gains[1], 0.5f, 0.001f);
  EXPECT_EQ(gains[2], 0.0f);

  // The gain is the instance volume times the system volume. The voice at 100 gets 1.0 × 0.5, and
  // the voice at 50 gets 0.5 × 0.5 = 0.25.
  SetSoundSystemVolume(50);
  auto it = fake->voices.begin();
  EXPECT_NEAR(it->second.gain, 0.5f, 0.001f);
  EXPECT_NEAR(std::next(it)->second.gain, 0.25f, 0.001f);
  SetSoundSystemVolume(0);
  for (auto& [id, v] : fake->voices) EXPECT_EQ(v.gain, 0.0f);
  // 500 is clamped to 100, so the first voice is back at full gain.
  SetSoundSystemVolume(500);
  EXPECT_EQ(SoundSystemVolume(), 100);
  EXPECT_FLOAT_EQ(fake->voices.begin()->second.gain, 1.0f);
}

// The reader accepts this file, but the fake device refuses its format tag. The instance made for
// the play goes back to the pool, and no voice is left behind.
TEST_F(SoundTest, UnplayableFormatLoadsButFailsToPlayWithoutLeakingTheInstance) {
  TestSupport::FakeAudioBackend* fake = StartFake();
  LoadSound(1, "media/adpcm.wav");
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(GetSoundExists(1), 1);
  PlaySound(1);
  EXPECT_EQ(TakeError(), "Failed to create sound instance");
  EXPECT_EQ(GetSoundInstances(1), 0);
  EXPECT_EQ(PooledSoundInstances(), 1);
  EXPECT_TRUE(fake->voices.empty());
}

TEST_F(SoundTest, WithoutADeviceEverythingRunsSilentlyAfterOneWarning) {
  // With false the fake's Open fails. A single warning is given, and the calls below then do
  // nothing on the device.
  TestSupport::FakeAudioBackend* fake = StartFake(false);
  EXPECT_EQ(TakeWarning(),
            "Failed to create DirectSound device, make sure you have the latest version of DirectX installed");
  EXPECT_EQ(LoadSound("media/plain.wav"), 1);
  PlaySound(1, 100, 1);
  UpdateSounds(1);
  StopSound(1);
  SetSoundSystemVolume(20);
  EXPECT_EQ(GetSoundInstances(1), 0);
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(TakeWarning(), "");
  EXPECT_TRUE(fake->voices.empty());
  // The ID checks still apply.
  PlaySound(9);
  // With no device the registry still checks IDs.
  EXPECT_EQ(TakeError(), "Could not play sound file - ID 9 does not exist");
}

// The reset also returns the system volume to its default of 100.
TEST_F(SoundTest, ResetDeletesEverySound) {
  TestSupport::FakeAudioBackend* fake = StartFake();
  LoadSound(1, "media/plain.wav");
  LoadSound(2, "media/plain.wav");
  PlaySound(1, 100, 1);
  SetSoundSystemVolume(30);
  ResetAudio();
  EXPECT_EQ(GetSoundExists(1) + GetSoundExists(2), 0);
  EXPECT_TRUE(fake->voices.empty());
  EXPECT_TRUE(fake->clips.empty());
  EXPECT_EQ(SoundSystemVolume(), 100);
}

}  // namespace
}  // namespace ZYR
