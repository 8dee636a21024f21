// Runs a program in every form of the slice loop and records what each run leaves, for tests
// that compare the forms bit for bit: fused records or every instruction on its own, with or
// without an instruction hook, with operand pointers kept only where the program needs them or
// always.
#pragma once
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "vm/machine.h"
#include "vm/memory/machine_memory.h"

namespace vmtest {

struct SliceForm {
  const char* name;
  bool fusion;
  bool hook;
  bool keepPointers;
};
// The first is the form the machine picks by itself; the others are compared with it.
inline constexpr SliceForm kSliceForms[] = {
    {"fused", true, false, false},      {"fused, pointers kept", true, false, true},
    {"unfused", false, false, false},   {"unfused, pointers kept", false, false, true},
    {"hooked", true, true, false},      {"hooked, pointers kept", true, true, true},
};

// What a slice leaves (or a load, as slice 0).
struct SliceState {
  int executed = 0;
  bool threw = false, loaded = false, finished = false;
  int line = 0, depth = 0, budget = 0;
  uint32_t stackSize = 0;
  std::string reports;  // what the error sink received meanwhile
  uint64_t liveBytes = 0, handedOut = 0;
  std::vector<uint8_t> memory;  // machine memory as handed out, when it is small enough to copy
  bool operator==(const SliceState&) const = default;
};

struct FormRun {
  std::vector<SliceState> slices;
  uint64_t executed = 0;   // instructions the slices report
  uint64_t hookCalls = 0;  // calls of the instruction hook (hooked forms)
  bool anyThrew = false;
};

// Loads `bytes` in `form` and runs up to `maxSlices` slices. `takeReports` returns what the error
// sink received since it was last called, and forgets it.
inline FormRun RunInForm(ZYR::Machine& m, const std::vector<uint8_t>& bytes, const SliceForm& form, int maxSlices,
                         const std::function<std::string()>& takeReports) {
  namespace MM = ZYR::MachineMemory;
  constexpr uint64_t kMaxCopy = 8u << 20;
  FormRun run;
  m.SetFusion(form.fusion);
  m.SetKeepOperandPointers(form.keepPointers);
  if (form.hook) {
    m.SetInstructionHook([&run](uint32_t) {
      ++run.hookCalls;
      return true;
    });
  } else {
    m.SetInstructionHook(nullptr);
  }
  auto record = [&](int executed, bool threw) {
    SliceState s;
    s.executed = executed;
    s.threw = threw;
    s.loaded = m.IsLoaded();
    s.finished = m.IsFinished();
    s.line = m.CurrentLine();
    s.depth = m.CallDepth();
    s.budget = m.Budget();
    s.stackSize = m.StackSize();
    s.reports = takeReports();
    s.liveBytes = MM::LiveBytes();
    s.handedOut = MM::HandedOutEnd();
    const uint64_t start = MM::kFirstBlock - 8;
    if (s.handedOut > start && s.handedOut - start <= kMaxCopy)
      s.memory.assign(MM::At(static_cast<uint32_t>(start)), MM::At(static_cast<uint32_t>(start)) + (s.handedOut - start));
    run.slices.push_back(std::move(s));
  };
  takeReports();
  m.LoadFromBytes(bytes.data(), bytes.size());
  record(0, false);
  for (int i = 0; i < maxSlices && m.IsLoaded() && !m.IsFinished(); ++i) {
    int executed = 0;
    bool threw = false;
    try {
      executed = m.RunSlice();
    } catch (...) {
      threw = run.anyThrew = true;
    }
    run.executed += static_cast<uint64_t>(executed);
    record(executed, threw);
  }
  m.Unload();
  m.SetFusion(true);
  m.SetKeepOperandPointers(false);
  m.SetInstructionHook(nullptr);
  return run;
}

// One line naming what a slice left; machine memory as a digest.
inline std::string Describe(const SliceState& s) {
  uint64_t digest = 1469598103934665603ull;  // FNV-1a
  for (uint8_t byte : s.memory) digest = (digest ^ byte) * 1099511628211ull;
  std::ostringstream out;
  out << "executed " << s.executed << (s.threw ? " threw" : "") << (s.loaded ? " loaded" : "")
      << (s.finished ? " finished" : "") << " line " << s.line << " depth " << s.depth << " budget " << s.budget
      << " stack " << s.stackSize << " live " << s.liveBytes << " handed out " << s.handedOut << " memory "
      << s.memory.size() << "/" << std::hex << digest << std::dec << " reports [" << s.reports << "]";
  return out.str();
}

// "" when two runs left the same after every slice, else where and how they first differ.
inline std::string Difference(const FormRun& a, const FormRun& b) {
  const size_t n = std::min(a.slices.size(), b.slices.size());
  for (size_t i = 0; i < n; ++i) {
    const SliceState& x = a.slices[i];
    const SliceState& y = b.slices[i];
    if (x == y) continue;
    std::string what = "slice " + std::to_string(i) + ":\n  " + Describe(x) + "\n  " + Describe(y);
    if (x.memory != y.memory) {
      size_t at = 0;
      while (at < x.memory.size() && at < y.memory.size() && x.memory[at] == y.memory[at]) ++at;
      what += "\n  machine memory differs first at offset " + std::to_string(ZYR::MachineMemory::kFirstBlock - 8 + at);
    }
    return what;
  }
  if (a.slices.size() != b.slices.size())
    return std::to_string(a.slices.size()) + " slices against " + std::to_string(b.slices.size());
  return "";
}

}  // namespace vmtest
