// The audio backend on SDL2_mixer: clips are mixer chunks over sample data converted once to the
// device format, each voice is a mixer channel of its own (the channel count grows on demand, so
// plays are never dropped), music is the mixer's music track, and the extra stream is added to
// the finished mix by the post-mix callback.
//
// The mixer reports a track's end on its audio thread, and also when the main thread halts the
// track. The hook therefore records only the generation of the track that is playing, and that
// generation is cleared before every halt: a halt never looks like a natural end.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/audio.h"

namespace ZYR::Platform {

namespace {

constexpr int kInitialChannels = 16;
constexpr size_t kResamplerTail = 4096;

// 24-bit integer and 64-bit float samples have no SDL format: widen or narrow them first.
bool NormaliseSamples(const PcmFormat& f, const uint8_t* data, size_t bytes, std::vector<uint8_t>* out,
                      SDL_AudioFormat* sdlFormat) {
  const size_t sampleBytes = f.bits / 8;
  const size_t count = sampleBytes ? bytes / sampleBytes : 0;
  if (f.tag == 1 && f.bits == 24) {
    out->resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* s = data + i * 3;
      const int32_t v = static_cast<int32_t>((uint32_t(s[0]) << 8) | (uint32_t(s[1]) << 16) | (uint32_t(s[2]) << 24));
      std::memcpy(out->data() + i * 4, &v, 4);
    }
    *sdlFormat = AUDIO_S32SYS;
    return true;
  }
  if (f.tag == 3 && f.bits == 64) {
    out->resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
      double d;
      std::memcpy(&d, data + i * 8, 8);
      const float v = static_cast<float>(d);
      std::memcpy(out->data() + i * 4, &v, 4);
    }
    *sdlFormat = AUDIO_F32SYS;
    return true;
  }
  if (f.tag == 1 && f.bits == 8) *sdlFormat = AUDIO_U8;
  else if (f.tag == 1 && f.bits == 16) *sdlFormat = AUDIO_S16LSB;
  else if (f.tag == 1 && f.bits == 32) *sdlFormat = AUDIO_S32LSB;
  else if (f.tag == 3 && f.bits == 32) *sdlFormat = AUDIO_F32LSB;
  else return false;
  out->assign(data, data + count * sampleBytes);
  return true;
}

class SDLAudioBackend final : public AudioBackend {
 public:
  ~SDLAudioBackend() override { Close(); }

  bool Open(std::string* why) override {
    if (open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      *why = SDL_GetError();
      return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
      *why = Mix_GetError();
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    Uint16 format = 0;
    Mix_QuerySpec(&device.rate, &format, &device.channels);
    Mix_AllocateChannels(kInitialChannels);
    voiceClips.assign(kInitialChannels, 0);
    active = this;
    Mix_HookMusicFinished(&OnMusicFinished);
    Mix_SetPostMix(&PostMix, this);
    open = true;
    return true;
  }

  void Close() override {
    if (!open) return;
    StopMusic();
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HookMusicFinished(nullptr);
    Mix_HaltChannel(-1);
    for (auto& [id, clip] : clips) Mix_FreeChunk(clip.chunk);
    clips.clear();
    voiceClips.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    active = nullptr;
    open = false;
    std::lock_guard<std::mutex> lock(endsLock);
    ends.clear();
  }

  bool IsOpen() const override { return open; }
  DeviceFormat OutputFormat() const override { return device; }

  int CreateClip(const PcmFormat& f, const uint8_t* data, size_t bytes) override {
    if (!open || f.channels == 0 || f.rate == 0) return 0;
    std::vector<uint8_t> source;
    SDL_AudioFormat sourceFormat = 0;
    if (!NormaliseSamples(f, data, bytes, &source, &sourceFormat)) return 0;
    SDL_AudioStream* stream = SDL_NewAudioStream(sourceFormat, static_cast<Uint8>(std::min<int>(f.channels, 255)),
                                                 static_cast<int>(std::min<uint32_t>(f.rate, 1u << 30)),
                                                 AUDIO_S16SYS, static_cast<Uint8>(device.channels), device.rate);
    if (!stream) return 0;
    // Whole frames only: a trailing partial frame would be refused by the stream.
    const size_t frameBytes = SDL_AUDIO_BITSIZE(sourceFormat) / 8 * f.channels;
    const size_t frames = source.size() / frameBytes;
    source.resize(frames * frameBytes);
    // SDL's resampler keeps the last few hundred frames back even when flushed: feed silence
    // after the samples and keep only the converted length of the samples themselves.
    source.resize((frames + kResamplerTail) * frameBytes, sourceFormat == AUDIO_U8 ? 0x80 : 0);
    const size_t outFrameBytes = 2 * static_cast<size_t>(device.channels);
    const size_t outBytes = static_cast<size_t>((uint64_t(frames) * device.rate + f.rate - 1) / f.rate) * outFrameBytes;
    Clip clip;
    bool ok = source.size() <= INT32_MAX && SDL_AudioStreamPut(stream, source.data(), static_cast<int>(source.size())) == 0 &&
              SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
      const size_t available = static_cast<size_t>(SDL_AudioStreamAvailable(stream));
      clip.pcm.resize(available);
      ok = SDL_AudioStreamGet(stream, clip.pcm.data(), static_cast<int>(available)) == static_cast<int>(available);
      clip.pcm.resize(std::min(outBytes, available));
    }
    SDL_FreeAudioStream(stream);
    if (!ok) return 0;
    clip.chunk = Mix_QuickLoad_RAW(clip.pcm.data(), static_cast<Uint32>(clip.pcm.size()));
    if (!clip.chunk) return 0;
    const int id = nextClip++;
    clips.emplace(id, std::move(clip));
    return id;
  }

  void DestroyClip(int id) override {
    auto it = clips.find(id);
    if (it == clips.end()) return;
    for (size_t ch = 0; ch < voiceClips.size(); ++ch) {
      if (voiceClips[ch] == id) {
        Mix_HaltChannel(static_cast<int>(ch));
        voiceClips[ch] = -1;  // still held by its owner, but has nothing left to play
      }
    }
    Mix_FreeChunk(it->second.chunk);
    clips.erase(it);
  }

  int StartVoice(int clipId, float gain) override {
    auto it = clips.find(clipId);
    if (!open || it == clips.end()) return 0;
    int channel = FreeChannel();
    if (Mix_PlayChannel(channel, it->second.chunk, 0) < 0) return 0;
    voiceClips[channel] = clipId;
    Mix_Volume(channel, MixerVolume(gain));
    return channel + 1;
  }

  bool RestartVoice(int voice) override {
    const int ch = voice - 1;
    if (ch < 0 || ch >= static_cast<int>(voiceClips.size())) return false;
    auto it = clips.find(voiceClips[ch]);
    if (it == clips.end()) return false;
    return Mix_PlayChannel(ch, it->second.chunk, 0) >= 0;
  }

  void SetVoiceGain(int voice, float gain) override {
    if (voice >= 1 && voice <= static_cast<int>(voiceClips.size()) && voiceClips[voice - 1] != 0)
      Mix_Volume(voice - 1, MixerVolume(gain));
  }

  bool VoicePlaying(int voice) override {
    return voice >= 1 && voice <= static_cast<int>(voiceClips.size()) && voiceClips[voice - 1] > 0 &&
           Mix_Playing(voice - 1) != 0;
  }

  void ReleaseVoice(int voice) override {
    if (voice < 1 || voice > static_cast<int>(voiceClips.size()) || voiceClips[voice - 1] == 0) return;
    Mix_HaltChannel(voice - 1);
    voiceClips[voice - 1] = 0;
  }

  bool OpenMusic(const std::string& fullPath, std::string* why) override {
    StopMusic();
    if (!open) {
      *why = "no sound device";
      return false;
    }
    music = Mix_LoadMUS(fullPath.c_str());
    if (!music) {
      *why = Mix_GetError();
      return false;
    }
    return true;
  }

  uint64_t PlayMusic(float gain) override {
    if (!music) return 0;
    playingGeneration.store(0);
    Mix_HaltMusic();
    Mix_VolumeMusic(MixerVolume(gain));
    const uint64_t generation = ++generations;
    // Set before the start: a very short track may end before Mix_PlayMusic returns.
    playingGeneration.store(generation);
    if (Mix_PlayMusic(music, 0) != 0) {
      playingGeneration.store(0);
      return 0;
    }
    return generation;
  }

  void PauseMusic() override {
    if (music) Mix_PauseMusic();
  }
  void ResumeMusic() override {
    if (music) Mix_ResumeMusic();
  }

  void StopMusic() override {
    playingGeneration.store(0);
    if (!music) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music);
    music = nullptr;
  }

  void SetMusicGain(float gain) override {
    if (open) Mix_VolumeMusic(MixerVolume(gain));
  }

  double MusicPosition() override { return music ? Mix_GetMusicPosition(music) : -1; }
  double MusicDuration() override { return music ? Mix_MusicDuration(music) : -1; }

  std::vector<uint64_t> TakeMusicEnds() override {
    std::lock_guard<std::mutex> lock(endsLock);
    std::vector<uint64_t> taken;
    taken.swap(ends);
    return taken;
  }

  void SetStreamSource(AudioStreamSource* source) override {
    std::lock_guard<std::mutex> lock(sourceLock);
    streamSource = source;
  }

 private:
  struct Clip {
    std::vector<uint8_t> pcm;
    Mix_Chunk* chunk = nullptr;
  };

  static int MixerVolume(float gain) {
    return static_cast<int>(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
  }

  // A channel no voice holds, growing the mixer's channel count when all are held.
  int FreeChannel() {
    for (size_t ch = 0; ch < voiceClips.size(); ++ch)
      if (voiceClips[ch] == 0) return static_cast<int>(ch);
    const int old = static_cast<int>(voiceClips.size());
    Mix_AllocateChannels(old * 2);
    voiceClips.resize(static_cast<size_t>(old) * 2, 0);
    return old;
  }

  static void OnMusicFinished() {
    if (SDLAudioBackend* self = active) {
      const uint64_t generation = self->playingGeneration.exchange(0);
      if (generation == 0) return;
      std::lock_guard<std::mutex> lock(self->endsLock);
      self->ends.push_back(generation);
    }
  }

  static void PostMix(void* self, Uint8* stream, int len) {
    auto* backend = static_cast<SDLAudioBackend*>(self);
    std::lock_guard<std::mutex> lock(backend->sourceLock);
    if (!backend->streamSource || backend->device.channels <= 0) return;
    const int frames = len / (2 * backend->device.channels);
    backend->mixScratch.resize(static_cast<size_t>(frames) * backend->device.channels);
    const int got = backend->streamSource->Fill(backend->mixScratch.data(), frames);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const size_t n = static_cast<size_t>(std::clamp(got, 0, frames)) * backend->device.channels;
    for (size_t i = 0; i < n; ++i)
      out[i] = static_cast<int16_t>(std::clamp(int(out[i]) + int(backend->mixScratch[i]), -32768, 32767));
  }

  static inline SDLAudioBackend* active = nullptr;

  bool open = false;
  DeviceFormat device;
  std::unordered_map<int, Clip> clips;
  int nextClip = 1;
  // Per mixer channel: the clip of the voice holding it, 0 when free, -1 when held but its clip
  // is gone.
  std::vector<int> voiceClips;

  Mix_Music* music = nullptr;
  uint64_t generations = 0;
  std::atomic<uint64_t> playingGeneration{0};
  std::mutex endsLock;
  std::vector<uint64_t> ends;

  std::mutex sourceLock;
  AudioStreamSource* streamSource = nullptr;
  std::vector<int16_t> mixScratch;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSDLAudioBackend() { return std::make_unique<SDLAudioBackend>(); }

}  // namespace ZYR::Platform
