// Zip archive commands bound to their opcodes.
#include "engine/commands/command_lists.h"
#include "engine/files/zip/zip_commands.h"

namespace ZYR {

namespace {
// CreateZip is overloaded, so each entry casts to pick one signature: 968 takes an id and a path,
// and 969 takes only a path and returns an int.
const CommandInfo kZip[] = {
    ZYR_COMMAND_AS(968, "CreateZip", static_cast<void (*)(int, const char*)>(&CreateZip)),
    ZYR_COMMAND_AS(969, "CreateZip", static_cast<int (*)(const char*)>(&CreateZip)),
    ZYR_COMMAND(970, AddZipEntry),
    ZYR_COMMAND(971, CloseZip),
    ZYR_COMMAND(972, ExtractZip),
};
}  // namespace

// Like the other command lists, this returns a view of the static table.
std::span<const CommandInfo> ZipCommands() { return kZip; }

}  // namespace ZYR
