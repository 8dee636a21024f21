// Entry of the namespace tests: before any thread exists, the process leaves the machine's
// network namespace for a new one holding only the loopback interface, brings it up, and routes
// broadcasts and one unused network (10.9.9.0/24, for connect time-outs) onto it. A process that
// cannot do so fails every test with the reason instead of broadcasting from the real network.
#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string g_setupProblem;

// The names of the interfaces this process sees; "lo" alone means the namespace is private.
std::string InterfaceNames() {
  std::string names;
  if (struct if_nameindex* list = if_nameindex()) {
    for (struct if_nameindex* i = list; i->if_index != 0; i++) names += std::string(names.empty() ? "" : ",") + i->if_name;
    if_freenameindex(list);
  }
  return names;
}

void EnterPrivateNamespace() {
  if (unshare(CLONE_NEWNET) != 0) {
    g_setupProblem = std::string("cannot create a private network namespace (unshare: ") + std::strerror(errno) +
                     "); these tests need root or CAP_SYS_ADMIN and never run in the machine's own network";
    return;
  }
  if (std::system("ip link set lo up && ip route add broadcast 255.255.255.255 dev lo table local && "
                  "ip route add 10.9.9.0/24 dev lo") != 0) {
    g_setupProblem = "cannot configure the loopback interface of the private namespace (ip from iproute2)";
    return;
  }
  if (InterfaceNames() != "lo") g_setupProblem = "the private namespace holds interfaces other than lo: " + InterfaceNames();
}

class RequirePrivateNamespace : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    if (!g_setupProblem.empty()) {
      std::fprintf(stderr, "%s\n", g_setupProblem.c_str());
      std::fflush(stderr);
      std::_Exit(1);  // before the test body can open a socket in the wrong network
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  EnterPrivateNamespace();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new RequirePrivateNamespace);
  return RUN_ALL_TESTS();
}
