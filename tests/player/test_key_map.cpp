// From a pressed key to the code the engine records.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/window.h"
#include "player/key_map.h"

namespace ZYR {
namespace {

int Reported(SDL_Scancode scancode, SDL_Keycode keycode, bool numLock = true) {
  return MapWindowKey(Platform::VirtualKeyFromScancode(scancode, keycode, numLock));
}

TEST(KeyMap, WindowFilterTable) {
  const struct {
    int from, to;
  } cases[] = {
      {18, 0},   {19, 0},    {20, 0},    {91, 0},    {92, 0},  {120, 0}, {121, 0}, {122, 0},
      {123, 0},  {144, 0},   {96, 48},   {101, 53},  {105, 57}, {109, 189}, {110, 190}, {111, 192},
      {65, 65},  {13, 13},   {119, 119}, {124, 124}, {106, 106}, {107, 107}, {17, 17}, {0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MapWindowKey(c.from), c.to) << "key " << c.from;
}

TEST(KeyMap, KeysFromTheKeyboard) {
  EXPECT_EQ(Reported(SDL_SCANCODE_KP_5, SDLK_KP_5), 53);  // keypad 5 reads as digit 5
  EXPECT_EQ(Reported(SDL_SCANCODE_5, SDLK_5), 53);
  EXPECT_EQ(Reported(SDL_SCANCODE_KP_0, SDLK_KP_0), 48);
  EXPECT_EQ(Reported(SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS), 189);
  EXPECT_EQ(Reported(SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE), 192);
  EXPECT_EQ(Reported(SDL_SCANCODE_F10, SDLK_F10), 0);
  EXPECT_EQ(Reported(SDL_SCANCODE_LALT, SDLK_LALT), 0);
  EXPECT_EQ(Reported(SDL_SCANCODE_RALT, SDLK_RALT), 0);
  EXPECT_EQ(Reported(SDL_SCANCODE_F8, SDLK_F8), 119);
  EXPECT_EQ(Reported(SDL_SCANCODE_A, SDLK_a), 65);
  // On a French layout the key in the A position types "q": it is the Q key.
  EXPECT_EQ(Reported(SDL_SCANCODE_A, SDLK_q), 81);
  EXPECT_EQ(Reported(SDL_SCANCODE_LEFT, SDLK_LEFT), 37);
  EXPECT_EQ(Reported(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT), 16);
  EXPECT_EQ(Reported(SDL_SCANCODE_RCTRL, SDLK_RCTRL), 17);
  EXPECT_EQ(Reported(SDL_SCANCODE_RETURN, SDLK_RETURN), 13);
  EXPECT_EQ(Reported(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), 13);
  EXPECT_EQ(Reported(SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON), 186);
  // Without Num Lock the keypad is the navigation block.
  EXPECT_EQ(Reported(SDL_SCANCODE_KP_4, SDLK_KP_4, false), 37);
  EXPECT_EQ(Reported(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, false), 46);
  EXPECT_EQ(Reported(SDL_SCANCODE_KP_5, SDLK_KP_5, false), 12);
}

}  // namespace
}  // namespace ZYR
