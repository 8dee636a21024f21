// Sound effects: a table of 300 slots (IDs 1 to 299) of WAV sounds, each played as independent
// instances with their own volume and loop flag under one system volume.
//
// A sound's samples are converted to the device format once, at load; every play is a backend
// voice over those samples. Looping is done by the frame update, which restarts an instance
// that has ended, so a looping instance counts as playing until it is stopped. Ended instances
// go to a pool and are reused; one idle for more than 10 seconds is destroyed.
// Main thread only.
#pragma once

namespace ZYR {

// The commands.
void LoadSound(int id, const char* path);
int LoadSound(const char* path);
void PlaySound(int id);
void PlaySound(int id, int volume);
void PlaySound(int id, int volume, int loop);
void PlaySound(int id, int volume, int loop, int priority);
void StopSound(int id);
void DeleteSound(int id);
int GetSoundExists(int id);
int GetSoundInstances(int id);
int GetSoundsPlaying(int id);
void SetSoundSystemVolume(int volume);

// The frame update: restarts ended looping instances, pools the others, trims the pool.
// `nowSeconds` is the whole seconds of run time.
void UpdateSounds(int nowSeconds);

// Engine reset: every sound deleted, the system volume back to 100.
void ResetSounds();
// Exit: as reset, and every pooled instance destroyed.
void ReleaseSounds();

// For tests: instances in the pool, and the system volume.
int PooledSoundInstances();
int SoundSystemVolume();

}  // namespace ZYR
