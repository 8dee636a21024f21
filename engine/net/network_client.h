// The records a multiplayer network keeps per member: name, ID, flags, ping, and the shared
// variables the member owns.
//
// A variable's number on the wire is its index in the owner's creation order. Variables keep the
// mode they were created with; mode 1 values are seen once per update by each reader.
// Every field but the variables is guarded by the network's client-list lock; the variables by
// the record's own lock. A lock of a record is never held while the client-list lock is taken.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZYR {

struct cNetworkVariable {
  static constexpr int32_t kInteger = 0;
  static constexpr int32_t kFloat = 1;

  std::string name;
  bool changed = false;
  bool isNew = false;
  int32_t mode = 0;  // 1: read once per update; anything else: persists
  int32_t type = kInteger;
  bool read = false;
  uint32_t value = 0;  // integer, or the float's bits
};

struct cNetworkClient {
  std::mutex lock;  // guards the variables and their index
  std::vector<cNetworkVariable> variables;
  std::unordered_map<std::string, uint32_t> variableIndex;

  std::string name;
  uint32_t id = 0;
  bool leaving = false;
  int32_t userValues[5] = {};
  float pingSentTime = 0;
  bool canPing = true;
  float ping = 0;
  bool disconnected = false;
  bool deleteRequested = false;

  // Sets or creates a variable (under `lock`). A type that differs from an existing variable's
  // is refused: returns false and changes nothing. A new variable is marked new; an existing one
  // changed when its value differs or its mode is 1.
  bool Set(const std::string& name, int32_t type, int32_t mode, uint32_t value);
};

}  // namespace ZYR
