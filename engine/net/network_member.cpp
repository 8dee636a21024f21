// cNetwork: a member's connect phase, handshake and loop. One turn: read what the host sent,
// keep the connection alive, send the own variables and the queued messages, flush.
#include <cstdio>

#include "engine/core/report.h"
#include "engine/net/network.h"

namespace ZYR {

// Waits for a broadcast whose name matches networkName, then connects over TCP to the sender's
// address at the port the broadcast carries. It returns false on a stop, a failed receive or a
// failed connect.
bool cNetwork::ConnectByName() {
  if (!announcements->Listen(kAnnouncementPort)) return false;
  while (!StopRequested()) {
    cNetworkPacket packet;
    std::string from;
    int fromPort = 0;
    if (!announcements->Receive(packet, &fromPort, &from) || StopRequested()) return false;
    std::string name;
    packet.GetString(name);
    const int port = packet.GetInt();
    // Announcements for other networks, or with no sender address, are skipped, and waiting goes
    // on.
    if (name != networkName || from.empty()) continue;
    {
      std::lock_guard<std::mutex> guard(clientLock);
      announcements->Close();
    }
    if (!server->Connect(from.c_str(), port, 3000)) {
      Warning("Failed to connect to specified network - check your firewall permissions");
      return false;
    }
    return true;
  }
  return false;
}

// Sends the own name, then reads the host's reply in the order HostAccept writes it: a nonzero
// code, the own ID, then every record with its variables. Counts above kMaxCount drop the
// connection before they can drive any loop.
bool cNetwork::MemberHandshake() {
  ZYRSocket& s = *server;
  s.SetTimeouts(kReceiveTimeout);
  s.SendString(ownName);
  s.Flush();
  const uint32_t accepted = s.RecvUInt();
  // A reply code of 0 is reported as a name clash.
  if (accepted == 0 || s.IsDisconnected()) {
    Warning("Failed to connect to specified network, client name is not unique");
    return false;
  }
  const uint32_t id = s.RecvUInt();
  const uint32_t count = s.RecvUInt();
  if (count > kMaxCount) {
    Drop(s, "too many clients in the handshake");
    return false;
  }
  for (uint32_t i = 0; i < count && !s.IsDisconnected(); i++) {
    auto record = std::make_unique<cNetworkClient>();
    record->id = s.RecvUInt();
    s.RecvString(record->name, kMaxNameLength);
    const uint32_t variables = s.RecvUInt();
    if (variables > kMaxCount) {
      Drop(s, "too many variables in the handshake");
      return false;
    }
    for (uint32_t v = 0; v < variables && !s.IsDisconnected(); v++) {
      std::string name;
      s.RecvString(name, kMaxNameLength);
      const uint32_t type = s.RecvUInt();
      const uint32_t mode = s.RecvUInt();
      const uint32_t value = s.RecvUInt();
      record->Set(name, static_cast<int32_t>(type), static_cast<int32_t>(mode), value);
    }
    // Variables copied during the handshake are not new to anyone, so they are not sent on.
    for (cNetworkVariable& v : record->variables) v.isNew = false;
    std::lock_guard<std::mutex> guard(clientLock);
    // A duplicate ID or ID 0 is skipped after its data has been read. Each kept record gets an
    // empty connection slot, so both vectors keep the same indices.
    if (record->id == 0 || idMap.count(record->id)) continue;  // IDs are unique and never 0
    idMap[record->id] = static_cast<uint32_t>(clients.size());
    clients.push_back(std::move(record));
    connections.emplace_back();
  }
  if (s.IsDisconnected()) return false;
  {
    std::lock_guard<std::mutex> guard(clientLock);
    // Index 0 becomes the own record, under the ID the host gave.
    clients[0]->id = id;
    idMap[id] = 0;
    ownID.store(id);
  }
  std::lock_guard<std::mutex> record(clients[0]->lock);
  // All own variables are marked new, so the first MemberSend sends them whole to the host.
  for (cNetworkVariable& v : clients[0]->variables) v.isNew = true;
  return true;
}

// Connects by name or by address, does the handshake, then loops until a stop, a lost connection
// or a goodbye. On every exit after the handshake, all other records end marked disconnected.
uint32_t cNetwork::RunMember() {
  {
    std::lock_guard<std::mutex> guard(clientLock);
    server = std::make_unique<ZYRSocket>();
  }
  if (StopRequested()) return 0;
  if (joinByName) {
    if (!ConnectByName()) return 0;
  } else if (!server->Connect(serverAddress.c_str(), serverPort, 3000)) {
    Warning("Failed to connect to server IP");
    return 0;
  }
  if (StopRequested() || !MemberHandshake()) return 0;
  lastKeepAlive = Now();
  while (!StopRequested()) {
    if (server->IsDisconnected()) break;
    MemberReceive();
    // A goodbye sends code 6 and ends the loop. The host then announces the departure to the other
    // members.
    if (goodbye.load()) {
      server->SendUInt(6);
      server->Flush();
      break;
    }
    MemberSend();
    if (server->IsDisconnected()) break;
    SleepSafe(latency.load());
  }
  MarkOthersDisconnected();
  return 0;
}

// Uses the same framing as HostReceive. The codes are 0 ping list, 1 new member, 2 and 3
// variables, 4 departure, 5 message and 6 keep-alive answer.
void cNetwork::MemberReceive() {
  ZYRSocket& s = *server;
  while (!s.IsDisconnected() && s.GetAvailableBytes() >= 4) {
    const uint32_t code = s.RecvUInt();
    if (s.IsDisconnected()) {
      Warning("Server disconnected whilst trying to check shared variables");
      return;
    }
    switch (code) {
      case 0: {
        const uint32_t count = s.RecvUInt();
        if (count > kMaxCount) return Drop(s, "too many clients in the ping list");
        for (uint32_t i = 0; i < count && !s.IsDisconnected(); i++) {
          const uint32_t id = s.RecvUInt();
          const float ping = s.RecvFloat();
          std::lock_guard<std::mutex> guard(clientLock);
          if (cNetworkClient* c = FindLocked(id)) c->ping = ping;
        }
        // Answering with 0 lets the host measure this member's ping and send the next one.
        s.SendUInt(0);
        s.Flush();
        break;
      }
      case 1: {
        auto record = std::make_unique<cNetworkClient>();
        record->id = s.RecvUInt();
        s.RecvString(record->name, kMaxNameLength);
        if (s.IsDisconnected()) return;
        std::lock_guard<std::mutex> guard(clientLock);
        // An ID that is known or 0 is ignored. Its fields have already been read, so the stream
        // stays in step.
        if (record->id == 0 || idMap.count(record->id)) break;
        idMap[record->id] = static_cast<uint32_t>(clients.size());
        clients.push_back(std::move(record));
        // An empty connection slot keeps the two vectors at the same indices.
        connections.emplace_back();
        break;
      }
      case 2:
      case 3: {
        const uint32_t owner = s.RecvUInt();
        cNetworkClient* record = nullptr;
        {
          std::lock_guard<std::mutex> guard(clientLock);
          if (owner == ownID.load()) Warning("Received variable update for own variables");
          else if (!idMap.count(owner)) Warning("Received variable update for non existant client");
          else if (IndexOfLocked(owner) < 0) Warning("Received variable update for missing client");
          else record = FindLocked(owner);
        }
        // A refused update is still read to its end, so the stream stays in step. The record
        // cannot go while it is used: only this thread removes records.
        if (code == 2 ? !ReadNewVariables(s, record) : !ReadChangedVariables(s, record)) return;
        break;
      }
      case 4: {
        const uint32_t id = s.RecvUInt();
        std::lock_guard<std::mutex> guard(clientLock);
        if (id == ownID.load()) Warning("Received disconnect message for self");
        else if (!idMap.count(id)) Warning("Received disconnect message for non-existant client");
        else if (cNetworkClient* c = FindLocked(id)) {
          c->disconnected = true;
          c->deleteRequested = false;
        } else {
          Warning("Received disconnect message for missing client");
        }
        break;
      }
      case 5: {
        const uint32_t from = s.RecvUInt();
        // The sender's ID comes from the host. The recipient is set to the own ID.
        cNetworkMessage* m = s.IsDisconnected() ? nullptr : ReadMessage(s, from, ownID.load());
        if (!m) return;
        std::lock_guard<std::mutex> guard(messageLock);
        incoming.push_back(m);
        break;
      }
      case 6:
        // This lets MemberSend send the next keep-alive.
        keepAliveAnswered = true;
        break;
      default: {
        char text[64];
        std::snprintf(text, sizeof text, "unknown message code %u", code);
        return Drop(s, text);
      }
    }
  }
  // Removal is reached only when no whole code is left. The early returns above skip it until the
  // next turn.
  RemoveDeletedRecords();
}

// Sends code 7 every 2 s once the previous one has been answered. After 5 s without an answer the
// socket is closed, and that ends RunMember's loop.
void cNetwork::MemberSend() {
  ZYRSocket& s = *server;
  const float now = Now();
  if (keepAliveAnswered && now - lastKeepAlive > 2.0f) {
    s.SendUInt(7);
    lastKeepAlive = now;
    keepAliveAnswered = false;
  } else if (!keepAliveAnswered && now - lastKeepAlive > 5.0f) {
    // The host has not answered for 5 s: the connection ends, and with it this thread.
    s.CloseWithoutShutdown();
    return;
  }
  cNetworkClient& own = *clients[0];
  {
    std::lock_guard<std::mutex> record(own.lock);
    // Own variables are sent without an owner ID, because the host knows the sender from the
    // connection.
    SendVariables(s, own, false, true, true);
    for (cNetworkVariable& v : own.variables) v.isNew = v.changed = false;
  }
  std::deque<cNetworkMessage*> batch;
  {
    std::lock_guard<std::mutex> guard(messageLock);
    batch.swap(outgoing);
  }
  const uint32_t id = ownID.load();
  for (cNetworkMessage* m : batch) {
    s.SendUInt(5);
    // A from of 0 marks a message made here, and it takes the own ID.
    s.SendUInt(m->from == 0 ? id : m->from);
    s.SendUInt(m->to);
    SendMessageTo(s, *m);
    delete m;
  }
  s.Flush();
}

}  // namespace ZYR
