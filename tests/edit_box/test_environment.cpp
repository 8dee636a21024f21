// The edit-box tests' process set-up: private HOME and file areas with the shared font file; a
// window, context and engine when a display is available.
#include <filesystem>
#include <fstream>

#include "engine/files/file_paths.h"
#include "engine/image/builtin_fonts.h"
#include "engine/image/image.h"
#include "engine/image/image_registry.h"
#include "engine/sprite/sprite.h"
#include "engine/text/text.h"
#include "tests/edit_box/edit_box_fixture.h"
#include "tests/support/screen_engine.h"

namespace ZYR::editboxtest {

bool screenReady = false;

Rgb CellColour(int k) { return {40 + (k % 16) * 12, 30 + (k / 16) * 40, 200}; }

void MakeGridFont(int id) { texttest::MakeGridFont(id, 10, 16, 6, CellColour); }

namespace {

// Every edit box, text and image gone: the engine's reset with a screen, the subsystems' own
// resets without one.
void ResetAll() {
  if (screenReady) {
    ResetEngine();
  } else {
    ResetEditBoxes();
    ResetTexts();
    ResetImages();
  }
  ResetInputState();
}

}  // namespace

void EditBoxTest::SetUp() {
  ResetAll();
  SetVirtualResolution(100, 100);
  ASSERT_FLOAT_EQ(Display().stretch, 1.0f);
  SetErrorMode(1);
  Errors().clear();
  MakeGridFont(90);
}

void EditBoxTest::TearDown() { ResetAll(); }

void EditBoxTest::MakeBox(int id, float x, float y) {
  CreateEditBox(id);
  SetEditBoxFontImage(id, 90);
  SetEditBoxSize(id, 100, 20);
  SetEditBoxTextSize(id, kSize);
  SetEditBoxPosition(id, x, y);
  SetEditBoxFocus(id, 1);
}

namespace {

class EditBoxEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    home = TestSupport::MakePrivateHome("zyr-editbox");
    if (home.empty()) return;
    std::filesystem::create_directories(home + "/read/media");
    Files::InitFileAreas("editboxtest");
    Files::SetReadRoot(home + "/read/");
    // The shared font file, as the engine writes it at start.
    uint32_t bytes = 0;
    const uint8_t* png = BuiltinFonts::ArialPNG(bytes);
    std::ofstream(Files::WriteRoot() + "Arial.png", std::ios::binary).write(reinterpret_cast<const char*>(png), bytes);
    TestSupport::CaptureReports();
    screenReady = TestSupport::StartEngineOnWindow("edit box test", 200, 100);
  }
  void TearDown() override {
    if (!screenReady) {
      ReleaseEditBoxes();
      ReleaseTexts();
    }
    TestSupport::StopEngineOnWindow(screenReady, home);
    TestSupport::StopCapturingReports();
  }
  std::string home;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new EditBoxEnvironment);

}  // namespace
}  // namespace ZYR::editboxtest
