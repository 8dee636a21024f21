// cFileReceiver body.
#include "engine/net/file_receiver.h"

#include <algorithm>

#include "engine/core/device_name.h"
#include "engine/core/report.h"
#include "engine/files/cfile.h"
#include "engine/files/file_paths.h"
#include "engine/net/received_file.h"
#include "platform/base/paths.h"

namespace ZYR {

namespace {

// Whether an offered file must be fetched: never an empty path or an empty file; always a file
// not found here (names the rules refuse count as not found); otherwise when the size differs
// or the offered copy is newer.
bool NeedsFile(const std::string& path, uint32_t size, int32_t modified) {
  // Runs the receiving side of a transfer on its own thread. Run opens the connection; Transfer
  // calls Negotiate, which sends the device name, reads the offer list and answers with the
  // indices NeedsFile picks. It then calls ReceiveFile once per requested index, which keeps it in
  // step with the sender's stream. GetProgress reads two atomic counters from other threads.
  // successful starts true and is cleared by a failed connection, a broken stream or a file that
  // could not be stored.
  if (path.empty() || size == 0) return false;
  std::string full;
  // A path holding a zero byte cannot be looked up as a C string, so it counts as not found; the
  // name rules then refuse it when it arrives.
  if (path.find('\0') != std::string::npos || !Files::FindFileToRead(path.c_str(), &full)) return true;
  cFile file;
  if (!file.OpenFullPathToRead(full)) return true;
  if (file.GetSize() != size) return true;
  int64_t local = 0;
  if (!Platform::ModificationTime(full, &local)) return true;
  // Both times are cut to 32 bits and compared as signed values. For example, offered 1000 against
  // local 900 fetches the file, and 900 against 1000 does not.
  return modified > static_cast<int32_t>(static_cast<uint32_t>(local));
}

}  // namespace

cFileReceiver::~cFileReceiver() { StopAndRelease(); }

bool cFileReceiver::Connect(const char* text, int toPort, uint32_t timeoutMs) {
  if (!StoreAddress(text, toPort, timeoutMs,
                    "Cannot connect the file sender whilst it is running, you must wait for IsFinished() to return true",
                    "Failed to connect file sender, invalid IP address"))
    return false;
  expectedTotal.store(0);
  receivedTotal.store(0);
  return true;
}

void cFileReceiver::SetSender(ZYRSocket* socket) {
  if (!Adopt(socket, "Cannot change file receiver sender whilst it is running, you must wait for IsFinished() to return true",
             "Failed to set sender for file receiver, invalid pointer"))
    return;
  expectedTotal.store(0);
  receivedTotal.store(0);
}

void cFileReceiver::Reset() {
  if (IsRunning()) {
    Error("Cannot reset the file receiver whilst it is running, you must wait for IsFinished() to return true");
    return;
  }
  Join();
  expectedTotal.store(0);
  receivedTotal.store(0);
  DeleteConnection();
}

float cFileReceiver::GetProgress() const {
  const uint32_t expected = expectedTotal.load();
  // Reads 100 when not running or when nothing is expected. For example, 300 of 1200 bytes gives
  // 25.
  if (!IsRunning() || expected == 0) return 100.0f;
  return std::min(100.0f, receivedTotal.load() * 100.0f / expected);
}

uint32_t cFileReceiver::Run() {
  successful.store(true);
  receivedTotal.store(0);
  // Holding 1 until the real total is known keeps progress at 0 during negotiation.
  expectedTotal.store(1);
  if (!OpenConnection("Failed to connect file receiver") || !Transfer()) successful.store(false);
  DeleteConnection();
  return 0;
}

bool cFileReceiver::Negotiate(std::vector<uint32_t>* requested, uint64_t* total) {
  ZYRSocket& s = *connection;
  s.SendString(EngineDeviceName());
  if (!s.Flush()) return false;
  const uint32_t offered = s.RecvUInt();
  if (s.IsDisconnected() || StopRequested()) return false;
  // Checked before the loop, so a huge count cannot drive a long read loop.
  if (offered > kMaxFiles) {
    Warning("File sender offered " + std::to_string(offered) + " files, more than the " + std::to_string(kMaxFiles) +
            " allowed; transfer abandoned");
    return false;
  }
  *total = 0;
  for (uint32_t i = 0; i < offered; i++) {
    const uint32_t index = s.RecvUInt();
    std::string path;
    s.RecvString(path, kMaxPathLength);
    const uint32_t size = s.RecvUInt();
    const int32_t modified = s.RecvInt();
    if (s.IsDisconnected() || StopRequested()) return false;
    if (NeedsFile(path, size, modified)) {
      requested->push_back(index);
      *total += size;
    }
  }
  // Nothing is sent when nothing is wanted; the sender then sees the connection close.
  if (offered == 0 || requested->empty()) return true;
  s.SendUInt(static_cast<uint32_t>(requested->size()));
  for (uint32_t index : *requested) s.SendUInt(index);
  return s.Flush();
}

bool cFileReceiver::ReceiveFile() {
  ZYRSocket& s = *connection;
  std::string path;
  if (s.RecvString(path, kMaxPathLength) <= 0) return false;
  uint32_t left = s.RecvUInt();
  if (s.IsDisconnected() || StopRequested()) return false;
  bool written = false;
  ReceivedFile out;
  // A refused name still has its bytes read below, with writing switched off.
  if (!IsAcceptableReceivedName(path)) {
    Warning("Refused received file \"" + path + "\": the name leads outside the application's folder");
  } else {
    written = out.Open(path);
  }
  char buffer[1500];
  while (left > 0) {
    // Reads at most the buffer size or the bytes left. For example, 4000 left reads 1500, 1500,
    // then 1000.
    const int got = s.RecvData(buffer, static_cast<int>(std::min<uint32_t>(left, sizeof buffer)));
    if (got <= 0 || StopRequested()) return false;
    if (written) written = out.Write(buffer, static_cast<uint32_t>(got));
    left -= static_cast<uint32_t>(got);
    receivedTotal.fetch_add(static_cast<uint32_t>(got));
  }
  // A refused or unwritable file leaves the program without it: the transfer has failed, but the
  // stream stays in step so the other files still arrive.
  if (!written || !out.Finish()) successful.store(false);
  return true;
}

bool cFileReceiver::Transfer() {
  std::vector<uint32_t> requested;
  uint64_t total = 0;
  if (!Negotiate(&requested, &total)) return false;
  if (requested.empty()) return true;
  // The 64-bit sum is clamped to fit the 32-bit counter.
  expectedTotal.store(static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX)));
  for (size_t i = 0; i < requested.size(); i++)
    if (!ReceiveFile()) return false;
  return true;
}

}  // namespace ZYR
