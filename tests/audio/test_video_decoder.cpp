// The FFmpeg video source against ffmpeg's own tools: the pictures it delivers match ffmpeg's
// decode of the same pictures, every picture arrives once, the duration is ffprobe's, and the
// sound track arrives converted for the device.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/video.h"
#include "tests/audio/video_clip.h"

namespace ZYR {
namespace {

using TestSupport::Clip;
using TestSupport::VideoClip;

// Waits (up to 10 s) until the source hands over a picture due at `seconds`; older pictures
// taken on the way count as skipped.
bool TakeAt(Platform::VideoSource& source, double seconds, Platform::VideoFrame* frame, int* skipped) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (source.TakeFrame(seconds, frame, skipped)) {
      if (frame->time >= seconds - 1e-6) return true;
      ++*skipped;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

double MeanDifference(const std::vector<uint8_t>& a, const std::string& b) {
  if (a.size() != b.size()) return 1e9;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(uint8_t(b[i])));
  return sum / double(a.size());
}

TEST(VideoDecoder, PicturesMatchFfmpegAndArriveOnceInOrder) {
  auto source = Platform::MakeFFmpegVideoSource();
  std::string why;
  ASSERT_TRUE(source->Open(Clip().path, {}, &why)) << why;
  EXPECT_EQ(source->Width(), VideoClip::kWidth);
  EXPECT_EQ(source->Height(), VideoClip::kHeight);
  EXPECT_NEAR(source->Duration(), Clip().ffprobeDuration, 1e-3);

  int taken = 0, skipped = 0;
  for (int n : {0, 13, 25, 49}) {
    SCOPED_TRACE(n);
    Platform::VideoFrame frame;
    ASSERT_TRUE(TakeAt(*source, double(n) / VideoClip::kRate, &frame, &skipped));
    ++taken;
    EXPECT_NEAR(frame.time, double(n) / VideoClip::kRate, 1e-6);
    EXPECT_LT(MeanDifference(frame.rgba, Clip().Reference(n)), 1.5);
  }
  EXPECT_EQ(taken + skipped, VideoClip::kFrames) << "every picture is either shown or counted as skipped";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!source->Finished() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(source->Finished());

  // Rewound, it starts again from the first picture.
  source->Rewind();
  EXPECT_FALSE(source->Finished());
  Platform::VideoFrame first;
  ASSERT_TRUE(TakeAt(*source, 0, &first, &skipped));
  EXPECT_LT(MeanDifference(first.rgba, Clip().Reference(0)), 1.5);
}

TEST(VideoDecoder, SoundArrivesInTheDeviceFormat) {
  auto source = Platform::MakeFFmpegVideoSource();
  std::string why;
  ASSERT_TRUE(source->Open(Clip().path, {48000, 2}, &why)) << why;
  // Read the sound while taking pictures along (the decoder waits while either queue is full).
  std::vector<int16_t> sound;
  std::vector<int16_t> block(2 * 1024);
  Platform::VideoFrame frame;
  int skipped = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!source->Finished() && std::chrono::steady_clock::now() < deadline) {
    source->TakeFrame(1e9, &frame, &skipped);
    const int got = source->ReadSound(block.data(), 1024);
    sound.insert(sound.end(), block.begin(), block.begin() + got * 2);
    if (got == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  int got;
  while ((got = source->ReadSound(block.data(), 1024)) > 0) sound.insert(sound.end(), block.begin(), block.begin() + got * 2);
  EXPECT_NEAR(double(sound.size()) / 2 / 48000, 2.0, 0.05);
  // A 440 Hz sine: 880 sign changes a second in each channel.
  int changes = 0;
  for (size_t i = 2; i < sound.size(); i += 2) changes += (sound[i - 2] < 0) != (sound[i] < 0);
  EXPECT_NEAR(changes / (double(sound.size()) / 2 / 48000), 880, 30);
}

TEST(VideoDecoder, AFileWithoutVideoIsRefusedWithTheDecodersReason) {
  const std::string text = Clip().folder + "/not_a_video.mp4";
  TestSupport::WriteAll(text, "not a video at all");
  auto source = Platform::MakeFFmpegVideoSource();
  std::string why;
  EXPECT_FALSE(source->Open(text, {}, &why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace ZYR
