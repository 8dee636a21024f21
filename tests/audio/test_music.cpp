// The music registry and playlist on a fake device: IDs and messages, the OGG fallback, the
// playlist walk, natural ends against stops and replaced tracks, failed loads and volumes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/music.h"
#include "tests/audio/audio_fixture.h"

namespace ZYR {
namespace {

using TestSupport::TakeError;

class MusicTest : public TestSupport::AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    for (const char* name : {"a.mp3", "b.ogg", "c.mp3", "broken.mp3", "song.wav"}) TestSupport::WriteAll(read + "media/" + name, "x");
    fake = StartFake();
  }
  // The current music, then the one current after each natural end, until none is current or
  // `ends` ends have passed.
  std::vector<int> Walk(int ends) {
    std::vector<int> played{GetMusicPlaying()};
    for (int i = 0; i < ends && GetMusicPlaying(); ++i) {
      fake->EndMusic();
      UpdateMusic();
      played.push_back(GetMusicPlaying());
    }
    return played;
  }
  TestSupport::FakeAudioBackend* fake = nullptr;
};

TEST_F(MusicTest, IDsNamesAndMessages) {
  EXPECT_EQ(LoadMusic("media\\a.mp3"), 1);
  LoadMusic(3, "media/b.mp3");  // missing as MP3, found as OGG
  EXPECT_EQ(LoadMusic("media/c.mp3"), 2);
  EXPECT_EQ(LoadMusic("media/missing.wav"), 4);  // a missing name of another kind is kept
  struct Case {
    void (*call)();
    const char* error;
  };
  const Case cases[] = {
      {[] { LoadMusic(0, "x.mp3"); }, "Could not add music file x.mp3 - ID must be between 1 and 49"},
      {[] { LoadMusic(50, "x.mp3"); }, "Could not add music file x.mp3 - ID must be between 1 and 49"},
      {[] { LoadMusic(3, "x.mp3"); }, "Could not add music file x.mp3 - ID 3 already taken"},
      {[] { PlayMusic(50); }, "Could not play music file 50 - ID must be between 1 and 49"},
      {[] { PlayMusic(9); }, "Could not play music file 9 - ID does not exist"},
      {[] { DeleteMusic(0); }, "Could not remove music file 0 - ID must be between 1 and 49"},
      {[] { PlayMusic(4); }, "Failed to load mp3 source filter"},
      {[] { SetMusicFileVolume(60, 10); }, ""},
      {[] { DeleteMusic(9); }, ""},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(TakeError(), c.error);
  }
  PlayMusic(1);
  EXPECT_EQ(fake->musicPath, read + "media/a.mp3");
  PlayMusic(3);
  EXPECT_EQ(fake->musicPath, read + "media/b.ogg");
  EXPECT_EQ(GetMusicExists(3), 1);
  EXPECT_EQ(GetMusicExists(5), 0);
  EXPECT_EQ(GetMusicExists(50), 0);
  DeleteMusic(3);
  EXPECT_EQ(GetMusicPlaying(), 0) << "deleting the current music stops it";
  EXPECT_FALSE(fake->musicPlaying);

  for (int id = 5; id <= 49; ++id) LoadMusic(id, "media/a.mp3");
  EXPECT_EQ(LoadMusic("media/a.mp3"), 3);
  EXPECT_EQ(LoadMusic("media/a.mp3"), 0);
  EXPECT_EQ(TakeError(), "Could not add msuic file media/a.mp3 - No free ID found");
}

TEST_F(MusicTest, PlaylistWalksTheRangeAndWrapsWhenLooping) {
  for (int id : {3, 5, 9}) LoadMusic(id, "media/a.mp3");
  PlayMusic(5, 1);
  EXPECT_EQ(Walk(4), (std::vector<int>{5, 9, 3, 5, 9}));
  PlayMusic(5, 0);
  EXPECT_EQ(Walk(4), (std::vector<int>{5, 9, 0}));
  // The range's end is raised to its start: 7 runs on through 9 into 10..10, which repeats.
  LoadMusic(7, "media/a.mp3");
  LoadMusic(10, "media/a.mp3");
  PlayMusic(7, 1, 10, 4);
  EXPECT_EQ(Walk(3), (std::vector<int>{7, 9, 10, 10}));
  PlayMusic(9, 1, 0, 5);  // range 1..5: 9 is past its end and wraps to the first from 1
  EXPECT_EQ(Walk(3), (std::vector<int>{9, 3, 5, 3}));
  // Without an ID the first registered music starts.
  PlayMusic();
  EXPECT_EQ(GetMusicPlaying(), 3);
  EXPECT_EQ(TakeError(), "");
}

TEST_F(MusicTest, OnlyANaturalEndOfTheCurrentMusicAdvances) {
  LoadMusic(1, "media/a.mp3");
  LoadMusic(2, "media/c.mp3");
  PlayMusic(1);
  const uint64_t first = fake->musicGeneration;
  PlayMusic(2);
  fake->ends.push_back(first);  // the replaced track's end, reported late
  UpdateMusic();
  EXPECT_EQ(GetMusicPlaying(), 2);
  const uint64_t second = fake->musicGeneration;
  StopMusic();
  fake->ends.push_back(second);  // an end that raced with the stop
  UpdateMusic();
  EXPECT_EQ(GetMusicPlaying(), 0);
  EXPECT_FALSE(fake->musicPlaying);

  // Pause and resume reach the track; a paused music is still current.
  PlayMusic(1);
  PauseMusic();
  EXPECT_TRUE(fake->musicPaused);
  EXPECT_EQ(GetMusicPlaying(), 1);
  ResumeMusic();
  EXPECT_FALSE(fake->musicPaused);
}

TEST_F(MusicTest, AFailedLoadStopsTheOldMusic) {
  LoadMusic(1, "media/a.mp3");
  LoadMusic(2, "media/broken.mp3");
  PlayMusic(1);
  PlayMusic(2);
  EXPECT_EQ(TakeError(), "Failed load get mp3 source pin, are all the codecs up to date?");
  EXPECT_EQ(GetMusicPlaying(), 0);
  EXPECT_FALSE(fake->musicPlaying) << "nothing may stay audible while no music is current";
}

TEST_F(MusicTest, FileVolumeAtTheNextPlaySystemVolumeAtOnce) {
  LoadMusic(1, "media/a.mp3");
  PlayMusic(1);
  EXPECT_FLOAT_EQ(fake->musicGain, 1.0f);
  SetMusicFileVolume(1, 50);
  EXPECT_FLOAT_EQ(fake->musicGain, 1.0f);
  SetMusicSystemVolume(50);
  EXPECT_NEAR(fake->musicGain, 0.25f, 0.001f);
  SetMusicSystemVolume(-3);
  EXPECT_EQ(fake->musicGain, 0.0f);
  SetMusicSystemVolume(100);
  SetMusicFileVolume(1, 150);
  PlayMusic(1);
  EXPECT_FLOAT_EQ(fake->musicGain, 1.0f);
}

TEST_F(MusicTest, ResetStopsAndForgetsEverything) {
  LoadMusic(1, "media/a.mp3");
  PlayMusic(1, 0, 1, 1);
  ResetAudio();
  EXPECT_EQ(GetMusicPlaying(), 0);
  EXPECT_EQ(GetMusicExists(1), 0);
  EXPECT_FALSE(fake->musicPlaying);
  LoadMusic(1, "media/a.mp3");
  LoadMusic(2, "media/a.mp3");
  PlayMusic(2);
  EXPECT_EQ(Walk(1), (std::vector<int>{2, 1}));
}

}  // namespace
}  // namespace ZYR
