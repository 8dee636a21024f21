// The broadcast listener commands.
#include <cstdio>
#include <string>

#include "engine/core/id_registry.h"
#include "engine/core/report.h"
#include "engine/net/broadcast_listener.h"
#include "engine/net/net_commands.h"
#include "engine/net/network_message.h"

namespace ZYR {

namespace {

// Script-facing commands that create, poll and delete broadcast listeners, each kept in a registry
// under an integer ID. CreateBroadcastListener binds a listener and returns its ID, or 0 on
// failure. GetBroadcastMessage turns one waiting datagram into a registered network message and
// returns that message's ID. It returns 0 when the ID is unknown, nothing is waiting or the
// receive fails. The registry is a function-local static, built on the first call.
cIDRegistry<cBroadcastListener>& Listeners() {
  static cIDRegistry<cBroadcastListener> registry(16);
  return registry;
}

}  // namespace

int CreateBroadcastListener(int port) {
  // 0 is the failure value, so it can never be handed out as a listener ID.
  if (port < 1 || port > 65535) {
    Error("Failed to create broadcast listener, port must be between 1 and 65535");
    return 0;
  }
  // IDs are capped at 0x7fffffff so they stay positive after the cast to int; 0 means none is
  // free.
  const uint32_t id = Listeners().GetFreeID(0x7fffffff);
  if (id == 0) {
    Error("Failed to create broadcast listener - no free listener IDs found");
    return 0;
  }
  auto* listener = new cBroadcastListener();
  // A listener whose socket could not be bound is still registered (its failure was reported).
  listener->Listen(port);
  Listeners().AddItem(listener, static_cast<int>(id));
  return static_cast<int>(id);
}

int GetBroadcastMessage(int listenerID) {
  cBroadcastListener* listener = Listeners().GetItem(listenerID);
  if (!listener) {
    char text[120];
    std::snprintf(text, sizeof text, "Failed to get broadcast message, Listener ID %d does not exist", listenerID);
    Error(text);
    return 0;
  }
  if (!listener->IsDataWaiting()) return 0;
  // On a failed receive the message is deleted here; otherwise it goes to RegisterNetworkMessage,
  // whose ID becomes the result.
  auto* message = new cNetworkMessage();
  int port = 0;
  if (!listener->Receive(message->packet, &port, &message->address)) {
    delete message;
    return 0;
  }
  return RegisterNetworkMessage(message);
}

void DeleteBroadcastListener(int listenerID) { delete Listeners().RemoveItem(listenerID); }

void DeleteAllBroadcastListeners() { Listeners().DeleteAll(); }

}  // namespace ZYR
