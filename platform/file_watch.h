// Watching one file for complete writes, so a program can be reloaded while someone edits it.
//
// A change is a write that was closed (the file rewritten in place, or copied over) or another
// file renamed onto the name (an atomic replace). The folder is watched rather than the file, so
// a replaced file keeps being watched.
#pragma once

#include <memory>
#include <string>

namespace ZYR::Platform {

class FileWatch {
 public:
  virtual ~FileWatch() = default;
  // Takes the changes seen since the last call, without waiting: true when there was at least one.
  virtual bool TakeChange() = 0;
};

// Watches `name` in `folder` (inotify). Null, with `error` set, when the folder cannot be watched.
std::unique_ptr<FileWatch> WatchFile(const std::string& folder, const std::string& name, std::string* error);

}  // namespace ZYR::Platform
