// A private file tree for each test: a temporary home, documents and data folder, and a read
// area, so nothing ever touches the real home. Errors and warnings are captured in order.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/report.h"
#include "engine/files/file_commands.h"
#include "engine/files/file_paths.h"
#include "vm/memory/machine_memory.h"

namespace zyr_test {

inline std::vector<std::string>& Errors() {
  static std::vector<std::string> list;
  return list;
}
inline std::vector<std::string>& Warnings() {
  static std::vector<std::string> list;
  return list;
}
inline void OnError(const char* text) { Errors().push_back(text); }
inline void OnWarning(const char* text) { Warnings().push_back(text); }

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// A machine-owned text handed back by a command, freed after copying.
inline std::string Take(char* text) {
  if (!text) return std::string();
  std::string out = text;
  ZYR::MachineMemory::Free(ZYR::MachineMemory::OffsetOf(text));
  return out;
}

class FilesTest : public ::testing::Test {
 protected:
  std::string tmp, home, docs, data, read, W;

  void SetUp() override {
    char pattern[] = "/tmp/zyr-files-XXXXXX";
    tmp = mkdtemp(pattern);
    home = tmp + "/home";
    docs = home + "/Documents";
    data = home + "/.local/share";
    read = tmp + "/read/";
    std::filesystem::create_directories(read + "media");
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    ZYR::Files::InitFileAreas("testapp");
    ZYR::Files::SetReadRoot(read);
    W = ZYR::Files::WriteRoot();
    ZYR::SetErrorMode(1);
    ZYR::SetErrorCallback(&OnError);
    ZYR::SetWarningCallback(&OnWarning);
    Errors().clear();
    Warnings().clear();
    ZYR::DeleteAllFiles();
  }

  void TearDown() override {
    ZYR::DeleteAllFiles();
    ZYR::SetErrorCallback(nullptr);
    ZYR::SetWarningCallback(nullptr);
    std::filesystem::remove_all(tmp);
  }

  // The one error reported since the last call ("" when none), clearing the list.
  std::string TakeError() {
    std::string last = Errors().empty() ? std::string() : Errors().back();
    EXPECT_LE(Errors().size(), 1u) << "more than one error: " << Errors().front();
    Errors().clear();
    return last;
  }

  std::string Python(const std::string& script) {
    std::string file = tmp + "/script.py";
    WriteAll(file, script);
    // The system interpreter starts in a tenth of the time a version-manager shim takes.
    std::string interpreter = Exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    std::string command = interpreter + " " + file;
    EXPECT_EQ(std::system(command.c_str()), 0) << script;
    return file;
  }
};

}  // namespace zyr_test
