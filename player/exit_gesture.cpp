/*
 * Watches one press across frames: a new press records its place and time, and a press still held
 * near the top past kHoldSeconds asks to stop.
 */
#include "player/exit_gesture.h"

#include <cmath>

namespace ZYR {

bool ExitGesture::Update(const PointerSample& p, double now, float virtualHeight, float deviceWidth) {
  if (p.pressed) {
    pressX_ = p.x;
    pressY_ = p.y;
    pressTime_ = now;
  }
  if (!p.held) return false;
  if (!(p.y < virtualHeight / 12.5f) || pressTime_ == 0) return false;
  if (std::hypot(p.x - pressX_, p.y - pressY_) > deviceWidth / 10.0f) {
    pressTime_ = 0;
    return false;
  }
  if (now - pressTime_ > kHoldSeconds) {
    pressTime_ = 0;
    return true;
  }
  return false;
}

}  // namespace ZYR
