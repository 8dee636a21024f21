// The music registry and the playlist.
#include "engine/audio/music.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/audio/audio_output.h"
#include "engine/core/report.h"
#include "engine/files/file_paths.h"

namespace ZYR {

namespace {

// IDs run 1 to kMaxID; entries has kMaxID + 1 places so an ID indexes it directly and index 0
// stays unused.
constexpr int kMaxID = 49;

struct MusicRecord {
  std::string fileName;
  int volume = 100;
};

struct MusicState {
  std::array<std::optional<MusicRecord>, kMaxID + 1> entries;
  // The playlist range that the frame update walks; a loop above 0 wraps back to loopStart.
  int loopStart = 0, loopEnd = 0;
  int loop = 1;
  int systemVolume = 100;
  int current = 0;              // the music playing or paused, 0 when none
  uint64_t currentGeneration = 0;  // the backend's stamp of the current music's play
};

MusicState& State() {
  static MusicState state;
  return state;
}

bool ValidID(int id) { return id >= 1 && id <= kMaxID; }

// Backslashes become forward slashes; the MP3 check runs when the music is registered, not when it
// plays.
std::string MusicFileName(const char* path) {
  std::string name = path ? path : "";
  std::replace(name.begin(), name.end(), '\\', '/');
  // A missing MP3 is looked for as OGG under the same name.
  if (name.find(".mp3") != std::string::npos && !Files::FileExists(name.c_str())) {
    // Everything after the last dot is replaced, so "tunes/a.mp3" becomes "tunes/a.ogg".
    const size_t dot = name.rfind('.');
    name = name.substr(0, dot) + ".ogg";
  }
  return name;
}

// File volume 50 under system volume 100 gives a gain of about 0.5.
float Gain(int fileVolume, int systemVolume) {
  return HundredthsDbToGain(VolumeToHundredthsDb(fileVolume, systemVolume));
}

// A fresh record at volume 100 overwrites the entry; callers check first that the ID is valid and
// free.
void Register(int id, const char* path) {
  MusicRecord record;
  record.fileName = MusicFileName(path);
  State().entries[id] = record;
}

// The first registered ID from `from` to `to`, or 0.
int FirstRegistered(int from, int to) {
  // The bounds are clamped to 1..kMaxID, so an out-of-range bound only shortens the search; from
  // above to gives 0.
  for (int id = std::max(from, 1); id <= std::min(to, kMaxID); ++id)
    if (State().entries[id]) return id;
  return 0;
}

void ClearCurrent() {
  State().current = 0;
  State().currentGeneration = 0;
}

}  // namespace

int LoadMusic(const char* path) {
  // The lowest free ID is taken.
  int id = 1;
  while (id <= kMaxID && State().entries[id]) ++id;
  if (id > kMaxID) {
    std::string p = path ? path : "";
    Error("Could not add msuic file " + p + " - No free ID found");
    return 0;
  }
  Register(id, path);
  return id;
}

void LoadMusic(int id, const char* path) {
  const std::string p = path ? path : "";
  if (!ValidID(id)) {
    Error("Could not add music file " + p + " - ID must be between 1 and " + std::to_string(kMaxID));
    return;
  }
  if (State().entries[id]) {
    Error("Could not add music file " + p + " - ID " + std::to_string(id) + " already taken");
    return;
  }
  Register(id, path);
}

void SetMusicFileVolume(int id, int volume) {
  if (ValidID(id) && State().entries[id]) State().entries[id]->volume = std::clamp(volume, 0, 100);
}

void PlayMusic() {
  // Without an ID the first registered music starts; with none, ID 0 gets play's range message.
  PlayMusic(FirstRegistered(1, kMaxID), 1, 1, kMaxID);
}
void PlayMusic(int id) { PlayMusic(id, 1, 1, kMaxID); }
void PlayMusic(int id, int loop) { PlayMusic(id, loop, 1, kMaxID); }

void PlayMusic(int id, int loop, int start, int end) {
  MusicState& s = State();
  // End is raised to at least start: a start of 10 with an end of 3 gives the range 10 to 10.
  start = std::clamp(start, 1, kMaxID);
  end = std::clamp(std::max(end, start), 1, kMaxID);
  s.loopStart = start;
  s.loopEnd = end;
  s.loop = loop;
  if (!ValidID(id)) {
    Error("Could not play music file " + std::to_string(id) + " - ID must be between 1 and " + std::to_string(kMaxID));
    return;
  }
  if (!s.entries[id]) {
    Error("Could not play music file " + std::to_string(id) + " - ID does not exist");
    return;
  }
  // The old music stops before the new one is opened, so a failure leaves nothing audible
  // while no music is current.
  AudioOutput().StopMusic();
  // With no music current from here on, every early return below leaves the frame update ignoring
  // any end report.
  ClearCurrent();
  // Without a device, a play is silent and reports nothing.
  if (!AudioDeviceOpen()) return;
  const MusicRecord& record = *s.entries[id];
  std::string fullPath;
  if (!Files::FindFileToRead(record.fileName.c_str(), &fullPath)) {
    Error("Failed to load mp3 source filter");
    return;
  }
  std::string why;
  if (!AudioOutput().OpenMusic(fullPath, &why)) {
    Error("Failed load get mp3 source pin, are all the codecs up to date?");
    return;
  }
  const uint64_t generation = AudioOutput().PlayMusic(Gain(record.volume, s.systemVolume));
  // Generation 0 means the backend did not start the play; the stop lets go of the music just
  // opened.
  if (generation == 0) {
    AudioOutput().StopMusic();
    return;
  }
  s.current = id;
  s.currentGeneration = generation;
}

void PauseMusic() {
  if (State().current) AudioOutput().PauseMusic();
}

void ResumeMusic() {
  if (State().current) AudioOutput().ResumeMusic();
}

void StopMusic() {
  AudioOutput().StopMusic();
  ClearCurrent();
}

void DeleteMusic(int id) {
  if (!ValidID(id)) {
    Error("Could not remove music file " + std::to_string(id) + " - ID must be between 1 and " + std::to_string(kMaxID));
    return;
  }
  // The playing ID is stopped first, so the backend never keeps playing music whose record is
  // gone.
  if (State().current == id) StopMusic();
  State().entries[id].reset();
}

int GetMusicPlaying() { return State().current; }

void SetMusicSystemVolume(int volume) {
  MusicState& s = State();
  s.systemVolume = std::clamp(volume, 0, 100);
  // The new system volume reaches the current music at once, with its file volume; with none
  // current, file volume 100 is used.
  const int fileVolume = s.current && s.entries[s.current] ? s.entries[s.current]->volume : 100;
  AudioOutput().SetMusicGain(Gain(fileVolume, s.systemVolume));
}

int GetMusicExists(int id) { return ValidID(id) && State().entries[id] ? 1 : 0; }

void UpdateMusic() {
  MusicState& s = State();
  for (uint64_t generation : AudioOutput().TakeMusicEnds()) {
    // Ends may arrive for older plays, so only the current generation moves the playlist.
    if (s.current == 0 || generation != s.currentGeneration) continue;  // stopped or replaced since
    const int a = s.current;
    const int b = s.loopEnd;
    int next = 0;
    // With range 1 to 5, current 3 and IDs 2 and 4 registered, next is 4; with nothing after the
    // current one and looping on, the search wraps to loopStart..a and may pick the current ID
    // again.
    if (a < b) {
      next = FirstRegistered(a + 1, b);
      if (next == 0 && s.loop > 0) next = FirstRegistered(s.loopStart, a);
    } else if (s.loop > 0) {
      next = FirstRegistered(s.loopStart, b);
    }
    if (next) {
      // The range and loop flag pass through unchanged, and the new play gets a new generation.
      PlayMusic(next, s.loop, s.loopStart, s.loopEnd);
    } else {
      AudioOutput().StopMusic();
      ClearCurrent();
    }
  }
}

void ResetMusic() {
  StopMusic();
  // The backend is stopped before every field, the system volume included, returns to its default.
  State() = MusicState{};
}

}  // namespace ZYR
