// Camera commands: whether a camera exists, the capture view and the captured image.
#include "engine/camera/image_capture.h"
#include "engine/commands/command_lists.h"

namespace ZYR {

int ShowImageCaptureScreen() { return OpenImageCaptureView(); }
int IsCapturingImage() { return ImageCaptureViewOpen() ? 1 : 0; }
int GetCapturedImage() { return ClaimCapturedImage(); }
int GetCameraExists() { return CameraDeviceExists(); }

namespace {

const CommandInfo kCameraCommands[] = {
    ZYR_COMMAND(855, ShowImageCaptureScreen),
    ZYR_COMMAND(856, IsCapturingImage),
    ZYR_COMMAND(857, GetCapturedImage),
    ZYR_COMMAND(978, GetCameraExists),
};

}  // namespace

std::span<const CommandInfo> CameraCommands() { return kCameraCommands; }

}  // namespace ZYR
