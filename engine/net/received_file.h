// Writing one file that arrives over the network: the name is checked against the write rules,
// the bytes go to a temporary file beside its place, and only a complete file is renamed over
// the old one.
#pragma once
#include <cstdint>
#include <string>

#include "engine/files/cfile.h"

namespace ZYR {

// True when a name from the network may be written: not empty, no zero byte, no ":", no "../"
// or "..\", no trailing slash or backslash, and no ".." as its last component.
bool IsAcceptableReceivedName(const std::string& name);

class ReceivedFile {
 public:
  ~ReceivedFile();  // an unfinished file is removed
  // Opens the temporary file for the program path `name` (already acceptable).
  bool Open(const std::string& name);
  bool Write(const void* bytes, uint32_t size);
  // Closes the temporary file and renames it to its place; false (and nothing replaced) when
  // that fails.
  bool Finish();

 private:
  void Discard();

  cFile file;
  std::string name;
  bool open = false;
};

}  // namespace ZYR
