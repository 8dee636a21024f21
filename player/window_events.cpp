// The player window's event handling.
#include "player/window_events.h"

#include "engine/camera/image_capture.h"
#include "engine/driver/display.h"
#include "engine/driver/engine.h"
#include "engine/input/input_state.h"
#include "player/key_map.h"

namespace ZYR {
namespace {

// Set on every resize: while maximised, the window stays on top whenever it is active.
bool gMaximised = false;
bool gLeftButtonDown = false;

}  // namespace

bool HandleWindowEvent(const Platform::WindowEvent& e) {
  using Platform::WindowEventType;
  switch (e.type) {
    case WindowEventType::Quit:
      return true;
    case WindowEventType::Resized:
      gMaximised = e.maximised;
      Platform::SetWindowAlwaysOnTop(gMaximised);
      UpdateDeviceSize(0, 0);
      break;
    case WindowEventType::Activated:
      if (gMaximised) Platform::SetWindowAlwaysOnTop(true);
      // The display ignores the first activation, which is the window appearing.
      NotifyWindowActivated();
      break;
    case WindowEventType::Deactivated:
      if (gMaximised) Platform::SetWindowAlwaysOnTop(false);
      break;
    case WindowEventType::KeyDown: {
      // Keys typed with Alt held are system keys: not reported, as Alt itself is not.
      if (e.altHeld) break;
      int key = MapWindowKey(e.key);
      if (key != 0) KeyDown(unsigned(key));
      break;
    }
    case WindowEventType::KeyUp: {
      // Releases always arrive, also with Alt held, so that no key stays down.
      int key = MapWindowKey(e.key);
      if (key != 0) KeyUp(unsigned(key));
      break;
    }
    case WindowEventType::Character:
      CharDown(unsigned(e.character));
      break;
    case WindowEventType::MouseMove:
      MouseMove(0, e.x, e.y);
      break;
    case WindowEventType::MouseButton:
      // While the camera view is open its buttons take the left presses (touches included);
      // the application sees none of them.
      if (e.button == 1 && ImageCaptureViewOpen()) {
        if (e.down) CaptureViewPress(e.x, e.y);
        break;
      }
      if (e.button == 1) {
        gLeftButtonDown = e.down;
        // A click made up from a touch is not a mouse press: the touch arrives by itself.
        if (!e.fromTouch) MouseLeftButton(0, e.down ? 1 : 0);
      } else if (e.button == 2) {
        MouseRightButton(0, e.down ? 1 : 0);
      }
      break;
    case WindowEventType::TouchDown:
      TouchPressed(e.touchId, e.x, e.y);
      break;
    case WindowEventType::TouchMove:
      TouchMoved(e.touchId, e.x, e.y);
      break;
    case WindowEventType::TouchUp:
      TouchReleased(e.touchId, e.x, e.y);
      break;
    case WindowEventType::Exposed:
    case WindowEventType::Moved:
    case WindowEventType::MouseWheel:
      break;
  }
  return false;
}

}  // namespace ZYR
