// Whole-file writes through a temporary file and a rename.
#include "platform/base/file_write.h"

#include <unistd.h>

#include <cstdio>

namespace ZYR::Platform {

// The temporary file sits beside the target, named like "a.bin.part4321" from the process id, so
// the rename stays on one file system and replaces the target in one step.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (path.empty()) return false;
  const std::string temporary = path + ".part" + std::to_string(getpid());
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (!out) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // The stream is closed even after a failed write, and a failed close also counts as failure.
  ok = std::fclose(out) == 0 && ok;
  if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
  // After any failure the temporary file is deleted, so the target is either left as it was or
  // fully replaced.
  if (!ok) std::remove(temporary.c_str());
  return ok;
}

}  // namespace ZYR::Platform
