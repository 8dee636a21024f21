// Network benchmark, run in a private network namespace by run.sh:
//  1. one host and N members on loopback, each member sending 60 messages a second to the host
//     for the given time: messages lost, median and 99th-percentile delivery latency, and the
//     process's CPU use (host and members share the process, so it is an upper bound for the host);
//  2. a file transfer of a 100 MB media set (20 files of 5 MB) from a sender process to a receiver,
//     against cp of the same files.
#include <net/if.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/file_paths.h"
#include "engine/net/file_receiver.h"
#include "engine/net/file_sender.h"
#include "engine/net/network.h"
#include "engine/net/network_listener.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Seconds elapsed since t on the steady clock, as a double.
double Seconds(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// User plus system CPU time of the whole process, in seconds. The two microsecond fields are added
// before dividing, so 700000 + 600000 µs gives 1.3 s.
double CpuSeconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// True only when every interface the kernel lists is named "lo". Also true when if_nameindex
// returns null, because only starts as true.
bool OnlyLoopback() {
  bool only = true;
  if (struct if_nameindex* list = if_nameindex()) {
    // The list ends at an entry whose index is zero.
    for (struct if_nameindex* i = list; i->if_index != 0; i++) only = only && std::strcmp(i->if_name, "lo") == 0;
    if_freenameindex(list);
  }
  return only;
}

// Each message carries its send time as a float, and the host subtracts it from its own receive
// time. Host and members share one process, so one clock serves both ends.
void Multiplayer(int seconds, int members) {
  using ZYR::cNetwork;
  const auto origin = Clock::now();
  auto stamp = [&] { return static_cast<float>(Seconds(origin)); };
  cNetwork host;
  host.HostNetwork("bench", "host", 47000);
  std::vector<std::unique_ptr<cNetwork>> clients;
  for (int i = 0; i < members; i++) {
    clients.push_back(std::make_unique<cNetwork>());
    clients.back()->JoinNetworkByAddress("127.0.0.1", 47000, ("member" + std::to_string(i)).c_str());
  }
  const auto joinStart = Clock::now();
  // Waits up to 30 s. The host's count is one more than the joined members, hence members + 1 here
  // and the - 1 in the print.
  while (static_cast<int>(host.GetNumClients()) < members + 1 && Seconds(joinStart) < 30)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::printf("members joined: %u of %d\n", host.GetNumClients() - 1, members);

  std::vector<double> latencies;
  long sent = 0;
  const double cpuBefore = CpuSeconds();
  const auto start = Clock::now();
  // Takes every queued message from the host. It rewinds the packet with Reset to read the float
  // stamped at its start, then frees the message. Each drained message adds one latency, which is
  // the received count.
  auto drain = [&] {
    while (ZYR::cNetworkMessage* m = host.TakeMessage()) {
      m->packet.Reset();
      latencies.push_back(stamp() - m->packet.GetFloat());
      delete m;
    }
  };
  // Every member sends one message per 1/60 s tick, the ticks spread evenly over the members.
  for (long tick = 0; Seconds(start) < seconds; tick++) {
    // Ticks are absolute offsets from start, so a late wake does not delay later ticks. For
    // example, tick 3 is due at 3 * 1000000 / 60 = 50000 µs.
    const auto due = start + std::chrono::microseconds(tick * 1000000 / 60);
    std::this_thread::sleep_until(due);
    for (auto& c : clients) {
      auto* m = new ZYR::cNetworkMessage();
      m->packet.AddFloat(stamp());
      c->SendMessage(1, m);
      sent++;
    }
    drain();
  }
  // Keeps draining for up to 5 s after sending stops, so messages still in flight count as
  // received rather than lost.
  const auto settle = Clock::now();
  while (static_cast<long>(latencies.size()) < sent && Seconds(settle) < 5) {
    drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // wall includes the settle time, so the CPU percentage covers the whole run.
  const double wall = Seconds(start), cpu = CpuSeconds() - cpuBefore;
  std::sort(latencies.begin(), latencies.end());
  // Nearest-rank lookup in the sorted latencies. With 1001 samples, q = 0.99 picks index 990. An
  // empty list gives 0.
  auto at = [&](double q) { return latencies.empty() ? 0.0 : latencies[static_cast<size_t>(q * (latencies.size() - 1))]; };
  std::printf("messages sent %ld, received %zu, lost %ld\n", sent, latencies.size(), sent - static_cast<long>(latencies.size()));
  std::printf("latency median %.1f ms, p99 %.1f ms (both ends pace at 15 ms)\n", at(0.5) * 1000, at(0.99) * 1000);
  std::printf("process CPU %.0f%% of one core over %.1f s (host and all members)\n", cpu / wall * 100, wall);
  // Destroys the members while the host still exists.
  clients.clear();
}

// Byte i of file f is (131i + 7f) mod 256, so byte 0 differs between any two files of fewer than
// 256. For example, byte 1 of file 0 is 131.
void WriteMediaSet(const std::string& folder, int files, size_t bytes) {
  fs::create_directories(folder);
  std::vector<char> data(bytes);
  for (int f = 0; f < files; f++) {
    for (size_t i = 0; i < bytes; i++) data[i] = static_cast<char>((i * 131 + f * 7) & 0xff);
    std::ofstream(folder + "/file" + std::to_string(f) + ".bin", std::ios::binary).write(data.data(), data.size());
  }
}

void FileTransfer(const std::string& tmp) {
  const int files = 20;
  // 5 << 20 is 5 MiB per file, 100 MiB for the 20 files.
  const size_t bytes = 5u << 20;
  // Set before InitFileAreas runs. The forked receiver inherits these variables.
  setenv("HOME", (tmp + "/home").c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (tmp + "/home/Documents").c_str(), 1);
  // The sender and the receiver write areas are two applications' folders.
  ZYR::Files::InitFileAreas("sender");
  ZYR::Files::SetAppName("sender");
  const std::string source = ZYR::Files::WriteRoot() + "media";
  WriteMediaSet(source, files, bytes);

  auto cpStart = Clock::now();
  // The cp time includes sync, and the transfer is also followed by sync before its time is read,
  // so both times cover writing to disk.
  std::system(("cp -r " + source + " " + tmp + "/cp_copy && sync").c_str());
  const double cpSeconds = Seconds(cpStart);

  // Listening starts before the fork, so it is in place when the child connects.
  ZYR::cNetworkListener listener;
  listener.AcceptConnections(47100);
  const pid_t child = fork();
  // The child runs the receiver under its own app name. Its exit code is 0 only when the receiver
  // reports success.
  if (child == 0) {
    ZYR::Files::InitFileAreas("receiver");
    ZYR::Files::SetAppName("receiver");
    ZYR::cFileReceiver receiver;
    receiver.Connect("127.0.0.1", 47100);
    receiver.Start();
    receiver.Join();
    // _exit skips the exit handlers and static destructors copied from the parent.
    _exit(receiver.IsSuccessful() ? 0 : 1);
  }
  ZYR::ZYRSocket* connection = nullptr;
  while (!(connection = listener.GetNewConnection())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Timing starts once connected, so the fork and the connect are not counted.
  const auto start = Clock::now();
  ZYR::cFileSender sender(files);
  sender.SetReceiver(connection);
  for (int f = 0; f < files; f++) sender.AddFile(("file" + std::to_string(f) + ".bin").c_str());
  sender.Start();
  sender.Join();
  int status = 0;
  // Waits for the receiver to end, so its writes are done before sync and the time read.
  waitpid(child, &status, 0);
  std::system("sync");
  const double seconds = Seconds(start);
  // 20 × 5 MiB / 1 MiB = 100 MB.
  const double mb = files * bytes / 1048576.0;
  std::printf("file transfer of %.0f MB in %d files: %.2f s (%.0f MB/s), %s\n", mb, files, seconds, mb / seconds,
              WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "complete" : "FAILED");
  std::printf("cp -r of the same files: %.2f s (%.0f MB/s); transfer / cp time ratio %.2f\n", cpSeconds, mb / cpSeconds,
              seconds / cpSeconds);
}

}  // namespace

int main(int argc, char** argv) {
  // Refuses to run unless loopback is the only interface.
  if (!OnlyLoopback()) {
    std::fprintf(stderr, "net_bench broadcasts: run it through bench/net/run.sh (a private network namespace)\n");
    return 1;
  }
  // atoi gives 0 for an argument that is not a number.
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  const int members = argc > 2 ? std::atoi(argv[2]) : 32;
  char pattern[] = "/tmp/zyr-net-bench-XXXXXX";
  // mkdtemp replaces XXXXXX in place with a unique name and creates the folder.
  const std::string tmp = mkdtemp(pattern);
  std::printf("(figures taken on a shared machine under load; compare ratios, not absolutes)\n");
  // Runs the file transfer first, on port 47100; the multiplayer run then uses 47000.
  FileTransfer(tmp);
  Multiplayer(seconds, members);
  fs::remove_all(tmp);
  return 0;
}
