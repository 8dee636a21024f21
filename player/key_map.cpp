// The window's key filter as a table.
#include "player/key_map.h"

namespace ZYR {
namespace {

struct KeyRule {
  int from;
  int to;  // 0: not reported
};

constexpr KeyRule kKeyRules[] = {
    {18, 0},    {19, 0},    {20, 0},    // Alt, Pause, Caps Lock
    {91, 0},    {92, 0},                // left and right Windows keys
    {120, 0},   {121, 0},   {122, 0},   {123, 0},  // F9 to F12
    {144, 0},                           // Num Lock
    {96, 48},   {97, 49},   {98, 50},   {99, 51},   {100, 52},  // keypad digits
    {101, 53},  {102, 54},  {103, 55},  {104, 56},  {105, 57},
    {109, 189},  // keypad minus
    {110, 190},  // keypad decimal point
    {111, 192},  // keypad divide
};

}  // namespace

int MapWindowKey(int virtualKey) {
  for (const KeyRule& rule : kKeyRules) {
    if (rule.from == virtualKey) return rule.to;
  }
  return virtualKey;
}

}  // namespace ZYR
