// zyrbench: times the benchmark workloads on the machine. Each workload is an assembly program
// (bench/workloads/NAME.zasm), assembled in memory, loaded and run slice after slice until it
// ends, as the player runs it but without a window. Prints "NAME SECONDS" per workload (the
// best of --repeat runs, in processor seconds).
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/commands/command_table.h"
#include "engine/core/report.h"
#include "tools/asm/assembler.h"
#include "vm/machine.h"

namespace {

double RunOnce(const std::vector<uint8_t>& bytes, long long* instructions) {
  ZYR::Machine machine;
  machine.SetCommands(ZYR::AllCommands());
  machine.SetErrorSink(static_cast<void (*)(const char*)>(&ZYR::Error));
  bool ended = false;
  ZYR::MachineHooks hooks;
  hooks.onProgramEnd = [&] { ended = true; };
  machine.SetHooks(hooks);
  if (!machine.LoadFromBytes(bytes.data(), bytes.size())) return -1;
  *instructions = 0;
  // Processor time, as the Lua scripts measure with os.clock(): on a shared machine wall time
  // would also count the time other processes had the processor.
  const std::clock_t start = std::clock();
  while (!ended && machine.IsLoaded() && !machine.IsFinished()) *instructions += machine.RunSlice();
  const double s = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  machine.Unload();
  return ended ? s : -1;
}

}  // namespace

int main(int argc, char** argv) {
  int repeat = 3;
  std::string dir = ".";
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) repeat = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) dir = argv[++i];
    else names.push_back(argv[i]);
  }
  if (names.empty()) names = {"loop", "calls", "concat"};
  int status = 0;
  for (const std::string& name : names) {
    std::ifstream in(dir + "/" + name + ".zasm");
    std::stringstream text;
    text << in.rdbuf();
    ZYR::Asm::Assembler assembler;
    if (!in || !assembler.Assemble(text.str(), name + ".zasm")) {
      std::fprintf(stderr, "zyrbench: cannot assemble %s/%s.zasm\n", dir.c_str(), name.c_str());
      for (const std::string& e : assembler.Errors()) std::fprintf(stderr, "%s\n", e.c_str());
      status = 1;
      continue;
    }
    const std::vector<uint8_t> bytes = assembler.Result().Write();
    double best = -1;
    long long instructions = 0;
    for (int r = 0; r < repeat; ++r) {
      double s = RunOnce(bytes, &instructions);
      if (s < 0) {
        std::fprintf(stderr, "zyrbench: %s did not run to its end\n", name.c_str());
        status = 1;
        break;
      }
      if (best < 0 || s < best) best = s;
    }
    if (best >= 0) std::printf("%s %.6f %lld\n", name.c_str(), best, instructions);
  }
  return status;
}
