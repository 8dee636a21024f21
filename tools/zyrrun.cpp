// zyrrun: runs a ".byc" program on the machine alone, without a window or the engine's frame.
// Frame-ending instructions only end the slice. For checking programs and timing the machine.
//
//   zyrrun PROGRAM.byc [--max-slices N]
// Errors reported in error mode 1 print to stderr and stop the program, as the player does.
// Exit status: 0 the program ended by itself, 1 it was stopped by an error or failed to load,
// 3 it was still running after N slices (default 100000).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/commands/command_table.h"
#include "engine/core/report.h"
#include "vm/machine.h"

namespace {

ZYR::Machine* gMachine = nullptr;
bool gStoppedByError = false;

void OnError(const char* text) {
  std::fprintf(stderr, "error (line %d): %s\n", gMachine ? gMachine->CurrentLine() : 0, text);
  if (gMachine && gMachine->IsLoaded()) {
    gMachine->SetLastErrorLine(gMachine->CurrentLine());
    gMachine->RequestStop();
    gStoppedByError = true;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = nullptr;
  long maxSlices = 100000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--max-slices") == 0 && i + 1 < argc) maxSlices = std::atol(argv[++i]);
    else if (!path) path = argv[i];
    else path = nullptr, i = argc;
  }
  if (!path) {
    std::fprintf(stderr, "usage: zyrrun PROGRAM.byc [--max-slices N]\n");
    return 2;
  }
  ZYR::Machine machine;
  gMachine = &machine;
  machine.SetCommands(ZYR::AllCommands());
  machine.SetErrorSink(static_cast<void (*)(const char*)>(&ZYR::Error));
  ZYR::SetErrorCallback(&OnError);
  bool ended = false;
  ZYR::MachineHooks hooks;
  hooks.onProgramEnd = [&] { ended = true; };
  machine.SetHooks(hooks);
  if (!machine.Load(path)) return 1;

  const auto start = std::chrono::steady_clock::now();
  long slices = 0;
  long long instructions = 0;
  while (machine.IsLoaded() && !machine.IsFinished() && slices < maxSlices) {
    instructions += machine.RunSlice();
    ++slices;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s after %lld instructions in %ld slices, %.3f s\n",
              ended ? "ended" : gStoppedByError ? "stopped by an error" : "still running", instructions, slices, seconds);
  machine.Unload();
  if (ended && !gStoppedByError) return 0;
  return gStoppedByError ? 1 : 3;
}
