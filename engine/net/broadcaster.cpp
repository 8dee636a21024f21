// Broadcaster body.
#include "engine/net/broadcaster.h"

#include <algorithm>

#include "engine/core/report.h"
#include "platform/net/socket_calls.h"

namespace ZYR {

namespace Net = Platform::Net;

// Sends one stored datagram to the broadcast address, repeatedly, on its own thread. SetData
// copies the payload and settings; Run opens the socket and loops through send, sleep and stop
// check until stopped or the count is reached. The destructor stops and joins the thread before
// the packet it reads is destroyed.
Broadcaster::~Broadcaster() {
  Stop();
  Join();
}

void Broadcaster::SetData(int toPort, const cNetworkPacket* data, uint32_t everyMs, int times) {
  if (!data) return;
  // GetPos is the number of bytes written; a 600-byte packet is refused here and the old payload
  // stays.
  if (data->GetPos() > kMaxPayload) {
    Error("Attempted to broadcast more than 512 bytes");
    return;
  }
  port = toPort;
  // For example, a requested 250 ms becomes 1000 ms.
  interval = std::max(everyMs, kMinInterval);
  packet = *data;
  count = times;
}

uint32_t Broadcaster::Run() {
  sent.store(0);
  Net::Handle h = Net::kInvalidHandle;
  switch (Net::OpenBroadcast(static_cast<uint16_t>(port), &h)) {
    case Net::BroadcastResult::CreateFailed:
      Warning("Failed to create broadcast packet, make sure your device is connected to a Wi-Fi network");
      return 0;
    case Net::BroadcastResult::AddressFailed:
      Warning("Failed to set broadcast packet address");
      return 0;
    case Net::BroadcastResult::Ready:
      break;
  }
  while (true) {
    if (!Net::SendDatagram(h, packet.Data(), packet.GetPos())) {
      Warning("Failed to set broadcast packet address");
      break;
    }
    sent++;
    // With count 3, the third successful send ends the loop without a final sleep. Count 0 never
    // matches, so the loop runs until stopped.
    if (count != 0 && sent.load() >= count) break;
    SleepSafe(interval);
    // Stop is checked only after each sleep.
    if (StopRequested()) break;
  }
  Net::Shutdown(h);
  Net::Close(h);
  return 0;
}

}  // namespace ZYR
