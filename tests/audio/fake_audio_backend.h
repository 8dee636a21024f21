// A stand-in audio backend: records what the engine asks of the device, and lets a test end
// voices and music tracks, or refuse the device, as a real one would.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace ZYR::TestSupport {

class FakeAudioBackend final : public Platform::AudioBackend {
 public:
  struct Voice {
    int clip = 0;
    float gain = 0;
    bool playing = false;
    int starts = 0;
  };

  // Settings the test changes before or while the engine uses the backend.
  bool openSucceeds = true;
  bool restartSucceeds = true;
  int opens = 0;

  // What the engine did.
  std::map<int, Platform::PcmFormat> clips;
  std::map<int, size_t> clipBytes;
  std::map<int, Voice> voices;
  std::string musicPath;  // the open track, "" when none
  bool musicPlaying = false, musicPaused = false;
  float musicGain = -1;
  uint64_t musicGeneration = 0;
  std::vector<uint64_t> ends;
  Platform::AudioStreamSource* source = nullptr;

  bool Open(std::string* why) override {
    ++opens;
    open = openSucceeds;
    if (!open) *why = "refused by the test";
    return open;
  }
  void Close() override { open = false; }
  bool IsOpen() const override { return open; }
  Platform::DeviceFormat OutputFormat() const override { return {44100, 2}; }

  int CreateClip(const Platform::PcmFormat& f, const uint8_t*, size_t bytes) override {
    if (!open || (f.tag != 1 && f.tag != 3)) return 0;
    clips[++nextID] = f;
    clipBytes[nextID] = bytes;
    return nextID;
  }
  void DestroyClip(int clip) override { clips.erase(clip); }
  int StartVoice(int clip, float gain) override {
    if (!clips.count(clip)) return 0;
    voices[++nextID] = Voice{clip, gain, true, 1};
    return nextID;
  }
  bool RestartVoice(int voice) override {
    if (!restartSucceeds) return false;
    voices.at(voice).playing = true;
    ++voices.at(voice).starts;
    return true;
  }
  void SetVoiceGain(int voice, float gain) override { voices.at(voice).gain = gain; }
  bool VoicePlaying(int voice) override { return voices.at(voice).playing; }
  void ReleaseVoice(int voice) override { voices.erase(voice); }

  bool OpenMusic(const std::string& fullPath, std::string* why) override {
    StopMusic();
    if (!open || fullPath.find("broken") != std::string::npos) {
      *why = "cannot decode";
      return false;
    }
    musicPath = fullPath;
    return true;
  }
  uint64_t PlayMusic(float gain) override {
    if (musicPath.empty()) return 0;
    musicPlaying = true;
    musicPaused = false;
    musicGain = gain;
    return musicGeneration = ++nextGeneration;
  }
  void PauseMusic() override { musicPaused = true; }
  void ResumeMusic() override { musicPaused = false; }
  void StopMusic() override {
    musicPath.clear();
    musicPlaying = false;
    musicGeneration = 0;
  }
  void SetMusicGain(float gain) override { musicGain = gain; }
  double MusicPosition() override { return musicPath.empty() ? -1 : 1.5; }
  double MusicDuration() override { return musicPath.empty() ? -1 : 3.0; }
  std::vector<uint64_t> TakeMusicEnds() override {
    std::vector<uint64_t> taken;
    taken.swap(ends);
    return taken;
  }
  void SetStreamSource(Platform::AudioStreamSource* s) override { source = s; }

  // Test actions: every voice (or one) ends; the playing track ends by itself.
  void EndAllVoices() {
    for (auto& [id, v] : voices) v.playing = false;
  }
  void EndMusic() {
    if (!musicPlaying) return;
    musicPlaying = false;
    ends.push_back(musicGeneration);
  }

 private:
  bool open = false;
  int nextID = 0;
  uint64_t nextGeneration = 0;
};

}  // namespace ZYR::TestSupport
