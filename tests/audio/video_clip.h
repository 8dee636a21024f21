// Test support: a video clip made by ffmpeg (testsrc pictures and a 440 Hz sine, 2 s), the
// duration ffprobe states for it, and ffmpeg's own decode of chosen pictures as RGBA.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/audio/audio_fixture.h"
#include "tests/support/file_tree.h"

namespace ZYR::TestSupport {

struct VideoClip {
  static constexpr int kWidth = 320, kHeight = 240, kRate = 25, kFrames = 50;
  std::string folder;
  std::string path;  // the clip
  double ffprobeDuration = 0;

  // ffmpeg's decode of picture `n` as kWidth * kHeight * 4 bytes of RGBA.
  std::string Reference(int n) const {
    const std::string file = folder + "/ref" + std::to_string(n) + ".raw";
    if (!std::filesystem::exists(file))
      RunTool("ffmpeg -v error -y -i " + path + " -vf 'select=eq(n\\," + std::to_string(n) +
              ")' -frames:v 1 -f rawvideo -pix_fmt rgba " + file);
    return ReadAll(file);
  }
};

// Made once per test program, removed at its end.
inline const VideoClip& Clip() {
  struct Made : VideoClip {
    Made() {
      char pattern[] = "/tmp/zyr-video-XXXXXX";
      folder = mkdtemp(pattern);
      path = folder + "/clip.mp4";
      RunTool("ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 "
              "-t 2 -pix_fmt yuv420p -c:v libx264 -c:a aac " + path);
      RunTool("ffprobe -v error -show_entries format=duration -of csv=p=0 " + path + " > " + folder + "/duration.txt");
      ffprobeDuration = std::atof(ReadAll(folder + "/duration.txt").c_str());
    }
    ~Made() { std::filesystem::remove_all(folder); }
  };
  static const Made clip;
  return clip;
}

}  // namespace ZYR::TestSupport
