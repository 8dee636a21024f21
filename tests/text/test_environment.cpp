// The text tests' process set-up: private HOME and file areas; a window, context and engine when
// a display is available.
#include <cstdlib>
#include <filesystem>

#include "platform/window.h"
#include "tests/support/screen_engine.h"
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
    home = TestSupport::MakePrivateHome("zyr-text");
    if (home.empty()) return;
    std::filesystem::create_directories(home + "/read/media");
    Files::InitFileAreas("texttest");
    Files::SetReadRoot(home + "/read/");
    writeRoot = Files::WriteRoot();
    SetErrorCallback(&OnError);
    screenReady = TestSupport::StartEngineOnWindow("text test", 200, 100);
  }
  void TearDown() override {
    if (!screenReady) ReleaseTexts();
    TestSupport::StopEngineOnWindow(screenReady, home);
    SetErrorCallback(nullptr);
  }
  std::string home;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TextEnvironment);

}  // namespace
}  // namespace ZYR::texttest
