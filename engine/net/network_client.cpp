// Shared variables of a network member.
#include "engine/net/network_client.h"

namespace ZYR {

bool cNetworkClient::Set(const std::string& varName, int32_t varType, int32_t varMode, uint32_t varValue) {
  auto found = variableIndex.find(varName);
  if (found == variableIndex.end()) {
    cNetworkVariable v;
    v.name = varName;
    v.isNew = true;
    v.mode = varMode;
    v.type = varType;
    v.value = varValue;
    // The stored index is the variable's position in the vector, which is its wire number in
    // creation order. For that reason variables are only appended.
    variableIndex.emplace(varName, static_cast<uint32_t>(variables.size()));
    variables.push_back(std::move(v));
    return true;
  }
  cNetworkVariable& v = variables[found->second];
  if (v.type != varType) return false;
  // Mode 1 marks a change even for an equal value, so setting 5 twice marks it twice. read is
  // cleared so the value can be read again.
  if (v.value != varValue || v.mode == 1) v.changed = true;
  v.read = false;
  v.value = varValue;
  return true;
}

}  // namespace ZYR
