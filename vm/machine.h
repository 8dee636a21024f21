// The bytecode virtual machine: loads a program file and runs it in slices.
//
// One Machine runs one program at a time. The player owns it, loads a program, calls RunSlice()
// once per pump pass while its own state is "running", and unloads when the program has
// finished. Everything runs on the main thread, except that CurrentLine() may be read from the
// error callback on any thread.
//
// Every value the program handles lives in machine memory (vm/memory/machine_memory.h): globals,
// the value stack, arrays and texts. Cells are 4 bytes; a cell that refers to a text or an array
// holds its 32-bit offset in machine memory, so nothing a program does reaches host memory the
// machine does not own. A loaded program owns the whole range (loading and unloading release
// it), so a process runs one machine at a time.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "vm/command_interface.h"

namespace ZYR {

struct MachineHooks {
  // Frame-ending instructions (227 and 985), after the slice has been told to end. The player
  // runs the engine's Sync / Swap here (or its stream frame).
  std::function<void()> onSync;
  std::function<void()> onSwap;
  // The program ended by itself: 224/225, a return with an empty call stack, an unknown
  // instruction, or the value stack could not grow. The machine has already unloaded the
  // program when this runs; the player switches to its "finished" state.
  std::function<void()> onProgramEnd;
  // After every slice (restart request, exit gesture). Not run when the program ended in the
  // slice.
  std::function<void()> onEndOfSlice;
  // Engine side of unloading, run first by Unload(): clear colour black, view offset 0,0, stop
  // text input, ResetEngine, Update(0).
  std::function<void()> onUnloadEngine;
  // Engine side of loading, run at the end of a successful load: reset the print text and key
  // states, make the player's "ascii.png" the default font image.
  std::function<void()> onPrepareEngine;
};

// Receives every error the machine reports itself (a failed load, an unknown instruction, an
// array error, the value stack running out) with its message text. The owner installs it: the
// player passes the engine's error reporting, so the error mode and the error callback apply.
// It may throw to stop the program: inside a slice the machine holds the exception until its
// state is consistent and rethrows it from RunSlice when the slice ends; during a load it
// propagates at once.
using MachineErrorSink = void (*)(const char* message);

class Machine {
 public:
  static constexpr int kInitialBudget = 20000;
  static constexpr int kFrameBudget = 1000000;
  static constexpr int kCallCapacity = 100;
  static constexpr uint32_t kInitialStackSize = 10240;

  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Set once, before the first load; never called per instruction.
  void SetHooks(MachineHooks hooks);
  // Where the machine's own errors go (nowhere until set).
  void SetErrorSink(MachineErrorSink sink) { errorSink_ = sink; }
  // The commands the program may call: each entry of the table binds its opcode (the first entry
  // wins when two name the same opcode); every other command opcode runs as an unknown
  // instruction. The table must outlive the machine. Replaces every earlier binding.
  void SetCommands(std::span<const CommandInfo> commands);

  // Loads a program file. `path` is a host path: the caller finds program names under the file
  // layer's path rules (Files::FindFileToRead) first, since a name may come from the network.
  // On failure an error has been reported ("Application file does not exist" or "Memory Error :
  // Device ran out of memory") and nothing stays loaded.
  bool Load(const char* path);
  // The same from bytes in memory (the file's whole contents). The bytes are untrusted.
  bool LoadFromBytes(const uint8_t* data, size_t size);
  // Runs the engine's unload hook and frees the program. Safe to call any number of times.
  void Unload();

  // Runs one slice: up to Budget() instructions, fewer when an instruction ends the slice.
  // Returns the number of instructions executed (0 when nothing is loaded or it was stopped).
  // When the error sink or a command throws (the engine's stopping error mode), the exception
  // propagates out of it; the machine is then consistent and the next slice continues after the
  // instruction that reported.
  int RunSlice();

  bool IsLoaded() const { return loaded_; }
  // True once the program has ended by itself or was stopped with RequestStop(), until the next
  // load.
  bool IsFinished() const { return finished_.load(std::memory_order_relaxed); }
  // Stops the program from outside (the error callback, the exit gesture): the current slice
  // runs on until its countdown ends, later slices do nothing. Any thread.
  void RequestStop() { finished_.store(true, std::memory_order_relaxed); }

  // Global source line of the instruction being executed (between slices: of the next one);
  // 0 when no program is loaded.
  int CurrentLine() const;
  // Line of the instruction at the last reported error; the error callback sets it, load clears it.
  int LastErrorLine() const { return lastErrorLine_; }
  void SetLastErrorLine(int line) { lastErrorLine_ = line; }

  int LeadValue1() const { return leadValue1_; }
  int LeadValue2() const { return leadValue2_; }
  int Budget() const { return budget_; }
  int CallDepth() const { return callDepth_; }
  uint32_t StackSize() const { return stackSize_; }

  // Include table: global line at which each source file starts, and its name.
  int IncludeCount() const { return static_cast<int>(includeLines_.size()); }
  int IncludeStartLine(int i) const;
  const char* IncludeName(int i) const;  // "" for an index out of range
  const char* StringConstant(int i) const;  // "" for an index out of range

  // Global cells, for tests and tools. Offsets wrap like the machine's own addressing.
  int32_t GlobalInt(uint32_t offset) const;
  float GlobalFloat(uint32_t offset) const;
  const char* GlobalText(uint32_t offset) const;  // "" for no text
  void SetGlobalInt(uint32_t offset, int32_t value);
  int GlobalSize() const { return globalSize_; }

  // Fusion of frequent record pairs, on by default: a comparison and the jump on its result,
  // argument passing and the call, a function's result and the return, a return and the drop of
  // the call's frame each run as one step (every instruction still counts against the budget).
  // Off, every instruction passes through the dispatch on its own; results are the same. Takes
  // effect at once, also on a loaded program.
  void SetFusion(bool on);
  bool Fusion() const { return fusion_; }
  // Called before every instruction with its position (its record index; CurrentLine() gives its
  // line) while set. Returning false ends the slice before that instruction: the next slice
  // starts with it and calls the hook for it again. The machine runs unfused while a hook is set.
  // The hook must not load or unload a program. An empty function removes it.
  // Set (or removed) during a slice, by a command or by the hook itself, the change waits for
  // the slice to end, which it does at once: after the command, or before the instruction the
  // hook was called for. The next slice runs in the new form from there.
  using InstructionHook = std::function<bool(uint32_t position)>;
  void SetInstructionHook(InstructionHook hook);
  // Whether a hook is set, counting one that waits for the slice to end.
  bool HasInstructionHook() const { return hookPending_ ? static_cast<bool>(pendingHook_) : static_cast<bool>(hook_); }

  // The machine's state as the debugger link reports it, read between instructions (from the
  // instruction hook). Offsets are machine-memory offsets.
  uint32_t GlobalsOffset() const { return globals_; }
  uint32_t StackBase() const { return stackBase_; }
  uint32_t StackTop() const { return stackTop_; }
  // Record index of the call or subroutine jump at call-stack entry j (0 <= j < CallDepth()).
  uint32_t ReturnRecord(int j) const;
  // Source line of record r; 0 outside the program.
  int RecordLine(int64_t r) const;
  // Source line of the record just before the jump target of record r (where a call made at r
  // went); 0 when r or that record is outside the program.
  int LineBeforeTarget(uint32_t r) const;
  // Keeps every resolved operand pointer in the machine, as the slice loop does for programs in
  // which an instruction reads a pointer it did not resolve, for every program (tests run each
  // slice-loop form with it).
  void SetKeepOperandPointers(bool on) { keepPointers_ = on; }

  // Binds one opcode of the command range to a command other than the table's (tests, tools);
  // nullptr makes it unknown. Takes effect at once.
  void BindCommand(int opcode, const CommandInfo* info);

 private:
  struct Instr;
  struct Frame;
  // One cell argument passing reads: a machine address, plus the caller's frame when frameMask
  // is all ones (a local of the caller).
  struct ArgSource {
    uint32_t addr;
    uint32_t frameMask;
  };

  bool Fail(const char* message);
  void ApplyFusion();
  // The slice loop. kStorePointers: every resolution also goes to ptr_ (see ReadsKeptPointers).
  // kStepwise: the records are unfused and every instruction passes through the dispatch, which
  // calls the instruction hook when one is set; the fused forms never look at the hook.
  template <bool kStorePointers, bool kStepwise>
  int Execute(int budget, uint32_t generation);
  void ReportError(const char* message, uint32_t pc);
  void Release();
  void EndProgram();
  bool GrowStack(uint64_t neededEnd);
  void RebaseStack(uint32_t oldBase, uint32_t oldEnd, uint32_t newBase);

  // Operand resolution.
  uint8_t* IndexCell(const Instr& in, uint32_t pc, int i, uint32_t frame);
  uint8_t* ElementCell(uint32_t arrayVar, int32_t subscript, int32_t offset);
  void Resolve(const Instr& in, uint32_t pc);
  void ResolveOne(const Instr& in, uint32_t pc, int i);
  void ResolveSlow(const Instr& in, uint32_t pc);
  void ResolveWide(uint32_t pc);
  bool ReadsKeptPointers() const;
  const uint8_t* Raw(uint32_t pc) const { return raw_.data() + static_cast<size_t>(pc) * 300; }

  // Slow instructions, out of line.
  void PassArguments(const Instr& in, uint32_t pc);
  void CallFunction(const Instr& in, uint32_t pc);
  bool CreateArray();
  bool CheckedIndex(const Instr& in, uint32_t pc);
  void BlockCopy132(const Instr& in, uint32_t pc);
  void BlockCopy133(const Instr& in, uint32_t pc);
  void StoreBlockResult(const Instr& in, uint32_t pc);

  MachineHooks hooks_;
  MachineErrorSink errorSink_ = nullptr;
  InstructionHook hook_;
  // A hook set while a slice runs, applied when it ends (see SetInstructionHook).
  InstructionHook pendingHook_;
  bool hookPending_ = false;
  bool executing_ = false;
  void ApplyPendingHook();
  bool fusion_ = true;
  bool fusedRecords_ = false;  // the loaded records are fused (fusion on, no hook)
  bool keepPointers_ = false;
  const CommandInfo* commands_[1279] = {};

  bool loaded_ = false;
  uint32_t generation_ = 0;  // changes at every load and unload
  // What the error sink threw during the slice, rethrown when the slice ends.
  std::exception_ptr pendingStop_;
  bool stackOverflow_ = false;
  std::atomic<bool> finished_{false};
  int leadValue1_ = 0, leadValue2_ = 0;
  int lastErrorLine_ = 0;
  int budget_ = kInitialBudget;

  // Program: raw 300-byte records (the file's form, read by the rare wide operations), their
  // decoded form, and the line of each.
  std::vector<uint8_t> raw_;
  std::vector<Instr> code_;
  // Argument lists of the pass-arguments records whose operands are all single cells: per record
  // the result destination, then each argument's source.
  std::vector<ArgSource> argSources_;
  std::vector<int32_t> lines_;
  uint32_t recordCount_ = 0;
  // The label table of the slice loop whose handler addresses the decoded records hold.
  const void* const* threadedWith_ = nullptr;
  bool keptReads_ = true;  // see ReadsKeptPointers()
  std::atomic<uint32_t> current_{0};

  // Machine memory offsets.
  uint32_t globals_ = 0;
  int globalSize_ = 0;
  uint32_t strings_ = 0;  // table of stringCount + 1 text cells
  int stringCount_ = 0;
  std::vector<int32_t> includeLines_;
  std::vector<std::string> includeNames_;

  // Call stacks and value stack (offsets in machine memory).
  uint32_t returnStack_[kCallCapacity + 1] = {};
  uint32_t frameStack_[kCallCapacity + 1] = {};
  int callDepth_ = 0;
  uint32_t stackBase_ = 0, stackTop_ = 0, stackEnd_ = 0, frame_ = 0, callerFrame_ = 0, argsEnd_ = 0;
  bool argsEndSet_ = false;
  uint32_t stackSize_ = 0;

  // Operand pointers: ptr_[0..12]; ptr_[11] and ptr_[12] are also the subscript cells of
  // operands 0 and 1, indexExtra_ those of operands 2 to 10. Unresolved pointers point at
  // scratch_, never at freed host memory.
  uint8_t* ptr_[13];
  uint8_t* indexExtra_[9];
  alignas(8) uint8_t scratch_[16] = {};
  uint8_t*& IndexPtr(int i) { return i < 2 ? ptr_[11 + i] : indexExtra_[i - 2]; }
  void ResetPointers();
};

}  // namespace ZYR
