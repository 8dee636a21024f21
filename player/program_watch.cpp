// Reload timing for --watch.
#include "player/program_watch.h"

#include <chrono>
#include <cstdio>

namespace ZYR {

ProgramWatch::ProgramWatch(std::unique_ptr<Platform::FileWatch> watch, std::string file, double settleSeconds)
    : watch_(std::move(watch)), file_(std::move(file)), settleSeconds_(settleSeconds) {}

bool ProgramWatch::ReloadDue(double nowSeconds) {
  // Every new change restarts the settle time.
  if (watch_->TakeChange()) lastChange_ = nowSeconds;
  // Example with 0.3 s: a change at 10.0 gives false at 10.2, true at 10.31, and false again at
  // 10.4 until the next change.
  if (!lastChange_ || nowSeconds - *lastChange_ < settleSeconds_) return false;
  lastChange_.reset();
  return true;
}

bool ProgramWatch::ReloadDue() {
  using Clock = std::chrono::steady_clock;
  // Only differences of these values matter, so the clock's own epoch is irrelevant.
  return ReloadDue(std::chrono::duration<double>(Clock::now().time_since_epoch()).count());
}

void ReportWatchWait(const std::string& file, const std::string& loadError) {
  if (loadError.empty()) {
    std::fprintf(stderr, "The program stopped; waiting for \"%s\" to change.\n", file.c_str());
  } else {
    std::fprintf(stderr, "\"%s\" could not be loaded: %s\nWaiting for it to change.\n", file.c_str(),
                 loadError.c_str());
  }
  std::fflush(stderr);
}

std::unique_ptr<ProgramWatch> WatchProgram(const std::string& file, std::string* error) {
  size_t slash = file.rfind('/');
  // A path without a slash is watched in "."; "/game.byc" gives folder "/" and name "game.byc".
  std::string folder = slash == std::string::npos ? "." : file.substr(0, slash == 0 ? 1 : slash);
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  auto watch = Platform::WatchFile(folder, name, error);
  if (!watch) return nullptr;
  // The watch uses the default settle time of ProgramWatch::kSettleSeconds.
  return std::make_unique<ProgramWatch>(std::move(watch), file);
}

}  // namespace ZYR
