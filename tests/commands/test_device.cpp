// Device facts, opening addresses through a recorded fake opener, connectivity, and the
// opcodes without effect.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/commands/command_table.h"
#include "engine/commands/device.h"
#include "engine/core/device_name.h"
#include "engine/core/report.h"
#include "engine/files/file_paths.h"
#include "oracle.h"
#include "platform/base/connectivity.h"
#include "tests/support/fake_tools.h"
#include "tests/support/report_capture.h"

namespace ZYR {
namespace {

namespace fs = std::filesystem;
using TestSupport::ScratchDir;
using TestSupport::Take;
using TestSupport::Warnings;

// DeviceName gives "windows" until an engine name is set, and passing null to SetEngineDeviceName
// brings the default back; each returned text goes through Take, which copies it and frees the
// machine buffer.
TEST(Device, NameAndLanguage) {
  EXPECT_EQ(Take(DeviceName()), "windows");
  SetEngineDeviceName("ios");
  EXPECT_EQ(Take(DeviceName()), "ios");
  SetEngineDeviceName(nullptr);
  EXPECT_EQ(Take(DeviceName()), "windows");

  struct Case { const char* locale; const char* code; };
  // The language code is the lower-cased part before '_', '.' or '@': "EN_us" gives "en",
  // "sr@latin" gives "sr", and "fil_PH" keeps all three letters. "C", "POSIX", the empty text, an
  // over-long name and one starting with a digit all fall back to "en".
  const Case cases[] = {{"fr_FR.UTF-8", "fr"}, {"de", "de"},      {"pt_BR", "pt"},  {"C", "en"},  {"POSIX", "en"},
                        {"", "en"},            {"C.UTF-8", "en"}, {"fil_PH", "fil"}, {"EN_us", "en"}, {"sr@latin", "sr"},
                        {"toolongname", "en"}, {"9x", "en"}};
  for (const Case& c : cases) EXPECT_EQ(LanguageOfLocale(c.locale), c.code) << c.locale;

  // LC_ALL wins over LC_MESSAGES over LANG; empty ones are skipped.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  // The three variables are saved so they can be restored at the end. An optional tells "unset"
  // apart from "set but empty", which matters here because empty values are skipped rather than
  // taken.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  // LC_ALL is set but empty, so it is skipped and LC_MESSAGES gives "es", even though LANG is also
  // set.
  setenv("LC_ALL", "", 1);
  setenv("LC_MESSAGES", "es_ES.UTF-8", 1);
  setenv("LANG", "it_IT.UTF-8", 1);
  EXPECT_EQ(Take(LanguageCode()), "es");
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  EXPECT_EQ(Take(LanguageCode()), "ja");
  // With LC_ALL and LC_MESSAGES gone, only LANG is left and gives "it"; once LANG is removed too,
  // the code falls back to "en".
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  EXPECT_EQ(Take(LanguageCode()), "it");
  unsetenv("LANG");
  EXPECT_EQ(Take(LanguageCode()), "en");
  for (const auto& [name, value] : saved)
    if (value) setenv(name.c_str(), value->c_str(), 1); else unsetenv(name.c_str());
}

// HOME and XDG_DOCUMENTS_DIR point into the scratch folder, so the file areas set up here live
// there and not in the user's home.
TEST(Device, AppNameAsLastSet) {
  ScratchDir dir("appname");
  setenv("HOME", dir.path.c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (dir.path / "Documents").c_str(), 1);
  Files::InitFileAreas("first");
  // The name set here replaces the one given to InitFileAreas. '.', ':' and '/' each become '_',
  // so "my.game:2/b" comes back as "my_game_2_b".
  ASSERT_TRUE(Files::SetAppName("my.game:2/b"));
  EXPECT_EQ(Take(AppName()), "my_game_2_b");
}

// The opener is replaced by a fake xdg-open under the scratch folder that writes its arguments to
// args.log. Each allowed URL must arrive byte for byte as one line, which means one argument.
TEST(Device, OpenURLPassesOneArgumentAndNoShell) {
  ScratchDir dir("openurl");
  fs::path log = dir.path / "args.log";
  TestSupport::FakeTools tools(dir.path.string());
  tools.Add("xdg-open", log.string(), nullptr, 0);
  TestSupport::CaptureReports();

  // The log is polled up to 200 times at 20 ms each (4 s), because it may not be written yet when
  // OpenURL returns. Removing it afterwards lets the next wait start from an absent file.
  auto waitForLog = [&] {
    for (int i = 0; i < 200 && !fs::exists(log); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(log);
    std::stringstream s;
    s << in.rdbuf();
    fs::remove(log);
    return s.str();
  };
  // This URL holds a space, ';', single quotes, $(...) and backticks. If the URL went through a
  // shell, the touch would create "pwned", and the check after the loop would fail.
  const std::string hostile = "https://example.invalid/a b;touch '" + (dir.path / "pwned").string() + "';$(id)`id`&x=1";
  // Scheme matching ignores case, as the upper-case MAILTO shows.
  for (const std::string& url : {std::string("http://example.invalid/"), std::string("MAILTO:someone@example.invalid"), hostile}) {
    OpenURL(url.c_str());
    EXPECT_EQ(waitForLog(), url + "\n");
  }
  EXPECT_FALSE(fs::exists(dir.path / "pwned"));
  EXPECT_TRUE(Warnings().empty());

  // Other schemes, and control characters, are refused with a warning and start nothing.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "-h", "/usr/bin/xterm", "http://x/\nmore"}) {
    // Each refused URL must give exactly one warning: the file and javascript schemes, a leading
    // '-' that an opener could read as an option, a bare path, and an embedded newline.
    Warnings().clear();
    OpenURL(url);
    EXPECT_EQ(Warnings().size(), 1u) << url;
  }
  Warnings().clear();
  // An empty URL is ignored without a warning. The 100 ms pause then shows that no opener was
  // started and wrote the log.
  OpenURL("");
  EXPECT_TRUE(Warnings().empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(log));

  TestSupport::StopCapturingReports();
}

// HasDefaultRoute reads route and ipv6_route under the given proc root and <iface>/operstate under
// the given sys root. That lets hand-written tables in the scratch folder decide the result.
TEST(Device, ConnectivityFromRouteTables) {
  ScratchDir dir("routes");
  fs::create_directories(dir.path / "proc");
  fs::create_directories(dir.path / "sys/eth0");
  auto write = [&](const char* name, const std::string& text) { std::ofstream(dir.path / name) << text; };
  // The IPv4 table starts with a header line and has tab-separated fields, as the kernel file
  // does.
  const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  // An IPv6 line on lo that must not count as a route out. The cases with an empty IPv4 table rely
  // on this.
  const std::string v6Reject =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
  struct Case { std::string v4, v6, eth0State; bool connected; };
  // A route counts only on an interface whose operstate is "up": the second case has the first
  // case's route but "down". The third case has a non-zero destination and mask, so it is no
  // default. The last case shows that an IPv6 route on eth0 is enough on its own.
  const Case cases[] = {
      {"eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", v6Reject, "up", true},
      {"eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", v6Reject, "down", false},
      {"eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", v6Reject, "up", false},  // no default
      {"", v6Reject, "up", false},
      {"", "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n", "up", true},
  };
  for (const Case& c : cases) {
    write("proc/route", header + c.v4);
    write("proc/ipv6_route", c.v6);
    write("sys/eth0/operstate", c.eth0State + "\n");
    EXPECT_EQ(Platform::HasDefaultRoute((dir.path / "proc").string(), (dir.path / "sys").string()), c.connected) << c.v4 << c.v6;
  }

  // In a network namespace of its own (loopback only) the machine is not connected.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit code 77 reports that the namespace could not be made, for example without privilege;
    // the parent turns this into a skip instead of a failure.
    if (unshare(CLONE_NEWNET) != 0) _exit(77);
    _exit(InternetConnected() == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot create a network namespace here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Each handler gets 13 four-byte operand cells filled with 0x5A, with the result in cell 0. 'v'
// handlers must leave cell 0 as 0x5A5A5A5A. 'i' handlers write the fixed value, 'f' handlers write
// the bits of 0.0f, and 's' handlers write a machine text offset.
TEST(Device, OpcodesWithoutEffectReturnTheirFixedValues) {
  struct Case { std::vector<int> opcodes; char result; int argCount; int value; };
  const Case cases[] = {
      {{1015, 1034, 1038, 1048, 1049, 1054, 1055, 1066, 1213, 1271, 1272, 1277, 1278}, 'v', 0, 0},
      {{1014, 1029, 1032, 1036, 1043, 1044, 1060, 1211, 1236, 1237, 1275}, 'v', 1, 0},
      {{1030, 1033, 1042, 1052, 1274, 1276}, 'v', 2, 0},
      {{1031, 1063}, 'v', 3, 0},
      {{1050, 1053}, 'v', 5, 0},
      {{1051}, 'v', 6, 0},
      {{798, 1016, 1057, 1064, 1212, 1233, 1235, 1238, 1245, 1246, 1247, 1254, 1255, 1256, 1257, 1270, 1273}, 'i', 0, 0},
      {{1035, 1248, 1250, 1251}, 'i', 1, 0},
      {{1249}, 'i', 2, 0},
      {{1037}, 'i', 0, 1},
      {{1045, 1056, 1061}, 'i', 0, -1},
      {{833, 1046, 1047, 1062, 1065, 1234}, 's', 0, 0},
      {{1058, 1059}, 's', 1, 0},
      {{1214}, 'f', 0, 0},
  };
  int total = 0;
  for (const Case& c : cases) {
    for (int opcode : c.opcodes) {
      ++total;
      const CommandInfo* info = FindCommand(opcode);
      ASSERT_NE(info, nullptr) << opcode;
      EXPECT_EQ(info->result, c.result) << opcode;
      // The argument count is the length of info->args, one character per argument.
      EXPECT_EQ(int(std::strlen(info->args)), c.argCount) << opcode;
      uint8_t cells[13][4];
      uint8_t* operands[13];
      for (int i = 0; i < 13; ++i) {
        std::memset(cells[i], 0x5A, 4);
        operands[i] = cells[i];
      }
      info->handler(operands);
      uint32_t raw;
      std::memcpy(&raw, cells[0], 4);
      if (c.result == 'i') EXPECT_EQ(int(raw), c.value) << opcode;
      if (c.result == 'f') EXPECT_EQ(raw, 0u) << opcode;
      if (c.result == 'v') EXPECT_EQ(raw, 0x5A5A5A5Au) << opcode;
      // For 's' the handler runs twice: the two offsets must differ, and both blocks are freed so
      // the cases leave no machine memory behind.
      if (c.result == 's') {
        // A fresh, empty, machine-owned text each time.
        ASSERT_TRUE(MachineMemory::IsBlock(raw)) << opcode;
        EXPECT_EQ(*MachineMemory::At(raw), 0) << opcode;
        info->handler(operands);
        uint32_t second;
        std::memcpy(&second, cells[0], 4);
        EXPECT_NE(second, raw) << opcode;
        MachineMemory::Free(raw);
        MachineMemory::Free(second);
      }
    }
  }
  // The lists hold 13+11+6+2+2+1+17+4+1+1+3+6+2+1 = 70 opcodes; the total catches an entry dropped
  // from a list.
  EXPECT_EQ(total, 70);
}

TEST(Device, EveryOpcodeOfTheFamilyIsBound) {
  const std::pair<int, int> ranges[] = {
      {264, 264},   {266, 270},   {274, 274},   {649, 653},   {655, 665},   {795, 806},   {808, 822},
      {824, 827},   {833, 833},   {884, 886},   {953, 962},   {968, 972},   {980, 983},   {995, 999},
      {1014, 1016}, {1029, 1038}, {1042, 1066}, {1210, 1214}, {1216, 1217}, {1231, 1238}, {1245, 1251},
      {1254, 1257}, {1270, 1278}};
  int count = 0;
  for (auto [first, last] : ranges)
    for (int opcode = first; opcode <= last; ++opcode, ++count) EXPECT_NE(FindCommand(opcode), nullptr) << opcode;
  // The ranges are inclusive and add up to 155, so a mistyped bound changes the count.
  EXPECT_EQ(count, 150 + 5);
}

}  // namespace
}  // namespace ZYR
