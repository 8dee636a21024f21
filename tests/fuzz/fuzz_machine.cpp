// Fuzz target: arbitrary bytes as a program file, loaded and run for a few slices.
//
// Only commands without side effects outside the machine stay bound (texts, maths, the error
// commands); every other command opcode is unbound and acts as an unknown instruction, so a
// fuzzed program cannot open files, windows, sockets or other programs.
#include <cstddef>
#include <cstdint>

#include "engine/commands/command_table.h"
#include "engine/core/report.h"
#include "vm/machine.h"

namespace {

struct Range {
  int first, last;
};
// Commands a fuzzed program may call.
constexpr Range kAllowed[] = {
    {264, 270},   // random numbers, angles
    {649, 664},   // text conversion and manipulation (not SpacesText: huge texts only cost time)
    {712, 714},   // error mode, last error, error flag
    {808, 827},   // maths
    {884, 886},   // text to float, tokens
};

bool Allowed(int opcode) {
  for (const Range& r : kAllowed)
    if (opcode >= r.first && opcode <= r.last) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZYR::Machine* machine = [] {
    auto* m = new ZYR::Machine;
    for (int op = 227; op <= 1278; ++op)
      if (!Allowed(op)) m->BindCommand(op, nullptr);
    // A frame-ending instruction ends the run: the budget it raises (1000000 per slice) would
    // make each input slow without reaching new code. Every run is then at most 4 x 20000
    // instructions.
    ZYR::MachineHooks hooks;
    hooks.onSync = [m] { m->RequestStop(); };
    hooks.onSwap = [m] { m->RequestStop(); };
    m->SetHooks(hooks);
    return m;
  }();
  ZYR::SetErrorMode(0);  // errors are recorded only: no callback, no throw
  if (machine->LoadFromBytes(data, size)) {
    try {
      for (int slice = 0; slice < 4 && machine->IsLoaded() && !machine->IsFinished(); ++slice) machine->RunSlice();
    } catch (const ZYR::ErrorStop&) {
      // A program that set error mode 2 stops at its first error, as the player's pump does.
    }
    machine->Unload();
  }
  ZYR::SetErrorMode(0);
  return 0;
}
