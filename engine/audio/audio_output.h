// The one audio backend the sound effects, the music and the video share, and the device's
// start and end. Without a device the engine runs on: every play is a silent no-op.
#pragma once
#include <memory>

#include "platform/audio.h"

namespace ZYR {

// The backend in use (SDL2_mixer unless a test replaced it).
Platform::AudioBackend& AudioOutput();
// Replaces the backend (tests); null restores the SDL2_mixer one. Closes the old one first, so
// call it while no sound, music or video is loaded.
void SetAudioBackend(std::unique_ptr<Platform::AudioBackend> backend);

// Engine start: opens the device. When it cannot be opened, warns once and carries on.
void StartAudioOutput();
// Exit: closes the device.
void StopAudioOutput();
bool AudioDeviceOpen();

// The engine's volume rule: `volume` x `systemVolume` / 10000 as hundredths of a decibel (0 above
// full volume, -10000 for silence), and back to the linear gain a backend applies.
int VolumeToHundredthsDb(int volume, int systemVolume);
float HundredthsDbToGain(int hundredthsDb);

}  // namespace ZYR
