// Audio output: one device, sound clips played as independent voices, one streamed music track,
// and one extra stream (a video's sound) mixed into the same output.
//
// The engine talks only to AudioBackend, so tests can put a fake in its place; the real one is
// SDL2_mixer on the device SDL chooses (PipeWire, PulseAudio or ALSA; SDL_AUDIODRIVER overrides).
// Every method is called from the main thread. The backend's own audio thread only mixes, and
// hands the end of a music track back through TakeMusicEnds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZYR::Platform {

// Sample layout of PCM data as a WAV file's format chunk describes it. `tag` is 1 for integer
// PCM and 3 for IEEE float (an extensible format is resolved to its sub-format before this).
struct PcmFormat {
  uint16_t tag = 1;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
};

// What the device plays: signed 16-bit samples in the machine's byte order, interleaved.
struct DeviceFormat {
  int rate = 0;
  int channels = 0;
};

// A second source mixed into the output (a video's sound). Fill is called on the audio thread
// with room for `frames` frames of device-format samples; it returns how many it wrote.
class AudioStreamSource {
 public:
  virtual ~AudioStreamSource() = default;
  virtual int Fill(int16_t* samples, int frames) = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Opens the output device. False, with the reason in `why`, when there is none.
  virtual bool Open(std::string* why) = 0;
  // Stops everything, frees every clip and track and closes the device.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual DeviceFormat OutputFormat() const = 0;

  // Converts PCM data to the device format once. 0 when the format cannot be converted (an
  // unknown tag or bit depth, no channels) or there is no device.
  virtual int CreateClip(const PcmFormat& format, const uint8_t* data, size_t bytes) = 0;
  // Stops the clip's voices and frees it.
  virtual void DestroyClip(int clip) = 0;

  // Plays a clip once from its start at linear `gain` (0 to 1): a voice ID, or 0 on failure.
  // Voices are unlimited; a voice keeps its ID until released, also after it has ended.
  virtual int StartVoice(int clip, float gain) = 0;
  // Plays an ended voice again from the start; false when that fails.
  virtual bool RestartVoice(int voice) = 0;
  virtual void SetVoiceGain(int voice, float gain) = 0;
  virtual bool VoicePlaying(int voice) = 0;
  // Stops the voice and frees its ID.
  virtual void ReleaseVoice(int voice) = 0;

  // Opens a compressed music file (MP3, OGG), replacing and stopping the previous track.
  virtual bool OpenMusic(const std::string& fullPath, std::string* why) = 0;
  // Starts the open track from its start; returns the generation stamped on its natural end,
  // or 0 when it could not start.
  virtual uint64_t PlayMusic(float gain) = 0;
  virtual void PauseMusic() = 0;
  virtual void ResumeMusic() = 0;
  // Stops and frees the track. Its end is not reported.
  virtual void StopMusic() = 0;
  virtual void SetMusicGain(float gain) = 0;
  // Seconds, or -1 when the decoder cannot tell.
  virtual double MusicPosition() = 0;
  virtual double MusicDuration() = 0;
  // Generations of tracks that ended by themselves since the last call, oldest first.
  virtual std::vector<uint64_t> TakeMusicEnds() = 0;

  // The extra stream (null removes it). The source must outlive its time here.
  virtual void SetStreamSource(AudioStreamSource* source) = 0;
};

// SDL2_mixer on SDL's choice of device.
std::unique_ptr<AudioBackend> MakeSDLAudioBackend();

}  // namespace ZYR::Platform
