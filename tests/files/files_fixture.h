// The files tests' fixture: a private file tree per test (tests/support/file_tree.h), reports
// captured in order, and every file closed around each test.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/report.h"
#include "engine/files/file_commands.h"
#include "engine/files/file_paths.h"
#include "tests/support/file_tree.h"
#include "tests/support/report_capture.h"
#include "vm/memory/machine_memory.h"

namespace zyr_test {

using ZYR::TestSupport::Errors;
using ZYR::TestSupport::Exists;
using ZYR::TestSupport::ReadAll;
using ZYR::TestSupport::TakeError;
using ZYR::TestSupport::Warnings;
using ZYR::TestSupport::WriteAll;

// A machine-owned text handed back by a command, freed after copying.
inline std::string Take(char* text) {
  if (!text) return std::string();
  std::string out = text;
  ZYR::MachineMemory::Free(ZYR::MachineMemory::OffsetOf(text));
  return out;
}

class FilesTest : public ::testing::Test, protected ZYR::TestSupport::PrivateFileTree {
 protected:
  void SetUp() override {
    CreateFileTree("zyr-files", "testapp");
    ZYR::SetErrorMode(1);
    ZYR::TestSupport::CaptureReports();
    ZYR::DeleteAllFiles();
  }

  void TearDown() override {
    ZYR::DeleteAllFiles();
    ZYR::TestSupport::StopCapturingReports();
    RemoveFileTree();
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
