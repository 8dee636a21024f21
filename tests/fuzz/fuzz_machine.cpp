// Fuzz target: arbitrary bytes as a program file, loaded and run for a few slices.
//
// The machine runs alone, as in its unit tests: no engine command is bound, so a fuzzed program
// cannot open files, windows, sockets or other programs. A few commands of the target's own, one
// per calling form (text, int and float arguments and results, a command that reports an error),
// keep the command dispatch and the operand cells of every kind under the fuzzer; every other
// command opcode runs as an unknown instruction.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vm/machine.h"
#include "vm/memory/machine_memory.h"

namespace {

// Thrown by the error sink while a program has asked for errors that stop it.
struct Stop {};
bool gStopOnError = false;

void OnError(const char*) {
  if (gStopOnError) throw Stop{};
}

// Texts stay short: a huge text only costs time.
char* RepeatText(const char* text, int times) {
  const size_t length = std::strlen(text);
  const size_t count = static_cast<size_t>(std::clamp(times, 0, 8));
  char* out = ZYR::NewText(std::min<size_t>(length * count, 4096));
  if (!out) return nullptr;
  size_t at = 0;
  for (size_t i = 0; i < count && at + length <= 4096; ++i, at += length) std::memcpy(out + at, text, length);
  out[at] = 0;
  return out;
}
int TextLength(const char* text) { return static_cast<int>(std::strlen(text)); }
float Scale(float value, int factor) { return value * static_cast<float>(factor); }
void ReportFailure(const char* text) { OnError(text); }
void StopOnError(int on) { gStopOnError = on != 0; }

const ZYR::CommandInfo kCommands[] = {
    ZYR_COMMAND(649, RepeatText), ZYR_COMMAND(650, TextLength), ZYR_COMMAND(651, Scale),
    ZYR_COMMAND(652, ReportFailure), ZYR_COMMAND(712, StopOnError),
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZYR::Machine* machine = [] {
    auto* m = new ZYR::Machine;
    m->SetCommands(kCommands);
    m->SetErrorSink(&OnError);
    // A frame-ending instruction ends the run: the budget it raises (1000000 per slice) would
    // make each input slow without reaching new code. Every run is then at most 4 x 20000
    // instructions.
    ZYR::MachineHooks hooks;
    hooks.onSync = [m] { m->RequestStop(); };
    hooks.onSwap = [m] { m->RequestStop(); };
    m->SetHooks(hooks);
    return m;
  }();
  gStopOnError = false;
  if (machine->LoadFromBytes(data, size)) {
    try {
      for (int slice = 0; slice < 4 && machine->IsLoaded() && !machine->IsFinished(); ++slice) machine->RunSlice();
    } catch (const Stop&) {
      // A program that asked for stopping errors stops at its first error, as the player's pump does.
    }
    machine->Unload();
  }
  return 0;
}
