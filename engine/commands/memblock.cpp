// Memory block commands bound to their opcodes.
#include "engine/commands/command_lists.h"
#include "engine/image/memblock.h"

namespace ZYR {

namespace {

// Three names are bound twice, to consecutive opcodes. Each static_cast picks one overload by its
// exact signature, because an overloaded name alone cannot become a function pointer. The
// remaining entries use ZYR_COMMAND, which takes a single function by name.
const CommandInfo kMemblockCommands[] = {
    ZYR_COMMAND_AS(1068, "CreateMemblock", static_cast<int (*)(int)>(&CreateMemblock)),
    ZYR_COMMAND_AS(1069, "CreateMemblock", static_cast<void (*)(int, int)>(&CreateMemblock)),
    ZYR_COMMAND(1070, GetMemblockExists),
    ZYR_COMMAND(1071, DeleteMemblock),
    ZYR_COMMAND(1072, GetMemblockSize),
    ZYR_COMMAND(1073, GetMemblockByte),
    ZYR_COMMAND(1074, GetMemblockShort),
    ZYR_COMMAND(1075, GetMemblockInt),
    ZYR_COMMAND(1076, GetMemblockFloat),
    ZYR_COMMAND(1077, SetMemblockByte),
    ZYR_COMMAND(1078, SetMemblockShort),
    ZYR_COMMAND(1079, SetMemblockInt),
    ZYR_COMMAND(1080, SetMemblockFloat),
    ZYR_COMMAND_AS(1081, "CreateMemblockFromImage", static_cast<void (*)(int, int)>(&CreateMemblockFromImage)),
    ZYR_COMMAND_AS(1082, "CreateMemblockFromImage", static_cast<int (*)(int)>(&CreateMemblockFromImage)),
    ZYR_COMMAND_AS(1083, "CreateImageFromMemblock", static_cast<void (*)(int, int)>(&CreateImageFromMemblock)),
    ZYR_COMMAND_AS(1084, "CreateImageFromMemblock", static_cast<int (*)(int)>(&CreateImageFromMemblock)),
};

}  // namespace

// The span views a static array, so it stays valid for the whole run and needs no copy.
std::span<const CommandInfo> MemblockCommands() { return kMemblockCommands; }

}  // namespace ZYR
