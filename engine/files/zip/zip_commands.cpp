// Zip archives by ID: zip objects live in their own registry under program-chosen or free IDs.
#include "engine/files/zip/zip_commands.h"

#include <string>

#include "engine/core/id_registry.h"
#include "engine/core/report.h"
#include "engine/files/zip/zip_archive.h"

namespace ZYR {

cIDRegistry<cZip>& Zips() {
  static cIDRegistry<cZip> registry(16);
  return registry;
}

void CreateZip(int id, const char* path) {
  // Every ID is accepted, 0 included; only one in use is refused.
  if (Zips().GetItem(id)) {
    Error("Failed to create zip file " + std::to_string(id) + " - ID already exists");
    return;
  }
  cZip* zip = new cZip();
  // The object is registered even when the archive cannot be created, so that later commands
  // on the ID report "has not been created" rather than a missing ID.
  Zips().AddItem(zip, id);
  zip->Create(path);
}

int CreateZip(const char* path) {
  uint32_t id = Zips().GetFreeID();
  if (!id) {
    Error("Failed to create zip file - No free IDs found");
    return 0;
  }
  CreateZip(int(id), path);
  return int(id);
}

void AddZipEntry(int id, const char* path, const char* entryName) {
  cZip* zip = Zips().GetItem(id);
  if (!zip) {
    Error("Failed to add zip file entry to ID " + std::to_string(id) + " - ID does not exist");
    return;
  }
  zip->AddEntry(path, entryName);
}

void CloseZip(int id) {
  cZip* zip = Zips().RemoveItem(id);
  if (!zip) {
    Error("Failed to close zip file " + std::to_string(id) + " - ID does not exist");
    return;
  }
  zip->Close();
  delete zip;
}

void ExtractZip(const char* path, const char* folder) { ExtractZipArchive(path, folder); }

void DeleteAllZips() { Zips().DeleteAll(); }

}  // namespace ZYR
