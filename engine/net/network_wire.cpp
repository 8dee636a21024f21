// cNetwork: reading and writing the variable and message parts shared by host and members.
#include <cstdio>

#include "engine/core/report.h"
#include "engine/net/network.h"

namespace ZYR {

// The socket is interrupted, which makes the read loops stop. This warning is the only one,
// because HostReceive skips its own warning for interrupted sockets.
void cNetwork::Drop(ZYRSocket& s, const std::string& why) {
  Warning("Network peer " + s.GetAddress() + " dropped: " + why);
  s.Interrupt();
}

// The body is a count, then for each variable its name, mode, type and value, in the order
// SendVariables writes them. Every entry is read even when owner is null. The result is false once
// the connection has ended.
bool cNetwork::ReadNewVariables(ZYRSocket& s, cNetworkClient* owner) {
  const uint32_t count = s.RecvUInt();
  if (count > kMaxCount) {
    Drop(s, "too many variables in one update");
    return false;
  }
  for (uint32_t i = 0; i < count && !s.IsDisconnected(); i++) {
    std::string name;
    s.RecvString(name, kMaxNameLength);
    const uint32_t mode = s.RecvUInt();
    const uint32_t type = s.RecvUInt();
    const uint32_t value = s.RecvUInt();
    if (!owner || s.IsDisconnected()) continue;
    std::lock_guard<std::mutex> record(owner->lock);
    // A refused Set gives a warning but does not drop the peer. The warning says int or float
    // according to the received type.
    if (!owner->Set(name, static_cast<int32_t>(type), static_cast<int32_t>(mode), value))
      Warning(type == cNetworkVariable::kInteger ? "Tried to change an int value on a network variable that is not an int"
                                                 : "Tried to change a float value on a network variable that is not a float");
  }
  return !s.IsDisconnected();
}

// The body is a count, then pairs of index and value. Each index is a position in the owner's
// variables, numbered as SendVariables numbers them.
bool cNetwork::ReadChangedVariables(ZYRSocket& s, cNetworkClient* owner) {
  const uint32_t count = s.RecvUInt();
  if (count > kMaxCount) {
    Drop(s, "too many variables in one update");
    return false;
  }
  for (uint32_t i = 0; i < count && !s.IsDisconnected(); i++) {
    const uint32_t number = s.RecvUInt();
    const uint32_t value = s.RecvUInt();
    if (!owner || s.IsDisconnected()) continue;
    std::lock_guard<std::mutex> record(owner->lock);
    if (number >= owner->variables.size()) {
      // Remote data: reported as a warning, so a peer cannot stop the program.
      Warning("Got an int variable update for a non-existant variable");
      continue;
    }
    cNetworkVariable& v = owner->variables[number];
    // A variable is marked changed when its value differs, or on every update for mode 1, even
    // when the value is the same. The read flag is cleared on every update.
    if (v.value != value || v.mode == 1) v.changed = true;
    v.read = false;
    v.value = value;
  }
  return !s.IsDisconnected();
}

// Reads a 4-byte length and then that many payload bytes. It returns null when the connection ends
// or the length exceeds a packet.
cNetworkMessage* cNetwork::ReadMessage(ZYRSocket& s, uint32_t from, uint32_t to) {
  const uint32_t length = s.RecvUInt();
  if (s.IsDisconnected()) return nullptr;
  if (length > cNetworkPacket::kMaxSize) {
    char text[96];
    std::snprintf(text, sizeof text, "message of %u bytes is longer than a packet", length);
    Drop(s, text);
    return nullptr;
  }
  auto* m = new cNetworkMessage();
  m->from = from;
  m->to = to;
  uint32_t got = 0;
  while (got < length) {
    // RecvData may return fewer bytes than asked, so it is called until the whole payload has
    // arrived. A result of zero or less frees the partly filled message.
    const int n = s.RecvData(m->packet.MutableData() + got, static_cast<int>(length - got));
    if (n <= 0) {
      delete m;
      return nullptr;
    }
    got += static_cast<uint32_t>(n);
  }
  // The cursor stands after the payload, as in a message built here, so a relayed copy carries
  // the whole payload; GetNetworkMessage puts it back to the start for reading.
  m->packet.SetReceived(length);
  m->packet.SetPos(length);
  return m;
}

// The length sent is the cursor, which is the written size. A zero-length message sends only the
// length.
void cNetwork::SendMessageTo(ZYRSocket& s, const cNetworkMessage& m) {
  s.SendUInt(m.packet.GetPos());
  if (m.packet.GetPos() > 0) s.SendData(m.packet.Data(), static_cast<int>(m.packet.GetPos()));
}

// Writes code 2 with all new variables, then code 3 with the changed ones; a variable that is both
// new and changed goes only in code 2. withOwner adds the owner ID after each code. For example,
// with A new, B changed and C neither, code 2 carries count 1 (A), then code 3 carries count 1 and
// index 1 (B).
void cNetwork::SendVariables(ZYRSocket& s, cNetworkClient& owner, bool withOwner, bool sendNew, bool sendChanged) {
  // Called with owner.lock held.
  uint32_t fresh = 0, changed = 0;
  for (const cNetworkVariable& v : owner.variables) {
    if (v.isNew) fresh++;
    else if (v.changed) changed++;
  }
  if (sendNew && fresh > 0) {
    s.SendUInt(2);
    if (withOwner) s.SendUInt(owner.id);
    s.SendUInt(fresh);
    for (const cNetworkVariable& v : owner.variables) {
      if (!v.isNew) continue;
      s.SendString(v.name);
      s.SendUInt(static_cast<uint32_t>(v.mode));
      s.SendUInt(static_cast<uint32_t>(v.type));
      s.SendUInt(v.value);
    }
  }
  if (sendChanged && changed > 0) {
    s.SendUInt(3);
    if (withOwner) s.SendUInt(owner.id);
    s.SendUInt(changed);
    for (uint32_t i = 0; i < owner.variables.size(); i++) {
      const cNetworkVariable& v = owner.variables[i];
      if (v.isNew || !v.changed) continue;
      s.SendUInt(i);
      s.SendUInt(v.value);
    }
  }
}

// A removed record is replaced by the last record, and the moved record's idMap index is updated,
// so the vectors stay dense and aligned. The index does not advance after a removal, so the moved
// record is checked too. Index 0 is never removed.
void cNetwork::RemoveDeletedRecords() {
  std::lock_guard<std::mutex> guard(clientLock);
  for (size_t i = 1; i < clients.size();) {
    if (!clients[i]->deleteRequested) {
      i++;
      continue;
    }
    idMap.erase(clients[i]->id);
    const size_t last = clients.size() - 1;
    if (i != last) {
      // The last record takes the place of the deleted one.
      clients[i] = std::move(clients[last]);
      connections[i] = std::move(connections[last]);
      idMap[clients[i]->id] = static_cast<uint32_t>(i);
    }
    clients.pop_back();
    connections.pop_back();
  }
}

void cNetwork::MarkOthersDisconnected() {
  std::lock_guard<std::mutex> guard(clientLock);
  // Index 0, the own record, is left as it is.
  for (size_t i = 1; i < clients.size(); i++) clients[i]->disconnected = true;
}

}  // namespace ZYR
