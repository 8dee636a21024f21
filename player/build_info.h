// The identity of this build of the player, written when the player is built.
#pragma once

namespace ZYR {

// The short commit of the checkout the player was built from, with "-modified" when tracked files
// differed from it; "unknown" when it was not built from a git checkout.
const char* BuildCommit();
// The day it was built, as "Dec 15 2026".
const char* BuildDate();

}  // namespace ZYR
