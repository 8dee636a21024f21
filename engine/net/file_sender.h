// cFileSender: the sending side of the file transfer (protocol in file_receiver.h), serving one
// receiver over one connection on its own thread.
//
// An index the receiver asks for that is not one it was offered is skipped; a request for more
// files than were offered ends the transfer (the stream cannot be trusted).
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/transfer_endpoint.h"

namespace ZYR {

class cFileSender : public TransferEndpoint {
 public:
  static constexpr uint32_t kMaxNameLength = 1024;

  explicit cFileSender(uint32_t capacity);
  ~cFileSender() override;
  void Reset(uint32_t capacity);
  bool Connect(const char* address, int port, uint32_t timeout = ZYRSocket::kDefaultTimeout);
  // Uses an already connected socket (now owned) instead of connecting.
  void SetReceiver(ZYRSocket* socket);
  bool AddFile(const char* path);
  uint32_t Run() override;

  float GetProgress() const;
  std::string GetReceiverName();
  // The path of the file being sent ("" before the first).
  std::string GetCurrentFile();

  cFileSender* next = nullptr;  // link of the file broadcaster's list

 private:
  bool Transfer();

  std::mutex lock;  // guards receiverName
  std::string receiverName;
  std::vector<std::string> files;
  uint32_t capacity = 0;
  std::atomic<uint32_t> currentSize{0};
  std::atomic<uint32_t> expectedTotal{0};
  std::atomic<uint32_t> sentTotal{0};
  std::atomic<uint32_t> currentIndex{0};
};

}  // namespace ZYR
