// Advertising commands: this platform has no advertising service, so each is accepted and does
// nothing, which keeps programs that call them running.
#include "engine/commands/command_lists.h"

namespace ZYR {

namespace {
const CommandInfo kAdvertising[] = {
    InertCommand(963, "AdvertisingCommand963"),   InertCommand(964, "AdvertisingCommand964"),
    InertCommand(965, "AdvertisingCommand965"),   InertCommand(966, "AdvertisingCommand966"),
    InertCommand(967, "AdvertisingCommand967"),   InertCommand(1022, "AdvertisingCommand1022"),
    InertCommand(1025, "AdvertisingCommand1025"), InertCommand(1026, "AdvertisingCommand1026"),
    InertCommand(1027, "AdvertisingCommand1027"), InertCommand(1039, "AdvertisingCommand1039"),
    InertCommand(1040, "AdvertisingCommand1040"), InertCommand(1041, "AdvertisingCommand1041"),
};
}  // namespace

std::span<const CommandInfo> AdvertisingCommands() { return kAdvertising; }

}  // namespace ZYR
