// The gesture that leaves a running program in standby mode: a press near the top of the screen
// held without moving for more than four seconds.
//
// Positions are virtual screen coordinates; the allowed movement is a tenth of the device width
// (measured in the same numbers). A press that moves too far is forgotten until the next press.
#pragma once

namespace ZYR {

struct PointerSample {
  bool pressed = false;  // went down this frame
  bool held = false;     // is down now
  float x = 0, y = 0;
};

class ExitGesture {
 public:
  static constexpr double kHoldSeconds = 4.0;

  // One frame: true when the program is to be stopped.
  bool Update(const PointerSample& pointer, double now, float virtualHeight, float deviceWidth);
  void Forget() { pressTime_ = 0; }

 private:
  float pressX_ = 0, pressY_ = 0;
  double pressTime_ = 0;  // 0: no press remembered
};

}  // namespace ZYR
