// Reading a whole file into memory with a size cap, the one way in for every file the player
// takes whole (programs, shader sources, pictures, and later files received over the network).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ZYR::Platform {

enum class ReadStatus {
  Ok,
  Missing,     // no such file (or an empty path)
  Unreadable,  // it exists but cannot be opened or read (a folder, no permission, an I/O error)
  TooLarge,    // longer than the cap; nothing is kept
};

// Reads the file at `path` whole into `bytes` (replacing its contents) when it holds at most
// `maxBytes` bytes. Files whose size is not known in advance (pipes, /proc entries) are read
// until the end or until they pass the cap. On any status but Ok `bytes` is left empty.
// A failed allocation throws std::bad_alloc, so a caller can tell "out of memory" apart.
ReadStatus ReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>* bytes);
// The same for text, read byte for byte.
ReadStatus ReadWholeFile(const std::string& path, uint64_t maxBytes, std::string* text);

}  // namespace ZYR::Platform
