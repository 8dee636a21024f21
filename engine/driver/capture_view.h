// The camera view's pass, which the player runs instead of the application while the view is
// open.
#pragma once

namespace ZYR {

// One pass of the open view: carry out a pressed button's action, then, while the view is still
// open, take the newest frame, draw the view and present it. Does nothing while the view is
// closed.
void RunImageCaptureView();

}  // namespace ZYR
