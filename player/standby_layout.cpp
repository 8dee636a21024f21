#include "player/standby_layout.h"

namespace ZYR {

StandbyLayout ComputeStandbyLayout(float a) {
  StandbyLayout l;
  if (a >= 1) {
    l.backdrop = {100, 100 * a, 0, (100 - 100 * a) / 2};
    l.spinner = {70 / a, 70, 50 - 35 / a, 15};
    l.logo = {50 / a, 50, 50 - 25 / a, 25};
  } else {
    l.backdrop = {100 / a, 100, (100 - 100 / a) / 2, 0};
    l.spinner = {70, 70 * a, 15, 50 - 35 * a};
    l.logo = {50, 50 * a, 25, 50 - 25 * a};
  }
  // The power button keeps the top-right corner in both shapes.
  l.power = {10 / a, 10, 99 - 10 / a, 1};
  return l;
}

}  // namespace ZYR
