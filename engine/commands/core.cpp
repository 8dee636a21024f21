// Reporting commands: error mode, last error, error flag and the message box.
#include "engine/commands/command_lists.h"
#include "engine/core/report.h"

namespace ZYR {

namespace {
const CommandInfo kReporting[] = {
    ZYR_COMMAND(712, SetErrorMode),
    ZYR_COMMAND(713, GetLastError),
    ZYR_COMMAND(714, GetErrorOccurred),
    ZYR_COMMAND(715, Message),
};
}  // namespace

std::span<const CommandInfo> ReportingCommands() { return kReporting; }

}  // namespace ZYR
