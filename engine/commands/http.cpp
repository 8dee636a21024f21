// HTTP connection commands bound to their opcodes (892, 896, 899 and 905 are bound to nothing).
#include "engine/commands/command_lists.h"
#include "engine/http/http_commands.h"

namespace ZYR {

namespace {

// The host is the one text whose absence (never assigned) differs from "".
int SetHTTPHostCommand(int id, OptionalText host, int secure) { return SetHTTPHost(id, host.text, secure); }
// Same as the wrapper above, plus user and password as plain texts. Only the host keeps its
// never-assigned state on the way to SetHTTPHost.
int SetHTTPHostLoginCommand(int id, OptionalText host, int secure, const char* user, const char* password) {
  return SetHTTPHost(id, host.text, secure, user, password);
}

// 893 and 894 share the name SetHTTPHost, so a lookup by name finds 893, the form without login.
// SendHTTPRequest, SendHTTPRequestASync and GetHTTPFile are each bound twice, and the static_cast
// on each entry picks the overload by its operand list.
const CommandInfo kHTTP[] = {
    ZYR_COMMAND(890, CreateHTTPConnection),
    ZYR_COMMAND(891, DeleteHTTPConnection),
    ZYR_COMMAND_AS(893, "SetHTTPHost", &SetHTTPHostCommand),
    ZYR_COMMAND_AS(894, "SetHTTPHost", &SetHTTPHostLoginCommand),
    ZYR_COMMAND(895, CloseHTTPConnection),
    ZYR_COMMAND_AS(897, "SendHTTPRequest", static_cast<char* (*)(int, const char*)>(&SendHTTPRequest)),
    ZYR_COMMAND_AS(898, "SendHTTPRequest", static_cast<char* (*)(int, const char*, const char*)>(&SendHTTPRequest)),
    ZYR_COMMAND_AS(900, "SendHTTPRequestASync", static_cast<int (*)(int, const char*)>(&SendHTTPRequestASync)),
    ZYR_COMMAND_AS(901, "SendHTTPRequestASync",
                   static_cast<int (*)(int, const char*, const char*)>(&SendHTTPRequestASync)),
    ZYR_COMMAND(902, SendHTTPFile),
    ZYR_COMMAND(903, GetHTTPResponse),
    ZYR_COMMAND(904, GetHTTPResponseReady),
    ZYR_COMMAND_AS(906, "GetHTTPFile", static_cast<int (*)(int, const char*, const char*)>(&GetHTTPFile)),
    ZYR_COMMAND_AS(907, "GetHTTPFile", static_cast<int (*)(int, const char*, const char*, const char*)>(&GetHTTPFile)),
    ZYR_COMMAND(908, GetHTTPFileComplete),
    ZYR_COMMAND(909, GetHTTPFileProgress),
};

}  // namespace

// Span over the whole array, with its size fixed at compile time.
std::span<const CommandInfo> HTTPCommands() { return kHTTP; }

}  // namespace ZYR
