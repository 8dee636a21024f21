// Download throughput of the engine's background download against `curl -o` of the same file from
// the same loopback server, and the pacing of a 60 fps frame loop that polls the download.
// Started by bench/http/run.sh (inside a private network namespace, the server on port 80).
//   http_bench WORK_FOLDER SIZE_MB
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/report.h"
#include "engine/files/file_paths.h"
#include "engine/http/http_commands.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

double CurlSeconds(const std::string& work) {
  std::string command = "curl -s -o " + work + "/curl.bin http://127.0.0.1/big.bin";
  Clock::time_point start = Clock::now();
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "curl failed\n");
    std::exit(1);
  }
  return Seconds(start, Clock::now());
}

struct EngineRun {
  double seconds = 0;
  std::vector<double> frameMs;  // frame-to-frame times, frame loop runs only
};

// Downloads big.bin into the write area. With `frameLoop` the main thread runs 60 fps frames
// (polling once per frame, sleeping to the next frame's start); without, it polls every 0.2 ms
// so the end is seen promptly.
EngineRun EngineDownload(bool frameLoop) {
  EngineRun run;
  int id = ZYR::CreateHTTPConnection();
  ZYR::SetHTTPHost(id, "127.0.0.1", 0);
  Clock::time_point start = Clock::now();
  if (ZYR::GetHTTPFile(id, "big.bin", "big.bin") != 1) {
    std::fprintf(stderr, "the download did not start\n");
    std::exit(1);
  }
  const auto frame = std::chrono::microseconds(16667);
  Clock::time_point next = start, last = start;
  while (ZYR::GetHTTPFileComplete(id) == 0) {
    (void)ZYR::GetHTTPFileProgress(id);
    if (frameLoop) {
      next += frame;
      std::this_thread::sleep_until(next);
      Clock::time_point now = Clock::now();
      run.frameMs.push_back(Seconds(last, now) * 1000.0);
      last = now;
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  run.seconds = Seconds(start, Clock::now());
  if (ZYR::GetHTTPResponseReady(id) != 1) {
    std::fprintf(stderr, "the download failed: %s\n", ZYR::LastErrorText().c_str());
    std::exit(1);
  }
  ZYR::DeleteHTTPConnection(id);
  return run;
}

// Frame-to-frame times of `count` frames of the same 60 fps loop with nothing else running.
std::vector<double> IdleFrames(size_t count) {
  std::vector<double> times;
  const auto frame = std::chrono::microseconds(16667);
  Clock::time_point next = Clock::now(), last = next;
  for (size_t i = 0; i < count; ++i) {
    next += frame;
    std::this_thread::sleep_until(next);
    Clock::time_point now = Clock::now();
    times.push_back(Seconds(last, now) * 1000.0);
    last = now;
  }
  return times;
}

void PrintFrames(const char* what, std::vector<double> times, double seconds) {
  if (times.empty()) return;
  std::sort(times.begin(), times.end());
  size_t late = size_t(std::count_if(times.begin(), times.end(), [](double ms) { return ms > 25.0; }));
  std::printf("%s: %zu frames, %.1f fps, median %.2f ms, p99 %.2f ms, max %.2f ms, frames over 25 ms: %zu\n", what,
              times.size(), double(times.size()) / seconds, times[times.size() / 2],
              times[std::min(times.size() - 1, times.size() * 99 / 100)], times.back(), late);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: http_bench WORK_FOLDER SIZE_MB\n");
    return 2;
  }
  const std::string work = argv[1];
  const double megabytes = std::atof(argv[2]) * 1.048576;  // MB of 10^6 bytes
  ZYR::Files::InitFileAreas("httpbench");
  const std::string engineFile = ZYR::Files::WriteRoot() + "big.bin";

  std::printf("download of %.0f MB from a loopback server (machine shared and under load: figures vary)\n",
              megabytes);
  double bestCurl = 1e9, bestEngine = 1e9;
  for (int round = 1; round <= 3; ++round) {
    // The order alternates, so neither side always meets a page cache the other just filled.
    double curl = 0;
    EngineRun engine;
    if (round % 2) {
      curl = CurlSeconds(work);
      engine = EngineDownload(false);
    } else {
      engine = EngineDownload(false);
      curl = CurlSeconds(work);
    }
    bestCurl = std::min(bestCurl, curl);
    bestEngine = std::min(bestEngine, engine.seconds);
    std::printf("round %d: curl -o %7.1f MB/s   engine %7.1f MB/s\n", round, megabytes / curl,
                megabytes / engine.seconds);
  }
  std::string compare = "cmp -s " + work + "/curl.bin " + engineFile;
  std::printf("files identical: %s\n", std::system(compare.c_str()) == 0 ? "yes" : "NO");
  std::printf("best of 3: curl -o %.1f MB/s, engine %.1f MB/s, ratio engine/curl %.2f\n", megabytes / bestCurl,
              megabytes / bestEngine, bestCurl / bestEngine);

  EngineRun framed = EngineDownload(true);
  std::printf("download under the frame loop: %.1f MB/s\n", megabytes / framed.seconds);
  PrintFrames("60 fps frame loop during the download", framed.frameMs, framed.seconds);
  // The same loop with nothing downloading, for as many frames: what the loaded machine gives anyway.
  std::vector<double> idle = IdleFrames(framed.frameMs.size());
  double idleSeconds = 0;
  for (double ms : idle) idleSeconds += ms / 1000.0;
  PrintFrames("60 fps frame loop without a download  ", idle, idleSeconds);
  std::remove(engineFile.c_str());
  return 0;
}
