// cNetwork: starting, stopping, and what the main thread asks of a network.
#include "engine/net/network.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "engine/core/report.h"

namespace ZYR {

cNetwork::~cNetwork() {
  // walkIndex stays at 0 or above from GetFirstClient until GetNextClient returns 0, so a
  // non-negative value means a client walk was left open.
  if (walkIndex >= 0) Warning("Closed network before completing GetNextClient loop, could cause a crash");
  walkIndex = -1;
  // Disconnect comes before Reset so a member's thread can send its goodbye before Reset frees the
  // sockets, records and queues.
  Disconnect();
  Reset();
}

float cNetwork::Now() const {
  // Seconds as a float since this object was constructed: 1500 ms elapsed gives 1.5.
  return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

void cNetwork::Stop() {
  // The base class is told to stop first. Then each object the thread may be waiting in is stopped
  // or interrupted, so the thread is not left blocked in one of them.
  ZYRThread::Stop();
  if (broadcaster) broadcaster->Stop();
  if (listener) listener->Stop();
  // The sockets are held under clientLock, which Reset also takes before freeing them, so none is
  // destroyed while it is being interrupted here.
  std::lock_guard<std::mutex> guard(clientLock);
  if (announcements) announcements->Interrupt();
  if (server) server->Interrupt();
  for (auto& c : connections)
    if (c) c->Interrupt();
}

void cNetwork::Reset() {
  if (walkIndex >= 0) Warning("Reseting network before completing GetNextClient loop could cause a crash");
  walkIndex = -1;
  walk.clear();
  // Stop and Join come before anything is freed, because the thread uses the broadcaster,
  // listener, sockets, records and queues.
  Stop();
  Join();
  broadcaster.reset();
  listener.reset();
  {
    std::lock_guard<std::mutex> guard(clientLock);
    announcements.reset();
    server.reset();
    connections.clear();
    clients.clear();
    idMap.clear();
  }
  {
    std::lock_guard<std::mutex> guard(messageLock);
    // The queues hold raw owning pointers, so each message is deleted before the deques are
    // cleared.
    for (cNetworkMessage* m : outgoing) delete m;
    for (cNetworkMessage* m : incoming) delete m;
    outgoing.clear();
    incoming.clear();
  }
  // IDs restart at 1, so an object that hosts again after Reset takes ID 1 again.
  nextClientID = 1;
  ownID.store(0);
  isHost = false;
  joinByName = false;
  keepAliveAnswered = true;
  lastKeepAlive = 0;
  goodbye.store(false);
  networkName.clear();
  ownName.clear();
  serverAddress.clear();
  serverPort = 0;
}

void cNetwork::Disconnect() {
  // The server connection belongs to the thread: the thread says goodbye itself when it sees the
  // request, and is stopped the hard way only if it has not ended shortly after.
  bool joined;
  {
    std::lock_guard<std::mutex> guard(clientLock);
    // Only a member whose server socket is connected has a goodbye to send. The host, whose server
    // stays null, and an unconnected member go straight to Stop.
    joined = server && server->IsConnected();
  }
  if (IsRunning() && joined) {
    goodbye.store(true);
    Wake();
    // The loop polls every 2 ms for at most 500 ms. A thread that ends after 40 ms costs about 40
    // ms here.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (IsRunning() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  Stop();
  Join();
}

void cNetwork::HostNetwork(const char* name, const char* clientName, int port) {
  // Reset clears whatever the object held, so hosting or joining again on the same object starts
  // from empty state.
  Reset();
  networkName = name ? name : "";
  ownName = clientName ? clientName : "";
  isHost = true;
  listener = std::make_unique<cNetworkListener>();
  listener->AcceptConnections(port);
  cNetworkPacket announcement;
  // The announcement holds the network name first, then the port.
  announcement.AddString(networkName.c_str());
  announcement.AddInt(port);
  broadcaster = std::make_unique<Broadcaster>();
  broadcaster->SetData(kAnnouncementPort, &announcement, 1000, 0);
  broadcaster->Start();
  auto own = std::make_unique<cNetworkClient>();
  // The host takes the first ID, so the first member it accepts is 2 at the earliest.
  own->id = nextClientID++;
  own->name = ownName;
  {
    std::lock_guard<std::mutex> guard(clientLock);
    // Index 0 of clients and connections is the local record. The host has no socket to itself, so
    // its connection slot stays null.
    idMap[own->id] = 0;
    ownID.store(own->id);
    clients.push_back(std::move(own));
    connections.emplace_back();
  }
  // Start comes last, so the thread finds the listener, broadcaster and own record already in
  // place. Run then chooses RunHost because isHost is set.
  Start();
}

void cNetwork::JoinNetwork(const char* name, const char* clientName) {
  Reset();
  networkName = name ? name : "";
  ownName = clientName ? clientName : "";
  joinByName = true;
  {
    std::lock_guard<std::mutex> guard(clientLock);
    // Joining by name needs the announcement listener. The own record keeps ID 0 and gets no idMap
    // entry here.
    announcements = std::make_unique<cBroadcastListener>();
    auto own = std::make_unique<cNetworkClient>();
    own->name = ownName;
    clients.push_back(std::move(own));
    // The own record at index 0 has ID 0 at this point. GetNumClients and GetFirstClient therefore
    // treat a lone record with ID 0 as no clients.
    connections.emplace_back();
  }
  Start();
}

void cNetwork::JoinNetworkByAddress(const char* address, int port, const char* clientName) {
  Reset();
  ownName = clientName ? clientName : "";
  serverAddress = address ? address : "";
  serverPort = port;
  {
    std::lock_guard<std::mutex> guard(clientLock);
    auto own = std::make_unique<cNetworkClient>();
    own->name = ownName;
    clients.push_back(std::move(own));
    connections.emplace_back();
  }
  Start();
}

void cNetwork::StopAcceptingClients() {
  if (broadcaster) broadcaster->Stop();
  if (listener) listener->Stop();
}

uint32_t cNetwork::Run() { return isHost ? RunHost() : RunMember(); }

// Clamped to 1..1000 ms: 0 becomes 1 and 5000 becomes 1000.
void cNetwork::SetLatency(int milliseconds) { latency.store(static_cast<uint32_t>(std::clamp(milliseconds, 1, 1000))); }

uint32_t cNetwork::GetMyClientID() { return ownID.load(); }

cNetworkClient* cNetwork::FindLocked(uint32_t client) {
  const int index = IndexOfLocked(client);
  return index < 0 ? nullptr : clients[static_cast<size_t>(index)].get();
}

int cNetwork::IndexOfLocked(uint32_t client) const {
  auto found = idMap.find(client);
  // The index from idMap is checked against clients.size(), so a map entry pointing past the array
  // yields -1 instead of an out-of-range access.
  if (found == idMap.end() || found->second >= clients.size()) return -1;
  return static_cast<int>(found->second);
}

uint32_t cNetwork::GetNumClients() {
  // A network whose thread has stopped reports 0 even if records remain.
  if (!IsRunning()) return 0;
  std::lock_guard<std::mutex> guard(clientLock);
  // A single record with ID 0 is a member's own record that has no ID yet, so it is not counted.
  if (clients.size() == 1 && clients[0]->id == 0) return 0;
  return static_cast<uint32_t>(clients.size());
}

uint32_t cNetwork::GetFirstClient() {
  // A second walk cannot start while one is open, because it would overwrite the copy the open
  // walk is using.
  if (walkIndex >= 0) {
    Error("Failed to GetFirstClient(), GetNextClient() must be called until it returns 0 first.");
    return 0;
  }
  std::lock_guard<std::mutex> guard(clientLock);
  if (clients.empty() || (clients.size() == 1 && clients[0]->id == 0)) return 0;
  walk.clear();
  // The IDs are copied, so the walk can span many calls without holding clientLock. Records added
  // or removed in the meantime do not move it.
  for (const auto& c : clients) walk.push_back(c->id);
  walkIndex = 0;
  return walk[0];
}

uint32_t cNetwork::GetNextClient() {
  if (walkIndex < 0) return 0;
  walkIndex++;
  // With IDs {1,2}, First gives 1 and Next gives 2. The following Next reaches the end, returns 0
  // and sets walkIndex back to -1.
  if (static_cast<size_t>(walkIndex) >= walk.size()) {
    walkIndex = -1;
    walk.clear();
    return 0;
  }
  return walk[static_cast<size_t>(walkIndex)];
}

int cNetwork::GetClientDisconnected(uint32_t client) {
  std::lock_guard<std::mutex> guard(clientLock);
  cNetworkClient* c = FindLocked(client);
  // An unknown ID counts as disconnected, so a loop waiting for a client to disconnect also ends
  // once its record is gone.
  return !c || c->disconnected ? 1 : 0;
}

void cNetwork::DeleteClient(uint32_t client) {
  std::lock_guard<std::mutex> guard(clientLock);
  cNetworkClient* c = FindLocked(client);
  if (!c) return;
  if (!c->disconnected) {
    Error("Cannot delete a client that is still connected, you must wait for it to disconnect from the server");
    return;
  }
  // The record is only flagged here and stays in clients.
  c->deleteRequested = true;
}

std::string cNetwork::GetClientName(uint32_t client) {
  std::lock_guard<std::mutex> guard(clientLock);
  cNetworkClient* c = FindLocked(client);
  if (!c) {
    Error("Invalid client ID passed to cNetwork::GetClientName()");
    return "";
  }
  return c->name;
}

float cNetwork::GetClientPing(uint32_t client) {
  std::lock_guard<std::mutex> guard(clientLock);
  cNetworkClient* c = FindLocked(client);
  return c ? c->ping : 0.0f;
}

void cNetwork::SetLocalVariable(const char* name, int32_t type, uint32_t value, int mode) {
  std::lock_guard<std::mutex> guard(clientLock);
  if (clients.empty()) return;
  // After Host or either Join, clients[0] is the local record on both host and members.
  cNetworkClient& own = *clients[0];
  // clientLock is already held when the record's lock is taken, the same order GetClientVariable
  // uses.
  std::lock_guard<std::mutex> record(own.lock);
  // Set refuses a type change. Setting an int under a name created as a float reports an error and
  // leaves the stored value as it was.
  if (!own.Set(name ? name : "", type, mode, value))
    Error(type == cNetworkVariable::kInteger ? "Tried to set an int value on a network variable that is not an int"
                                             : "Tried to set a float value on a network variable that is not a float");
}

uint32_t cNetwork::GetClientVariable(uint32_t client, const char* name, int32_t type) {
  std::lock_guard<std::mutex> guard(clientLock);
  cNetworkClient* c = FindLocked(client);
  if (!c) return 0;
  std::lock_guard<std::mutex> record(c->lock);
  auto found = c->variableIndex.find(name ? name : "");
  if (found == c->variableIndex.end()) return 0;
  cNetworkVariable& v = c->variables[found->second];
  if (v.type != type) {
    Error(type == cNetworkVariable::kInteger ? "Tried to get an int value on a network variable that is not an int"
                                             : "Tried to get a float value on a network variable that is not a float");
    return 0;
  }
  // The first read after a Set returns the value; later reads return 0 until Set clears read
  // again.
  if (v.mode == 1) {
    if (v.read) return 0;
    v.read = true;
  }
  return v.value;
}

void cNetwork::SetClientUserData(uint32_t client, int index, int value) {
  // Valid indexes are 0..4, one for each of the five userValues slots.
  if (index < 0 || index > 4) {
    Error("Can only store a maximum of 5 user values in a client");
    return;
  }
  std::lock_guard<std::mutex> guard(clientLock);
  if (cNetworkClient* c = FindLocked(client)) c->userValues[index] = value;
}

int cNetwork::GetClientUserData(uint32_t client, int index) {
  if (index < 0 || index > 4) {
    Error("Can only get a maximum of 5 user values from a client");
    return 0;
  }
  std::lock_guard<std::mutex> guard(clientLock);
  cNetworkClient* c = FindLocked(client);
  return c ? c->userValues[index] : 0;
}

void cNetwork::SendMessage(uint32_t to, cNetworkMessage* message) {
  if (!message) return;
  // A message addressed to the own ID is freed here and never queued.
  if (to != 0 && to == ownID.load()) {
    delete message;
    return;
  }
  if (to != 0) {
    std::lock_guard<std::mutex> guard(clientLock);
    // An unknown non-zero ID only produces a warning; the message is still queued with that ID.
    if (IndexOfLocked(to) < 0) Warning("Invalid client ID detected in network SendMessage(), message will be ignored");
  }
  message->to = to;
  message->next = nullptr;
  std::lock_guard<std::mutex> guard(messageLock);
  // The queue now owns the message. Reset deletes it if it is still waiting.
  outgoing.push_back(message);
}

size_t cNetwork::OutgoingCount() {
  std::lock_guard<std::mutex> guard(messageLock);
  return outgoing.size();
}

cNetworkMessage* cNetwork::TakeMessage() {
  std::lock_guard<std::mutex> guard(messageLock);
  // incoming is first in, first out, so the front is the oldest message. Ownership passes to the
  // caller.
  if (incoming.empty()) return nullptr;
  cNetworkMessage* m = incoming.front();
  incoming.pop_front();
  return m;
}

}  // namespace ZYR
