// Whether the system has a way to the internet, judged from the routing table without sending
// any traffic: a default route (IPv4 or IPv6) through an interface that is not loopback and is
// not down.
#pragma once
#include <string>

namespace ZYR::Platform {

// `procNet` and `sysNet` are the folders holding the route tables and the interface states
// (normally /proc/net and /sys/class/net); tests point them at fixtures.
bool HasDefaultRoute(const std::string& procNet = "/proc/net", const std::string& sysNet = "/sys/class/net");

}  // namespace ZYR::Platform
