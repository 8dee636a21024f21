// Where the standby screen's sprites go, on a virtual screen of 100 x 100 shown at a display
// aspect a (width / height). The pictures are square, so every size below keeps them square on
// screen: a landscape screen stretches x units, a portrait one y units.
#pragma once

namespace ZYR {

struct StandbyRect {
  float width = 0, height = 0, x = 0, y = 0;
};

struct StandbyLayout {
  StandbyRect backdrop, spinner, logo, power;
};

// a >= 1 is landscape, below 1 portrait. a must be above 0.
StandbyLayout ComputeStandbyLayout(float aspect);

}  // namespace ZYR
