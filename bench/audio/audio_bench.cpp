// Sound and video figures.
//   audio_bench sounds <work folder> <tone.wav> [seconds]
//     64 looping instances of a sound on the audio device SDL_AUDIODRIVER names: the audio
//     thread's share of one core, and the frame loop's time (the sound update alone and the whole
//     frame interval) at 60 frames a second.
//   audio_bench video <work folder> <clip> 
//     Plays the clip in a 1280 x 720 window with the frame loop at 60 frames a second: pictures
//     shown and skipped against the clip's own count, and the frame times.
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_subsystem.h"
#include "engine/audio/sound.h"
#include "engine/audio/video.h"
#include "engine/driver/engine.h"
#include "engine/files/file_paths.h"
#include "platform/window.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds elapsed since t on the steady clock.
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// CPU seconds (user + system) of this process's threads whose name starts with `prefix`.
double ThreadCpuSeconds(const char* prefix) {
  double ticks = 0;
  // Each entry of /proc/self/task is one thread of this process; if the folder can't be opened,
  // the result is 0.
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return 0;
  while (dirent* e = readdir(tasks)) {
    // Skips "." and "..".
    if (e->d_name[0] == '.') continue;
    const std::string base = std::string("/proc/self/task/") + e->d_name;
    std::ifstream commFile(base + "/comm");
    std::string comm;
    std::getline(commFile, comm);
    // rfind(prefix, 0) == 0 is a starts-with test on the thread name read from comm.
    if (comm.rfind(prefix, 0) != 0) continue;
    std::ifstream statFile(base + "/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // The name in stat is in parentheses and may hold spaces, so parsing starts after the last
    // ')'.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    // Fields after the name: state is field 3; utime and stime are fields 14 and 15.
    std::vector<std::string> fields;
    // Adding 2 skips ") ", so fields[0] is field 3 and field N is fields[N - 3]: utime, field 14,
    // is fields[11], and stime, field 15, is fields[12].
    size_t pos = close + 2;
    while (pos < stat.size()) {
      const size_t space = stat.find(' ', pos);
      fields.push_back(stat.substr(pos, space - pos));
      if (space == std::string::npos) break;
      pos = space + 1;
    }
    if (fields.size() > 12) ticks += std::atof(fields[11].c_str()) + std::atof(fields[12].c_str());
  }
  closedir(tasks);
  // Ticks become seconds; for example, 250 ticks at 100 ticks a second give 2.5 s.
  return ticks / double(sysconf(_SC_CLK_TCK));
}

struct Times {
  std::vector<double> values;
  void Add(double v) { values.push_back(v); }
  double Mean() const {
    double sum = 0;
    for (double v : values) sum += v;
    return values.empty() ? 0 : sum / double(values.size());
  }
  double Max() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
  // Returns the value at index floor(p × n), clamped to n - 1. For 200 values and p = 0.99 that is
  // index 198, the 199th smallest; an empty set gives 0.
  double Percentile(double p) const {
    if (values.empty()) return 0;
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
  }
};

int Sounds(const std::string& work, const std::string& tone, double seconds) {
  ZYR::Files::InitFileAreas("audiobench");
  ZYR::Files::SetReadRoot(work + "/");
  ZYR::StartAudio();
  ZYR::LoadSound(1, tone.c_str());
  if (!ZYR::GetSoundExists(1)) return 1;
  for (int i = 0; i < 64; ++i) ZYR::PlaySound(1, 50, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the device settles
  // CPU is sampled after the settling pause, so start-up work is not counted.
  const double cpuBefore = ThreadCpuSeconds("SDLAudio");
  const Clock::time_point start = Clock::now();
  Times update, interval;
  Clock::time_point last = Clock::now();
  while (Since(start) < seconds) {
    const Clock::time_point t = Clock::now();
    // UpdateAudio receives the elapsed time truncated to whole seconds.
    ZYR::UpdateAudio(int(Since(start)));
    update.Add(Since(t) * 1000);
    // Sleeps until 16.667 ms after the previous frame ended; if the update ran longer, the sleep
    // returns at once, which shows up in interval.
    std::this_thread::sleep_until(last + std::chrono::microseconds(16667));
    interval.Add(Since(last) * 1000);
    last = Clock::now();
  }
  const double wall = Since(start);
  const double cpu = ThreadCpuSeconds("SDLAudio") - cpuBefore;
  std::printf("64 looping sounds for %.1f s: %d instances counted\n", wall, ZYR::GetSoundInstances(1));
  // Audio thread share of one core: 0.5 CPU seconds over 10 s of wall time prints 5%.
  std::printf("  audio thread: %.1f%% of one core\n", 100 * cpu / wall);
  std::printf("  sound update per frame: mean %.3f ms, 99th percentile %.3f ms, max %.3f ms\n", update.Mean(),
              update.Percentile(0.99), update.Max());
  std::printf("  frame interval: mean %.2f ms, max %.2f ms\n", interval.Mean(), interval.Max());
  ZYR::ReleaseAudio();
  return 0;
}

int Video(const std::string& work, const std::string& clip, int clipFrames) {
  ZYR::Files::InitFileAreas("audiobench");
  ZYR::Files::SetReadRoot(work + "/");
  if (!ZYR::Platform::InitVideo()) return 1;
  ZYR::Platform::WindowConfig config;
  config.title = "video bench";
  config.width = 1280;
  config.height = 720;
  // Window, then graphics, then engine; any failure before the engine starts returns 1.
  if (!ZYR::Platform::CreateMainWindow(config) || !ZYR::InitGraphics()) return 1;
  ZYR::InitEngine();
  if (ZYR::LoadVideo(clip.c_str()) != 1) return 1;
  ZYR::PlayVideo();
  const Clock::time_point start = Clock::now();
  Times frame;
  Clock::time_point last = start;
  // Stops when playback ends or after 120 s at most.
  while (ZYR::GetVideoPlaying() && Since(start) < 120) {
    ZYR::Sync();
    // Each frame time is the gap between one Sync returning and the next.
    frame.Add(Since(last) * 1000);
    last = Clock::now();
  }
  const double wall = Since(start);
  const ZYR::VideoCounters counters = ZYR::GetVideoCounters();
  std::printf("video %s: %d pictures in the file, played in %.2f s\n", clip.c_str(), clipFrames, wall);
  std::printf("  shown %d, skipped %d, not reached %d\n", counters.shown, counters.skipped,
              clipFrames - counters.shown - counters.skipped);
  std::printf("  frame loop: %zu frames, %.1f a second, mean %.2f ms, 99th percentile %.2f ms, max %.2f ms\n",
              frame.values.size(), double(frame.values.size()) / wall, frame.Mean(), frame.Percentile(0.99),
              frame.Max());
  ZYR::CleanUp();
  ZYR::Platform::ShutdownWindow();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Without a fourth argument the sound test runs for 10 seconds.
  if (argc >= 4 && std::strcmp(argv[1], "sounds") == 0) return Sounds(argv[2], argv[3], argc > 4 ? std::atof(argv[4]) : 10);
  if (argc >= 5 && std::strcmp(argv[1], "video") == 0) return Video(argv[2], argv[3], std::atoi(argv[4]));
  std::fprintf(stderr, "usage: audio_bench sounds <work> <tone.wav> [seconds] | video <work> <clip> <pictures>\n");
  return 2;
}
