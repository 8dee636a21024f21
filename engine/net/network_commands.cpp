// The multiplayer network commands: networks live in their own registry, each on its thread.
#include <cstdio>
#include <cstring>

#include "engine/core/id_registry.h"
#include "engine/core/report.h"
#include "engine/net/net_commands.h"
#include "engine/net/network.h"
#include "vm/memory/machine_memory.h"

namespace ZYR {

cIDRegistry<cNetwork>& Networks() {
  static cIDRegistry<cNetwork> registry(16);
  return registry;
}

namespace {

// The network, or null after reporting `format` (one %d for the ID).
cNetwork* Find(int id, const char* format) {
  cNetwork* n = Networks().GetItem(id);
  if (!n) {
    char text[160];
    std::snprintf(text, sizeof text, format, id);
    Error(text);
  }
  return n;
}

int Register(cNetwork* n) {
  // Only 0 means failure. The bound 0x7fffffff keeps every ID within the int range the commands
  // return.
  const uint32_t id = Networks().GetFreeID(0x7fffffff);
  if (id == 0) {
    // The network was started before Register ran, so deleting it here runs its destructor, which
    // stops the thread.
    delete n;
    Error("Failed to create network - no free network IDs found");
    return 0;
  }
  Networks().AddItem(n, static_cast<int>(id));
  return static_cast<int>(id);
}

// memcpy copies the float's bytes into an integer without breaking aliasing rules; 1.0f becomes
// 0x3F800000.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

float FromBits(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

}  // namespace

int HostNetwork(const char* networkName, const char* clientName, int port) {
  // A null name returns 0 silently, while an empty client name reports an error.
  if (!networkName || !clientName) return 0;
  if (!*clientName) {
    Error("Failed to host network, client name must be non-zero");
    return 0;
  }
  // Hosting needs a port above 1024, while joining by address accepts any port from 1.
  if (port < 1025 || port > 65535) {
    Error("Failed to host network, port must be between 1025 and 65535");
    return 0;
  }
  auto* n = new cNetwork();
  // The network is started before it is registered, so Register may have to delete a running
  // network.
  n->HostNetwork(networkName, clientName, port);
  return Register(n);
}

int JoinNetwork(const char* networkName, const char* clientName) {
  if (!networkName || !clientName) return 0;
  if (!*clientName) {
    Error("Failed to join network, client name must be non-zero");
    return 0;
  }
  auto* n = new cNetwork();
  n->JoinNetwork(networkName, clientName);
  return Register(n);
}

int JoinNetworkByAddress(const char* address, int port, const char* clientName) {
  if (!address || !clientName) return 0;
  if (!*clientName) {
    Error("Failed to join network, client name must be non-zero");
    return 0;
  }
  if (port < 1 || port > 65535) {
    Error("Failed to join network, port must be between 1 and 65535");
    return 0;
  }
  auto* n = new cNetwork();
  n->JoinNetworkByAddress(address, port, clientName);
  return Register(n);
}

void StopAcceptingNetworkClients(int id) {
  if (cNetwork* n = Find(id, "Failed to stop accepting network clients, Network ID %d does not exist")) n->StopAcceptingClients();
}

int IsNetworkActive(int id) {
  cNetwork* n = Find(id, "Failed to check network is active, Network ID %d does not exist");
  return n && n->IsRunning() ? 1 : 0;
}

void CloseNetwork(int id) {
  if (!Find(id, "Failed to close network, Network ID %d does not exist")) return;
  // The network is removed from the registry, then deleted. Its destructor lets a member say
  // goodbye, then stops and joins the thread.
  delete Networks().RemoveItem(id);
}

void SetNetworkLatency(int id, int milliseconds) {
  if (cNetwork* n = Find(id, "Failed to set network latency, Network ID %d does not exist")) n->SetLatency(milliseconds);
}

int GetNetworkMyClientID(int id) {
  cNetwork* n = Find(id, "Failed to network local client ID, Network ID %d does not exist");
  return n ? static_cast<int>(n->GetMyClientID()) : 0;
}

int GetNetworkNumClients(int id) {
  cNetwork* n = Find(id, "Failed to get number of network clients, Network ID %d does not exist");
  return n ? static_cast<int>(n->GetNumClients()) : 0;
}

int GetNetworkFirstClient(int id) {
  cNetwork* n = Find(id, "Failed to get first network client, Network ID %d does not exist");
  return n ? static_cast<int>(n->GetFirstClient()) : 0;
}

int GetNetworkNextClient(int id) {
  cNetwork* n = Find(id, "Failed to get next network client, Network ID %d does not exist");
  return n ? static_cast<int>(n->GetNextClient()) : 0;
}

int GetNetworkClientDisconnected(int id, int client) {
  cNetwork* n = Find(id, "Failed to check disconnected network client, Network ID %d does not exist");
  return n ? n->GetClientDisconnected(static_cast<uint32_t>(client)) : 0;
}

void DeleteNetworkClient(int id, int client) {
  if (cNetwork* n = Find(id, "Failed to delete network client, Network ID %d does not exist"))
    n->DeleteClient(static_cast<uint32_t>(client));
}

char* GetNetworkClientName(int id, int client) {
  cNetwork* n = Find(id, "Failed to get network client name, Network ID %d does not exist");
  if (!n) return CopyText("");
  const std::string name = n->GetClientName(static_cast<uint32_t>(client));
  return CopyText(name.c_str(), name.size());
}

float GetNetworkClientPing(int id, int client) {
  cNetwork* n = Find(id, "Failed to get network client ping, Network ID %d does not exist");
  return n ? n->GetClientPing(static_cast<uint32_t>(client)) : 0.0f;
}

// Returns 1 for any existing network and 0 otherwise, which matches the host's client ID of 1.
int GetNetworkServerID(int id) { return Find(id, "Failed to get network server ID, Network ID %d does not exist") ? 1 : 0; }

// Mode 0 is the default, so the value stays readable.
void SetNetworkLocalInteger(int id, const char* name, int value) { SetNetworkLocalInteger(id, name, value, 0); }

void SetNetworkLocalInteger(int id, const char* name, int value, int mode) {
  if (cNetwork* n = Find(id, "Failed to set network local integer, Network ID %d does not exist"))
    n->SetLocalVariable(name, cNetworkVariable::kInteger, static_cast<uint32_t>(value), mode);
}

void SetNetworkLocalFloat(int id, const char* name, float value) { SetNetworkLocalFloat(id, name, value, 0); }

void SetNetworkLocalFloat(int id, const char* name, float value, int mode) {
  if (cNetwork* n = Find(id, "Failed to set network local float, Network ID %d does not exist"))
    n->SetLocalVariable(name, cNetworkVariable::kFloat, Bits(value), mode);
}

int GetNetworkClientInteger(int id, int client, const char* name) {
  cNetwork* n = Find(id, "Failed to get network client integer, Network ID %d does not exist");
  // A missing variable, one of the other type, or an already-read mode-1 variable all return 0,
  // the same as a real 0.
  return n ? static_cast<int>(n->GetClientVariable(static_cast<uint32_t>(client), name, cNetworkVariable::kInteger)) : 0;
}

float GetNetworkClientFloat(int id, int client, const char* name) {
  cNetwork* n = Find(id, "Failed to get network client float, Network ID %d does not exist");
  return n ? FromBits(n->GetClientVariable(static_cast<uint32_t>(client), name, cNetworkVariable::kFloat)) : 0.0f;
}

void SetNetworkClientUserData(int id, int client, int index, int value) {
  if (cNetwork* n = Find(id, "Failed to set network client user data, Network ID %d does not exist"))
    n->SetClientUserData(static_cast<uint32_t>(client), index, value);
}

int GetNetworkClientUserData(int id, int client, int index) {
  cNetwork* n = Find(id, "Failed to get network client user data, Network ID %d does not exist");
  return n ? n->GetClientUserData(static_cast<uint32_t>(client), index) : 0;
}

void SendNetworkMessage(int id, int to, int messageID) {
  cNetwork* n = Networks().GetItem(id);
  if (!n) {
    char text[120];
    std::snprintf(text, sizeof text, "Failed to send network message, network %d does not exist", id);
    Error(text);
    return;
  }
  // The message is taken out of the message registry before it is handed over, so its message ID
  // refers to nothing afterwards.
  cNetworkMessage* m = NetworkMessages().RemoveItem(messageID);
  if (!m) {
    char text[120];
    std::snprintf(text, sizeof text, "Failed to send network message, message %d does not exist", messageID);
    Error(text);
    return;
  }
  n->SendMessage(static_cast<uint32_t>(to), m);
}

int GetNetworkMessage(int id) {
  cNetwork* n = Networks().GetItem(id);
  if (!n) {
    char text[120];
    std::snprintf(text, sizeof text, "Failed to get network message, network %d does not exist", id);
    Error(text);
    return 0;
  }
  // The oldest received message comes off the network's queue and now belongs to this command.
  cNetworkMessage* m = n->TakeMessage();
  if (!m) return 0;
  // Reset rewinds the packet's cursor, which ReadMessage leaves after the payload. The Get
  // commands then start at the first value.
  m->packet.Reset();
  // Each received message gets a fresh ID; DeleteNetworkMessage frees it.
  return RegisterNetworkMessage(m);
}

// Each network's destructor runs, so members get to say goodbye and every thread is stopped and
// joined.
void CloseAllNetworks() { Networks().DeleteAll(); }

}  // namespace ZYR
