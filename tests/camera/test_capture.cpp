// The camera capture view against a fake device, the V4L2 listing against a folder of plain
// files, and this machine's real state (no camera in CI).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glob.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/image_capture.h"
#include "engine/core/report.h"
#include "engine/driver/capture_view.h"
#include "engine/image/image.h"
#include "engine/image/image_commands.h"
#include "engine/image/image_registry.h"
#include "platform/camera_v4l2.h"
#include "tests/support/command_bindings.h"

namespace {

using ZYR::Platform::CameraStatus;

// Tests read this list after the engine reports through OnReport. The static lives for the whole
// program, so each fixture clears it before use.
std::vector<std::string>& Reports() {
  static std::vector<std::string> list;
  return list;
}
// Registered as the error and warning callback by CaptureTest, and as the warning callback alone
// by NodeFolder and ThisMachine. Each call appends one entry, so a test can count reports as well
// as read them.
void OnReport(const char* text) { Reports().push_back(text); }

// What the fake device was asked to do, kept outside it so tests can look after it is gone.
struct FakeLog {
  // Open, Close and ReadFrame bump these even when they fail. So DeviceFailuresGiveTheirWarnings
  // can expect one close per failed start, and ViewOpensOnceAndHoldsTheFlag can expect exactly one
  // open.
  int opens = 0, closes = 0, reads = 0;
};

// A camera that delivers the frames it is given, one per read, and fails where told to.
class FakeCamera final : public ZYR::CameraBackend {
 public:
  // The log is not owned. CaptureTest keeps it as a fixture field, which outlives the camera: the
  // camera is destroyed when TearDown replaces the backend.
  explicit FakeCamera(FakeLog* log) : log(log) {}
  // CountDevices returns this status whatever `devices` says. DeviceFailuresGiveTheirWarnings sets
  // it to an error and expects GetCameraExists to answer 0.
  CameraStatus listStatus = CameraStatus::Ok;
  // Open never looks at this count. With it at 0, ShowImageCaptureScreen still succeeds in
  // ViewOpensOnceAndHoldsTheFlag.
  int devices = 1;
  // Open returns this status and marks the fake open only when it is Ok. After a failed open,
  // ReadFrame answers NoFrame.
  CameraStatus openStatus = CameraStatus::Ok;
  struct Frame {
    int width, height;
    std::vector<uint8_t> rgb;
  };
  std::vector<Frame> frames;  // handed out front first; the last one repeats

  CameraStatus CountDevices(int* count) override {
    *count = devices;
    return listStatus;
  }
  CameraStatus Open() override {
    ++log->opens;
    open = openStatus == CameraStatus::Ok;
    return openStatus;
  }
  // Closed or empty, it returns NoFrame and leaves the outputs alone. Otherwise it hands out the
  // front frame and drops it only while others remain. With frames {A, B}, reads give A, B, B, B.
  CameraStatus ReadFrame(std::vector<uint8_t>* rgb, int* width, int* height) override {
    ++log->reads;
    if (!open || frames.empty()) return CameraStatus::NoFrame;
    // The frame is copied before the erase, because erase would invalidate a reference to front().
    const Frame f = frames.front();
    if (frames.size() > 1) frames.erase(frames.begin());
    *rgb = f.rgb;
    *width = f.width;
    *height = f.height;
    return CameraStatus::Ok;
  }
  // Counted even when the device never opened, so each failed start in the failure cases still
  // shows up as a close.
  void Close() override {
    ++log->closes;
    open = false;
  }

 private:
  FakeLog* log;
  bool open = false;
};

// A frame whose every pixel differs: r = 10 * x + y, g = 100 + y, b = 200 - x.
FakeCamera::Frame Pattern(int width, int height) {
  // Pixels are packed 3 bytes each, rows top first with no padding, so the vector holds width *
  // height * 3 bytes. For x = 3, y = 2 this gives r 32, g 102, b 197. Larger sizes wrap through
  // uint8_t.
  FakeCamera::Frame f{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      f.rgb.push_back(uint8_t(10 * x + y));
      f.rgb.push_back(uint8_t(100 + y));
      f.rgb.push_back(uint8_t(200 - x));
    }
  return f;
}

class CaptureTest : public ::testing::Test {
 protected:
  FakeLog log;
  // The raw pointer is taken before the unique_ptr moves into SetCameraBackend. It stays valid
  // until TearDown installs nullptr, and tests use it to change frames, devices and openStatus.
  FakeCamera* camera = nullptr;  // owned by the capture view

  void SetUp() override {
    ZYR::SetErrorMode(1);
    ZYR::SetErrorCallback(&OnReport);
    ZYR::SetWarningCallback(&OnReport);
    // The report list and the image registry persist across tests, so both start empty here.
    // UnclaimedCapturesAreDeletedClaimedOnesKept relies on a count of exactly 1 after its first
    // capture.
    Reports().clear();
    ZYR::ResetImages();
    auto fake = std::make_unique<FakeCamera>(&log);
    camera = fake.get();
    camera->frames.push_back(Pattern(4, 3));
    ZYR::SetCameraBackend(std::move(fake));
  }
  void TearDown() override {
    // The view is reset before the backend is dropped, then images and callbacks are cleared, so
    // the next test starts with no open device, no capture and no callbacks pointing at this
    // fixture.
    ZYR::ResetImageCapture();
    ZYR::SetCameraBackend(nullptr);
    ZYR::ResetImages();
    ZYR::SetErrorCallback(nullptr);
    ZYR::SetWarningCallback(nullptr);
  }

  // Presses the middle of a button of a 640 x 480 window; the view's next pass acts on it.
  void Press(int action) {
    // Presses the centre of the Capture button when asked for it, and of Cancel for any other
    // action. For 640 x 480 the Capture rectangle {210, 442, 100, 28} is pressed at (260, 456).
    // The EXPECT checks the view took the press, and the single pass then performs it.
    const ZYR::CaptureViewLayout l = ZYR::ComputeCaptureViewLayout(640, 480);
    const ZYR::CaptureRect& r = action == ZYR::kCaptureActionCapture ? l.capture : l.cancel;
    EXPECT_TRUE(ZYR::CaptureViewPress(r.x + r.width / 2, r.y + r.height / 2, 640, 480));
    ZYR::RunImageCaptureView();
  }

  // Returns the latest report, or "" when none arrived, and expects at most one since the last
  // clear. Clearing means the next call sees only new reports.
  std::string TakeReport() {
    std::string last = Reports().empty() ? std::string() : Reports().back();
    EXPECT_LE(Reports().size(), 1u);
    Reports().clear();
    return last;
  }
};

TEST(CameraCommands, BoundToTheirOpcodes) {
  ZYR::TestSupport::ExpectCommandBindings({{855, "ShowImageCaptureScreen", 'i', ""},
                                           {856, "IsCapturingImage", 'i', ""},
                                           {857, "GetCapturedImage", 'i', ""},
                                           {978, "GetCameraExists", 'i', ""}});
}

TEST(CaptureLayout, ButtonsSitInTheBottomStrip) {
  struct Case {
    int width, height;
    ZYR::CaptureRect preview, capture, cancel;
  };
  // In every case the strip below the preview is 48 pixels: 480 − 432, 768 − 720 and 200 − 152.
  // For 640 wide, Capture starts at 320 − 10 − 100 = 210 and Cancel at 330, both at y 480 − 10 −
  // 28 = 442. At 40 high the preview height stays 0, and Capture starts off-screen at −60.
  const Case cases[] = {
      {640, 480, {0, 0, 640, 432}, {210, 442, 100, 28}, {330, 442, 100, 28}},
      {1024, 768, {0, 0, 1024, 720}, {402, 730, 100, 28}, {522, 730, 100, 28}},
      {321, 200, {0, 0, 321, 152}, {50, 162, 100, 28}, {170, 162, 100, 28}},  // odd width: centre 160
      {100, 40, {0, 0, 100, 0}, {-60, 2, 100, 28}, {60, 2, 100, 28}},         // no room for a picture
  };
  for (const Case& c : cases) {
    const ZYR::CaptureViewLayout l = ZYR::ComputeCaptureViewLayout(c.width, c.height);
    // Each of the three rectangles is compared field by field with its expected one. The streamed
    // size names the failing case.
    for (auto [got, want] : {std::pair{l.preview, c.preview}, {l.capture, c.capture}, {l.cancel, c.cancel}}) {
      EXPECT_EQ(got.x, want.x) << c.width << "x" << c.height;
      EXPECT_EQ(got.y, want.y) << c.width << "x" << c.height;
      EXPECT_EQ(got.width, want.width) << c.width << "x" << c.height;
      EXPECT_EQ(got.height, want.height) << c.width << "x" << c.height;
    }
    // Each button ends 10 pixels from the centre and 10 pixels above the bottom edge.
    EXPECT_EQ(l.capture.x + l.capture.width, c.width / 2 - 10);
    EXPECT_EQ(l.cancel.x, c.width / 2 + 10);
    EXPECT_EQ(l.capture.y + l.capture.height, c.height - 10);
  }
  // Hit tests: corners inside, one pixel past them outside.
  EXPECT_EQ(ZYR::CaptureActionAt(210, 442, 640, 480), ZYR::kCaptureActionCapture);
  // (309, 469) is 210 + 100 − 1 and 442 + 28 − 1, Capture's last pixel. The next line's x 310 is
  // one past its right edge, inside the gap.
  EXPECT_EQ(ZYR::CaptureActionAt(309, 469, 640, 480), ZYR::kCaptureActionCapture);
  EXPECT_EQ(ZYR::CaptureActionAt(310, 450, 640, 480), ZYR::kCaptureActionNone);
  EXPECT_EQ(ZYR::CaptureActionAt(330, 442, 640, 480), ZYR::kCaptureActionCancel);
  EXPECT_EQ(ZYR::CaptureActionAt(429, 469, 640, 480), ZYR::kCaptureActionCancel);
  // y 470 is 442 + 28, one row below Cancel. The next line's y 441 is one row above Capture.
  EXPECT_EQ(ZYR::CaptureActionAt(350, 470, 640, 480), ZYR::kCaptureActionNone);
  EXPECT_EQ(ZYR::CaptureActionAt(250, 441, 640, 480), ZYR::kCaptureActionNone);
}

TEST_F(CaptureTest, ViewOpensOnceAndHoldsTheFlag) {
  camera->devices = 0;
  EXPECT_EQ(ZYR::GetCameraExists(), 0);
  EXPECT_EQ(ZYR::IsCapturingImage(), 0);
  EXPECT_EQ(ZYR::ShowImageCaptureScreen(), 1);
  EXPECT_EQ(TakeReport(), "");
  EXPECT_EQ(ZYR::IsCapturingImage(), 1);
  EXPECT_EQ(ZYR::GetCameraExists(), 1);  // the open view counts as a camera
  // A second open while capturing still returns 1 but does not open the device again, as the count
  // below shows.
  EXPECT_EQ(ZYR::ShowImageCaptureScreen(), 1);
  EXPECT_EQ(log.opens, 1);
  EXPECT_EQ(ZYR::GetCapturedImage(), 0);  // nothing to hand over while capturing
  // Presses outside the buttons are taken by the view but change nothing.
  EXPECT_TRUE(ZYR::CaptureViewPress(320, 100, 640, 480));
  EXPECT_EQ(ZYR::IsCapturingImage(), 1);
  // A button press is acted on by the view's next pass, not inside the event handling.
  EXPECT_TRUE(ZYR::CaptureViewPress(380, 456, 640, 480));  // Cancel
  EXPECT_EQ(ZYR::IsCapturingImage(), 1);
  ZYR::RunImageCaptureView();
  EXPECT_EQ(ZYR::IsCapturingImage(), 0);
  // With the view closed the press goes to the application.
  EXPECT_FALSE(ZYR::CaptureViewPress(320, 100, 640, 480));
  // The pass that acted on Cancel released the device.
  EXPECT_EQ(log.closes, 1);
}

TEST_F(CaptureTest, CaptureMakesAnOpaqueImageOfTheFrameHandedOverOnce) {
  ASSERT_EQ(ZYR::ShowImageCaptureScreen(), 1);
  Press(ZYR::kCaptureActionCapture);
  EXPECT_EQ(TakeReport(), "");
  EXPECT_EQ(ZYR::IsCapturingImage(), 0);
  EXPECT_EQ(log.closes, 1);

  const int id = ZYR::GetCapturedImage();
  // The test only relies on the handed-over ID being above 10000. The second call returning 0
  // shows each capture is handed over once.
  ASSERT_GT(id, 10000);
  EXPECT_EQ(ZYR::GetCapturedImage(), 0);
  ZYR::cImage* image = ZYR::Images().GetItem(id);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetWidth(), 4u);
  EXPECT_EQ(image->GetHeight(), 3u);
  std::vector<uint8_t> px;
  ASSERT_TRUE(image->GetPixels(px));
  ASSERT_EQ(px.size(), 4u * 3u * 4u);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      // Offset (y * 4 + x) * 4. For x = 3, y = 2 it is 44, where Pattern put r 32, g 102, b 197,
      // and alpha must be 255.
      const uint8_t* p = &px[size_t(y * 4 + x) * 4];
      EXPECT_EQ(p[0], 10 * x + y) << x << "," << y;  // top row first, red first
      EXPECT_EQ(p[1], 100 + y) << x << "," << y;
      EXPECT_EQ(p[2], 200 - x) << x << "," << y;
      EXPECT_EQ(p[3], 255) << x << "," << y;
    }
  EXPECT_EQ(image->GetAlphaBit(3, 2), 1);
}

TEST_F(CaptureTest, UnclaimedCapturesAreDeletedClaimedOnesKept) {
  // A second capture replaces an unclaimed first one.
  ASSERT_EQ(ZYR::ShowImageCaptureScreen(), 1);
  Press(ZYR::kCaptureActionCapture);
  ASSERT_EQ(ZYR::Images().GetCount(), 1);
  const int first = ZYR::Images().GetFirst()->GetID();
  ASSERT_EQ(ZYR::ShowImageCaptureScreen(), 1);
  EXPECT_EQ(ZYR::Images().GetCount(), 1);  // opening alone deletes nothing
  Press(ZYR::kCaptureActionCapture);
  // The count stays at 1 because the second capture deleted the unclaimed first one, whose ID no
  // longer resolves.
  EXPECT_EQ(ZYR::Images().GetCount(), 1);
  EXPECT_EQ(ZYR::Images().GetItem(first), nullptr);
  const int second = ZYR::GetCapturedImage();
  ASSERT_NE(second, 0);

  // Claimed: a later capture and a cancel leave it alone.
  ASSERT_EQ(ZYR::ShowImageCaptureScreen(), 1);
  Press(ZYR::kCaptureActionCapture);
  // The claimed second image survives a third capture, so two images exist.
  EXPECT_EQ(ZYR::Images().GetCount(), 2);
  ASSERT_EQ(ZYR::ShowImageCaptureScreen(), 1);
  Press(ZYR::kCaptureActionCancel);  // deletes the unclaimed third one
  EXPECT_EQ(ZYR::Images().GetCount(), 1);
  EXPECT_NE(ZYR::Images().GetItem(second), nullptr);
  // The cancel deleted the third, unclaimed capture, so nothing is left to hand over.
  EXPECT_EQ(ZYR::GetCapturedImage(), 0);
}

TEST_F(CaptureTest, ForgottenCaptureNeverDeletesAnImageReusingItsID) {
  ASSERT_EQ(ZYR::ShowImageCaptureScreen(), 1);
  Press(ZYR::kCaptureActionCapture);
  const int id = ZYR::Images().GetFirst()->GetID();
  // The application empties the registry before claiming; its next image takes the same ID.
  ZYR::DeleteAllImages();
  auto mine = std::make_unique<ZYR::cImage>();
  const uint8_t pixel[4] = {1, 2, 3, 4};
  ASSERT_TRUE(mine->CreateFromPixels(1, 1, pixel));
  mine->SetID(id);
  // release() passes ownership to the registry.
  ZYR::Images().AddItem(mine.release(), id);
  EXPECT_EQ(ZYR::GetCapturedImage(), 0);
  ASSERT_EQ(ZYR::ShowImageCaptureScreen(), 1);
  Press(ZYR::kCaptureActionCancel);
  ASSERT_NE(ZYR::Images().GetItem(id), nullptr);
  // Width 1 proves the application's image, not a capture, still holds the ID.
  EXPECT_EQ(ZYR::Images().GetItem(id)->GetWidth(), 1u);
}

TEST_F(CaptureTest, NoFrameYetKeepsTheViewOpen) {
  // With no frames, ReadFrame answers NoFrame, so the Capture press has nothing to keep and the
  // view stays open.
  camera->frames.clear();
  ASSERT_EQ(ZYR::ShowImageCaptureScreen(), 1);
  Press(ZYR::kCaptureActionCapture);
  EXPECT_EQ(ZYR::IsCapturingImage(), 1);
  EXPECT_EQ(ZYR::Images().GetCount(), 0);
  // A frame arrives (a pass of the view takes it); now the press captures it.
  camera->frames.push_back(Pattern(2, 2));
  ZYR::RunImageCaptureView();
  int w = 0, h = 0;
  // Two by two pixels at 3 bytes each is 12 bytes, the frame the last pass read.
  EXPECT_EQ(ZYR::CaptureViewFrame(&w, &h).size(), 12u);
  EXPECT_EQ(w, 2);
  Press(ZYR::kCaptureActionCapture);
  EXPECT_EQ(ZYR::IsCapturingImage(), 0);
  const int id = ZYR::GetCapturedImage();
  ASSERT_NE(ZYR::Images().GetItem(id), nullptr);
  EXPECT_EQ(ZYR::Images().GetItem(id)->GetWidth(), 2u);
}

TEST_F(CaptureTest, DeviceFailuresGiveTheirWarnings) {
  const struct {
    CameraStatus status;
    const char* text;
  } cases[] = {
      {CameraStatus::DirectoryUnreadable, "Failed to get camera stream - Couldn't create system enumerator"},
      {CameraStatus::DirectoryReadFailed, "Failed to get camera stream - Couldn't create class enumerator"},
      {CameraStatus::NoDevice, "Failed to get camera stream - No video capture device was detected."},
      {CameraStatus::NoUsableDevice, "Failed to get camera stream - No suitable video capture device found"},
      {CameraStatus::NotCapture, "Failed to get camera stream - No suitable video capture device found"},
      {CameraStatus::OpenFailed, "Failed to get camera stream - Couldn't bind moniker to filter object"},
      {CameraStatus::Busy, "Failed to get camera stream - The device may already be in use"},
      {CameraStatus::FormatFailed, "Failed to get camera stream - Failed to connect sample grabber"},
      {CameraStatus::BuffersFailed, "Failed to get camera stream - Failed to set capture filter graph"},
      {CameraStatus::StreamFailed, "Failed to get camera stream - Couldn't run the graph"},
  };
  for (const auto& c : cases) {
    camera->openStatus = c.status;
    EXPECT_EQ(ZYR::ShowImageCaptureScreen(), 0);
    EXPECT_EQ(TakeReport(), c.text);
    EXPECT_EQ(ZYR::IsCapturingImage(), 0);
  }
  EXPECT_EQ(log.closes, int(std::size(cases)));  // every failed start releases the device

  // The same status gives a different prefix here than in the table above: listing failures read
  // "check camera status", start failures read "get camera stream".
  camera->listStatus = CameraStatus::DirectoryUnreadable;
  EXPECT_EQ(ZYR::GetCameraExists(), 0);
  EXPECT_EQ(TakeReport(), "Failed to check camera status - Couldn't create system enumerator");
  camera->listStatus = CameraStatus::DirectoryReadFailed;
  EXPECT_EQ(ZYR::GetCameraExists(), 0);
  EXPECT_EQ(TakeReport(), "Failed to check camera status - Couldn't create class enumerator");
}

TEST_F(CaptureTest, ResetClosesTheDeviceAndForgetsTheCapture) {
  ASSERT_EQ(ZYR::ShowImageCaptureScreen(), 1);
  // Resetting an open view counts as one close, and the capture flag drops.
  ZYR::ResetImageCapture();
  EXPECT_EQ(ZYR::IsCapturingImage(), 0);
  EXPECT_EQ(log.closes, 1);
  ASSERT_EQ(ZYR::ShowImageCaptureScreen(), 1);
  Press(ZYR::kCaptureActionCapture);
  ZYR::ResetImageCapture();
  ZYR::ResetImages();
  // After a reset and an emptied registry, no capture is handed over.
  EXPECT_EQ(ZYR::GetCapturedImage(), 0);
}

// ---- V4L2 listing over a folder of plain files ----------------------------------------------

class NodeFolder : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    char pattern[] = "/tmp/zyr-camera-XXXXXX";
    // mkdtemp replaces the X's in place, which is why the pattern is a writable array rather than
    // a literal.
    dir = mkdtemp(pattern);
    ZYR::SetErrorMode(1);
    ZYR::SetWarningCallback(&OnReport);
    Reports().clear();
  }
  void TearDown() override {
    ZYR::SetCameraBackend(nullptr);
    ZYR::SetWarningCallback(nullptr);
    std::filesystem::remove_all(dir);
  }
  // The node is a non-empty plain file, so the listing sees a name but no device behind it. The
  // temporary stream closes at the end of the statement.
  void Touch(const char* name) { std::ofstream(dir + "/" + name) << "not a device"; }
};

TEST_F(NodeFolder, ListsVideoNodesInNumberOrderAndFindsNoCapture) {
  // Only video10, video2 and video0 carry the prefix and a number. videox, video and vbi0 are
  // skipped. Number order puts video2 before video10, which plain string order would not.
  for (const char* name : {"video10", "video2", "videox", "video", "vbi0", "video0"}) Touch(name);
  std::vector<ZYR::Platform::CameraNode> nodes;
  ASSERT_EQ(ZYR::Platform::ListVideoNodes(&nodes, dir.c_str()), CameraStatus::Ok);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0].number, 0);
  EXPECT_EQ(nodes[1].number, 2);
  EXPECT_EQ(nodes[2].path, dir + "/video10");
  for (const auto& n : nodes) {
    EXPECT_FALSE(n.queried);  // a plain file answers no capability query
    EXPECT_FALSE(n.capture);
  }

  // A backend over the same folder finds no capture node. The camera counts as absent and the open
  // fails with the no-device text.
  ZYR::SetCameraBackend(ZYR::MakeV4L2CameraBackend(dir.c_str()));
  EXPECT_EQ(ZYR::GetCameraExists(), 0);
  EXPECT_EQ(ZYR::ShowImageCaptureScreen(), 0);
  EXPECT_EQ(Reports().back(), "Failed to get camera stream - No video capture device was detected.");
}

TEST_F(NodeFolder, UnreadableFolderIsAnEnumerationFailure) {
  const std::string missing = dir + "/absent";
  std::vector<ZYR::Platform::CameraNode> nodes;
  // A missing folder is an unreadable directory. The backend below reports it under both prefixes.
  EXPECT_EQ(ZYR::Platform::ListVideoNodes(&nodes, missing.c_str()), CameraStatus::DirectoryUnreadable);
  ZYR::SetCameraBackend(ZYR::MakeV4L2CameraBackend(missing.c_str()));
  EXPECT_EQ(ZYR::GetCameraExists(), 0);
  EXPECT_EQ(Reports().back(), "Failed to check camera status - Couldn't create system enumerator");
  EXPECT_EQ(ZYR::ShowImageCaptureScreen(), 0);
  EXPECT_EQ(Reports().back(), "Failed to get camera stream - Couldn't create system enumerator");
}

TEST(CaptureDevice, OpeningAPlainFileFailsCleanly) {
  char pattern[] = "/tmp/zyr-camera-file-XXXXXX";
  const int fd = mkstemp(pattern);
  ASSERT_GE(fd, 0);
  // Only the path is needed, so the descriptor mkstemp opened is closed at once.
  close(fd);
  ZYR::Platform::CaptureDevice device;
  // A plain file fails the capture check and leaves the device closed. A read then fails, and a
  // path that does not exist fails to open.
  EXPECT_EQ(device.Open(pattern), CameraStatus::NotCapture);
  EXPECT_FALSE(device.IsOpen());
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  EXPECT_EQ(device.ReadFrame(&rgb, &w, &h), CameraStatus::ReadFailed);
  EXPECT_EQ(device.Open(std::string(pattern) + ".absent"), CameraStatus::OpenFailed);
  std::filesystem::remove(pattern);
}

TEST(CaptureDevice, FramesAreCopiedOnlyFromWhatArrived) {
  // 2 x 3 pixels, rows 8 bytes apart (2 bytes of row padding); the last row needs no padding.
  std::vector<uint8_t> buffer(8 * 3, 0xEE);
  for (int y = 0; y < 3; ++y)
    for (int i = 0; i < 6; ++i) buffer[size_t(y * 8 + i)] = uint8_t(y * 10 + i);
  std::vector<uint8_t> rgb;
  // Arguments are the buffer, its bytes that arrived, width, height and row stride. Needed bytes =
  // stride * (height − 1) + width * 3 = 16 + 6 = 22.
  ASSERT_TRUE(ZYR::Platform::CopyRGBFrame(buffer.data(), 22, 2, 3, 8, &rgb));
  const std::vector<uint8_t> packed = {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 24, 25};
  EXPECT_EQ(rgb, packed);
  // One byte short of the last row, or rows narrower than the pixels: nothing is copied.
  std::vector<uint8_t> untouched = {9};
  // 21 bytes is one short of 22. A stride of 5 is below the 6 bytes of a row, and width 0 gives no
  // pixels, so none of these three calls succeeds.
  EXPECT_FALSE(ZYR::Platform::CopyRGBFrame(buffer.data(), 21, 2, 3, 8, &untouched));
  EXPECT_FALSE(ZYR::Platform::CopyRGBFrame(buffer.data(), 24, 2, 3, 5, &untouched));
  EXPECT_FALSE(ZYR::Platform::CopyRGBFrame(buffer.data(), 24, 0, 3, 8, &untouched));
  EXPECT_EQ(untouched, std::vector<uint8_t>{9});
}

// ---- This machine ---------------------------------------------------------------------------

TEST(ThisMachine, NoCameraMeansNoStream) {
  glob_t found{};
  // The test is skipped when any /dev/video* node exists, since its expectations need a machine
  // with no camera.
  const bool present = glob("/dev/video*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
  globfree(&found);
  if (present) GTEST_SKIP() << "this machine has video nodes";
  // With no backend set, the checks below expect GetCameraExists to answer 0 with no report, while
  // ShowImageCaptureScreen warns with the no-device text.
  ZYR::SetCameraBackend(nullptr);
  ZYR::SetWarningCallback(&OnReport);
  Reports().clear();
  EXPECT_EQ(ZYR::GetCameraExists(), 0);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(ZYR::ShowImageCaptureScreen(), 0);
  ASSERT_FALSE(Reports().empty());
  EXPECT_EQ(Reports().back(), "Failed to get camera stream - No video capture device was detected.");
  EXPECT_EQ(ZYR::IsCapturingImage(), 0);
  ZYR::SetWarningCallback(nullptr);
}

}  // namespace
