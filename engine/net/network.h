// cNetwork: a multiplayer network of one host and its members, run on its own thread.
//
// Topology: a star. The host accepts TCP connections, announces itself once a second by UDP
// broadcast to port 45631 (string network name, i32 port), and relays variables and messages.
// Members join by the announced name (connecting to the announcement's source address) or by
// address. Wire values as in ZYRSocket; every message starts with a u32 code.
//
// Handshake right after connecting (M = member, H = host):
//   M -> H  string name
//   H -> M  u32 1, u32 new ID (IDs start at 1 with the host and are never reused)
//   H -> M  u32 n records but M's own: u32 ID, string name, u32 variables,
//           each: string name, u32 type, u32 mode, value      (type before mode here)
//   H -> others  code 1: u32 ID, string name
// Host -> member codes: 0 client list with pings (u32 n, n x (u32 ID, f32 ping)); 1 joined;
//   2 new variables (u32 owner, u32 n, n x (string name, u32 mode, u32 type, value));
//   3 changed variables (u32 owner, u32 n, n x (u32 number, value)); 4 disconnected (u32 ID);
//   5 message (u32 from, u32 length, bytes); 6 keep-alive answer.
// Member -> host codes: 0 ping answer; 2 and 3 as above without the owner; 5 message (u32 from,
//   u32 to, u32 length, bytes); 6 goodbye; 7 keep-alive.
//
// Input from peers is never trusted: lengths and counts are bounded before anything is
// allocated, a peer that breaks the protocol (unknown code, message longer than a packet,
// silence in the middle of a message) is dropped with a warning, problems caused by remote data
// are warnings, never errors, and the host stamps every message from a member with that
// member's own ID, so nobody can speak as another client.
//
// Threads: commands run on the main thread, the network's body on its own. The client-list lock
// guards the record and connection arrays and the ID map; each record's lock its variables; the
// message lock both queues. No lock is held across the program's slices: the client walk works
// on a copy of the IDs taken when it starts.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/id_registry.h"
#include "engine/core/zyr_thread.h"
#include "engine/net/broadcast_listener.h"
#include "engine/net/broadcaster.h"
#include "engine/net/network_client.h"
#include "engine/net/network_listener.h"
#include "engine/net/network_message.h"
#include "engine/net/zyr_socket.h"

namespace ZYR {

class cNetwork : public ZYRThread {
 public:
  static constexpr int kAnnouncementPort = 45631;
  static constexpr uint32_t kMaxNameLength = 1024;
  static constexpr uint32_t kMaxCount = 100000;  // records or variables in one message
  static constexpr uint32_t kReceiveTimeout = 3000;  // longest silence inside one message, ms

  cNetwork() = default;
  ~cNetwork() override;

  void HostNetwork(const char* networkName, const char* clientName, int port);
  void JoinNetwork(const char* networkName, const char* clientName);
  void JoinNetworkByAddress(const char* address, int port, const char* clientName);
  // Host: no new members; those connected stay.
  void StopAcceptingClients();
  // Member: says goodbye, flushes, stops the thread. Closing the network does this too.
  void Disconnect();
  // Stops and joins the thread and deletes everything the network holds.
  void Reset();
  void Stop() override;
  uint32_t Run() override;

  void SetLatency(int milliseconds);
  uint32_t GetMyClientID();
  uint32_t GetNumClients();
  uint32_t GetFirstClient();
  uint32_t GetNextClient();
  int GetClientDisconnected(uint32_t client);
  void DeleteClient(uint32_t client);
  std::string GetClientName(uint32_t client);
  float GetClientPing(uint32_t client);
  void SetLocalVariable(const char* name, int32_t type, uint32_t value, int mode);
  // Value bits of a client's variable, 0 when unknown, of the other type, or a mode-1 value
  // already read.
  uint32_t GetClientVariable(uint32_t client, const char* name, int32_t type);
  void SetClientUserData(uint32_t client, int index, int value);
  int GetClientUserData(uint32_t client, int index);
  // Takes the message (a message to the own ID is freed at once).
  void SendMessage(uint32_t to, cNetworkMessage* message);
  // The oldest received message (now the caller's), or null.
  cNetworkMessage* TakeMessage();
  // Messages waiting to be sent or relayed (a sender that outpaces the network waits on it).
  size_t OutgoingCount();

  bool IsHost() const { return isHost; }

 private:
  using Clients = std::vector<std::unique_ptr<cNetworkClient>>;

  // Thread bodies.
  uint32_t RunHost();
  uint32_t RunMember();
  bool ConnectByName();
  bool MemberHandshake();
  void HostReceive(size_t index);
  void HostPingsAndVariables();
  void HostSendMessages();
  void HostDepartures();
  void HostAccept();
  void MemberReceive();
  void MemberSend();
  // Reads a code 2 (variables with names) for `owner` (null: read and drop).
  bool ReadNewVariables(ZYRSocket& s, cNetworkClient* owner);
  // Reads a code 3 (variables by number) for `owner` (null: read and drop).
  bool ReadChangedVariables(ZYRSocket& s, cNetworkClient* owner);
  // Reads a code 5 body into a new message, its cursor after the payload; null (and the
  // connection dropped) on a length longer than a packet.
  cNetworkMessage* ReadMessage(ZYRSocket& s, uint32_t from, uint32_t to);
  void SendMessageTo(ZYRSocket& s, const cNetworkMessage& m);
  void SendVariables(ZYRSocket& s, cNetworkClient& owner, bool withOwner, bool sendNew, bool sendChanged);
  void Drop(ZYRSocket& s, const std::string& why);
  void RemoveDeletedRecords();
  void MarkOthersDisconnected();

  // Lookups under the client-list lock; null / -1 when unknown.
  cNetworkClient* FindLocked(uint32_t client);
  int IndexOfLocked(uint32_t client) const;
  float Now() const;

  std::string networkName;
  std::string ownName;
  std::string serverAddress;
  int serverPort = 0;
  bool isHost = false;
  bool joinByName = false;

  std::unique_ptr<Broadcaster> broadcaster;
  std::unique_ptr<cNetworkListener> listener;
  std::unique_ptr<cBroadcastListener> announcements;
  std::unique_ptr<ZYRSocket> server;
  std::atomic<bool> goodbye{false};  // Disconnect() asks the member thread to leave
  bool keepAliveAnswered = true;
  float lastKeepAlive = 0;

  std::mutex clientLock;  // clients, connections, idMap, walk
  Clients clients;
  std::vector<std::unique_ptr<ZYRSocket>> connections;  // parallel to clients; [0] is null
  std::unordered_map<uint32_t, uint32_t> idMap;
  uint32_t nextClientID = 1;
  std::atomic<uint32_t> ownID{0};
  std::vector<uint32_t> walk;  // IDs copied by GetFirstClient
  int walkIndex = -1;

  std::atomic<uint32_t> latency{15};
  std::mutex messageLock;
  std::deque<cNetworkMessage*> outgoing;
  std::deque<cNetworkMessage*> incoming;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// The networks programs made, by ID.
cIDRegistry<cNetwork>& Networks();

}  // namespace ZYR
