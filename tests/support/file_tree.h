// Test support: a private file tree, so a test never touches the real home. A fresh folder under
// /tmp holds a home (documents and per-user data inside it) and a read area with "media/"; the
// file layer's areas point into it for the given application name. Plus whole-file helpers.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/files/file_paths.h"

namespace ZYR::TestSupport {

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes `bytes` to `path`, creating the folders on the way.
inline void WriteAll(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

struct PrivateFileTree {
  std::string tmp;   // the whole tree, removed by RemoveFileTree
  std::string home;  // $HOME
  std::string docs;  // $XDG_DOCUMENTS_DIR
  std::string data;  // $XDG_DATA_HOME
  std::string read;  // the read area, ending in "/"
  std::string W;     // the write area, ending in "/"

  // `prefix` names the folder under /tmp; `app` is the application the write area is made for.
  void CreateFileTree(const char* prefix, const char* app) {
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    tmp = mkdtemp(pattern.data());
    home = tmp + "/home";
    docs = home + "/Documents";
    data = home + "/.local/share";
    read = tmp + "/read/";
    std::filesystem::create_directories(read + "media");
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    Files::InitFileAreas(app);
    Files::SetReadRoot(read);
    W = Files::WriteRoot();
  }

  void RemoveFileTree() {
    if (!tmp.empty()) std::filesystem::remove_all(tmp);
  }
};

}  // namespace ZYR::TestSupport
