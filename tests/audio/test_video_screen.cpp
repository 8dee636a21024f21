// The video player on a real window: the picture drawn over the frame matches ffmpeg's decode,
// the rectangle places it, the video ends by itself (hidden, rewound, stopped), and load failures
// give their texts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/audio/video.h"
#include "engine/driver/display.h"
#include "engine/driver/engine.h"
#include "engine/driver/frame.h"
#include "engine/files/file_paths.h"
#include "engine/render/gl_api.h"
#include "tests/audio/video_clip.h"
#include "tests/support/report_capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/screen_engine.h"
#include "tests/support/screen_required.h"

namespace ZYR {
namespace {

using TestSupport::Clip;
using TestSupport::TakeError;
using TestSupport::VideoClip;

constexpr int kWidth = VideoClip::kWidth, kHeight = VideoClip::kHeight;

struct Probe {
  int x, y;
  uint8_t r, g, b;
};

class VideoScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = TestSupport::MakePrivateHome("zyr-video");
    ASSERT_FALSE(home.empty());
    Files::InitFileAreas("videotest");
    started = TestSupport::StartEngineOnWindow("video test", kWidth, kHeight);
    if (!started) ZYR_SCREEN_UNAVAILABLE(TestSupport::ScreenStartFailure());
    std::filesystem::copy_file(Clip().path, Files::WriteRoot() + "clip.mp4");
    TestSupport::CaptureReports();
  }
  void TearDown() override {
    TestSupport::StopCapturingReports();
    TestSupport::StopEngineOnWindow(started, home);
  }

  // Window pixel (origin top-left) of the frame just rendered.
  static void At(int x, int y, uint8_t* rgba) {
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  }

  // Points of the clip's picture that stay the same from its first picture to its last (the
  // test pattern's bars), with ffmpeg's colour there.
  static std::vector<Probe> StaticProbes() {
    const std::string first = Clip().Reference(0), last = Clip().Reference(VideoClip::kFrames - 1);
    std::vector<Probe> probes;
    for (int y = 8; y < kHeight; y += 16)
      for (int x = 8; x < kWidth; x += 16) {
        const size_t i = (size_t(y) * kWidth + x) * 4;
        bool same = true;
        for (int c = 0; c < 3; ++c) same = same && std::abs(int(uint8_t(first[i + c])) - int(uint8_t(last[i + c]))) < 3;
        if (same) probes.push_back({x, y, uint8_t(first[i]), uint8_t(first[i + 1]), uint8_t(first[i + 2])});
      }
    return probes;
  }

  // Runs frames for `seconds`, or until `done` holds.
  template <typename Done>
  static void Frames(double seconds, Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end && !done()) Sync();
  }

  std::string home;
  bool started = false;
  TestSupport::ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
};

TEST_F(VideoScreenTest, PictureIsDrawnOverTheFrameWhereTheRectangleSays) {
  // One virtual unit per window pixel, so the picture covers the window when loaded.
  SetVirtualResolution(kWidth, kHeight);
  EXPECT_EQ(GetVideoWidth(), -1.0f);
  EXPECT_EQ(GetVideoHeight(), -1.0f);
  ASSERT_EQ(LoadVideo("clip.mp4"), 1);
  EXPECT_EQ(GetVideoWidth(), float(kWidth));
  EXPECT_EQ(GetVideoHeight(), float(kHeight));
  EXPECT_NEAR(GetVideoDuration(), Clip().ffprobeDuration, 1e-3);
  EXPECT_EQ(GetVideoPlaying(), 0);

  PlayVideo();
  EXPECT_EQ(GetVideoPlaying(), 1);
  Frames(0.5, [] { return false; });
  PauseVideo();
  EXPECT_EQ(GetVideoPlaying(), 0);
  const float paused = GetVideoPosition();
  EXPECT_GT(paused, 0.3f);
  Frames(0.2, [] { return false; });
  EXPECT_EQ(GetVideoPosition(), paused) << "the position stands still while paused";

  Render();
  const std::vector<Probe> probes = StaticProbes();
  ASSERT_GE(probes.size(), 20u);
  for (const Probe& p : probes) {
    uint8_t got[4];
    At(p.x, p.y, got);
    EXPECT_NEAR(got[0], p.r, 12) << p.x << "," << p.y;
    EXPECT_NEAR(got[1], p.g, 12) << p.x << "," << p.y;
    EXPECT_NEAR(got[2], p.b, 12) << p.x << "," << p.y;
  }

  // The bottom-right quarter of the screen: the picture shrinks into it, the rest is the game's.
  SetVideoDimensions(kWidth / 2, kHeight / 2, kWidth / 2, kHeight / 2);
  ClearScreen();
  Render();
  int inside = 0, outside = 0;
  for (const Probe& p : probes) {
    uint8_t got[4];
    At(kWidth / 2 + p.x / 2, kHeight / 2 + p.y / 2, got);
    inside += std::abs(got[0] - p.r) < 16 && std::abs(got[1] - p.g) < 16 && std::abs(got[2] - p.b) < 16;
    At(p.x / 2, p.y / 2, got);
    outside += got[0] + got[1] + got[2] == 0;
  }
  EXPECT_GE(inside, int(probes.size()) * 9 / 10);
  EXPECT_EQ(outside, int(probes.size()));
  EXPECT_EQ(TakeError(), "");
}

TEST_F(VideoScreenTest, EndsByItselfHiddenRewoundAndStopped) {
  ASSERT_EQ(LoadVideo("/clip.mp4"), 1);
  PlayVideo();
  const auto start = std::chrono::steady_clock::now();
  Frames(8, [] { return GetVideoPlaying() == 0; });
  const double played = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(GetVideoPlaying(), 0);
  // Never before its duration; later only by what a loaded machine's decoder lags.
  EXPECT_GE(played, Clip().ffprobeDuration - 0.05);
  EXPECT_LT(played, Clip().ffprobeDuration + 4);
  EXPECT_EQ(GetVideoPosition(), 0.0f);
  ClearScreen();
  Render();
  uint8_t got[4];
  At(kWidth / 2, kHeight / 2, got);
  EXPECT_EQ(got[0] + got[1] + got[2], 0) << "an ended video is hidden";
  EXPECT_GT(GetVideoCounters().shown, 25);

  // It plays again from the start; StopVideo does what the end does.
  PlayVideo();
  Frames(0.3, [] { return false; });
  StopVideo();
  EXPECT_EQ(GetVideoPlaying(), 0);
  EXPECT_EQ(GetVideoPosition(), 0.0f);
  DeleteVideo();
  EXPECT_EQ(GetVideoWidth(), -1.0f);
}

TEST_F(VideoScreenTest, LoadFailuresGiveTheirTexts) {
  EXPECT_EQ(LoadVideo("missing.mp4"), 0);
  EXPECT_EQ(TakeError(), "Failed to load video file - file not found");
  TestSupport::WriteAll(Files::WriteRoot() + "text.mp4", "no video in here");
  EXPECT_EQ(LoadVideo("text.mp4"), 0);
  EXPECT_EQ(TakeError(), "Failed to load video file");
  EXPECT_EQ(GetVideoWidth(), -1.0f);
  // Video commands without a video are harmless.
  PlayVideo();
  PauseVideo();
  StopVideo();
  SetVideoOption(1);
  EXPECT_EQ(GetVideoPlaying(), 0);
  EXPECT_EQ(TakeError(), "");
}

}  // namespace
}  // namespace ZYR
