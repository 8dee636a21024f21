// The program file loader: layout, failures on malformed files, short files, reloading; and a
// seeded random-program run that must stay inside machine memory.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <regex>
#include <sstream>

#include "tests/vm/sample_programs.h"
#include "tests/vm/vm_test_util.h"
#include "vm/memory/machine_memory.h"

using namespace vmtest;
using Machine = vmtest::TestMachine;
namespace MM = ZYR::MachineMemory;

namespace {

constexpr const char* kNoFile = "Application file does not exist";
constexpr const char* kNoMemory = "Memory Error : Device ran out of memory";

void Put(std::vector<uint8_t>& bytes, size_t at, int32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

Program Small() {
  Program p;
  p.AddString("first");
  p.AddString("");
  p.AddInclude(0, "main.zyr");
  p.AddInclude(120, "other.zyr");
  p.Add(2, {G(0)});
  p.Add(227);
  return p;
}

TEST(Loader, ReadsTheLayout) {
  Machine m;
  Program p = Small();
  p.lead1 = 10000008;
  p.lead2 = -3;
  ASSERT_TRUE(Load(m, p));
  EXPECT_EQ(m.LeadValue1(), 10000008);
  EXPECT_EQ(m.LeadValue2(), -3);
  EXPECT_EQ(m.GlobalSize(), 4096);
  ASSERT_EQ(m.IncludeCount(), 2);
  EXPECT_EQ(m.IncludeStartLine(1), 120);
  EXPECT_STREQ(m.IncludeName(0), "main.zyr");
  EXPECT_STREQ(m.IncludeName(1), "other.zyr");
  EXPECT_STREQ(m.IncludeName(2), "");
  EXPECT_EQ(m.Budget(), 20000);
  EXPECT_EQ(m.LastErrorLine(), 0);
}

TEST(Loader, FromAFileAndMissingFiles) {
  char folder[] = "/tmp/vmtestXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/app.byc";
  const std::vector<uint8_t> bytes = Small().Bytes();
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
  Machine m;
  EXPECT_TRUE(m.Load(path.c_str())) << LastError();
  EXPECT_EQ(m.IncludeCount(), 2);
  const std::string missing = std::string(folder) + "/missing.byc";
  for (const char* bad : {missing.c_str(), "", static_cast<const char*>(folder)}) {
    LastError().clear();
    EXPECT_FALSE(m.Load(bad)) << bad;
    EXPECT_EQ(LastError(), kNoFile) << bad;
    EXPECT_FALSE(m.IsLoaded());
  }
  unlink(path.c_str());
  rmdir(folder);
}

TEST(Loader, MalformedFilesFailWithoutReadingOutside) {
  const std::vector<uint8_t> good = Small().Bytes();
  int32_t codeSize;
  std::memcpy(&codeSize, good.data() + 20, 4);
  const size_t includes = 28 + static_cast<size_t>(codeSize) + 4;  // include count
  struct Case {
    const char* what;
    size_t at;
    int32_t value;
    const char* error;
  } cases[] = {
      {"negative code size", 20, -300, kNoMemory},
      {"huge code size", 20, 0x7FFFFFFF, kNoMemory},
      {"negative global size", 8, -1, kNoMemory},
      {"huge global size", 8, 0x7FFFFFF0, kNoMemory},
      {"negative string count", 12, -1, kNoMemory},
      {"string count past the code", 12, 1 << 28, kNoFile},
      {"string offset past the code", 16, 1 << 20, kNoFile},
      {"negative string offset", 16, -4, kNoFile},
      {"string length past the code", 16, 0, kNoFile},  // record 0's line word read as a length...
      {"negative include count", includes, -1, kNoMemory},
      {"huge include count", includes, 1 << 30, kNoMemory},
      {"negative name size", includes + 8, -8, kNoMemory},
      {"huge name size", includes + 8, 1 << 30, kNoMemory},
      {"unterminated include name", includes + 12 + 8, 0x41414141, kNoFile},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    Put(bytes, c.at, c.value);
    if (std::string(c.what) == "string length past the code") Put(bytes, 28, 1 << 30);
    Machine m;
    LastError().clear();
    EXPECT_FALSE(m.LoadFromBytes(bytes.data(), bytes.size())) << c.what;
    EXPECT_EQ(LastError(), c.error) << c.what;
    EXPECT_FALSE(m.IsLoaded()) << c.what;
  }
}

TEST(Loader, ShortFilesReadZeros) {
  const std::vector<uint8_t> good = Small().Bytes();
  for (size_t size : {size_t{0}, size_t{3}, size_t{28}, size_t{28 + 150}, good.size() - 1}) {
    Machine m;
    ASSERT_TRUE(m.LoadFromBytes(good.data(), size)) << size;
    m.RunSlice();
    if (size < 28 + 300) {
      // No complete record: the first one reads as opcode 0.
      EXPECT_EQ(LastError(), "Unknown Instruction 0") << size;
      EXPECT_FALSE(m.IsLoaded());
    } else {
      EXPECT_TRUE(m.IsLoaded()) << size;
    }
  }
}

TEST(Loader, EmptyStringConstantIsAnEmptyText) {
  Machine m;
  Program p;
  const int empty = p.AddString("");
  p.Add(215, {GT(0), GT(0), Str(empty)});
  p.Add(69, {G(4), GT(0), GT(8)});
  p.Add(193, {G(12), Str(empty)});
  RunOneSlice(m, p);
  EXPECT_NE(m.GlobalInt(0), 0);
  EXPECT_EQ(m.GlobalInt(4), 1);
  EXPECT_NE(m.GlobalInt(12), 0);
  EXPECT_STREQ(m.GlobalText(12), "");
}

TEST(Loader, EmptyConstantsStayEmptyWhateverCellsDoWithThem) {
  // Empty constants may share one text: texts built from them in cells must never reach it.
  Machine m;
  Program p;
  const int e1 = p.AddString("");
  const int x = p.AddString("x");
  const int e2 = p.AddString("");
  p.Add(215, {GT(0), GT(0), Str(e1)});
  p.Add(85, {GT(0), GT(0), Str(x)});   // a = a + "x"
  p.Add(85, {GT(4), Str(e2), Str(x)});  // b = "" + "x"
  p.Add(215, {GT(8), GT(8), Str(e2)});
  p.Add(85, {GT(12), Str(e1), Str(e2)});  // d = "" + ""
  RunOneSlice(m, p);
  EXPECT_STREQ(m.GlobalText(0), "x");
  EXPECT_STREQ(m.GlobalText(4), "x");
  EXPECT_STREQ(m.GlobalText(8), "");
  EXPECT_STREQ(m.GlobalText(12), "");
  EXPECT_STREQ(m.StringConstant(e1), "");
  EXPECT_STREQ(m.StringConstant(e2), "");
}

TEST(Loader, AShortFileClaimingMillionsOfEmptyConstantsLoads) {
  // Two million constants, all past the end of a short file: each reads as an empty text.
  std::vector<uint8_t> bytes(28, 0);
  Put(bytes, 8, 16);                // globals
  Put(bytes, 12, 2000000);          // constants
  Put(bytes, 16, 300);              // they start after the first record
  Put(bytes, 20, 2000000 * 4 + 300);  // a code block that holds them
  Machine m;
  ASSERT_TRUE(m.LoadFromBytes(bytes.data(), bytes.size())) << LastError();
  EXPECT_STREQ(m.StringConstant(0), "");
  EXPECT_STREQ(m.StringConstant(1999999), "");
}

TEST(Loader, SecondProgramStartsFresh) {
  Machine m;
  Program p;
  p.Add(93, {G(0), Imm(5)});
  p.Add(221, {V(3)});
  p.Add(227);
  p.Add(985);
  ASSERT_TRUE(Load(m, p));
  m.RunSlice();
  EXPECT_EQ(m.GlobalInt(0), 5);
  EXPECT_EQ(m.CallDepth(), 1);
  EXPECT_EQ(m.Budget(), 1000000);
  m.Unload();
  Program q;
  q.Add(227);
  ASSERT_TRUE(Load(m, q));
  EXPECT_EQ(m.GlobalInt(0), 0);
  EXPECT_EQ(m.CallDepth(), 0);
  EXPECT_EQ(m.Budget(), 20000);
}

// Random records: whatever they do, the machine must neither crash nor touch host memory outside
// what it owns (run under the address sanitizer). Each run ends in a known state with only the
// machine's own messages, and unloading gives all of machine memory back.
TEST(Loader, RandomProgramsStayInsideTheMachine) {
  const std::regex known(
      "Unknown Instruction -?[0-9]+|Array does not exist|Array accessed with too few subscripts|"
      "Subscript is out of bounds|Array is too large|Memory Error : Device ran out of memory");
  std::mt19937 rng(20261214);
  int ended = 0, running = 0;
  for (int round = 0; round < 300; ++round) {
    const Program p = RandomProgram(rng);
    Machine m;
    bool programEnded = false;
    ZYR::MachineHooks hooks;
    hooks.onProgramEnd = [&] { programEnded = true; };
    m.SetHooks(hooks);
    ErrorLog().clear();
    const std::vector<uint8_t> bytes = p.Bytes();
    if (!m.LoadFromBytes(bytes.data(), bytes.size())) {
      EXPECT_TRUE(ErrorLog() == std::string(kNoFile) + "\n" || ErrorLog() == std::string(kNoMemory) + "\n")
          << round << ": " << ErrorLog();
      continue;
    }
    for (int slice = 0; slice < 3 && m.IsLoaded(); ++slice) m.RunSlice();
    // Either still running, or ended by itself (unloaded, finished, the end hook run).
    EXPECT_EQ(m.IsLoaded(), !programEnded) << round;
    EXPECT_EQ(m.IsFinished(), programEnded) << round;
    (programEnded ? ended : running) += 1;
    std::istringstream log(ErrorLog());
    for (std::string line; std::getline(log, line);) EXPECT_TRUE(std::regex_match(line, known)) << round << ": " << line;
    // Machine memory stays inside its range: nothing is handed out past its end.
    EXPECT_LE(MM::HandedOutEnd(), uint64_t{1} << 32) << round;
    m.Unload();
    EXPECT_EQ(MM::LiveBytes(), 0u) << round;
    EXPECT_EQ(MM::HandedOutEnd(), MM::kFirstBlock - 8) << round;
  }
  // The programs reach both outcomes, so both checks above ran.
  EXPECT_GT(ended, 0);
  EXPECT_GT(running, 0);
}

}  // namespace
