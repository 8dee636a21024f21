// Zip archives: building an archive in the write area entry by entry, and extracting a whole
// archive into a folder of the write area through the file layer's write rules.
//
// Archives are written with deflate at the default level, one entry per added file, no dates,
// extra fields or comments. Extraction never writes outside the chosen folder: entries with
// absolute names, drive letters or ".." components are refused and reported; an entry whose
// data fails to inflate or to match its CRC is reported and its partial file deleted; the total
// size extracted by one call is capped (ZipExtractLimit) against archives that inflate without
// bound.
#pragma once
#include <cstdint>

namespace ZYR {

class cZip {
 public:
  cZip() = default;
  ~cZip();  // closes the archive if it is still open
  cZip(const cZip&) = delete;
  cZip& operator=(const cZip&) = delete;

  // Creates the folders of `path` in the write area and the archive at its write path.
  // Reports "Failed to open zip file" and returns false when the archive cannot be created.
  bool Create(const char* path);
  bool IsOpen() const { return handle != nullptr; }
  // Adds the file at `path` (write area, then read area) under `entryName` exactly as given.
  void AddEntry(const char* path, const char* entryName);
  // Writes the central directory and closes the archive; the object is then without a handle.
  void Close();

 private:
  void* handle = nullptr;  // minizip's zipFile
};

// Extracts every entry of the archive at `path` (write area first, then read area) into
// `folder` of the write area. Failures are reported; extraction carries on past an entry that
// cannot be written and stops at the first entry it cannot move to.
void ExtractZipArchive(const char* path, const char* folder);

// Most bytes one extraction may write in total (default 4 GiB).
void SetZipExtractLimit(uint64_t bytes);
uint64_t ZipExtractLimit();

}  // namespace ZYR
