// A video's sound goes through the same mixer as the sound effects (the disk driver's output),
// for as long as the video plays; the video ends by itself without a window.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/video.h"
#include "tests/audio/audio_fixture.h"
#include "tests/audio/disk_output.h"
#include "tests/audio/video_clip.h"

namespace ZYR {
namespace {

using TestSupport::DiskOutput;
using TestSupport::SoundRun;
using TestSupport::TakeError;

class VideoOutputTest : public TestSupport::AudioTest {};

TEST_F(VideoOutputTest, SoundPlaysWhileTheVideoPlaysAndPausesWithIt) {
  std::filesystem::copy_file(TestSupport::Clip().path, read + "media/clip.mp4");
  DiskOutput out(tmp + "/out.raw");
  ASSERT_EQ(LoadVideo("media/clip.mp4"), 1);
  out.Pump(0.3);  // loaded, not playing: silent
  PlayVideo();
  out.Pump(0.8);
  PauseVideo();
  out.Pump(0.4);
  PlayVideo();
  out.Pump(2.0);
  EXPECT_EQ(GetVideoPlaying(), 0) << "the video has ended";
  EXPECT_EQ(TakeError(), "");
  out.Finish();
  const std::vector<SoundRun> runs = out.Runs(0.2);
  // About 0.8 s before the pause (less when a loaded machine slows the driver), the rest after:
  // the clip's 2 s of sound in all.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_GT(runs[0].Seconds(out.device.rate), 0.4);
  EXPECT_LT(runs[0].Seconds(out.device.rate), 1.0);
  EXPECT_NEAR(runs[0].Seconds(out.device.rate) + runs[1].Seconds(out.device.rate), 2.0, 0.4);
  int changes = 0;
  for (size_t i = runs[1].begin + 1; i < runs[1].end; ++i) changes += (out.samples[i - 1] < 0) != (out.samples[i] < 0);
  EXPECT_NEAR(changes / runs[1].Seconds(out.device.rate), 880, 40);
}

}  // namespace
}  // namespace ZYR
