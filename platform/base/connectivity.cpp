// Connectivity from the routing table.
#include "platform/base/connectivity.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace ZYR::Platform {

namespace {

// An interface counts unless it is loopback or its state says "down". A missing state file (an
// interface of another network namespace than the one sysfs shows) does not count against it.
bool UsableInterface(const std::string& name, const std::string& sysNet) {
  if (name == "lo") return false;
  std::ifstream state(sysNet + "/" + name + "/operstate");
  std::string value;
  if (state >> value) return value != "down";
  return true;
}

// /proc/net/route: "Iface Destination Gateway Flags ..." with hexadecimal fields; a default
// route has destination 0 and mask 0, flag 1 = up.
bool HasIPv4Default(const std::string& procNet, const std::string& sysNet) {
  std::ifstream in(procNet + "/route");
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string iface, destination, gateway, flags, refCount, use, metric, mask;
    if (!(fields >> iface >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) continue;
    unsigned long flagBits = std::strtoul(flags.c_str(), nullptr, 16);
    if (std::strtoul(destination.c_str(), nullptr, 16) == 0 && std::strtoul(mask.c_str(), nullptr, 16) == 0 &&
        (flagBits & 1) && UsableInterface(iface, sysNet))
      return true;
  }
  return false;
}

// /proc/net/ipv6_route: destination, prefix length, source, source prefix, next hop, metric,
// reference count, use count, flags, interface. A default route is ::/0 with flag 1 = up.
bool HasIPv6Default(const std::string& procNet, const std::string& sysNet) {
  std::ifstream in(procNet + "/ipv6_route");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCount, use, flags, iface;
    if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refCount >> use >> flags >> iface))
      continue;
    unsigned long flagBits = std::strtoul(flags.c_str(), nullptr, 16);
    // 0x200 marks a reject route (an unreachable default), which is no way out.
    if (destination == std::string(32, '0') && prefix == "00" && (flagBits & 1) && !(flagBits & 0x200) &&
        UsableInterface(iface, sysNet))
      return true;
  }
  return false;
}

}  // namespace

bool HasDefaultRoute(const std::string& procNet, const std::string& sysNet) {
  return HasIPv4Default(procNet, sysNet) || HasIPv6Default(procNet, sysNet);
}

}  // namespace ZYR::Platform
