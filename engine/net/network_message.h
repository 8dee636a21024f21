// A network message: a packet with its addressing, as programs see it through message IDs.
//
// A message belongs to the message registry until SendNetworkMessage hands it to a network
// (which frees it once sent), and a received one belongs to its network's incoming queue until
// GetNetworkMessage moves it into the registry.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/id_registry.h"
#include "engine/net/network_packet.h"

namespace ZYR {

struct cNetworkMessage {
  cNetworkPacket packet;
  uint32_t to = 0;    // client ID; 0 means everyone
  uint32_t from = 0;  // client ID of the sender
  std::string address;  // sender's address, for messages taken from a broadcast listener
  cNetworkMessage* next = nullptr;  // queue link inside a network
};

cIDRegistry<cNetworkMessage>& NetworkMessages();
// Registers a message under the next free ID and returns the ID (0 when none is free: the
// message is then freed).
int RegisterNetworkMessage(cNetworkMessage* message);

}  // namespace ZYR
