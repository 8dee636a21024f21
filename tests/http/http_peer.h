// The network side of the HTTP tests: a private network namespace (loopback only, so ports 80
// and 443 are free and nothing leaves the machine), the Python peer server (peer_server.py) and a
// test certificate authority made with openssl at test time.
#pragma once
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/http/http_test_support.h"

namespace ZYR::TestSupport {

// Moves this process into a network namespace of its own with "lo" up, once. Call before any
// thread starts: threads and child processes made later live in it too.
inline bool EnterPrivateNetwork() {
  static const bool entered = [] {
    if (unshare(CLONE_NEWNET) != 0) return false;
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    ifreq request{};
    std::snprintf(request.ifr_name, IFNAMSIZ, "lo");
    bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    close(fd);
    return up;
  }();
  return entered;
}

// Runs a shell command quietly; true when it exited 0.
inline bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// A certificate authority and three server certificates, made once per test process:
// good (localhost, signed by the authority), wrong host (signed, for another name) and
// self-signed (localhost, signed by nobody the client trusts).
struct TestCertificates {
  std::string dir, authority, goodCert, goodKey, wrongHostCert, wrongHostKey, selfCert, selfKey;
  bool made = false;

  static const TestCertificates& Get() {
    static TestCertificates certs = Make();
    return certs;
  }

 private:
  static TestCertificates Make() {
    TestCertificates c;
    char pattern[] = "/tmp/zyr-http-ca-XXXXXX";
    c.dir = mkdtemp(pattern);
    const std::string d = c.dir + "/";
    const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    c.authority = d + "ca.pem";
    c.goodCert = d + "good.pem";
    c.goodKey = d + "good.key";
    c.wrongHostCert = d + "wrong.pem";
    c.wrongHostKey = d + "wrong.key";
    c.selfCert = d + "self.pem";
    c.selfKey = d + "self.key";
    auto sign = [&](const std::string& name, const std::string& altNames) {
      return Shell("cd " + d + " && printf 'subjectAltName=" + altNames + "\\n' > " + name + ".ext && openssl req " +
                   key + " -keyout " + name + ".key -out " + name + ".csr -subj /CN=" + name +
                   " && openssl x509 -req -in " + name + ".csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -out " +
                   name + ".pem -extfile " + name + ".ext");
    };
    c.made = Shell("cd " + d + " && openssl req -x509 " + key +
                   " -keyout ca.key -out ca.pem -days 2 -subj /CN=ZyrTestAuthority"
                   " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign") &&
             sign("good", "DNS:localhost,IP:127.0.0.1") && sign("wrong", "DNS:otherhost.example") &&
             Shell("cd " + d + " && openssl req -x509 " + key +
                   " -keyout self.key -out self.pem -days 2 -subj /CN=localhost -addext subjectAltName=DNS:localhost");
    return c;
  }
};

// The peer server on one port, logging what it receives; stopped with the object.
class PeerServer {
 public:
  PeerServer() = default;
  ~PeerServer() { Stop(); }
  PeerServer(const PeerServer&) = delete;
  PeerServer& operator=(const PeerServer&) = delete;

  // Starts it and waits (bounded) until it listens. `cert` and `key` empty: plain HTTP.
  bool Start(int port, const std::string& cert = "", const std::string& key = "") {
    char pattern[] = "/tmp/zyr-http-log-XXXXXX";
    log = mkdtemp(pattern);
    pid = fork();
    if (pid == 0) {
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      std::string portText = std::to_string(port);
      if (cert.empty())
        execlp("python3", "python3", ZYR_HTTP_PEER, portText.c_str(), log.c_str(), (char*)nullptr);
      else
        execlp("python3", "python3", ZYR_HTTP_PEER, portText.c_str(), log.c_str(), cert.c_str(), key.c_str(),
               (char*)nullptr);
      _exit(127);
    }
    return pid > 0 && PollUntil([&] { return Exists(log + "/ready"); }, 20.0);
  }

  void Stop() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
    if (!log.empty()) std::filesystem::remove_all(log);
    log.clear();
  }

  // What the server logged for its n-th request (from 1): "head" or "body".
  std::string Logged(int n, const char* part) const { return ReadAll(log + "/" + std::to_string(n) + "." + part); }

 private:
  pid_t pid = -1;
  std::string log;
};

// The bytes /bytes/<n> and /chunked/<n> serve.
inline std::string PeerPattern(size_t n) {
  std::string out(n, '\0');
  for (size_t i = 0; i < n; ++i) out[i] = char(((i % 65536) * 31 + 7) & 0xFF);
  return out;
}

}  // namespace ZYR::TestSupport
