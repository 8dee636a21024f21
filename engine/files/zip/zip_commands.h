// Zip archives by ID: what the zip commands do.
#pragma once

#include "engine/core/id_registry.h"

namespace ZYR {

class cZip;

// Every zip object by ID.
cIDRegistry<cZip>& Zips();

void CreateZip(int id, const char* path);
int CreateZip(const char* path);
void AddZipEntry(int id, const char* path, const char* entryName);
void CloseZip(int id);
void ExtractZip(const char* path, const char* folder);

// Closes and destroys every zip object (engine reset).
void DeleteAllZips();

}  // namespace ZYR
