// --watch: when the program file has changed and stayed unchanged for a short settle time, the
// player reloads it. The settle time lets a writer that closes and reopens the file (or writes it
// in several steps) finish before the file is read, so a half-written program is never loaded.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/file_watch.h"

namespace ZYR {

class ProgramWatch {
 public:
  static constexpr double kSettleSeconds = 0.3;

  // `file` is the watched program's host path (shown in messages).
  ProgramWatch(std::unique_ptr<Platform::FileWatch> watch, std::string file, double settleSeconds = kSettleSeconds);

  // Called once per pump pass with a steady clock in seconds: true once per settled change.
  bool ReloadDue(double nowSeconds);
  // The same with the process's steady clock.
  bool ReloadDue();

  const std::string& File() const { return file_; }

 private:
  std::unique_ptr<Platform::FileWatch> watch_;
  std::string file_;
  double settleSeconds_;
  std::optional<double> lastChange_;
};

// Says on standard error that the watched program stopped and the player waits for the next
// change: `loadError` is the reason when the program could not be loaded, "" when it ran and ended or was stopped.
void ReportWatchWait(const std::string& file, const std::string& loadError);

// Watches the program at `file` (its folder must exist). Null, with `error` set, when it cannot.
std::unique_ptr<ProgramWatch> WatchProgram(const std::string& file, std::string* error);

}  // namespace ZYR
