// The camera view draws itself; presenting the frame is the driver's.
#include "engine/driver/capture_view.h"

#include "engine/camera/image_capture.h"
#include "engine/driver/engine.h"

namespace ZYR {

void RunImageCaptureView() {
  if (DrawImageCaptureViewPass()) Swap();
}

}  // namespace ZYR
