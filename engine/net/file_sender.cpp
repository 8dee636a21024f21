// cFileSender body.
#include "engine/net/file_sender.h"

#include <algorithm>

#include "engine/core/report.h"
#include "engine/files/cfile.h"
#include "engine/files/file_paths.h"

namespace ZYR {

namespace {

// Runs the sending side of a transfer on its own thread. Run opens the connection, and Transfer
// reads the receiver's name and offers every added file with the size and time Describe finds. It
// then reads back the chosen indices and streams each chosen file as its path followed by
// SendFile's output. Files are added before Start and read by the thread without a lock.
// receiverName is the only field under lock, and the counters are atomics read by GetProgress and
// GetCurrentFile. Offer holds the size and 32-bit time sent for one file.
struct Offer {
  uint32_t size = 0;
  int32_t modified = 0;
};

// Size and time of a file to offer; a file that cannot be read is offered with size 0, which no
// receiver asks for.
Offer Describe(const std::string& path) {
  Offer offer;
  std::string full;
  cFile file;
  if (!Files::FindFileToRead(path.c_str(), &full) || !file.OpenFullPathToRead(full)) return offer;
  offer.size = file.GetSize();
  int64_t seconds = 0;
  // Cut to 32 bits the same way the receiver cuts its local time before comparing.
  if (Files::FileModificationTime(path.c_str(), &seconds)) offer.modified = static_cast<int32_t>(static_cast<uint32_t>(seconds));
  return offer;
}

}  // namespace

cFileSender::cFileSender(uint32_t maxFiles) : capacity(maxFiles) {}

cFileSender::~cFileSender() { StopAndRelease(); }

void cFileSender::Reset(uint32_t maxFiles) {
  if (IsRunning()) {
    Error("Cannot reset the file sender whilst it is running, you must wait for IsFinished() to return true");
    return;
  }
  Join();
  files.clear();
  capacity = maxFiles;
  expectedTotal.store(0);
  sentTotal.store(0);
  currentSize.store(0);
  currentIndex.store(0);
  DeleteConnection();
}

bool cFileSender::Connect(const char* text, int toPort, uint32_t timeoutMs) {
  if (!StoreAddress(text, toPort, timeoutMs,
                    "Cannot connect the file sender whilst it is running, you must wait for IsFinished() to return true",
                    "Failed to connect file sender, invalid IP address"))
    return false;
  expectedTotal.store(0);
  sentTotal.store(0);
  return true;
}

void cFileSender::SetReceiver(ZYRSocket* socket) {
  if (!Adopt(socket, "Cannot change file sender receiver whilst it is running, you must wait for IsFinished() to return true",
             "Failed to set receiver for file sender, invalid pointer"))
    return;
  expectedTotal.store(0);
  sentTotal.store(0);
}

bool cFileSender::AddFile(const char* path) {
  if (IsRunning()) {
    Error("Cannot add file whilst file sender is running, you must wait for IsFinished() to return true");
    return false;
  }
  if (files.size() >= capacity) {
    Error("Added too many files to file sender");
    return false;
  }
  files.emplace_back(path ? path : "");
  return true;
}

float cFileSender::GetProgress() const {
  const uint32_t expected = expectedTotal.load();
  if (!IsRunning() || expected == 0) return 100.0f;
  // ConnectionProgress is weighted by the current file's size, and sentTotal by 100. For example,
  // with expected 1000, 400 already sent and a 200-byte file at 50, done = 50*200 + 400*100 =
  // 50000, giving 50.
  const float done = ConnectionProgress() * currentSize.load() + sentTotal.load() * 100.0f;
  return std::min(100.0f, done / expected);
}

std::string cFileSender::GetReceiverName() {
  std::lock_guard<std::mutex> guard(lock);
  return receiverName;
}

std::string cFileSender::GetCurrentFile() {
  const uint32_t index = currentIndex.load();
  // Empty while expectedTotal still holds the 1 that Run stores before the request is read.
  return index < files.size() && expectedTotal.load() > 1 ? files[index] : std::string();
}

uint32_t cFileSender::Run() {
  // Holding 1 until the request is read keeps progress at 0 during negotiation.
  expectedTotal.store(1);
  sentTotal.store(0);
  currentIndex.store(0);
  if (OpenConnection("Failed to connect file sender")) Transfer();
  DeleteConnection();
  return 0;
}

bool cFileSender::Transfer() {
  ZYRSocket& s = *connection;
  std::string name;
  s.RecvString(name, kMaxNameLength);
  if (s.IsDisconnected() || StopRequested()) return false;
  {
    std::lock_guard<std::mutex> guard(lock);
    receiverName = name;
  }
  std::vector<Offer> offers;
  s.SendUInt(static_cast<uint32_t>(files.size()));
  for (uint32_t i = 0; i < files.size(); i++) {
    offers.push_back(Describe(files[i]));
    s.SendUInt(i);
    s.SendString(files[i]);
    s.SendUInt(offers[i].size);
    s.SendInt(offers[i].modified);
  }
  // An empty list is still offered, as count 0, before the transfer ends, which matches the
  // receiver sending nothing back.
  if (!s.Flush() || files.empty()) return false;
  // The receiver closes without a word when it needs nothing.
  const uint32_t count = s.RecvUInt();
  // count is read before any index, so an oversized count stops here without reading further.
  if (s.IsDisconnected() || StopRequested() || count > files.size()) return false;
  std::vector<uint32_t> wanted;
  uint64_t total = 0;
  for (uint32_t i = 0; i < count; i++) {
    const uint32_t index = s.RecvUInt();
    if (s.IsDisconnected()) return false;
    // Skipped indices add nothing to the total or the send list.
    if (index >= files.size()) continue;
    wanted.push_back(index);
    total += offers[index].size;
  }
  // Clamped to 1..UINT32_MAX; for example, a request for only empty files stores 1.
  expectedTotal.store(static_cast<uint32_t>(std::clamp<uint64_t>(total, 1, UINT32_MAX)));
  for (uint32_t index : wanted) {
    if (StopRequested()) return false;
    currentIndex.store(index);
    currentSize.store(offers[index].size);
    if (!s.SendString(files[index]) || !s.SendFile(files[index].c_str())) return false;
    // The offered size is added after each file, not the count of bytes actually written.
    sentTotal.fetch_add(offers[index].size);
  }
  return s.Flush();
}

}  // namespace ZYR
