// The message registry.
#include "engine/net/network_message.h"

#include "engine/core/report.h"

namespace ZYR {

cIDRegistry<cNetworkMessage>& NetworkMessages() {
  static cIDRegistry<cNetworkMessage> registry(256);
  return registry;
}

int RegisterNetworkMessage(cNetworkMessage* message) {
  // GetFreeID returns 0 when no ID is free. The message is then freed here, so the caller must not
  // use it after a 0 result.
  const uint32_t id = NetworkMessages().GetFreeID(0x7fffffff);
  if (id == 0) {
    delete message;
    Error("Failed to create network message - no free message IDs found");
    return 0;
  }
  NetworkMessages().AddItem(message, static_cast<int>(id));
  return static_cast<int>(id);
}

}  // namespace ZYR
