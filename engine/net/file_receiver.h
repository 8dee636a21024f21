// cFileReceiver: the receiving side of the file transfer, on its own thread.
//
// Protocol (R = this receiver, S = the sender; every step ends with a flush by the writer):
//   1. R -> S  string device name
//   2. S -> R  u32 N, N x (u32 index, string path, u32 size, i32 modification time)
//   3. R -> S  u32 M, M x u32 index   -- nothing at all when N is 0 or M is 0
//   4. per requested index, S -> R: string path, u32 size, then exactly size bytes
// R asks for a file when its path is non-empty, its size is not 0, and the local copy is
// missing, of another size, or older than the offered time (signed comparison).
//
// Names from the network go through the file layer's write rules: a name with ":", a "../"
// or "..\" or a trailing slash, or one holding a zero byte, is refused with a warning, its bytes
// are read and dropped, and the transfer ends unsuccessful. A file is written under a temporary
// name beside its place and renamed over it only when complete, so a transfer cut mid-file
// leaves the earlier copy (or nothing) in place, never half a file.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/net/transfer_endpoint.h"

namespace ZYR {

class cFileReceiver : public TransferEndpoint {
 public:
  static constexpr uint32_t kMaxPathLength = 4096;
  static constexpr uint32_t kMaxFiles = 100000;

  ~cFileReceiver() override;
  bool Connect(const char* address, int port, uint32_t timeout = ZYRSocket::kDefaultTimeout);
  // Uses an already connected socket (now owned) instead of connecting.
  void SetSender(ZYRSocket* socket);
  void Reset();
  uint32_t Run() override;

  bool IsSuccessful() const { return successful.load(); }
  float GetProgress() const;

 private:
  bool Transfer();
  bool Negotiate(std::vector<uint32_t>* requested, uint64_t* total);
  bool ReceiveFile();

  std::atomic<bool> successful{false};
  std::atomic<uint32_t> expectedTotal{0};
  std::atomic<uint32_t> receivedTotal{0};
};

}  // namespace ZYR
