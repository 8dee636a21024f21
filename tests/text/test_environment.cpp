// The text tests' process set-up: private HOME and file areas; a window, context and engine when
// a display is available.
#include <cstdlib>
#include <filesystem>

#include "platform/window.h"
#include "tests/support/report_capture.h"
#include "tests/support/screen_engine.h"
#include "tests/text/text_fixture.h"

namespace ZYR::texttest {

bool screenReady = false;
std::string writeRoot;

namespace {

class TextEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    home = TestSupport::MakePrivateHome("zyr-text");
    if (home.empty()) return;
    std::filesystem::create_directories(home + "/read/media");
    Files::InitFileAreas("texttest");
    Files::SetReadRoot(home + "/read/");
    writeRoot = Files::WriteRoot();
    TestSupport::CaptureReports();
    screenReady = TestSupport::StartEngineOnWindow("text test", 200, 100);
  }
  void TearDown() override {
    if (!screenReady) ReleaseTexts();
    TestSupport::StopEngineOnWindow(screenReady, home);
    TestSupport::StopCapturingReports();
  }
  std::string home;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TextEnvironment);

}  // namespace
}  // namespace ZYR::texttest
