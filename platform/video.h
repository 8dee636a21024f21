// Video files decoded on a thread of their own: pictures as RGBA at the source size with their
// presentation times, and sound converted to the audio device's format for the mixer.
//
// The engine talks only to VideoSource, so tests can put a fake in its place; the real one uses
// FFmpeg's libraries (libavformat, libavcodec, libswscale, libswresample). The decoder runs a
// short way ahead of playback and waits while its queues are full, so the main thread never
// waits for it: TakeFrame only takes what is ready.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace ZYR::Platform {

struct VideoFrame {
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first
  int width = 0, height = 0;
  double time = 0;  // seconds from the start of the video
};

class VideoSource {
 public:
  virtual ~VideoSource() = default;
  // Opens the file and starts decoding from its start. With `sound.rate` 0 the sound is not
  // decoded. False, with the decoder's reason in `why`, when the file has no decodable video.
  virtual bool Open(const std::string& path, DeviceFormat sound, std::string* why) = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Seconds, as the container states it (0 when it does not).
  virtual double Duration() const = 0;
  // Main thread: the newest decoded picture whose time is at most `seconds`, dropping older
  // ones (their count is added to *skipped). False when no picture is due.
  virtual bool TakeFrame(double seconds, VideoFrame* frame, int* skipped) = 0;
  // Audio thread: up to `frames` frames of sound; fewer when the decoder has none ready.
  virtual int ReadSound(int16_t* samples, int frames) = 0;
  // True once the decoder has reached the end and every picture has been taken.
  virtual bool Finished() = 0;
  // Back to the start; decoding resumes from the first picture.
  virtual void Rewind() = 0;
};

std::unique_ptr<VideoSource> MakeFFmpegVideoSource();

}  // namespace ZYR::Platform
