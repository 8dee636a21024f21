// The sound table, the play instances and their pool.
#include "engine/audio/sound.h"

#include <algorithm>
#include <array>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/audio/wav_reader.h"
#include "engine/core/report.h"
#include "engine/files/file_paths.h"
#include "platform/base/file_read.h"

namespace ZYR {

namespace {

constexpr int kSlots = 300;
constexpr int kMaxID = kSlots - 1;
constexpr int kPoolSeconds = 10;
// The data chunk's size field is 32 bits; a file larger than that plus its headers is not a WAV.
constexpr uint64_t kMaxWaveFileBytes = (uint64_t(1) << 32) + 4096;

struct SoundRecord {
  int id = 0;
  std::string fileName;
  WaveFile format;
  int clip = 0;  // the backend's converted samples; 0 when the device cannot play the format
  int instances = 0;
};

struct Instance {
  unsigned freeTime = 0;
  int soundID = 0;
  int volume = 100;
  bool loop = false;
  int voice = 0;  // the backend's voice while playing, else 0
};

struct SoundState {
  std::array<std::unique_ptr<SoundRecord>, kSlots> slots;
  std::list<Instance> playing;  // most recently started first
  std::list<Instance> pool;     // most recently ended first
  int systemVolume = 100;
  int nowSeconds = 0;
};

SoundState& State() {
  static SoundState state;
  return state;
}

std::string Unsigned(int id) { return std::to_string(static_cast<unsigned>(id)); }

float InstanceGain(const Instance& i) {
  return HundredthsDbToGain(VolumeToHundredthsDb(i.volume, State().systemVolume));
}

// Releases the instance's voice, clears it and moves it to the front of the pool.
void PoolInstance(std::list<Instance>::iterator it) {
  SoundState& s = State();
  if (it->voice) AudioOutput().ReleaseVoice(it->voice);
  it->voice = 0;
  it->soundID = 0;
  it->loop = false;
  it->freeTime = static_cast<unsigned>(s.nowSeconds);
  s.pool.splice(s.pool.begin(), s.playing, it);
}

void StopInstances(int id) {
  SoundState& s = State();
  for (auto it = s.playing.begin(); it != s.playing.end();) {
    auto next = std::next(it);
    if (id == 0 || it->soundID == id) PoolInstance(it);
    it = next;
  }
}

// Stop's effect on the counts: the stopped sounds (every one for 0) have no instance left.
void ClearCounts(int id) {
  SoundState& s = State();
  for (auto& record : s.slots)
    if (record && (id == 0 || record->id == id)) record->instances = 0;
}

void FreeSlot(int id) {
  std::unique_ptr<SoundRecord>& record = State().slots[id];
  if (!record) return;
  if (record->clip) AudioOutput().DestroyClip(record->clip);
  record.reset();
}

int LowestFreeID() {
  for (int id = 1; id <= kMaxID; ++id)
    if (!State().slots[id]) return id;
  return 0;
}

std::string SlashPath(const char* path) {
  std::string p = path ? path : "";
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

// Reads and parses the file into slot `id`; reports and leaves the slot empty on failure.
void LoadInto(int id, const std::string& path) {
  const std::string prefix = "Could not add sound file " + path;
  std::string fullPath;
  std::vector<uint8_t> bytes;
  if (!Files::FindFileToRead(path.c_str(), &fullPath) ||
      Platform::ReadWholeFile(fullPath, kMaxWaveFileBytes, &bytes) != Platform::ReadStatus::Ok) {
    Error(prefix + " - Could not load file");
    return;
  }
  auto record = std::make_unique<SoundRecord>();
  if (const char* problem = ReadWave(bytes.data(), bytes.size(), &record->format)) {
    Error(prefix + problem);
    return;
  }
  record->id = id;
  record->fileName = path;
  const WaveFile& w = record->format;
  if (AudioDeviceOpen()) {
    Platform::PcmFormat format;
    format.tag = w.sampleTag;
    format.channels = w.channels;
    format.rate = w.sampleRate;
    format.bits = w.bitsPerSample;
    // A format the device cannot take loads; its plays fail ("Failed to create sound instance").
    record->clip = AudioOutput().CreateClip(format, bytes.data() + w.dataOffset, w.dataSize);
  }
  State().slots[id] = std::move(record);
}

bool ValidID(int id) { return id >= 1 && id <= kMaxID; }

}  // namespace

void LoadSound(int id, const char* path) {
  const std::string p = SlashPath(path);
  if (!ValidID(id)) {
    Error("Could not add sound file " + p + " - ID must be between 1 and " + std::to_string(kMaxID));
    return;
  }
  if (State().slots[id]) {
    Error("Could not add sound file " + p + " - ID " + std::to_string(id) + " already taken");
    return;
  }
  LoadInto(id, p);
}

int LoadSound(const char* path) {
  const std::string p = SlashPath(path);
  const int id = LowestFreeID();
  if (id == 0) {
    Error("Could not add sound file " + p + " - No free ID found");
    return 0;
  }
  LoadInto(id, p);
  return State().slots[id] ? id : 0;
}

void PlaySound(int id) { PlaySound(id, 100, 0, 0); }
void PlaySound(int id, int volume) { PlaySound(id, volume, 0, 0); }
void PlaySound(int id, int volume, int loop) { PlaySound(id, volume, loop, 0); }

void PlaySound(int id, int volume, int loop, int /*priority*/) {
  SoundState& s = State();
  if (!ValidID(id)) {
    Error("Could not play sound file " + Unsigned(id) + " - ID must be between 1 and " + std::to_string(kMaxID));
    return;
  }
  SoundRecord* record = s.slots[id].get();
  if (!record) {
    Error("Could not play sound file - ID " + std::to_string(id) + " does not exist");
    return;
  }
  if (!AudioDeviceOpen()) return;
  if (s.pool.empty()) s.pool.emplace_front();
  // The instance joins the playing list first, so a failure below can pool it like any other.
  s.playing.splice(s.playing.begin(), s.pool, s.pool.begin());
  Instance& instance = s.playing.front();
  instance.soundID = id;
  instance.volume = std::clamp(volume, 0, 100);
  instance.loop = loop > 0;
  instance.voice = record->clip ? AudioOutput().StartVoice(record->clip, InstanceGain(instance)) : 0;
  if (!instance.voice) {
    // The failed instance goes back to the pool rather than being lost.
    PoolInstance(s.playing.begin());
    Error("Failed to create sound instance");
    return;
  }
  ++record->instances;
}

void StopSound(int id) {
  if (static_cast<unsigned>(id) > static_cast<unsigned>(kMaxID)) {
    Error("Could not stop sound file " + Unsigned(id) + " - ID must be between 0 and " + std::to_string(kMaxID));
    return;
  }
  StopInstances(id);
  // An empty slot has no count to clear.
  ClearCounts(id);
}

void DeleteSound(int id) {
  if (static_cast<unsigned>(id) > static_cast<unsigned>(kMaxID)) {
    Error("Could not delete sound file " + Unsigned(id) + " - ID must be between 1 and " + std::to_string(kMaxID));
    return;
  }
  StopInstances(id);
  if (id == 0) {
    for (int i = 1; i <= kMaxID; ++i) FreeSlot(i);
  } else {
    FreeSlot(id);
  }
}

int GetSoundExists(int id) { return ValidID(id) && State().slots[id] ? 1 : 0; }

int GetSoundInstances(int id) {
  if (!ValidID(id)) {
    Error("Could not count sound instances " + Unsigned(id) + " - ID must be between 1 and " + std::to_string(kMaxID));
    return 0;
  }
  const SoundRecord* record = State().slots[id].get();
  return record ? record->instances : 0;
}

int GetSoundsPlaying(int id) { return GetSoundInstances(id); }

void SetSoundSystemVolume(int volume) {
  SoundState& s = State();
  s.systemVolume = std::clamp(volume, 0, 100);
  for (Instance& i : s.playing)
    if (i.voice) AudioOutput().SetVoiceGain(i.voice, InstanceGain(i));
}

void UpdateSounds(int nowSeconds) {
  SoundState& s = State();
  s.nowSeconds = nowSeconds;
  for (auto it = s.playing.begin(); it != s.playing.end();) {
    auto next = std::next(it);
    if (it->voice && !AudioOutput().VoicePlaying(it->voice)) {
      if (it->loop && !AudioOutput().RestartVoice(it->voice)) {
        Error("Failed to loop DirectSound buffer");
        it->loop = false;
      }
      if (!it->loop) {
        if (SoundRecord* record = ValidID(it->soundID) ? s.slots[it->soundID].get() : nullptr)
          record->instances = std::max(0, record->instances - 1);
        PoolInstance(it);
      }
    }
    it = next;
  }
  s.pool.remove_if([&](const Instance& i) { return nowSeconds - static_cast<int>(i.freeTime) > kPoolSeconds; });
}

void ResetSounds() {
  DeleteSound(0);
  State().systemVolume = 100;
}

void ReleaseSounds() {
  ResetSounds();
  State().pool.clear();
}

int PooledSoundInstances() { return static_cast<int>(State().pool.size()); }
int SoundSystemVolume() { return State().systemVolume; }

}  // namespace ZYR
