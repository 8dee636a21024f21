// cNetwork: the host's loop. One turn: read every member, send pings and variables, send the
// queued messages, announce departures and remove deleted records, accept at most one new
// member, flush every connection.
#include <cstdio>

#include "engine/core/report.h"
#include "engine/net/network.h"

namespace ZYR {

// Each turn reads before it sends, so pings answered and messages relayed this turn leave in the
// same flush at the end of the turn. The loop runs until a stop is requested and always returns 0.
uint32_t cNetwork::RunHost() {
  while (!StopRequested()) {
    // Index 0 is skipped here and in the loops below, because it holds the host's own record and
    // has no peer connection. The stop check lets a stop end the read pass between two members.
    for (size_t i = 1; i < clients.size() && !StopRequested(); i++) HostReceive(i);
    HostPingsAndVariables();
    HostSendMessages();
    HostDepartures();
    HostAccept();
    for (size_t i = 1; i < connections.size(); i++)
      if (!connections[i]->IsDisconnected()) connections[i]->Flush();
    // The latency is loaded once per turn, so a change made from another thread takes effect on
    // the next sleep.
    SleepSafe(latency.load());
  }
  return 0;
}

// Commands are read only while at least a 4-byte code is buffered, so a code that has not fully
// arrived waits for the next turn. The body that follows a code is read with blocking receives,
// bounded by the timeouts HostAccept set on the socket.
void cNetwork::HostReceive(size_t index) {
  ZYRSocket& s = *connections[index];
  cNetworkClient& member = *clients[index];
  while (!s.IsDisconnected() && s.GetAvailableBytes() >= 4) {
    const uint32_t code = s.RecvUInt();
    if (s.IsDisconnected()) return;
    switch (code) {
      case 0: {
        std::lock_guard<std::mutex> guard(clientLock);
        // The ping is the time since the last ping was sent. Setting canPing lets
        // HostPingsAndVariables send the next ping.
        member.ping = Now() - member.pingSentTime;
        member.canPing = true;
        break;
      }
      case 2:
        ReadNewVariables(s, &member);
        break;
      case 3:
        ReadChangedVariables(s, &member);
        break;
      case 5: {
        s.RecvUInt();  // the sender's claim; the connection says who it is
        const uint32_t to = s.RecvUInt();
        // The sender is the ID of the connection's record, so a member cannot send a message in
        // another member's name.
        cNetworkMessage* m = s.IsDisconnected() ? nullptr : ReadMessage(s, member.id, to);
        if (!m) break;
        std::lock_guard<std::mutex> guard(messageLock);
        if (to == ownID.load()) {
          incoming.push_back(m);
        } else if (to == 0) {
          // A message addressed to everyone is kept once for the host and queued once for relay.
          // The copy keeps from set to the sender, and HostSendMessages uses that to skip the
          // sender.
          auto* copy = new cNetworkMessage(*m);
          incoming.push_back(m);
          outgoing.push_back(copy);
        } else {
          // A message addressed to another member is relayed whole, and the host keeps no copy.
          outgoing.push_back(m);
        }
        break;
      }
      case 6:
        // Only a flag is set here. The departure is handled in HostDepartures, after this turn's
        // sends.
        member.leaving = true;
        break;
      case 7:
        // Code 7 is a member's keep-alive. It is answered with 6 and flushed at once, so the
        // member's 5-second limit sees the answer.
        s.SendUInt(6);
        s.Flush();
        break;
      default: {
        char text[64];
        std::snprintf(text, sizeof text, "unknown message code %u", code);
        // After an unknown code the stream is out of step, so the peer is dropped rather than read
        // further.
        Drop(s, text);
        return;
      }
    }
    if (s.IsDisconnected()) {
      // A peer dropped on purpose has had its warning already.
      if (!s.WasInterrupted())
        Warning("Network peer " + s.GetAddress() + " dropped: the connection ended in the middle of a message");
      return;
    }
  }
}

void cNetwork::HostPingsAndVariables() {
  const float now = Now();
  for (size_t i = 1; i < clients.size(); i++) {
    cNetworkClient& member = *clients[i];
    ZYRSocket& s = *connections[i];
    if (s.IsDisconnected()) continue;
    // A member is pinged at most every 2 s, and only after it has answered the previous ping. The
    // ping carries every record's ID and ping time, with the host's own sent as 0.
    if (member.canPing && now - member.pingSentTime > 2.0f) {
      member.canPing = false;
      member.pingSentTime = now;
      s.SendUInt(0);
      s.SendUInt(static_cast<uint32_t>(clients.size()));
      for (size_t j = 0; j < clients.size(); j++) {
        s.SendUInt(clients[j]->id);
        s.SendFloat(j == 0 ? 0.0f : clients[j]->ping);
      }
    } else if (!member.canPing && now - member.pingSentTime > 5.0f) {
      // No answer for 5 s: the member is gone; closed without an orderly end.
      s.CloseWithoutShutdown();
    }
  }
  // Each record's new and changed variables go to every connected member except the record's
  // owner; the host's own record 0 goes to all members. For example, a change by member 2 reaches
  // members 1 and 3 but not 2.
  for (size_t a = 0; a < clients.size(); a++) {
    cNetworkClient& owner = *clients[a];
    std::lock_guard<std::mutex> record(owner.lock);
    for (size_t i = 1; i < clients.size(); i++) {
      if (i == a || connections[i]->IsDisconnected()) continue;
      SendVariables(*connections[i], owner, true, true, true);
    }
    // The flags are cleared after the record has been sent to everyone, so each change goes out
    // only once, even to members whose connection was down.
    for (cNetworkVariable& v : owner.variables) v.isNew = v.changed = false;
  }
}

void cNetwork::HostSendMessages() {
  std::deque<cNetworkMessage*> batch;
  {
    std::lock_guard<std::mutex> guard(messageLock);
    // The queue is swapped out under the lock, so other threads can keep queuing while this batch
    // is written.
    batch.swap(outgoing);
  }
  const uint32_t own = ownID.load();
  for (cNetworkMessage* m : batch) {
    // A from of 0 marks a message made here, and it is stamped with the host's own ID.
    if (m->from == 0) m->from = own;
    for (size_t i = 1; i < clients.size(); i++) {
      // An addressed message goes only to the member with that ID, and a broadcast (to 0) goes to
      // everyone but the sender. For example, from 3 to 0 reaches every member except 3, and from
      // 3 to 5 reaches only 5.
      if (m->to != 0 ? clients[i]->id != m->to : clients[i]->id == m->from) continue;
      ZYRSocket& s = *connections[i];
      if (s.IsDisconnected()) continue;
      s.SendUInt(5);
      s.SendUInt(m->from);
      SendMessageTo(s, *m);
    }
    // Each message is freed after it has been written to its recipients. A message to an ID that
    // no member has is freed without being sent.
    delete m;
  }
}

void cNetwork::HostDepartures() {
  for (size_t i = 1; i < clients.size(); i++) {
    cNetworkClient& member = *clients[i];
    bool gone;
    {
      std::lock_guard<std::mutex> guard(clientLock);
      // The disconnected flag makes each departure count only once, on the first turn its
      // connection is down or it has sent code 6.
      gone = !member.disconnected && (connections[i]->IsDisconnected() || member.leaving);
    }
    if (!gone) continue;
    for (size_t j = 1; j < clients.size(); j++) {
      if (j == i || connections[j]->IsDisconnected()) continue;
      // Every other connected member is sent code 4 with the departing member's ID.
      connections[j]->SendUInt(4);
      connections[j]->SendUInt(member.id);
    }
    // The peer learns it is out, whatever ended it.
    connections[i]->Interrupt();
    std::lock_guard<std::mutex> guard(clientLock);
    member.disconnected = true;
    // The record stays, marked disconnected, because RemoveDeletedRecords only removes records
    // whose deleteRequested flag is set.
    member.deleteRequested = false;
  }
  RemoveDeletedRecords();
}

// At most one queued connection is taken per turn. The peer sends its name, and the host replies
// with code 1, the new ID and every record with its variables. The other members hear code 1, and
// the record joins the lists, only after that flush succeeds.
void cNetwork::HostAccept() {
  if (!listener) return;
  std::unique_ptr<ZYRSocket> s(listener->GetNewConnection());
  if (!s) return;
  // A peer that connects and then says nothing, or stops reading, may hold the host for this
  // long, no longer.
  s->SetTimeouts(kReceiveTimeout);
  std::string name;
  s->RecvString(name, kMaxNameLength);
  if (s->IsDisconnected()) return;
  // The ID is taken from the counter before the handshake finishes, so an ID used by a handshake
  // that fails later is not given out again.
  const uint32_t id = nextClientID++;
  s->SendUInt(1);
  s->SendUInt(id);
  s->Flush();
  s->SendUInt(static_cast<uint32_t>(clients.size()));
  for (const auto& c : clients) {
    s->SendUInt(c->id);
    s->SendString(c->name);
    std::lock_guard<std::mutex> record(c->lock);
    s->SendUInt(static_cast<uint32_t>(c->variables.size()));
    for (const cNetworkVariable& v : c->variables) {
      s->SendString(v.name);
      s->SendUInt(static_cast<uint32_t>(v.type));
      s->SendUInt(static_cast<uint32_t>(v.mode));
      s->SendUInt(v.value);
    }
  }
  // If the flush fails, the new peer is dropped before anyone else learns of it, and the
  // unique_ptr frees the socket.
  if (!s->Flush()) return;
  for (size_t j = 1; j < clients.size(); j++) {
    if (connections[j]->IsDisconnected()) continue;
    connections[j]->SendUInt(1);
    connections[j]->SendUInt(id);
    connections[j]->SendString(name);
  }
  auto record = std::make_unique<cNetworkClient>();
  record->id = id;
  record->name = name;
  record->pingSentTime = Now();
  std::lock_guard<std::mutex> guard(clientLock);
  // The index is the position the record is about to take at the end. Both vectors grow together,
  // so index i names the same member in each.
  idMap[id] = static_cast<uint32_t>(clients.size());
  clients.push_back(std::move(record));
  connections.push_back(std::move(s));
  // A Stop() that came while this member was being accepted still reaches its socket.
  if (StopRequested()) connections.back()->Interrupt();
}

}  // namespace ZYR
