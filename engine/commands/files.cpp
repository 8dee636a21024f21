// File commands bound to their opcodes.
#include "engine/commands/command_lists.h"
#include "engine/files/file_commands.h"

namespace ZYR {

namespace {

// Writing a text the program never assigned is reported (by the file) and writes nothing.
void WriteStringCommand(int id, OptionalText text) { WriteString(id, text.text); }
// Both wrappers let the table bind an OptionalText operand while passing only its text member on.
// The absent-text case reaches WriteString or WriteLine unchanged, and the file layer reports it.
void WriteLineCommand(int id, OptionalText text) { WriteLine(id, text.text); }

// OpenToWrite is bound at 629, 631, 632 and 633, and OpenToRead at 634 and 635. The static_cast on
// each entry selects the signature: forms returning int hand back a file ID, and forms taking a
// leading int use the caller's ID. A lookup by name finds the lowest opcode, 629 for OpenToWrite.
// Opcode 630 is not bound in this table.
const CommandInfo kFileCommands[] = {
    ZYR_COMMAND(626, GetWritePath),
    ZYR_COMMAND(627, DeleteFile),
    ZYR_COMMAND(628, GetFileExists),
    ZYR_COMMAND_AS(629, "OpenToWrite", static_cast<int (*)(const char*, int)>(&OpenToWrite)),
    ZYR_COMMAND_AS(631, "OpenToWrite", static_cast<void (*)(int, const char*, int)>(&OpenToWrite)),
    ZYR_COMMAND_AS(632, "OpenToWrite", static_cast<void (*)(int, const char*)>(&OpenToWrite)),
    ZYR_COMMAND_AS(633, "OpenToWrite", static_cast<int (*)(const char*)>(&OpenToWrite)),
    ZYR_COMMAND_AS(634, "OpenToRead", static_cast<int (*)(const char*)>(&OpenToRead)),
    ZYR_COMMAND_AS(635, "OpenToRead", static_cast<void (*)(int, const char*)>(&OpenToRead)),
    ZYR_COMMAND(636, FileIsOpen),
    ZYR_COMMAND(637, CloseFile),
    ZYR_COMMAND(638, FileEOF),
    ZYR_COMMAND(639, GetFileSize),
    ZYR_COMMAND(640, WriteInteger),
    ZYR_COMMAND(641, WriteFloat),
    ZYR_COMMAND_AS(642, "WriteString", &WriteStringCommand),
    ZYR_COMMAND_AS(643, "WriteLine", &WriteLineCommand),
    ZYR_COMMAND(644, ReadInteger),
    ZYR_COMMAND(645, ReadFloat),
    ZYR_COMMAND(646, ReadString),
    ZYR_COMMAND(647, ReadLine),
    ZYR_COMMAND(666, GetFirstFolder),
    ZYR_COMMAND(667, GetNextFolder),
    ZYR_COMMAND(668, GetFirstFile),
    ZYR_COMMAND(669, GetNextFile),
    ZYR_COMMAND(828, SetCurrentDir),
    ZYR_COMMAND(883, ChooseRawFile),
    ZYR_COMMAND(887, GetCurrentDir),
    ZYR_COMMAND(888, GetFolder),
    ZYR_COMMAND(889, SetFolder),
    ZYR_COMMAND(975, SetRawWritePath),
    ZYR_COMMAND(976, MakeFolder),
    ZYR_COMMAND(977, DeleteFolder),
    ZYR_COMMAND(1017, WriteByte),
    ZYR_COMMAND(1018, ReadByte),
    ZYR_COMMAND(1230, GetReadPath),
};

}  // namespace

// Span over the whole array. TheTable copies its entries into the sorted table once.
std::span<const CommandInfo> FileCommands() { return kFileCommands; }

}  // namespace ZYR
