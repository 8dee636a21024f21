// Choosing a picture with the open-file dialog, with a stand-in "zenity" on PATH that logs its
// arguments, prints a path and exits with a chosen status.
#include <memory>

#include "engine/commands/image_acquire.h"
#include "engine/driver/subsystems.h"
#include "engine/image/image_chooser.h"
#include "tests/image/image_fixture.h"
#include "tests/support/fake_tools.h"
#include "tests/support/scoped_env.h"

namespace zyr_image_test {
namespace {

// Each test gets a pictures folder whose name holds a space, fake tools under tmp/bin, a
// DialogsShown object and XDG_PICTURES_DIR pointing at that folder; TearDown releases them in the
// reverse order.
class ChooserTest : public ImageTest {
 protected:
  // log receives the dialog's arguments, one per line, which the tests compare as whole text.
  std::string log, pictures;
  std::unique_ptr<ZYR::TestSupport::FakeTools> tools;
  std::unique_ptr<ZYR::TestSupport::DialogsShown> dialogs;
  std::unique_ptr<ZYR::TestSupport::ScopedEnv> picturesEnv;

  void SetUp() override {
    ImageTest::SetUp();
    log = tmp + "/zenity-args";
    pictures = tmp + "/my pictures";
    std::filesystem::create_directories(pictures);
    tools = std::make_unique<ZYR::TestSupport::FakeTools>(tmp + "/bin");
    dialogs = std::make_unique<ZYR::TestSupport::DialogsShown>();
    picturesEnv = std::make_unique<ZYR::TestSupport::ScopedEnv>("XDG_PICTURES_DIR", pictures.c_str());
  }
  void TearDown() override {
    // An unclaimed chosen image is discarded first, so a picture left by one test is not counted
    // by CountAll in the next.
    ZYR::DiscardChosenImage();
    picturesEnv.reset();
    dialogs.reset();
    tools.reset();
    ImageTest::TearDown();
  }
  // A stand-in dialog: logs its arguments, prints `output`, exits with `code`.
  void FakeZenity(const std::string& output, int code) { tools->Add("zenity", log, output.c_str(), code); }
  // A 3 x 2 PNG of one colour at `path`.
  void Picture(const std::string& path, const char* colour) {
    // The single quotes keep the space in "my pictures" and a colour such as '#102030' together as
    // one argument.
    Magick("-size 3x2 xc:'" + std::string(colour) + "' PNG32:'" + path + "'");
  }
};

// The name holds ';', '$(...)' and quotes; the later check that no file 'x' appeared shows the
// path reached the loader without a shell running it.
TEST_F(ChooserTest, ChosenPictureIsHandedOverOnce) {
  // The name would mean something to a shell; here it is only a file name.
  const std::string file = pictures + "/holiday;$(touch x) 'one'.png";
  Picture(file, "#102030");
  FakeZenity(file, 0);
  const size_t before = ZYR::cImage::CountAll();
  // By the time ShowChooseImageScreen returns 1 the dialog has already finished, since
  // IsChoosingImage is 0 straight after.
  EXPECT_EQ(ZYR::ShowChooseImageScreen(), 1);
  EXPECT_EQ(ZYR::IsChoosingImage(), 0);
  EXPECT_EQ(ReadAll(log), "--file-selection\n--title=Choose Image\n--file-filter=Image Files | *.jpg *.png *.bmp\n"
                          "--filename=" + pictures + "/\n");
  // The loaded picture exists, so CountAll rises by one, but it stays out of Images() until
  // GetChosenImage claims it.
  EXPECT_EQ(ZYR::cImage::CountAll(), before + 1);  // waiting, not registered
  EXPECT_EQ(ZYR::Images().GetCount(), 0);

  // GetChosenImage registers the picture under a fresh ID above 10000 and hands it over only once;
  // the second call gives 0.
  const int id = ZYR::GetChosenImage();
  ASSERT_GT(id, 10000);
  EXPECT_EQ(ZYR::GetChosenImage(), 0);
  ZYR::cImage* image = ZYR::Images().GetItem(id);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetID(), id);
  EXPECT_STREQ(image->GetFileName(), "Chosen Image");
  EXPECT_EQ(image->GetWidth(), 3u);
  EXPECT_EQ(image->GetHeight(), 2u);
  const std::vector<uint8_t> px = Pixels(id);
  // 3 x 2 pixels of 4 bytes each make 24; the first pixel must be 0x10, 0x20, 0x30 and fully
  // opaque.
  ASSERT_EQ(px.size(), 24u);
  EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.begin() + 4), (std::vector<uint8_t>{0x10, 0x20, 0x30, 255}));
  EXPECT_TRUE(Warnings().empty());
  EXPECT_EQ(TakeError(), "");
  EXPECT_FALSE(Exists(pictures + "/x"));

  // A grab may not take the chosen image's ID.
  ZYR::GetImage(id, 0, 0, 10, 10);
  // The ID now belongs to an image whose file name is "Chosen Image", so GetImage into it fails
  // and the message names that file name.
  EXPECT_EQ(TakeError(), "Failed to get image into image id " + std::to_string(id) +
                             " - image already added with Chosen Image");
}

// An exit status of 1 is reported as code 0, other statuses as themselves, and a dialog absent
// from PATH as 127; every case warns, still returns 1 and leaves nothing to claim.
TEST_F(ChooserTest, CancelFailureAndMissingDialogWarn) {
  struct Case {
    bool present;
    int code;
    const char* warning;
  } cases[] = {
      {true, 1, "Open File Dialog Error: 0"},
      {true, 5, "Open File Dialog Error: 5"},
      {true, 255, "Open File Dialog Error: 255"},
      {false, 0, "Open File Dialog Error: 127"},
  };
  for (const Case& c : cases) {
    if (c.present) {
      FakeZenity("", c.code);
    } else {
      tools->MakeMissing("zenity");
    }
    EXPECT_EQ(ZYR::ShowChooseImageScreen(), 1);
    EXPECT_EQ(TakeWarning(), c.warning);
    EXPECT_EQ(ZYR::GetChosenImage(), 0);
  }
  EXPECT_EQ(ZYR::Images().GetCount(), 0);
}

TEST_F(ChooserTest, UnloadableFileGivesTheMissingPicture) {
  const std::string file = pictures + "/broken.png";
  WriteAll(file, "not a picture");
  FakeZenity(file, 0);
  ZYR::ShowChooseImageScreen();
  // The broken file makes the loader report an error and fall back; that error is expected here,
  // so it is cleared.
  Errors().clear();  // the loader reports the fallback
  const int id = ZYR::GetChosenImage();
  ASSERT_GT(id, 0);
  // Width 7 shows the fallback picture was used, yet the image is still named "Chosen Image".
  EXPECT_EQ(ZYR::Images().GetItem(id)->GetWidth(), 7u);  // the fixture's 7 x 5 "/Missing.png"
  EXPECT_STREQ(ZYR::Images().GetItem(id)->GetFileName(), "Chosen Image");
}

// An unclaimed picture is destroyed when a new choice starts, even one that is then cancelled, and
// by ResetSubsystems.
TEST_F(ChooserTest, UnclaimedPictureIsDiscardedByANewChoiceAndByReset) {
  const std::string file = pictures + "/a.png";
  Picture(file, "red");
  const size_t before = ZYR::cImage::CountAll();

  FakeZenity(file, 0);
  ZYR::ShowChooseImageScreen();
  EXPECT_EQ(ZYR::cImage::CountAll(), before + 1);
  FakeZenity("", 1);  // a new choice, cancelled: the earlier picture is gone
  ZYR::ShowChooseImageScreen();
  EXPECT_EQ(ZYR::cImage::CountAll(), before);
  EXPECT_EQ(ZYR::GetChosenImage(), 0);
  Warnings().clear();

  // Reset makes images of its own (fonts); count from after a first reset.
  ZYR::ResetSubsystems();
  const size_t afterReset = ZYR::cImage::CountAll();
  FakeZenity(file, 0);
  ZYR::ShowChooseImageScreen();
  EXPECT_TRUE(ZYR::HasChosenImage());
  EXPECT_EQ(ZYR::cImage::CountAll(), afterReset + 1);
  // The second reset destroys the unclaimed picture but makes the same number of its own images
  // again, so the count returns to afterReset.
  ZYR::ResetSubsystems();
  EXPECT_FALSE(ZYR::HasChosenImage());
  EXPECT_EQ(ZYR::cImage::CountAll(), afterReset);
  EXPECT_EQ(ZYR::GetChosenImage(), 0);
}

// The start folder is XDG_PICTURES_DIR, else home/Pictures once it exists, else home, always
// passed with a trailing '/'.
TEST_F(ChooserTest, StartsInThePicturesFolderElseHomePicturesElseHome) {
  FakeZenity("", 1);
  // startArgument runs a cancelled dialog, clears its warning and cuts the "--filename=" line out
  // of the log; e.g. a log ending "--filename=/h/\n" gives "--filename=/h/", and a log without it
  // gives "".
  auto startArgument = [&] {
    ZYR::ShowChooseImageScreen();
    Warnings().clear();
    const std::string args = ReadAll(log);
    const size_t at = args.find("--filename=");
    return at == std::string::npos ? std::string() : args.substr(at, args.find('\n', at) - at);
  };
  EXPECT_EQ(startArgument(), "--filename=" + pictures + "/");
  unsetenv("XDG_PICTURES_DIR");
  // home has no Pictures folder yet, so the dialog starts in home itself.
  EXPECT_EQ(startArgument(), "--filename=" + home + "/");
  std::filesystem::create_directories(home + "/Pictures");
  EXPECT_EQ(startArgument(), "--filename=" + home + "/Pictures/");
}

}  // namespace
}  // namespace zyr_image_test
