// The network message commands: building messages to send and reading received ones.
#include <cstdio>
#include <string>

#include "engine/core/report.h"
#include "engine/net/net_commands.h"
#include "engine/net/network_message.h"
#include "vm/memory/machine_memory.h"

namespace ZYR {

namespace {

// The message, or null after reporting `format` (which holds one %d for the ID).
cNetworkMessage* FindMessage(int id, const char* format) {
  // NetworkMessages() is the registry that CreateNetworkMessage and GetNetworkMessage add messages
  // to. An ID that was deleted, or handed to SendNetworkMessage, which removes it, comes back null
  // here.
  cNetworkMessage* message = NetworkMessages().GetItem(id);
  if (!message) {
    char text[160];
    // snprintf cuts the text to fit the 160-byte buffer, so a very large ID still gives a
    // terminated string.
    std::snprintf(text, sizeof text, format, id);
    Error(text);
  }
  return message;
}

}  // namespace

// The registry takes the new message, and every other command here finds it by the returned ID.
int CreateNetworkMessage() { return RegisterNetworkMessage(new cNetworkMessage()); }

void AddNetworkMessageInteger(int id, int value) {
  // The value is stored as its unsigned 32-bit pattern, so -1 goes into the packet as 0xFFFFFFFF.
  if (cNetworkMessage* m = FindMessage(id, "Failed to add message integer, Message ID %d does not exist"))
    m->packet.AddUInt(static_cast<uint32_t>(value));
}

void AddNetworkMessageFloat(int id, float value) {
  if (cNetworkMessage* m = FindMessage(id, "Failed to add message float, Message ID %d does not exist"))
    m->packet.AddFloat(value);
}

// A null text is written as an empty string, so a reader still finds a string at that position.
void AddNetworkMessageString(int id, const char* text) {
  if (cNetworkMessage* m = FindMessage(id, "Failed to add message string, Message ID %d does not exist"))
    m->packet.AddString(text ? text : "");
}

char* GetNetworkMessageFromIP(int id) {
  cNetworkMessage* m = FindMessage(id, "Failed to get message IP, Message ID %d does not exist");
  // On an unknown ID the caller still gets a CopyText result (empty), never null.
  return CopyText(m ? m->address.c_str() : "");
}

int GetNetworkMessageFromClient(int id) {
  cNetworkMessage* m = FindMessage(id, "Failed to get message IP, Message ID %d does not exist");
  return m ? static_cast<int>(m->from) : 0;
}

int GetNetworkMessageInteger(int id) {
  cNetworkMessage* m = FindMessage(id, "Failed to get message integer, Message ID %d does not exist");
  // Each Get advances the packet's cursor, so values must be read in the order they were added.
  // GetNetworkMessage rewinds the cursor before it hands a received message out.
  return m ? m->packet.GetInt() : 0;
}

float GetNetworkMessageFloat(int id) {
  cNetworkMessage* m = FindMessage(id, "Failed to get message float, Message ID %d does not exist");
  return m ? m->packet.GetFloat() : 0.0f;
}

char* GetNetworkMessageString(int id) {
  cNetworkMessage* m = FindMessage(id, "Failed to get message string, Message ID %d does not exist");
  if (!m) return CopyText("");
  std::string text;
  m->packet.GetString(text);
  return CopyText(text.c_str(), text.size());
}

// If RemoveItem yields null, the delete does nothing, so an unknown ID here reports no error.
void DeleteNetworkMessage(int id) { delete NetworkMessages().RemoveItem(id); }

}  // namespace ZYR
