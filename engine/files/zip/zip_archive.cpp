// Zip archives over minizip.
#include "engine/files/zip/zip_archive.h"

#include <zlib.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include "engine/core/report.h"
#include "engine/files/cfile.h"
#include "engine/files/file_paths.h"
#include "platform/base/paths.h"

namespace ZYR {

namespace {

constexpr uint32_t kChunk = 16000;
constexpr uLong kMaxEntryName = 512;
std::atomic<uint64_t> gExtractLimit{4ull << 30};

// Closes an unzip handle on every way out, including an error that throws.
struct UnzipHandle {
  unzFile file = nullptr;
  ~UnzipHandle() {
    if (file) unzClose(file);
  }
};

// Whether an entry name would land outside the folder it is extracted into in a way the write
// rules of the file layer do not already refuse: an absolute name, or a final ".." component.
// (":" and "../" / "..\" anywhere are refused by those rules, which report why first.) Either way
// the entry is reported as a file that could not be written.
bool EscapesFolder(const std::string& name) {
  if (name.empty()) return false;
  if (name[0] == '/' || name[0] == '\\') return true;
  size_t n = name.size();
  if (name == "..") return true;
  return n >= 3 && name.compare(n - 2, 2, "..") == 0 && (name[n - 3] == '/' || name[n - 3] == '\\');
}

void RemovePartial(const std::string& target) { Platform::RemoveFile(Files::MakeWritePath(target.c_str())); }

}  // namespace

void SetZipExtractLimit(uint64_t bytes) { gExtractLimit = bytes; }
uint64_t ZipExtractLimit() { return gExtractLimit; }

cZip::~cZip() { Close(); }

bool cZip::Create(const char* path) {
  Close();
  Files::CreateFoldersForWritePath(path);
  std::string full = Files::MakeWritePath(path);
  handle = zipOpen(full.c_str(), APPEND_STATUS_CREATE);
  if (!handle) {
    Error("Failed to open zip file");
    return false;
  }
  Files::NoteFileWritten(full);
  return true;
}

void cZip::AddEntry(const char* path, const char* entryName) {
  if (!handle) {
    Error("Failed to add item to zip file, zip file has not been created");
    return;
  }
  std::string full;
  cFile source;
  if (!Files::FindFileToRead(path, &full) || !source.OpenFullPathToRead(full)) {
    Error("Failed to add item to zip file, item could not be opened for reading");
    return;
  }
  // No file info: the entry carries no date; no extra fields, no comment.
  if (zipOpenNewFileInZip(handle, entryName, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                          Z_DEFAULT_COMPRESSION) != ZIP_OK) {
    Error("Failed to add item to zip file, item could not be opened for reading");
    return;
  }
  std::vector<char> buffer(kChunk);
  for (;;) {
    int n = source.ReadData(buffer.data(), kChunk);
    if (n <= 0) break;
    if (zipWriteInFileInZip(handle, buffer.data(), unsigned(n)) != ZIP_OK) {
      source.Close();
      zipCloseFileInZip(handle);
      Error("Failed to write data stream to zip file");
      return;
    }
  }
  source.Close();
  zipCloseFileInZip(handle);
}

void cZip::Close() {
  if (!handle) return;
  zipClose(handle, nullptr);
  handle = nullptr;
}

void ExtractZipArchive(const char* path, const char* folder) {
  UnzipHandle archive;
  archive.file = unzOpen64(Files::MakeWritePath(path).c_str());
  if (!archive.file) {
    std::string readPath = Files::MakeReadPath(path);
    archive.file = unzOpen64(readPath.c_str());
    if (!archive.file) {
      Error("Failed to extract zip file - Could not open the zip file:" + readPath);
      return;
    }
  }
  unz_global_info64 global;
  if (unzGetGlobalInfo64(archive.file, &global) != UNZ_OK) {
    unzClose(archive.file);
    archive.file = nullptr;
    Error("Failed to extract zip file - File may be corrupt");
    return;
  }

  std::string base = folder;
  for (char& c : base)
    if (c == '\\') c = '/';
  if (!base.empty() && base.back() != '/') base += '/';

  const uint64_t limit = gExtractLimit;
  uint64_t total = 0;
  std::vector<char> buffer(kChunk);
  for (uint64_t index = 0; index < global.number_entry; ++index) {
    if (index > 0 && unzGoToNextFile(archive.file) != UNZ_OK) {
      Error("Failed to extract zip file - Error moving to the next zip entry");
      return;
    }
    unz_file_info64 info;
    char rawName[kMaxEntryName + 1] = {};
    if (unzGetCurrentFileInfo64(archive.file, &info, rawName, sizeof rawName, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename > kMaxEntryName || std::strlen(rawName) != info.size_filename) {
      // A name that cannot be read whole (or that hides a zero byte) is never written under a
      // shortened form.
      Error("Failed to extract zip file - Could not read the name of entry " + std::to_string(index + 1));
      continue;
    }
    std::string name = rawName;
    std::string target = base + name;
    if (target.back() == '/') continue;  // a folder entry: its files create it
    if (EscapesFolder(name)) {
      Error("Failed to extract zip file - Could not write extracted file");
      continue;
    }
    // Encrypted entries (flag bit 0) cannot be read without a password.
    if ((info.flag & 1) || unzOpenCurrentFile(archive.file) != UNZ_OK) {
      Error("Failed to extract zip file - Could not open zip entry " + name);
      continue;
    }
    cFile out;
    if (!out.OpenToWrite(target.c_str())) {
      unzCloseCurrentFile(archive.file);
      Error("Failed to extract zip file - Could not write extracted file");
      continue;
    }
    std::string failure;
    bool stop = false;
    for (;;) {
      int n = unzReadCurrentFile(archive.file, buffer.data(), kChunk);
      if (n == 0) break;
      if (n < 0) {
        failure = "Failed to extract zip file - Could not read zip entry " + name + ", the archive may be corrupt";
        break;
      }
      total += uint64_t(n);
      if (total > limit) {
        failure = "Failed to extract zip file - Extracted data exceeds the limit of " + std::to_string(limit) + " bytes";
        stop = true;
        break;
      }
      out.WriteData(buffer.data(), uint32_t(n));
    }
    out.Close();
    int closed = unzCloseCurrentFile(archive.file);
    if (failure.empty() && closed == UNZ_CRCERROR)
      failure = "Failed to extract zip file - CRC error in zip entry " + name + ", the archive may be corrupt";
    if (!failure.empty()) {
      // Never leave a truncated or corrupted file behind.
      RemovePartial(target);
      Error(failure);
      if (stop) return;
    }
  }
}

}  // namespace ZYR
