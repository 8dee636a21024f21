// The video player: one video at a time, decoded off the main thread, drawn as a texture over
// the rest of the frame in a rectangle of virtual coordinates (the whole screen after a load),
// its sound mixed into the audio device's output.
//
// The play position is the time the video has been playing (paused time excluded), read from
// the steady clock; each frame shows the newest decoded picture due at that position. When the
// decoder has delivered its last picture and the position has passed the duration, the video
// ends: it is hidden, rewound and stopped.
// Main thread only (the sound is read on the audio thread through the source's own lock).
#pragma once
#include <memory>

#include "platform/video.h"

namespace ZYR {

// The commands.
int LoadVideo(const char* path);
void DeleteVideo();
void SetVideoDimensions(float x, float y, float width, float height);
void PlayVideo();
void PauseVideo();
void StopVideo();
int GetVideoPlaying();
float GetVideoPosition();
float GetVideoDuration();
void SetVideoOption(float value);
float GetVideoWidth();
float GetVideoHeight();

// The frame update: ends a video that has played to its end.
void UpdateVideo();
// Draws the current picture over the frame (main thread, with the GL context).
void DrawVideo();
// Engine reset and exit: the video deleted and its texture freed.
void ResetVideo();

// Replaces how video sources are made (tests); null restores FFmpeg.
using VideoSourceMaker = std::unique_ptr<Platform::VideoSource> (*)();
void SetVideoSourceMaker(VideoSourceMaker maker);
// Pictures shown and pictures skipped since the last load (benchmarks).
struct VideoCounters {
  int shown = 0;
  int skipped = 0;
};
VideoCounters GetVideoCounters();

}  // namespace ZYR
