// cBroadcastListener.
#include "engine/net/broadcast_listener.h"

#include "engine/core/report.h"

namespace ZYR {

namespace Net = Platform::Net;

// Wraps one platform UDP handle that its owner polls. Listen closes any old socket and binds the
// port, IsDataWaiting checks for queued bytes, and Receive reads one datagram into a packet. Both
// IsDataWaiting and Receive test for kInvalidHandle first, so a listener whose bind failed reports
// nothing waiting and receives nothing. Interrupt only shuts the socket down, leaving the handle
// for Close.
bool cBroadcastListener::Listen(int port) {
  Close();
  switch (Net::BindUdp(static_cast<uint16_t>(port), &handle)) {
    case Net::BindResult::CreateFailed:
      Warning("Failed to create listening broadcast socket");
      return false;
    case Net::BindResult::BindFailed:
      Warning("Failed to bind listening socket");
      return false;
    case Net::BindResult::Bound:
      break;
  }
  return true;
}

bool cBroadcastListener::IsDataWaiting() const {
  if (handle == Net::kInvalidHandle) return false;
  return Net::BytesAvailable(handle) > 0;
}

bool cBroadcastListener::Receive(cNetworkPacket& packet, int* fromPort, std::string* fromAddress) {
  if (handle == Net::kInvalidHandle) return false;
  std::string address;
  int port = 0;
  // Reads at most kMaxSize bytes. The address and port land in locals, so the caller's outputs
  // change only for a non-empty datagram.
  long got = Net::ReceiveDatagram(handle, packet.MutableData(), cNetworkPacket::kMaxSize, &address, &port);
  if (got < 0) {
    Warning("Failed to receive broadcast");
    return false;
  }
  packet.SetReceived(static_cast<uint32_t>(got));
  if (got == 0) return true;
  if (fromPort) *fromPort = port;
  if (fromAddress) *fromAddress = address;
  return true;
}

void cBroadcastListener::Close() {
  Net::Shutdown(handle);
  Net::Close(handle);
  handle = Net::kInvalidHandle;
}

void cBroadcastListener::Interrupt() { Net::Shutdown(handle); }

}  // namespace ZYR
