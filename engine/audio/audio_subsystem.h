// The sound subsystem's rows in the engine's start, reset and clean-up, and its frame update.
#pragma once

namespace ZYR {

// Engine start: opens the audio device (one warning, and silence, when there is none).
void StartAudio();
// Engine reset: the video deleted, the music stopped, every sound and music record deleted,
// every default back.
void ResetAudio();
// Exit: as reset, then the device closed.
void ReleaseAudio();
// Each frame, from the input update: sound instances, the end of the music, the video's picture. `nowSeconds` is whole seconds of run time.
void UpdateAudio(int nowSeconds);

}  // namespace ZYR
