// Music on a real SDL device (the disk driver): an MP3 made by lame and an OGG made by oggenc
// play in turn as a two-file playlist, and the program's per-frame view of GetMusicPlaying()
// follows them.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/music.h"
#include "tests/audio/audio_fixture.h"
#include "tests/audio/disk_output.h"

namespace ZYR {
namespace {

using TestSupport::DiskOutput;
using TestSupport::SoundRun;
using TestSupport::TakeError;

// Sign changes per second of the first channel over [begin, end): twice the frequency.
double Crossings(const DiskOutput& out, const SoundRun& r) {
  const size_t margin = (r.end - r.begin) / 5;
  int changes = 0;
  for (size_t i = r.begin + margin + 1; i < r.end - margin; ++i)
    changes += (out.samples[i - 1] < 0) != (out.samples[i] < 0);
  return changes / (double(r.end - r.begin - 2 * margin) / out.device.rate);
}

class MusicOutputTest : public TestSupport::AudioTest {};

TEST_F(MusicOutputTest, TwoFilePlaylistPlaysInOrderThenStops) {
  TestSupport::RunTool("cd " + read + "media && "
                       "sox -n -r 44100 -c 2 -b 16 a.wav synth 0.6 sine 440 vol 0.5 && lame --quiet a.wav first.mp3 && "
                       "sox -n -r 44100 -c 2 -b 16 b.wav synth 0.6 sine 880 vol 0.5 && oggenc -Q b.wav -o second.ogg");
  DiskOutput out(tmp + "/out.raw");
  LoadMusic(1, "media/first.mp3");
  LoadMusic(2, "media/second.mp3");  // only the OGG exists
  PlayMusic(1, 0, 1, 2);
  std::vector<int> log;  // GetMusicPlaying() once per frame, repeats folded
  for (int frame = 0; frame < 500 && !(log.size() > 1 && log.back() == 0); ++frame) {
    out.Pump(0.01);
    const int playing = GetMusicPlaying();
    if (log.empty() || log.back() != playing) log.push_back(playing);
  }
  out.Pump(0.1);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(TakeError(), "");
  out.Finish();
  const std::vector<SoundRun> runs = out.Runs(0.02);
  ASSERT_GE(runs.size(), 1u);
  // Both tracks sound back to back: 440 Hz first, 880 Hz after.
  const SoundRun whole{runs.front().begin, runs.back().end};
  EXPECT_NEAR(whole.Seconds(out.device.rate), 1.2, 0.35);
  const size_t middle = (whole.begin + whole.end) / 2;
  EXPECT_NEAR(Crossings(out, {whole.begin, middle}), 880, 60);
  EXPECT_NEAR(Crossings(out, {middle, whole.end}), 1760, 120);
}

TEST_F(MusicOutputTest, PauseSilencesAndStopEndsWithoutAdvancing) {
  TestSupport::RunTool("cd " + read + "media && sox -n -r 44100 -c 1 -b 16 long.wav synth 3 sine 440 vol 0.5 && "
                       "oggenc -Q long.wav -o long.ogg");
  DiskOutput out(tmp + "/out.raw");
  LoadMusic(1, "media/long.ogg");
  LoadMusic(2, "media/long.ogg");
  PlayMusic(1);
  out.Pump(0.4);
  PauseMusic();
  out.Pump(0.4);
  EXPECT_EQ(GetMusicPlaying(), 1);
  ResumeMusic();
  out.Pump(0.4);
  StopMusic();
  out.Pump(0.3);
  EXPECT_EQ(GetMusicPlaying(), 0) << "a halt is not a natural end";
  out.Finish();
  const std::vector<SoundRun> runs = out.Runs();
  // Sound, the pause's silence, sound; each about 0.4 s of wall clock (less on a loaded machine).
  ASSERT_EQ(runs.size(), 2u);
  for (double seconds : {runs[0].Seconds(out.device.rate), double(runs[1].begin - runs[0].end) / out.device.rate,
                         runs[1].Seconds(out.device.rate)}) {
    EXPECT_GT(seconds, 0.15);
    EXPECT_LT(seconds, 0.65);
  }
}

}  // namespace
}  // namespace ZYR
