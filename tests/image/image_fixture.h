// The image tests' fixture: a private file tree per test (tests/support/file_tree.h), captured
// errors and warnings, ImageMagick-made fixtures and ImageMagick's own decode as the reference.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/report.h"
#include "engine/files/file_paths.h"
#include "engine/image/image.h"
#include "engine/image/image_commands.h"
#include "engine/image/image_registry.h"
#include "engine/image/memblock.h"
#include "tests/support/file_tree.h"
#include "tests/support/report_capture.h"
#include "vm/memory/machine_memory.h"

namespace zyr_image_test {

using ZYR::TestSupport::Errors;
using ZYR::TestSupport::Exists;
using ZYR::TestSupport::ReadAll;
using ZYR::TestSupport::TakeError;
using ZYR::TestSupport::TakeWarning;
using ZYR::TestSupport::Warnings;
using ZYR::TestSupport::WriteAll;

// The text a command returned, copied out, and its machine-memory block freed.
inline std::string TakeText(char* text) {
  std::string out = text ? text : "";
  if (text) ZYR::MachineMemory::Free(ZYR::MachineMemory::OffsetOf(text));
  return out;
}

// The real ImageMagick (a "convert" earlier on PATH may be a stand-in).
inline std::string Magick(const char* tool) {
  std::string path = std::string("/usr/bin/") + tool;
  if (std::string(tool) == "convert" && std::filesystem::exists("/usr/bin/convert-im6.q16")) return "/usr/bin/convert-im6.q16";
  return path;
}

inline void Shell(const std::string& command) {
  int status = std::system((command + " 2>/tmp/zyr-image-test-stderr").c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << ReadAll("/tmp/zyr-image-test-stderr");
}

struct Reference {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

class ImageTest : public ::testing::Test, protected ZYR::TestSupport::PrivateFileTree {
 protected:
  void SetUp() override {
    CreateFileTree("zyr-image", "imagetest");
    ZYR::SetErrorMode(1);
    ZYR::TestSupport::CaptureReports();
    ZYR::ResetImages();
    ZYR::DeleteAllMemblocks();
    // The fallback picture: 7 x 5 magenta.
    Magick("-size 7x5 xc:magenta PNG32:'" + W + "Missing.png'");
  }

  void TearDown() override {
    ZYR::ResetImages();
    ZYR::DeleteAllMemblocks();
    ZYR::TestSupport::StopCapturingReports();
    RemoveFileTree();
  }

  // Runs convert with `args` (paths inside quoted by the caller).
  void Magick(const std::string& args) { Shell(zyr_image_test::Magick("convert") + " " + args); }

  // ImageMagick's decode of `path` as 8-bit RGBA (first frame, on its own canvas).
  Reference Decode(const std::string& path, const std::string& extra = "") {
    Reference r;
    std::string raw = tmp + "/ref.rgba";
    Shell(zyr_image_test::Magick("convert") + " '" + path + "'" + extra + " -depth 8 rgba:'" + raw + "'");
    std::string size = tmp + "/ref.txt";
    Shell(zyr_image_test::Magick("convert") + " '" + path + "'" + extra + " -format '%w %h' info:'" + size + "'");
    std::istringstream(ReadAll(size)) >> r.width >> r.height;
    std::string bytes = ReadAll(raw);
    r.rgba.assign(bytes.begin(), bytes.end());
    return r;
  }

  void Python(const std::string& script) {
    std::string file = tmp + "/script.py";
    WriteAll(file, script);
    Shell("python3 '" + file + "'");
  }

  std::vector<uint8_t> Pixels(int id) {
    std::vector<uint8_t> out;
    ZYR::cImage* image = ZYR::Images().GetItem(id);
    EXPECT_TRUE(image && image->GetPixels(out));
    return out;
  }
};

}  // namespace zyr_image_test
