// Test support: a fresh empty folder under the system's temporary folder, removed with the object.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace ZYR::TestSupport {

struct ScratchDir {
  std::filesystem::path path;
  explicit ScratchDir(const std::string& tag) {
    char pattern[256];
    std::snprintf(pattern, sizeof pattern, "%s/zyr_%s_XXXXXX", std::filesystem::temp_directory_path().c_str(), tag.c_str());
    path = mkdtemp(pattern);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
};

}  // namespace ZYR::TestSupport
