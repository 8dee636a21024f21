// Files opened under IDs (their registry), folders, listing, the read and write areas.
#include "engine/files/file_commands.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/id_registry.h"
#include "engine/core/report.h"
#include "engine/files/cfile.h"
#include "engine/files/file_paths.h"
#include "vm/memory/machine_memory.h"

namespace ZYR {

// The static is created on first use and is shared by every command here and by DeleteAllFiles.
cIDRegistry<cFile>& FileRegistry() {
  static cIDRegistry<cFile> registry(32);
  return registry;
}

namespace {

cIDRegistry<cFile>& Registry() { return FileRegistry(); }

// The single %d in format receives the ID; snprintf cuts the message to fit the 160-byte buffer.
void ReportMessage(const char* format, int id) {
  char text[160];
  std::snprintf(text, sizeof text, format, id);
  Error(text);
}

// Every per-ID command goes through this, so an unknown ID is reported once and the command then
// returns its fallback value.
cFile* FindFile(int id) {
  cFile* file = Registry().GetItem(id);
  if (!file) ReportMessage("File %d does not exist", id);
  return file;
}

// Hands the text to CopyText, so every returned string is machine-owned, as the header states.
char* Copy(const std::string& text) { return CopyText(text.c_str(), text.size()); }

int OpenWithFreeID(const char* path, bool write, bool append) {
  // The free ID is only claimed by AddItem after a successful open. A failed open returns 0, and
  // the unique_ptr deletes the unused cFile.
  uint32_t id = Registry().GetFreeID();
  if (id == 0) {
    Error(write ? "Failed to open file for writing, no free IDs found" : "Failed to open file for reading, no free IDs found");
    return 0;
  }
  auto file = std::make_unique<cFile>();
  if (!(write ? file->OpenToWrite(path, append) : file->OpenToRead(path))) return 0;
  // release passes ownership to the registry; CloseFile or DeleteAllFiles deletes the file later.
  Registry().AddItem(file.release(), static_cast<int>(id));
  return static_cast<int>(id);
}

void OpenWithID(int id, const char* path, bool write, bool append) {
  const char* what = write ? "Failed to open file for writing" : "Failed to open file for reading";
  if (id == 0) {
    Error(std::string(what) + ", ID must be greater than 0");
    return;
  }
  // An ID that already holds a file is refused rather than replaced, so the open file stays
  // untouched.
  if (Registry().GetItem(id)) {
    // The prefix is joined to the format before formatting, so the %d in it still receives the ID.
    ReportMessage((std::string(what) + ", File %d already exists").c_str(), id);
    return;
  }
  auto file = std::make_unique<cFile>();
  if (!(write ? file->OpenToWrite(path, append) : file->OpenToRead(path))) return;
  Registry().AddItem(file.release(), id);
}

}  // namespace

// Any append value above 0 appends, while 0 or a negative value truncates.
int OpenToWrite(const char* path, int append) { return OpenWithFreeID(path, true, append > 0); }
int OpenToWrite(const char* path) { return OpenWithFreeID(path, true, false); }
void OpenToWrite(int id, const char* path, int append) { OpenWithID(id, path, true, append > 0); }
void OpenToWrite(int id, const char* path) { OpenWithID(id, path, true, false); }
int OpenToRead(const char* path) { return OpenWithFreeID(path, false, false); }
void OpenToRead(int id, const char* path) { OpenWithID(id, path, false, false); }

void CloseFile(int id) {
  if (!FindFile(id)) return;
  // FindFile has already reported an unknown ID. The file returned by RemoveItem is deleted, and
  // its destructor closes the stream.
  delete Registry().RemoveItem(id);
}

int FileIsOpen(int id) {
  cFile* file = FindFile(id);
  return file && file->IsOpen() ? 1 : 0;
}

int FileEOF(int id) {
  cFile* file = FindFile(id);
  // An unknown ID answers 1, so a loop that reads until the end of the file stops.
  if (!file) return 1;
  return file->IsEOF() ? 1 : 0;
}

int GetFileSize(int id) {
  cFile* file = FindFile(id);
  if (!file) return 1;
  return static_cast<int>(file->GetSize());
}

void WriteByte(int id, int value) {
  // The cast keeps only the low 8 bits; for example 300 writes 44.
  if (cFile* file = FindFile(id)) file->WriteByte(static_cast<uint8_t>(value));
}

void WriteInteger(int id, int value) {
  if (cFile* file = FindFile(id)) file->WriteInteger(value);
}

void WriteFloat(int id, float value) {
  if (cFile* file = FindFile(id)) file->WriteFloat(value);
}

void WriteString(int id, const char* text) {
  if (cFile* file = FindFile(id)) file->WriteString(text);
}

void WriteLine(int id, const char* text) {
  if (cFile* file = FindFile(id)) file->WriteLine(text);
}

int ReadByte(int id) {
  cFile* file = FindFile(id);
  // The byte is widened to int, so results range from 0 to 255.
  return file ? file->ReadByte() : 0;
}

int ReadInteger(int id) {
  cFile* file = FindFile(id);
  return file ? file->ReadInteger() : 0;
}

float ReadFloat(int id) {
  cFile* file = FindFile(id);
  return file ? file->ReadFloat() : 0.0f;
}

char* ReadString(int id) {
  cFile* file = FindFile(id);
  // An unknown ID still returns a machine-owned empty text rather than null.
  return Copy(file ? file->ReadString() : std::string());
}

char* ReadLine(int id) {
  cFile* file = FindFile(id);
  return Copy(file ? file->ReadLine() : std::string());
}

void DeleteFile(const char* path) { Files::DeleteFile(path); }
int GetFileExists(const char* path) { return Files::FileExists(path) ? 1 : 0; }
int SetCurrentDir(const char* path) { return Files::SetCurrentDir(path); }
// SetFolder and GetFolder do the same as SetCurrentDir and GetCurrentDir.
int SetFolder(const char* path) { return Files::SetCurrentDir(path); }
char* GetCurrentDir() { return Copy(Files::CurrentFolder()); }
char* GetFolder() { return Copy(Files::CurrentFolder()); }
int MakeFolder(const char* name) { return Files::MakeFolder(name); }
void DeleteFolder(const char* name) { Files::DeleteFolder(name); }
char* GetFirstFolder() { return Copy(Files::FirstFolder()); }
char* GetNextFolder() { return Copy(Files::NextFolder()); }
char* GetFirstFile() { return Copy(Files::FirstFile()); }
char* GetNextFile() { return Copy(Files::NextFile()); }
char* GetWritePath() { return Copy(Files::WriteRoot()); }
char* GetReadPath() { return Copy(Files::ReadRoot()); }
void SetRawWritePath(const char* path) { Files::SetRawWritePath(path); }
char* ChooseRawFile(const char* extension) { return Copy(Files::ChooseRawFile(extension)); }

// Deletes every registered file; each destructor closes its stream.
void DeleteAllFiles() { FileRegistry().DeleteAll(); }

}  // namespace ZYR
