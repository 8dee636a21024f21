// ReceivedFile.
#include "engine/net/received_file.h"

#include "engine/core/report.h"
#include "engine/files/file_paths.h"
#include "platform/base/paths.h"

namespace ZYR {

namespace {

constexpr const char* kPartSuffix = ".zyrpart";

}  // namespace

// Rejects empty names, NUL, ':', any '../' or '..\' step, a trailing separator and a last part of
// '..'. For example, 'a/..' has no '../' step but fails on its last part, while 'a/b.txt' passes.
bool IsAcceptableReceivedName(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos || name.find(':') != std::string::npos) return false;
  if (name.find("../") != std::string::npos || name.find("..\\") != std::string::npos) return false;
  const char last = name.back();
  if (last == '/' || last == '\\') return false;
  const size_t slash = name.find_last_of("/\\");
  return name.substr(slash == std::string::npos ? 0 : slash + 1) != "..";
}

ReceivedFile::~ReceivedFile() { Discard(); }

// Data is written to the name plus the part suffix, and the real name appears only on Finish. A
// file that is already open is discarded first.
bool ReceivedFile::Open(const std::string& programPath) {
  Discard();
  name = programPath;
  open = file.OpenToWrite((name + kPartSuffix).c_str());
  return open;
}

bool ReceivedFile::Write(const void* bytes, uint32_t size) {
  if (!open) return false;
  file.WriteData(bytes, size);
  return true;
}

bool ReceivedFile::Finish() {
  if (!open) return false;
  file.Close();
  open = false;
  const std::string part = Files::MakeWritePath((name + kPartSuffix).c_str());
  const std::string target = Files::MakeWritePath(name.c_str());
  // If the rename fails, the part file is removed, so none of the partial data is left behind.
  if (!Platform::RenameFile(part, target)) {
    Platform::RemoveFile(part);
    Warning("Failed to write received file " + name);
    return false;
  }
  Files::NoteFileWritten(target);
  return true;
}

void ReceivedFile::Discard() {
  // Finish clears open before renaming, so a finished file is never removed here.
  if (!open) return;
  file.Close();
  open = false;
  Platform::RemoveFile(Files::MakeWritePath((name + kPartSuffix).c_str()));
}

}  // namespace ZYR
