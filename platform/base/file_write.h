// Writing a whole file from memory: written beside its target under a temporary name and renamed
// over it, so a reader never sees half a file and a failed write leaves the old file as it was.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ZYR::Platform {

// False (nothing at `path` changed) when the folder is missing or not writable or the disk is full.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace ZYR::Platform
