// zyrplayer: runs the bytecode program named after the executable.
#include "player/player_main.h"

int main(int argc, char** argv) { return ZYR::RunPlayer(argc, argv); }
