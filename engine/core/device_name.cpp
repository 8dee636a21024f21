// The device name the engine reports. Read by the file-transfer threads too, hence the lock.
#include "engine/core/device_name.h"

#include <mutex>

namespace ZYR {

namespace {
std::mutex gLock;
std::string gName;
}  // namespace

void SetEngineDeviceName(const char* name) {
  std::lock_guard<std::mutex> hold(gLock);
  gName = name ? name : "";
}

std::string EngineDeviceName() {
  std::lock_guard<std::mutex> hold(gLock);
  return gName.empty() ? std::string("windows") : gName;
}

}  // namespace ZYR
