// The sound subsystem's rows in the engine's start, reset and clean-up, and its frame update.
#pragma once

namespace ZYR {

// Engine start: opens the audio device (one warning, and silence, when there is none).
void StartAudio();
// Engine reset: every sound deleted and every default back.
void ResetAudio();
// Exit: as reset, then the device closed.
void ReleaseAudio();
// Each frame, from the input update: sound instances. `nowSeconds` is whole seconds of run time.
void UpdateAudio(int nowSeconds);

}  // namespace ZYR
