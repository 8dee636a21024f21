// Which keys the window reports to the engine, and under which code.
#pragma once

namespace ZYR {

// Maps a Windows-style virtual-key code to the code the engine records: Alt, Pause, Caps Lock,
// the two Windows keys, F9 to F12 and Num Lock give 0 (not reported); keypad digits become the
// digit keys' codes; keypad minus, point and divide become 189, 190 and 192. Others pass.
int MapWindowKey(int virtualKey);

}  // namespace ZYR
