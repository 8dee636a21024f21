// Start, reset, clean-up and frame update of sound effects, music and video together, in the
// order that keeps the shared device valid: everything that plays is stopped before it closes.
#include "engine/audio/audio_subsystem.h"

#include "engine/audio/audio_output.h"
#include "engine/audio/music.h"
#include "engine/audio/sound.h"
#include "engine/audio/video.h"

namespace ZYR {

void StartAudio() { StartAudioOutput(); }

void ResetAudio() {
  ResetVideo();
  ResetMusic();
  ResetSounds();
}

void ReleaseAudio() {
  ResetVideo();
  ResetMusic();
  ReleaseSounds();
  StopAudioOutput();
}

void UpdateAudio(int nowSeconds) {
  UpdateSounds(nowSeconds);
  UpdateMusic();
  UpdateVideo();
}

}  // namespace ZYR
