// Network commands bound to their opcodes: broadcast listeners, multiplayer networks and
// network messages. Opcodes 675, 690 and 693 are bound to nothing.
#include "engine/commands/command_lists.h"
#include "engine/net/net_commands.h"

namespace ZYR {

namespace {

// The integer and float local-value setters each have a three-argument form and a four-argument
// form. The two forms sit on consecutive opcodes, and each is picked by a static_cast to its exact
// signature. Every other entry binds one function by name through ZYR_COMMAND. Opcodes rise in
// steps of one except at the unbound gaps. The entries cover listeners first, then hosting and
// joining, clients, per-client values and messages.
const CommandInfo kNetworkCommands[] = {
    ZYR_COMMAND(670, CreateBroadcastListener),
    ZYR_COMMAND(671, GetBroadcastMessage),
    ZYR_COMMAND(672, DeleteBroadcastListener),
    ZYR_COMMAND(673, HostNetwork),
    ZYR_COMMAND(674, StopAcceptingNetworkClients),
    ZYR_COMMAND(676, JoinNetwork),
    ZYR_COMMAND(677, JoinNetworkByAddress),
    ZYR_COMMAND(678, IsNetworkActive),
    ZYR_COMMAND(679, CloseNetwork),
    ZYR_COMMAND(680, SetNetworkLatency),
    ZYR_COMMAND(681, GetNetworkMyClientID),
    ZYR_COMMAND(682, GetNetworkNumClients),
    ZYR_COMMAND(683, GetNetworkFirstClient),
    ZYR_COMMAND(684, GetNetworkNextClient),
    ZYR_COMMAND(685, GetNetworkClientDisconnected),
    ZYR_COMMAND(686, DeleteNetworkClient),
    ZYR_COMMAND(687, GetNetworkClientName),
    ZYR_COMMAND(688, GetNetworkClientPing),
    ZYR_COMMAND(689, GetNetworkServerID),
    ZYR_COMMAND_AS(691, "SetNetworkLocalInteger", static_cast<void (*)(int, const char*, int)>(&SetNetworkLocalInteger)),
    ZYR_COMMAND_AS(692, "SetNetworkLocalInteger", static_cast<void (*)(int, const char*, int, int)>(&SetNetworkLocalInteger)),
    ZYR_COMMAND_AS(694, "SetNetworkLocalFloat", static_cast<void (*)(int, const char*, float)>(&SetNetworkLocalFloat)),
    ZYR_COMMAND_AS(695, "SetNetworkLocalFloat", static_cast<void (*)(int, const char*, float, int)>(&SetNetworkLocalFloat)),
    ZYR_COMMAND(696, GetNetworkClientInteger),
    ZYR_COMMAND(697, GetNetworkClientFloat),
    ZYR_COMMAND(698, CreateNetworkMessage),
    ZYR_COMMAND(699, AddNetworkMessageInteger),
    ZYR_COMMAND(700, AddNetworkMessageFloat),
    ZYR_COMMAND(701, AddNetworkMessageString),
    ZYR_COMMAND(702, GetNetworkMessageFromIP),
    ZYR_COMMAND(703, GetNetworkMessageFromClient),
    ZYR_COMMAND(704, GetNetworkMessageInteger),
    ZYR_COMMAND(705, GetNetworkMessageFloat),
    ZYR_COMMAND(706, GetNetworkMessageString),
    ZYR_COMMAND(707, DeleteNetworkMessage),
    ZYR_COMMAND(708, SendNetworkMessage),
    ZYR_COMMAND(709, GetNetworkMessage),
    ZYR_COMMAND(710, SetNetworkClientUserData),
    ZYR_COMMAND(711, GetNetworkClientUserData),
};

}  // namespace

// The span views the static array, so callers can keep it for the whole run without copying it.
std::span<const CommandInfo> NetworkCommands() { return kNetworkCommands; }

}  // namespace ZYR
