// The video player's state, clock, texture and drawing.
#include "engine/audio/video.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>

#include "engine/audio/audio_output.h"
#include "engine/core/report.h"
#include "engine/files/file_paths.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/display_state.h"
#include "engine/render/gl_api.h"
#include "engine/render/graphics_support.h"
#include "engine/render/render_state.h"
#include "engine/render/shader.h"
#include "platform/message_box.h"

namespace ZYR {

namespace {

using Clock = std::chrono::steady_clock;

// Hands the video's sound to the mixer while the video plays.
class VideoSound final : public Platform::AudioStreamSource {
 public:
  // Called by the mixer on the audio thread, which is why source and playing are atomic; it gives
  // what ReadSound gives, or 0 while paused or with no source.
  int Fill(int16_t* samples, int frames) override {
    Platform::VideoSource* s = source.load();
    return s && playing.load() ? s->ReadSound(samples, frames) : 0;
  }
  std::atomic<Platform::VideoSource*> source{nullptr};
  std::atomic<bool> playing{false};
};

struct VideoState {
  std::unique_ptr<Platform::VideoSource> source;
  VideoSound sound;
  // The main thread's flag; sound.playing mirrors it for the audio thread.
  bool playing = false;
  bool visible = false;
  double playedBefore = 0;  // seconds played before the current run
  // When the current run began; read only while playing.
  Clock::time_point runStart;
  float x = 0, y = 0, width = 0, height = 0;
  Platform::VideoFrame picture;
  // True while picture holds a frame not yet copied to the texture.
  bool pictureChanged = false;
  unsigned texture = 0;
  // The texture's own size, which is larger than the picture when it is rounded up to powers of
  // two.
  int textureWidth = 0, textureHeight = 0;
  VideoCounters counters;
  // Null means the FFmpeg source is made.
  VideoSourceMaker maker = nullptr;
};

// Never destroyed: the audio thread may still hold the sound adapter at exit.
VideoState& State() {
  static VideoState* state = new VideoState;
  return *state;
}

double Position() {
  const VideoState& s = State();
  if (!s.playing) return s.playedBefore;
  // Paused at 3.0 s and resumed 1.5 s ago gives 4.5 s.
  return s.playedBefore + std::chrono::duration<double>(Clock::now() - s.runStart).count();
}

void SetPlaying(bool playing) {
  VideoState& s = State();
  // A repeated call changes nothing, so a second PlayVideo does not restart runStart.
  if (playing == s.playing) return;
  if (playing) {
    s.runStart = Clock::now();
  } else {
    // Taken while playing is still true, so the current run is counted.
    s.playedBefore = Position();
  }
  s.playing = playing;
  s.sound.playing = playing;
}

void DeleteTexture() {
  VideoState& s = State();
  // Without a ready GL context no GL call is made, but the fields are still cleared.
  if (s.texture != 0 && gl::Ready()) {
    // A unit that still records the name would skip binding a new texture that reuses it.
    for (int unit = 7; unit >= 0; --unit) Renderer::BindTexture(0, unit);
    GLuint name = s.texture;
    gl::DeleteTextures(1, &name);
  }
  s.texture = 0;
  s.textureWidth = s.textureHeight = 0;
}

// Hidden, rewound and stopped: what StopVideo and the end of the video both do.
void HideRewindStop() {
  VideoState& s = State();
  s.visible = false;
  SetPlaying(false);
  // SetPlaying has just stored the position; zeroing it rewinds the clock.
  s.playedBefore = 0;
  s.picture = Platform::VideoFrame{};
  s.pictureChanged = false;
  if (s.source) s.source->Rewind();
}

// 640 gives 1024, 480 gives 512, and 0 gives 1.
uint32_t RoundUpPow2(uint32_t v) {
  uint32_t p = 1;
  while (p < v) p <<= 1;
  return p;
}

void UploadPicture() {
  VideoState& s = State();
  const Platform::VideoFrame& p = s.picture;
  if (p.rgba.empty()) return;
  const bool anySize = GraphicsSupportAnySizeTextures();
  // Where only power-of-two textures are supported, the picture fills the top-left of a larger
  // texture, and DrawVideo's u1 and v1 crop the rest.
  const int wantW = anySize ? p.width : int(RoundUpPow2(uint32_t(p.width)));
  const int wantH = anySize ? p.height : int(RoundUpPow2(uint32_t(p.height)));
  if (s.texture == 0 || wantW != s.textureWidth || wantH != s.textureHeight) {
    DeleteTexture();
    GLuint name = 0;
    gl::GenTextures(1, &name);
    s.texture = name;
    s.textureWidth = wantW;
    s.textureHeight = wantH;
    Renderer::BindTexture(s.texture, 0);
    // Storage is allocated with no data and filled by TexSubImage2D below.
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, wantW, wantH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // A new texture holds nothing yet, so the picture must be uploaded even if it is not new.
    s.pictureChanged = true;
  }
  if (!s.pictureChanged) return;
  Renderer::BindTexture(s.texture, 0);
  // The rows are read as tightly packed.
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
  s.pictureChanged = false;
}

}  // namespace

void SetVideoSourceMaker(VideoSourceMaker maker) { State().maker = maker; }

VideoCounters GetVideoCounters() { return State().counters; }

int LoadVideo(const char* path) {
  // Any previous video is deleted first, even when this load then fails.
  DeleteVideo();
  VideoState& s = State();
  std::string fullPath;
  if (!Files::FindFileToRead(path ? path : "", &fullPath)) {
    Error("Failed to load video file - file not found");
    return 0;
  }
  auto source = s.maker ? s.maker() : Platform::MakeFFmpegVideoSource();
  std::string why;
  // Without a device the source gets an empty format.
  const Platform::DeviceFormat sound = AudioDeviceOpen() ? AudioOutput().OutputFormat() : Platform::DeviceFormat{};
  if (!source->Open(fullPath, sound, &why)) {
    // The box returns at once in runs without a person at the screen.
    Platform::ShowMessageBox("Error", ("Failed to load video file - " + why).c_str());
    Error("Failed to load video file");
    return 0;
  }
  s.source = std::move(source);
  s.counters = VideoCounters{};
  // The adapter points at the source before the mixer is given it.
  s.sound.source = s.source.get();
  if (AudioDeviceOpen()) AudioOutput().SetStreamSource(&s.sound);
  s.x = 0;
  s.y = 0;
  // By default the video covers the whole virtual screen.
  s.width = static_cast<float>(Display().virtualWidth);
  s.height = static_cast<float>(Display().virtualHeight);
  return 1;
}

void DeleteVideo() {
  VideoState& s = State();
  if (!s.source) return;
  // Stopping first makes Fill return 0 before the mixer drops the adapter.
  SetPlaying(false);
  // The mixer lets go of the sound before the source goes.
  if (AudioDeviceOpen()) AudioOutput().SetStreamSource(nullptr);
  s.sound.source = nullptr;
  s.source.reset();
  s.visible = false;
  s.playedBefore = 0;
  s.picture = Platform::VideoFrame{};
  DeleteTexture();
}

void SetVideoDimensions(float x, float y, float width, float height) {
  VideoState& s = State();
  s.x = x;
  s.y = y;
  s.width = width;
  s.height = height;
}

void PlayVideo() {
  VideoState& s = State();
  if (!s.source) return;
  // Pausing keeps the video visible with its last picture; only a stop or the end hides it.
  s.visible = true;
  SetPlaying(true);
}

void PauseVideo() {
  if (State().source) SetPlaying(false);
}

void StopVideo() {
  if (State().source) HideRewindStop();
}

int GetVideoPlaying() { return State().playing ? 1 : 0; }

float GetVideoPosition() { return State().source ? static_cast<float>(Position()) : 0.0f; }

float GetVideoDuration() { return State().source ? static_cast<float>(State().source->Duration()) : 0.0f; }

void SetVideoOption(float) {}

// -1 when no video is loaded.
float GetVideoWidth() { return State().source ? static_cast<float>(State().source->Width()) : -1.0f; }
float GetVideoHeight() { return State().source ? static_cast<float>(State().source->Height()) : -1.0f; }

void UpdateVideo() {
  VideoState& s = State();
  if (!s.source || !s.playing) return;
  const double position = Position();
  int skipped = 0;
  Platform::VideoFrame next;
  // The source is asked for the frame due at the clock's position; skipped counts the frames
  // passed over to reach it.
  if (s.source->TakeFrame(position, &next, &skipped)) {
    s.picture = std::move(next);
    s.pictureChanged = true;
    ++s.counters.shown;
  }
  s.counters.skipped += skipped;
  // The end needs both the decoder finished and the clock past the duration, so the last frame
  // stays up until its time; afterwards the video is hidden and rewound, ready for another
  // PlayVideo.
  if (s.source->Finished() && position >= s.source->Duration()) HideRewindStop();
}

void DrawVideo() {
  VideoState& s = State();
  // The texture is uploaded here, when drawing, and only with a ready GL context.
  if (!s.source || !s.visible || !gl::Ready()) return;
  UploadPicture();
  cShader* shader = GetBuiltInShader(BuiltInShader::Textured2D);
  if (!shader || s.texture == 0 || s.picture.width <= 0) return;
  // A 640 x 480 picture in a 1024 x 512 texture gives u1 0.625 and v1 0.9375.
  const float u1 = float(s.picture.width) / float(s.textureWidth);
  const float v1 = float(s.picture.height) / float(s.textureHeight);
  // Texture corners in the same order as the position corners below.
  const float uv[8] = {0, 0, 0, v1, u1, 0, u1, v1};
  const float x0 = s.x, y0 = s.y, x1 = s.x + s.width, y1 = s.y + s.height, z = 0.5f;
  // Corners top-left, bottom-left, top-right, bottom-right, as a triangle strip.
  const float position[12] = {x0, y0, z, x0, y1, z, x1, y0, z, x1, y1, z};
  const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  // Over everything, as a window on top of the game would be: no clip, no depth, no blending.
  Renderer::SetClip(0, 0, 0, 0);
  Renderer::BindVertexBuffer(0);
  Renderer::SetCullMode(1);
  Renderer::SetBlendMode(0);
  Renderer::SetDepthTest(false);
  Renderer::BindTexture(s.texture, 0);
  shader->Use();
  shader->SetAttribFloat(shader->GetAttribLocation("position"), 3, 0, position);
  shader->SetAttribBytes(shader->GetAttribLocation("color"), 4, 0, true, white);
  shader->SetAttribFloat(shader->GetAttribLocation("uv"), 2, 0, uv);
  shader->DrawPrimitives(1, 0, 4);
  // Depth testing and the clip are put back for the drawing that follows.
  Renderer::SetDepthTest(true);
  ApplyClip();
}

void ResetVideo() { DeleteVideo(); }

}  // namespace ZYR
