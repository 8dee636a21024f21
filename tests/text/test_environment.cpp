// The text tests' process set-up: private HOME and file areas; a window, context and engine when
// a display is available.
#include <cstdlib>
#include <filesystem>

#include "platform/window.h"
#include "tests/text/text_fixture.h"

namespace ZYR::texttest {

bool screenReady = false;
std::string writeRoot;

std::vector<std::string>& Errors() {
  static std::vector<std::string> list;
  return list;
}

namespace {

void OnError(const char* text) { Errors().push_back(text); }

class TextEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    char dir[] = "/tmp/zyr-text-XXXXXX";
    if (!mkdtemp(dir)) return;
    home = dir;
    setenv("HOME", dir, 1);
    setenv("XDG_DOCUMENTS_DIR", (home + "/Documents").c_str(), 1);
    std::filesystem::create_directories(home + "/read/media");
    Files::InitFileAreas("texttest");
    Files::SetReadRoot(home + "/read/");
    writeRoot = Files::WriteRoot();
    SetErrorCallback(&OnError);
    if (!Platform::InitVideo()) return;
    Platform::WindowConfig config;
    config.title = "text test";
    config.width = 200;
    config.height = 100;
    if (!Platform::CreateMainWindow(config)) return;
    if (!InitGraphics()) return;
    InitEngine();
    screenReady = true;
  }
  void TearDown() override {
    if (screenReady) CleanUp();
    else ReleaseTexts();
    Platform::ShutdownWindow();
    SetErrorCallback(nullptr);
    if (!home.empty()) std::filesystem::remove_all(home);
  }
  std::string home;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TextEnvironment);

}  // namespace
}  // namespace ZYR::texttest
