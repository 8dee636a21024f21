// Music: up to 49 registered music files (IDs 1 to 49, names only until played), one of them
// playing at a time, optionally running on through a range of IDs as a playlist that wraps
// when it loops. Volume is the file's volume (taking effect at its next play) times the music
// system volume (taking effect at once).
//
// A track's natural end reaches the main thread as the generation the backend stamped on its
// play; the frame update advances the playlist only for the generation now current, so a
// stop, a replaced track or a late report never moves the playlist on.
// Main thread only.
#pragma once

namespace ZYR {

// The commands.
int LoadMusic(const char* path);
void LoadMusic(int id, const char* path);
void SetMusicFileVolume(int id, int volume);
void PlayMusic();
void PlayMusic(int id);
void PlayMusic(int id, int loop);
void PlayMusic(int id, int loop, int start, int end);
void PauseMusic();
void ResumeMusic();
void StopMusic();
void DeleteMusic(int id);
int GetMusicPlaying();
void SetMusicSystemVolume(int volume);
int GetMusicExists(int id);

// The frame update: plays the next music of the playlist when the current one has ended.
void UpdateMusic();
// Engine reset and exit: the music stopped, every record cleared, the defaults back.
void ResetMusic();

}  // namespace ZYR
