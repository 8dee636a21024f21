// Zip archive commands.
#pragma once

namespace ZYR {

void CreateZip(int id, const char* path);
int CreateZip(const char* path);
void AddZipEntry(int id, const char* path, const char* entryName);
void CloseZip(int id);
void ExtractZip(const char* path, const char* folder);

// Closes and destroys every zip object (engine reset).
void DeleteAllZips();

}  // namespace ZYR
