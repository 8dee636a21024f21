// What the network subsystem does when the engine resets or exits.
#include "engine/net/net_commands.h"
#include "engine/net/network_message.h"

namespace ZYR {

void ResetNetworking() {
  // Networks first: their threads may still hand messages over.
  CloseAllNetworks();
  DeleteAllBroadcastListeners();
  NetworkMessages().DeleteAll();
}

}  // namespace ZYR
