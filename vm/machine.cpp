// The bytecode virtual machine: operand resolution, the slice loop and every core instruction.
// The loader and decoder are in vm/loader.cpp, the decoded record in vm/decoded_record.h.
//
// Machine addresses are 32-bit offsets into machine memory and wrap on 32 bits; only the final
// access adds the base. A 4-byte access anywhere in the range stays inside the mapping (its
// guard tail), and every longer copy is checked with MachineMemory::InRange.
#include "vm/machine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "vm/decoded_record.h"
#include "vm/memory/machine_memory.h"
#include "vm/opcodes.h"

namespace ZYR {

using namespace machine_detail;
namespace MM = MachineMemory;

namespace {

constexpr int32_t kLocalMarker = -12345;
constexpr uint32_t kArrayHeader = 40;
constexpr uint32_t kStackMargin = 1024;
constexpr uint32_t kMaxStackSize = 64u << 20;
// Typed values copied as blocks are far smaller; a larger size is a malformed record.
constexpr uint32_t kMaxBlockBytes = 64u << 20;

// Zeroes the cells of a new frame after its arguments. Most functions have a local or two
// besides their arguments: those take direct stores rather than a memset call.
__attribute__((always_inline)) inline void ZeroFrameTail(uint8_t* p, uint32_t bytes) {
  if (bytes == 4) {
    StoreU(p, 0);
  } else if (bytes == 8) {
    StoreU(p, 0);
    StoreU(p + 4, 0);
  } else if (bytes) {
    std::memset(p, 0, bytes);
  }
}

// Float to integer by truncation; NaN and values outside the 32-bit range give INT_MIN.
inline int32_t Trunc(float f) {
  if (f >= -2147483648.0f && f < 2147483648.0f) return static_cast<int32_t>(f);
  return INT32_MIN;
}
// Float to integer rounding to nearest, ties to even; same out-of-range rule.
inline int32_t Round(float f) {
  float r = std::nearbyint(f);
  if (r >= -2147483648.0f && r < 2147483648.0f) return static_cast<int32_t>(r);
  return INT32_MIN;
}

// Exponentiation by squaring with every product rounded to a 32-bit float.
float IntPower(float x, int32_t exponent) {
  uint32_t n = exponent < 0 ? 0u - U(exponent) : U(exponent);
  float c = 1.0f;
  for (;;) {
    if (n & 1) c = c * x;
    if (n < 2) break;
    n >>= 1;
    x = x * x;
  }
  return exponent < 0 ? 1.0f / c : c;
}

inline int32_t DivI(int32_t a, int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return I(0u - U(a));
  return a / b;
}
inline int32_t ModI(int32_t a, int32_t b) {
  if (b == 0 || b == -1) return 0;
  return a % b;
}

inline uint32_t TextOffset(const char* text) { return text ? MM::OffsetOf(text) : 0; }

}  // namespace

Machine::Machine() {
  static_assert(sizeof(Instr) == 64, "decoded records fill one cache line");
  MM::Base();
  ResetPointers();
}

Machine::~Machine() { Release(); }

void Machine::SetHooks(MachineHooks hooks) { hooks_ = std::move(hooks); }

void Machine::SetCommands(std::span<const CommandInfo> commands) {
  std::fill(std::begin(commands_), std::end(commands_), nullptr);
  for (const CommandInfo& c : commands)
    if (c.opcode >= kFirstCommandOpcode && c.opcode <= kLastOpcode && !IsUnassignedOpcode(c.opcode) &&
        !commands_[c.opcode])
      commands_[c.opcode] = &c;
  if (loaded_) keptReads_ = ReadsKeptPointers();
}

void Machine::BindCommand(int opcode, const CommandInfo* info) {
  if (opcode >= kFirstCommandOpcode && opcode <= kLastOpcode) commands_[opcode] = info;
  if (loaded_) keptReads_ = ReadsKeptPointers();
}

void Machine::ResetPointers() {
  for (auto& p : ptr_) p = scratch_;
  for (auto& p : indexExtra_) p = scratch_;
}

int Machine::IncludeStartLine(int i) const {
  return i >= 0 && i < IncludeCount() ? includeLines_[i] : 0;
}

const char* Machine::IncludeName(int i) const {
  return i >= 0 && i < IncludeCount() ? includeNames_[i].c_str() : "";
}

int Machine::CurrentLine() const {
  if (!loaded_) return 0;
  uint32_t pc = current_.load(std::memory_order_relaxed);
  return pc < lines_.size() ? lines_[pc] : 0;
}

const char* Machine::StringConstant(int i) const {
  if (i < 0 || i >= stringCount_) return "";
  return TextAt(LoadU(MM::At(strings_ + 4u * static_cast<uint32_t>(i))));
}

int32_t Machine::GlobalInt(uint32_t offset) const { return LoadI(MM::At(globals_ + offset)); }
float Machine::GlobalFloat(uint32_t offset) const { return LoadF(MM::At(globals_ + offset)); }
const char* Machine::GlobalText(uint32_t offset) const { return TextAt(LoadU(MM::At(globals_ + offset))); }
void Machine::SetGlobalInt(uint32_t offset, int32_t value) { StoreI(MM::At(globals_ + offset), value); }

uint32_t Machine::ReturnRecord(int j) const {
  return j >= 0 && j <= kCallCapacity ? returnStack_[j] : 0;
}

int Machine::RecordLine(int64_t r) const {
  return loaded_ && r >= 0 && r < static_cast<int64_t>(recordCount_) ? lines_[static_cast<size_t>(r)] : 0;
}

int Machine::LineBeforeTarget(uint32_t r) const {
  if (!loaded_ || r >= recordCount_) return 0;
  return RecordLine(static_cast<int64_t>(RawI(Raw(r), kRawValue, 0)) - 1);
}

// ---------------------------------------------------------------------------------------------
// Operand resolution

// Subscript cell of operand i (0..10) from its index kind; `frame` is the frame local subscripts
// are read from. Unresolvable kinds keep the previous pointer.
uint8_t* Machine::IndexCell(const Instr& in, uint32_t pc, int i, uint32_t frame) {
  uint8_t*& slot = IndexPtr(i);
  if (i < 3) {
    switch (in.indexMode[i]) {
      case kFixed: slot = MM::At(in.indexAddr[i]); break;
      case kFrame: slot = MM::At(frame + in.indexAddr[i]); break;
      default: if (!slot) slot = scratch_; break;
    }
    return slot;
  }
  uint8_t* rec = raw_.data() + static_cast<size_t>(pc) * kRecordSize;
  const int32_t value = RawI(rec, kRawIndexValue, i);
  const int32_t offset = RawI(rec, kRawIndexOffset, i);
  switch (rec[kRawIndexKind + i]) {
    case 1: case 4: slot = MM::At(globals_ + U(value) + U(offset)); break;
    case 11: case 14: slot = rec + kRawIndexValue + 4 * i; break;
    case 21: case 24: slot = MM::At(frame + U(value) + U(offset)); break;
    default: if (!slot) slot = scratch_; break;
  }
  return slot;
}

// Address of an array element: the array's data offset is in the cell at `arrayVar`, its element
// size in the header word at data - 8. Reached without a checked index this may be any address in
// machine memory, never outside it.
static inline uint32_t ElementOffset(uint32_t arrayVar, int32_t subscript, int32_t offset) {
  const uint32_t data = LoadU(MM::At(arrayVar));
  const uint32_t elementSize = LoadU(MM::At(data - 8));
  return data + U(subscript) * elementSize + U(offset);
}

uint8_t* Machine::ElementCell(uint32_t arrayVar, int32_t subscript, int32_t offset) {
  return MM::At(ElementOffset(arrayVar, subscript, offset));
}

inline void Machine::ResolveOne(const Instr& in, uint32_t pc, int i) {
  switch (in.mode[i]) {
    case kFixed: ptr_[i] = MM::At(in.addr[i]); break;
    case kFrame: ptr_[i] = MM::At(frame_ + in.addr[i]); break;
    case kElementCell: {
      const int32_t subscript = LoadI(IndexCell(in, pc, i, frame_));
      ptr_[i] = ElementCell(globals_ + U(in.value[i]), subscript, I(in.addr[i]));
      break;
    }
    default: break;
  }
}

void Machine::ResolveSlow(const Instr& in, uint32_t pc) {
  const int n = in.resolveCount;
  for (int i = 0; i < n; ++i) ResolveOne(in, pc, i);
  if (in.wide) ResolveWide(pc);
}

// The common case inline and without branches on the kind: every operand a fixed or frame cell
// or one that keeps its pointer.
__attribute__((always_inline)) inline void Machine::Resolve(const Instr& in, uint32_t pc) {
  if (!in.simple) [[unlikely]] {
    ResolveSlow(in, pc);
    return;
  }
  uint8_t* const base = MM::Base();
  const uint32_t frame = frame_;
  const unsigned mask = in.cellMask;
  auto cell = [&](int i) {
    const uint32_t frameMask = 0u - static_cast<uint32_t>(in.mode[i] == kFrame);
    return base + static_cast<uint32_t>(in.addr[i] + (frame & frameMask));
  };
  if (mask & 1) ptr_[0] = cell(0);
  if (mask & 2) ptr_[1] = cell(1);
  if (mask & 4) ptr_[2] = cell(2);
}

// Operands 3 to 12 from the raw record.
void Machine::ResolveWide(uint32_t pc) {
  uint8_t* rec = raw_.data() + static_cast<size_t>(pc) * kRecordSize;
  for (int i = 3; i < 13; ++i) {
    uint8_t kind;
    int32_t value, offset;
    uint8_t* immediate;
    if (i < 11) {
      kind = rec[kRawKind + i];
      value = RawI(rec, kRawValue, i);
      offset = RawI(rec, kRawOffset, i);
      immediate = rec + kRawValue + 4 * i;
    } else {
      const int j = i - 11;
      kind = rec[kRawIndexKind + j];
      value = RawI(rec, kRawIndexValue, j);
      offset = RawI(rec, kRawIndexOffset, j);
      immediate = rec + kRawIndexValue + 4 * j;
    }
    uint8_t*& p = ptr_[i];
    switch (kind) {
      case 1: case 2: case 3: case 4: p = MM::At(globals_ + U(value) + U(offset)); break;
      case 11: case 12: case 14: p = immediate; break;
      case 13: p = MM::At(strings_ + 4u * U(value)); break;
      case 21: case 22: case 23: case 24: p = MM::At(frame_ + U(value) + U(offset)); break;
      case 31: case 32: case 33: case 34:
        // Operands 11 and 12 have no subscript slots of their own.
        if (i < 11) {
          const int32_t subscript = LoadI(IndexCell(code_[pc], pc, i, frame_));
          p = ElementCell(globals_ + U(value), subscript, offset);
        }
        break;
      default: break;
    }
    if (!p) p = scratch_;
  }
}

// ---------------------------------------------------------------------------------------------
// Value stack

// Grows the stack (doubling) until `neededEnd` fits; re-bases every stored position.
bool Machine::GrowStack(uint64_t neededEnd) {
  uint64_t size = stackSize_;
  const uint64_t used = neededEnd > stackBase_ ? neededEnd - stackBase_ : 0;
  while (size < used) size *= 2;
  if (size > kMaxStackSize) return false;
  const uint32_t newBase = MM::AllocateZeroed(static_cast<uint32_t>(size));
  if (!newBase) return false;
  std::memcpy(MM::At(newBase), MM::At(stackBase_), stackSize_);
  const uint32_t oldBase = stackBase_, oldEnd = stackEnd_;
  RebaseStack(oldBase, oldEnd, newBase);
  MM::Free(oldBase);
  stackSize_ = static_cast<uint32_t>(size);
  stackEnd_ = newBase + stackSize_;
  return true;
}

void Machine::RebaseStack(uint32_t oldBase, uint32_t oldEnd, uint32_t newBase) {
  const uint32_t delta = newBase - oldBase;
  auto inside = [&](uint32_t at) { return at >= oldBase && at <= oldEnd; };
  // Cell 0 of every live function frame holds the result destination, which may be a local of
  // the caller: those that point into the old stack move with it. Each frame is fixed once.
  uint32_t frames[kCallCapacity + 3];
  int count = 0;
  auto add = [&](uint32_t f) {
    if (!inside(f) || f + 4 > oldEnd) return;
    for (int k = 0; k < count; ++k)
      if (frames[k] == f) return;
    frames[count++] = f;
  };
  for (int d = 1; d <= callDepth_; ++d) add(frameStack_[d]);
  add(frame_);
  add(callerFrame_);
  for (int k = 0; k < count; ++k) {
    uint8_t* cell = MM::At(newBase + (frames[k] - oldBase));
    const uint32_t destination = LoadU(cell);
    if (destination >= oldBase && destination < oldEnd) StoreU(cell, destination + delta);
  }
  for (auto& f : frameStack_)
    if (inside(f)) f += delta;
  if (inside(frame_)) frame_ += delta;
  if (inside(callerFrame_)) callerFrame_ += delta;
  if (argsEndSet_ && inside(argsEnd_)) argsEnd_ += delta;
  if (inside(stackTop_)) stackTop_ += delta;
  stackBase_ = newBase;
}

// Opcode 219: builds the callee's frame at stackTop and writes the arguments into it.
void Machine::PassArguments(const Instr& in, uint32_t pc) {
  const uint8_t* rec = Raw(pc);
  const int32_t offset0 = RawI(rec, kRawOffset, 0);
  callerFrame_ = frame_;
  frame_ = stackTop_;
  auto ensure = [&](uint32_t rel, uint64_t bytes) {
    // Arguments are written before the call checks the margin; grow first rather than write
    // past the end.
    const uint64_t end = static_cast<uint64_t>(frame_) + rel + bytes;
    if (end <= stackEnd_ || GrowStack(end + kStackMargin)) return true;
    stackOverflow_ = true;
    return false;
  };
  if (!ensure(0, 4)) return;
  // The result destination.
  uint32_t destination;
  switch (rec[kRawKind]) {
    case 21: case 22: case 23: case 24: destination = callerFrame_ + U(in.value[0]) + U(offset0); break;
    case 45: destination = callerFrame_ + U(in.value[0]); break;
    case 41: {
      const int32_t subscript = LoadI(IndexCell(in, pc, 0, callerFrame_));
      destination = ElementOffset(globals_ + U(in.value[0]), subscript, offset0) & ~3u;
      break;
    }
    default: destination = globals_ + U(in.value[0]) + U(offset0); break;
  }
  StoreU(MM::At(frame_), destination);
  uint32_t rel = 4;
  for (int i = 1; i <= 9; ++i) {
    const uint8_t kind = rec[kRawKind + i];
    if (kind == 0) break;
    const int32_t value = RawI(rec, kRawValue, i);
    const int32_t offset = RawI(rec, kRawOffset, i);
    if (kind == 40 || kind == 41 || kind == 45) {
      const int32_t size = RawI(rec, kRawSize, i);
      const uint32_t bytes = size > 0 && U(size) <= kMaxBlockBytes ? U(size) : 0;
      if (!ensure(rel, bytes)) return;
      uint32_t from;
      if (kind == 40) {
        from = globals_ + U(value) + U(offset);
      } else if (kind == 45) {
        from = callerFrame_ + U(value);
      } else {
        const int32_t subscript = LoadI(IndexCell(code_[pc], pc, i, callerFrame_));
        from = ElementOffset(globals_ + U(value), subscript, offset) & ~3u;
      }
      const uint32_t to = frame_ + rel;
      if (bytes && MM::InRange(from, bytes)) std::memmove(MM::At(to), MM::At(from), bytes);
      rel += bytes;
      continue;
    }
    if (!ensure(rel, 4)) return;
    uint8_t* to = MM::At(frame_ + rel);
    switch (kind) {
      case 1: case 2: case 3: case 4: std::memcpy(to, MM::At(globals_ + U(value) + U(offset)), 4); break;
      case 11: case 12: case 14: StoreI(to, value); break;
      case 13: std::memcpy(to, MM::At(strings_ + 4u * U(value)), 4); break;
      case 21: case 22: case 23: case 24: std::memcpy(to, MM::At(callerFrame_ + U(value) + U(offset)), 4); break;
      case 31: case 32: case 33: case 34: {
        const int32_t subscript = LoadI(IndexCell(code_[pc], pc, i, callerFrame_));
        std::memcpy(to, ElementCell(globals_ + U(value), subscript, offset), 4);
        break;
      }
      default: break;
    }
    rel += 4;
  }
  argsEnd_ = frame_ + rel;
  argsEndSet_ = true;
  frame_ = stackTop_;
}

// Opcode 222: enters the function at value[0] with a frame of value[1] bytes.
void Machine::CallFunction(const Instr& in, uint32_t pc) {
  const int32_t frameSize = in.value[1];
  int64_t newTop = static_cast<int64_t>(stackTop_) + frameSize;
  if (newTop < stackBase_) newTop = stackBase_;
  // Grow before zero-filling, so that the fill stays inside the stack.
  if (newTop > static_cast<int64_t>(stackEnd_) - kStackMargin) {
    const int64_t grow = newTop - stackTop_;
    if (!GrowStack(static_cast<uint64_t>(newTop) + kStackMargin)) {
      stackOverflow_ = true;
      return;
    }
    newTop = static_cast<int64_t>(stackTop_) + grow;
  }
  if (argsEndSet_ && argsEnd_ >= stackTop_ && static_cast<int64_t>(argsEnd_) <= newTop)
    std::memset(MM::At(argsEnd_), 0, static_cast<size_t>(newTop - argsEnd_));
  stackTop_ = static_cast<uint32_t>(newTop);
  returnStack_[callDepth_] = pc;
  if (callDepth_ < kCallCapacity) ++callDepth_;
  frameStack_[callDepth_] = frame_;
}

// ---------------------------------------------------------------------------------------------
// Arrays and blocks

// Opcode 226. Returns false when the array could not be made ("Array is too large").
bool Machine::CreateArray() {
  const uint32_t elementSize = LoadU(ptr_[1]) >> 12;
  int32_t counts[8];
  uint64_t bytes = elementSize;
  bool tooLarge = false;
  for (int d = 0; d < 8; ++d) {
    const int64_t bound = LoadI(ptr_[2 + d]);
    const int64_t count = d == 0 || bound != 0 ? bound + 1 : 0;
    counts[d] = static_cast<int32_t>(count);
    if (count < 0 || count > 0xFFFFFFFFll) tooLarge = true;
    else if (count != 0 && !tooLarge) {
      bytes *= static_cast<uint64_t>(count);
      if (bytes > 0xFFFFFFFFull) tooLarge = true;
    }
  }
  // Data is kept in whole words so that every element lies inside the block.
  const uint64_t words = (bytes + 3) / 4;
  uint32_t block = 0;
  if (!tooLarge && words * 4 + kArrayHeader <= 0xFFFFFFFFull)
    block = MM::AllocateZeroed(static_cast<uint32_t>(words * 4 + kArrayHeader));
  const uint32_t old = LoadU(ptr_[0]);
  const bool oldIsArray = old && MM::IsBlock(old - kArrayHeader);
  if (!block) {
    if (oldIsArray) MM::Free(old - kArrayHeader);
    StoreU(ptr_[0], 0);
    return false;
  }
  uint8_t* header = MM::At(block);
  for (int d = 0; d < 8; ++d) StoreI(header + 4 * d, counts[d]);
  StoreU(header + 32, elementSize);
  StoreU(header + 36, static_cast<uint32_t>(words));
  const uint32_t data = block + kArrayHeader;
  if (oldIsArray) {
    // Resizing keeps the old data's words at the start of the new data (a flat copy).
    // The old header is program-writable memory: never copy more than the old block holds.
    const uint32_t oldBlock = MM::BlockSize(old - kArrayHeader);
    uint64_t oldWords = LoadU(MM::At(old - 4));
    oldWords = std::min<uint64_t>(oldWords, oldBlock >= kArrayHeader ? (oldBlock - kArrayHeader) / 4 : 0);
    std::memcpy(MM::At(data), MM::At(old), static_cast<size_t>(std::min(oldWords, words) * 4));
    MM::Free(old - kArrayHeader);
  }
  StoreU(ptr_[0], data);
  return true;
}

// Opcode 134. Returns false when an error was reported.
bool Machine::CheckedIndex(const Instr& in, uint32_t pc) {
  // A cleared pointer means the subscript was not given.
  for (auto& p : ptr_) p = nullptr;
  for (auto& p : indexExtra_) p = nullptr;
  Resolve(in, pc);
  bool ok = true;
  const char* error = nullptr;
  const uint32_t data = ptr_[1] ? LoadU(ptr_[1]) : 0;
  if (!data) {
    error = "Array does not exist";
  } else {
    uint32_t index = ptr_[2] ? LoadU(ptr_[2]) : 0;
    int32_t dims[8];
    for (int d = 0; d < 8; ++d) dims[d] = LoadI(MM::At(data - kArrayHeader + 4u * d));
    for (int d = 1; d < 8; ++d) {
      if (dims[d] == 0) continue;
      uint32_t multiplier = 1;
      for (int k = 0; k < d && dims[k] != 0; ++k) multiplier *= U(dims[k]);
      if (!ptr_[2 + d]) {
        error = "Array accessed with too few subscripts";
        index = 0;
        break;
      }
      index += LoadU(ptr_[2 + d]) * multiplier;
    }
    const uint32_t elementSize = LoadU(MM::At(data - 8));
    const uint64_t dataBytes = static_cast<uint64_t>(LoadU(MM::At(data - 4))) * 4;
    const uint64_t elements = elementSize ? dataBytes / elementSize : 0;
    if (error) {
      ReportError(error, pc);
      ok = false;
      error = nullptr;
    }
    if (index >= elements) {
      error = "Subscript is out of bounds";
      index = 0;
    }
    if (ptr_[0]) StoreU(ptr_[0], index);
  }
  if (error) {
    ReportError(error, pc);
    ok = false;
  }
  for (auto& p : ptr_)
    if (!p) p = scratch_;
  for (auto& p : indexExtra_)
    if (!p) p = scratch_;
  return ok;
}

// Opcode 132: clear or copy value[2] bytes inside the frame or inside globals.
void Machine::BlockCopy132(const Instr& in, uint32_t pc) {
  const uint8_t* rec = Raw(pc);
  const uint32_t area = RawI(rec, kRawOffset, 0) == kLocalMarker ? frame_ : globals_;
  const uint32_t to = area + U(in.value[0]);
  const uint32_t bytes = U(in.value[2]);
  if (bytes > kMaxBlockBytes || !MM::InRange(to, bytes)) return;
  if (RawI(rec, kRawOffset, 1) == 0) {
    std::memset(MM::At(to), 0, bytes);
  } else {
    const uint32_t from = area + U(in.value[1]);
    if (MM::InRange(from, bytes)) std::memmove(MM::At(to), MM::At(from), bytes);
  }
}

// Opcode 133: copy value[0] bytes from operand 2 to operand 1.
void Machine::BlockCopy133(const Instr& in, uint32_t pc) {
  const uint32_t bytes = U(in.value[0]);
  if (bytes == 0 || bytes > kMaxBlockBytes) return;
  const uint8_t* rec = Raw(pc);
  auto address = [&](int i, bool source) -> uint32_t {
    const int32_t offset = RawI(rec, kRawOffset, i);
    if (offset == kLocalMarker) return frame_ + U(in.value[i]);
    if (rec[kRawKind + i] == 40) return globals_ + U(in.value[i]) + U(offset);
    const int32_t subscript = LoadI(IndexCell(in, pc, i, frame_));
    const uint32_t at = ElementOffset(globals_ + U(in.value[i]), subscript, offset);
    return source ? at & ~3u : at;
  };
  const uint32_t to = address(1, false);
  const uint32_t from = address(2, true);
  if (MM::InRange(to, bytes) && MM::InRange(from, bytes)) std::memmove(MM::At(to), MM::At(from), bytes);
}

// Opcode 90: offset[1] bytes from frame + value[1] to the result destination in frame cell
// value[0].
void Machine::StoreBlockResult(const Instr& in, uint32_t pc) {
  const int32_t size = RawI(Raw(pc), kRawOffset, 1);
  if (size <= 0 || U(size) > kMaxBlockBytes) return;
  const uint32_t bytes = U(size);
  const uint32_t to = LoadU(MM::At(frame_ + U(in.value[0])));
  const uint32_t from = frame_ + U(in.value[1]);
  if (MM::InRange(to, bytes) && MM::InRange(from, bytes)) std::memmove(MM::At(to), MM::At(from), bytes);
}

// Reports through the error sink. What it throws to stop the program is held until the machine's
// state is consistent and rethrown when the slice ends.
void Machine::ReportError(const char* message, uint32_t pc) {
  current_.store(pc, std::memory_order_relaxed);
  if (!errorSink_) return;
  try {
    errorSink_(message);
  } catch (...) {
    if (!pendingStop_) pendingStop_ = std::current_exception();
  }
}

// ---------------------------------------------------------------------------------------------
// The slice loop

int Machine::RunSlice() {
  if (!loaded_ || IsFinished()) return 0;
  const uint32_t generation = generation_;
  int executed = 0;
  try {
    const bool keep = keptReads_ || keepPointers_;
    executing_ = true;
    if (fusedRecords_) executed = keep ? Execute<true, false>(budget_, generation) : Execute<false, false>(budget_, generation);
    else executed = keep ? Execute<true, true>(budget_, generation) : Execute<false, true>(budget_, generation);
    executing_ = false;
    ApplyPendingHook();
  } catch (...) {
    executing_ = false;
    ApplyPendingHook();
    // A command stopped with an exception (error mode 2): continue after it on the next slice.
    if (loaded_ && generation_ == generation)
      current_.store(current_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    throw;
  }
  if (pendingStop_) {
    std::exception_ptr stop = std::move(pendingStop_);
    pendingStop_ = nullptr;
    std::rethrow_exception(stop);
  }
  return executed;
}

#define ZYR_VM_LABEL(name) &&L_##name,

// The machine state the hot handlers touch lives in locals: stores through cell pointers may
// alias anything reached through `this`, so members would be reloaded after every one of them.
// The countdown, program counter, record count and the resolved operand pointers stay in
// registers. ptr_ is written by the resolutions of commands and array creation, which read it,
// and by every resolution in the kStorePointers form, the one for programs in which some
// instruction reads a pointer it did not resolve (keptReads_).
template <bool kStorePointers, bool kStepwise>
int Machine::Execute(const int budget, uint32_t generation) {
  static const void* const kLabels[] = {ZYR_VM_BEHAVIOURS(ZYR_VM_LABEL)};
  static_assert(sizeof(kLabels) / sizeof(kLabels[0]) == kBehaviourCount);

  int countdown = budget;
  uint8_t* const B = MM::Base();
  const uint32_t G = globals_;
  Instr* const code = code_.data();
  // Fixed while the program stays loaded; every hook that may unload returns on a new generation.
  const uint32_t records = recordCount_;
  // The instruction being executed; its index is derived only where it is needed.
#define PC static_cast<uint32_t>(in - code)
  const Instr* in = code + current_.load(std::memory_order_relaxed);
  // The current frame; frame_ is written whenever it changes, so out-of-line code sees it, and F
  // is reloaded after every out-of-line call that may move it (argument passing, stack growth).
  uint32_t F = frame_;
  // The same for the stack top and the call depth: loads of members just stored would chain
  // every call and return through store forwarding.
  uint32_t T = stackTop_;
  int D = callDepth_;
  const ArgSource* const argSources = argSources_.data();
  constexpr bool storePointers = kStorePointers;
  uint8_t* p0 = nullptr;
  uint8_t* p1 = nullptr;
  uint8_t* p2 = nullptr;
  bool programEnded = false;
  int ended = -1;  // instructions run when an instruction ended the slice early

  // Each record carries its handler's address (filled in once per load). Inside a handler the
  // countdown is what is left after this instruction; it goes below 0 only in NEXT, which then
  // ends the slice.
  if (threadedWith_ != kLabels) {
    for (uint32_t r = 0; r <= records; ++r) code[r].handler = kLabels[code[r].behaviour];
    threadedWith_ = kLabels;
  }
#define DISPATCH()              \
  do {                          \
    --countdown;                \
    STEP();                     \
    goto* in->handler;          \
  } while (0)
#define NEXT()                                  \
  do {                                          \
    ++in;                                       \
    if (--countdown < 0) goto budget_spent;     \
    STEP();                                     \
    goto* in->handler;                          \
  } while (0)
  // The stepwise forms call the instruction hook before every instruction; the fused forms
  // compile nothing here.
  [[maybe_unused]] const bool hooked = kStepwise && static_cast<bool>(hook_);
#define STEP()                                                \
  if constexpr (kStepwise) {                                  \
    if (hooked) {                                             \
      current_.store(PC, std::memory_order_relaxed);          \
      if (!hook_(PC) || hookPending_) goto hook_stop;         \
      CHECK_GENERATION();                                     \
    }                                                         \
  }
  // A jump to instruction T continues at T: the advance after the handler lands on it. The loader
  // clamped the target: targets outside the program land on the spare record past the end (an
  // unknown instruction).
#define JUMP_TARGET() (in = code + (static_cast<ptrdiff_t>(in->target) - 1))
#define P(i) p##i
  // Direct forms: the loader put globals + value + offset (G) or value + offset (L) in addr.
#define GCELL(i) (B + in->addr[i])
#define LCELL(i) (B + static_cast<uint32_t>(F + in->addr[i]))
#define ACELL(i) ElementCell(G + U(in->value[i]), LoadI(IndexCell(*in, PC, i, F)), I(in->addr[i]))
  // Resolves operands 0 to 2 into p0..p2 (and ptr_); operands past the record's count keep
  // their previous pointers.
#define CELL_OF(i) (B + static_cast<uint32_t>(in->addr[i] + (f_ & (0u - static_cast<uint32_t>(in->mode[i] == kFrame)))))
  // The pointers also go to ptr_ when some instruction of the program reads one it did not
  // resolve itself (keptReads_), and always for commands and array creation, which take them
  // from there.
#define RESOLVE_INTO(store)                                        \
  do {                                                             \
    const unsigned m_ = in->cellMask;                              \
    if (in->form == kAllFrame) {                                   \
      p0 = B + static_cast<uint32_t>(F + in->addr[0]);             \
      p1 = B + static_cast<uint32_t>(F + in->addr[1]);             \
      p2 = B + static_cast<uint32_t>(F + in->addr[2]);             \
      if (store) {                                                 \
        ptr_[0] = p0;                                              \
        ptr_[1] = p1;                                              \
        ptr_[2] = p2;                                              \
      }                                                            \
    } else if (in->simple == 2) [[likely]] {                       \
      p0 = m_ & 1 ? B + in->addr[0] : ptr_[0];                     \
      p1 = m_ & 2 ? B + in->addr[1] : ptr_[1];                     \
      p2 = m_ & 4 ? B + in->addr[2] : ptr_[2];                     \
      if (store) {                                                 \
        ptr_[0] = p0;                                              \
        ptr_[1] = p1;                                              \
        ptr_[2] = p2;                                              \
      }                                                            \
    } else if (in->simple) {                                       \
      const uint32_t f_ = F;                                       \
      p0 = m_ & 1 ? CELL_OF(0) : ptr_[0];                          \
      p1 = m_ & 2 ? CELL_OF(1) : ptr_[1];                          \
      p2 = m_ & 4 ? CELL_OF(2) : ptr_[2];                          \
      if (store) {                                                 \
        ptr_[0] = p0;                                              \
        ptr_[1] = p1;                                              \
        ptr_[2] = p2;                                              \
      }                                                            \
    } else {                                                       \
      ResolveSlow(*in, PC);                                        \
      p0 = ptr_[0];                                                \
      p1 = ptr_[1];                                                \
      p2 = ptr_[2];                                                \
    }                                                              \
  } while (0)
#define RESOLVE() RESOLVE_INTO(storePointers)
#define RESOLVE_ALL() RESOLVE_INTO(true)
#define END_SLICE()                              \
  do {                                           \
    if (ended < 0) ended = budget - countdown;   \
    countdown = 0;                               \
  } while (0)
#define EXECUTED() (ended >= 0 ? ended : budget - countdown)
#define CHECK_GENERATION() \
  if (generation_ != generation) return EXECUTED()

  DISPATCH();

L_Unknown: {
  char message[64];
  std::snprintf(message, sizeof message, "Unknown Instruction %d", LoadI(Raw(PC) + kRawOpcode));
  ReportError(message, PC);
  END_SLICE();
  programEnded = true;
  goto done;
}
  // Update arithmetic.
L_IncI: RESOLVE(); StoreU(P(0), LoadU(P(0)) + 1); NEXT();
L_AddII: RESOLVE(); StoreU(P(0), LoadU(P(0)) + LoadU(P(1))); NEXT();
L_AddIF: RESOLVE(); StoreU(P(0), LoadU(P(0)) + U(Trunc(LoadF(P(1))))); NEXT();
L_IncF: RESOLVE(); StoreF(P(0), LoadF(P(0)) + 1.0f); NEXT();
L_AddFI: RESOLVE(); StoreF(P(0), LoadF(P(0)) + static_cast<float>(LoadI(P(1)))); NEXT();
L_AddFF: RESOLVE(); StoreF(P(0), LoadF(P(0)) + LoadF(P(1))); NEXT();
L_DIncG: { uint8_t* c = GCELL(0); StoreU(c, LoadU(c) + 1); NEXT(); }
L_DAddGG: { uint8_t* c = GCELL(0); StoreU(c, LoadU(c) + LoadU(GCELL(1))); NEXT(); }
L_DAddGGf: { uint8_t* c = GCELL(0); StoreU(c, LoadU(c) + U(Trunc(LoadF(GCELL(1))))); NEXT(); }
L_DAddGI: { uint8_t* c = GCELL(0); StoreU(c, LoadU(c) + U(in->value[1])); NEXT(); }
L_DAddGIf: { uint8_t* c = GCELL(0); float f; std::memcpy(&f, &in->value[1], 4); StoreU(c, LoadU(c) + U(Trunc(f))); NEXT(); }
L_DecI: RESOLVE(); StoreU(P(0), LoadU(P(0)) - 1); NEXT();
L_SubII: RESOLVE(); StoreU(P(0), LoadU(P(0)) - LoadU(P(1))); NEXT();
L_SubIF: RESOLVE(); StoreU(P(0), LoadU(P(0)) - U(Trunc(LoadF(P(1))))); NEXT();
L_DecF: RESOLVE(); StoreF(P(0), LoadF(P(0)) - 1.0f); NEXT();
L_SubFI: RESOLVE(); StoreF(P(0), LoadF(P(0)) - static_cast<float>(LoadI(P(1)))); NEXT();
L_SubFF: RESOLVE(); StoreF(P(0), LoadF(P(0)) - LoadF(P(1))); NEXT();
L_DDecG: { uint8_t* c = GCELL(0); StoreU(c, LoadU(c) - 1); NEXT(); }
L_DSubGG: { uint8_t* c = GCELL(0); StoreU(c, LoadU(c) - LoadU(GCELL(1))); NEXT(); }
L_DSubGGf: { uint8_t* c = GCELL(0); StoreU(c, LoadU(c) - U(Trunc(LoadF(GCELL(1))))); NEXT(); }
L_DSubGI: { uint8_t* c = GCELL(0); StoreU(c, LoadU(c) - U(in->value[1])); NEXT(); }
L_DSubGIf: { uint8_t* c = GCELL(0); float f; std::memcpy(&f, &in->value[1], 4); StoreU(c, LoadU(c) - U(Trunc(f))); NEXT(); }

  // Integer expressions: op2 = op0 . op1.
#define INT_EXPR(name, expr)                       \
  L_##name: {                                      \
    RESOLVE();                                     \
    const uint32_t a = LoadU(P(0)), b = LoadU(P(1)); \
    (void)a; (void)b;                              \
    StoreU(P(2), (expr));                          \
    NEXT();                                        \
  }
  INT_EXPR(Mul, a * b)
  INT_EXPR(Div, U(DivI(I(a), I(b))))
  INT_EXPR(Add, a + b)
  INT_EXPR(Sub, a - b)
  INT_EXPR(Mod, U(ModI(I(a), I(b))))
  INT_EXPR(Shr, a >> (b & 31))
  INT_EXPR(Shl, a << (b & 31))
  INT_EXPR(Or, a | b)
  INT_EXPR(Xor, a ^ b)
  INT_EXPR(Not, ~a)
  INT_EXPR(And, a & b)
  INT_EXPR(Copy2, a)
  INT_EXPR(CmpEq, I(a) == I(b))
  INT_EXPR(CmpNe, I(a) != I(b))
  INT_EXPR(CmpGt, I(a) > I(b))
  INT_EXPR(CmpGe, I(a) >= I(b))
  INT_EXPR(CmpLt, I(a) < I(b))
  INT_EXPR(CmpLe, I(a) <= I(b))
#undef INT_EXPR

  // A comparison and the conditional jump after it on its result cell. The jump counts as an
  // instruction of its own: when the comparison used the last of the budget, the slice ends
  // before the jump, which the next slice runs from its own record. Operand pointers end as the
  // two instructions leave them: the jump re-resolves only operand 1, to the result cell.
#define CMP_JUMP(name, op, when)                                                 \
  L_##name: {                                                                \
    if (in->simple == 2) [[likely]] {                                        \
      p0 = B + in->addr[0];                                                  \
      p1 = B + in->addr[1];                                                  \
      p2 = B + in->addr[2];                                                  \
    } else {                                                                 \
      const uint32_t f_ = F;                                                 \
      p0 = CELL_OF(0);                                                       \
      p1 = CELL_OF(1);                                                       \
      p2 = CELL_OF(2);                                                       \
    }                                                                        \
    const int32_t result = LoadI(p0) op LoadI(p1);                           \
    StoreI(p2, result);                                                      \
    if (storePointers) {                                                     \
      ptr_[0] = p0;                                                          \
      ptr_[1] = p1;                                                          \
      ptr_[2] = p2;                                                          \
    }                                                                        \
    if (countdown == 0) [[unlikely]] NEXT();                                 \
    --countdown;                                                             \
    ++in;                                                                    \
    if (storePointers) ptr_[1] = p2;                                         \
    if (result == (when)) JUMP_TARGET();                                \
    NEXT();                                                                  \
  }
  CMP_JUMP(CmpEqJump, ==, 1)
  CMP_JUMP(CmpNeJump, !=, 1)
  CMP_JUMP(CmpGtJump, >, 1)
  CMP_JUMP(CmpGeJump, >=, 1)
  CMP_JUMP(CmpLtJump, <, 1)
  CMP_JUMP(CmpLeJump, <=, 1)
  CMP_JUMP(CmpEqJumpNot, ==, 0)
  CMP_JUMP(CmpNeJumpNot, !=, 0)
  CMP_JUMP(CmpGtJumpNot, >, 0)
  CMP_JUMP(CmpGeJumpNot, >=, 0)
  CMP_JUMP(CmpLtJumpNot, <, 0)
  CMP_JUMP(CmpLeJumpNot, <=, 0)
#undef CMP_JUMP

  // Float comparisons and expressions: op0 = op1 . op2.
#define FLOAT_CMP(name, op)                                  \
  L_##name: {                                                \
    RESOLVE();                                               \
    StoreI(P(0), LoadF(P(1)) op LoadF(P(2)) ? 1 : 0);        \
    NEXT();                                                  \
  }
  FLOAT_CMP(FCmpEq, ==)
  FLOAT_CMP(FCmpNe, !=)
  FLOAT_CMP(FCmpGt, >)
  FLOAT_CMP(FCmpGe, >=)
  FLOAT_CMP(FCmpLt, <)
  FLOAT_CMP(FCmpLe, <=)
#undef FLOAT_CMP
#define TEXT_CMP(name, op)                                                              \
  L_##name: {                                                                           \
    RESOLVE();                                                                          \
    StoreI(P(0), std::strcmp(TextAt(LoadU(P(1))), TextAt(LoadU(P(2)))) op 0 ? 1 : 0);   \
    NEXT();                                                                             \
  }
  TEXT_CMP(TCmpEq, ==)
  TEXT_CMP(TCmpNe, !=)
  TEXT_CMP(TCmpGt, >)
  TEXT_CMP(TCmpGe, >=)
  TEXT_CMP(TCmpLt, <)
  TEXT_CMP(TCmpLe, <=)
#undef TEXT_CMP
L_FMul: RESOLVE(); StoreF(P(0), LoadF(P(1)) * LoadF(P(2))); NEXT();
L_FDiv: RESOLVE(); StoreF(P(0), LoadF(P(1)) / LoadF(P(2))); NEXT();
L_FAdd: RESOLVE(); StoreF(P(0), LoadF(P(1)) + LoadF(P(2))); NEXT();
L_FSub: RESOLVE(); StoreF(P(0), LoadF(P(1)) - LoadF(P(2))); NEXT();
L_Concat: {
  RESOLVE();
  // The new text is complete before the target's old text is freed: the target may be a source.
  const uint32_t second = LoadU(P(2));
  const char* s1 = TextAt(LoadU(P(1)));
  const size_t l1 = std::strlen(s1);
  char* text;
  if (second == 0) {
    text = CopyText(s1, l1);
  } else {
    const char* s2 = TextAt(second);
    const size_t l2 = std::strlen(s2);
    text = NewText(l1 + l2);
    if (text) {
      std::memcpy(text, s1, l1);
      std::memcpy(text + l1, s2, l2);
    }
  }
  MM::Free(LoadU(P(0)));
  StoreU(P(0), TextOffset(text));
  NEXT();
}
L_PowI: RESOLVE(); StoreI(P(0), Trunc(IntPower(static_cast<float>(LoadI(P(1))), LoadI(P(2))))); NEXT();
L_PowF: RESOLVE(); StoreF(P(0), static_cast<float>(std::pow(static_cast<double>(LoadF(P(1))), static_cast<double>(LoadF(P(2)))))); NEXT();
L_PowU: {
  RESOLVE();
  const float r = IntPower(static_cast<float>(LoadU(P(1))), LoadI(P(2)));
  // To 64 bits (NaN and out-of-range give the 64-bit minimum), then the low 32 bits.
  const int64_t wide = r >= -9223372036854775808.0f && r < 9223372036854775808.0f ? static_cast<int64_t>(r) : INT64_MIN;
  StoreU(P(0), static_cast<uint32_t>(static_cast<uint64_t>(wide)));
  NEXT();
}
  // Only operand 1 is read: resolved alone when nothing needs ptr_.
#define RESOLVE_OPERAND_1()                                                                  \
  do {                                                                                       \
    if (!storePointers && in->simple && (in->cellMask & 2)) [[likely]] {                     \
      const uint32_t f_ = F;                                                                 \
      p1 = CELL_OF(1);                                                                       \
    } else {                                                                                 \
      RESOLVE();                                                                             \
    }                                                                                        \
  } while (0)
L_StoreResult: {
  RESOLVE_OPERAND_1();
  const uint32_t destination = LoadU(B + static_cast<uint32_t>(F + U(in->value[0])));
  std::memcpy(B + destination, P(1), 4);
  NEXT();
}
L_ReturnLocal:
  // The result is a local of the function: operand 1 needs no mode test.
  if (!kStorePointers) {
    p1 = B + static_cast<uint32_t>(F + in->addr[1]);
    goto store_result_return;
  }
L_StoreResultReturn: {
  RESOLVE_OPERAND_1();
store_result_return:
  const uint32_t destination = LoadU(B + static_cast<uint32_t>(F + U(in->value[0])));
  std::memcpy(B + destination, P(1), 4);
  if (countdown == 0) [[unlikely]] NEXT();
  --countdown;
  ++in;
  goto L_Return;
}
L_StoreBlock: StoreBlockResult(*in, PC); NEXT();

  // Assignments, direct forms.
L_MovGG: std::memcpy(GCELL(0), GCELL(1), 4); NEXT();
L_MovGI: std::memcpy(GCELL(0), &in->value[1], 4); NEXT();
L_MovGL: std::memcpy(GCELL(0), LCELL(1), 4); NEXT();
L_MovGA: { uint8_t* s = ACELL(1); std::memcpy(GCELL(0), s, 4); NEXT(); }
L_MovLG: std::memcpy(LCELL(0), GCELL(1), 4); NEXT();
L_MovLI: std::memcpy(LCELL(0), &in->value[1], 4); NEXT();
L_MovLL: std::memcpy(LCELL(0), LCELL(1), 4); NEXT();
L_MovLA: { uint8_t* s = ACELL(1); std::memcpy(LCELL(0), s, 4); NEXT(); }
L_MovAG: { uint8_t* d = ACELL(0); std::memcpy(d, GCELL(1), 4); NEXT(); }
L_MovAI: { uint8_t* d = ACELL(0); std::memcpy(d, &in->value[1], 4); NEXT(); }
L_MovAL: { uint8_t* d = ACELL(0); std::memcpy(d, LCELL(1), 4); NEXT(); }
L_MovAA: { uint8_t* d = ACELL(0); uint8_t* s = ACELL(1); std::memcpy(d, s, 4); NEXT(); }
L_TextAG: {
  char* text = CopyText(TextAt(LoadU(GCELL(1))));
  uint8_t* d = ACELL(0);
  MM::Free(LoadU(d));
  StoreU(d, TextOffset(text));
  NEXT();
}
L_TextAS: {
  const int32_t index = in->value[1];
  const char* constant = index >= 0 && index < stringCount_ ? TextAt(LoadU(B + strings_ + 4u * U(index))) : "";
  char* text = CopyText(constant);
  uint8_t* d = ACELL(0);
  MM::Free(LoadU(d));
  StoreU(d, TextOffset(text));
  NEXT();
}
L_Sub0: IndexCell(*in, PC, 0, F); NEXT();
L_Sub01: IndexCell(*in, PC, 0, F); IndexCell(*in, PC, 1, F); NEXT();

  // Blocks.
L_Block132: BlockCopy132(*in, PC); NEXT();
L_Block133: BlockCopy133(*in, PC); NEXT();
L_CheckIndex:
  if (!CheckedIndex(*in, PC)) END_SLICE();
  NEXT();

  // Jumps.
L_JumpIf: RESOLVE(); if (LoadI(P(1)) != 0) JUMP_TARGET(); NEXT();
L_JumpIfNot: RESOLVE(); if (LoadI(P(1)) == 0) JUMP_TARGET(); NEXT();
L_Jump: JUMP_TARGET(); NEXT();

  // Conversions and copies.
L_IntToFloat: RESOLVE(); StoreF(P(0), static_cast<float>(LoadI(P(1)))); NEXT();
L_RoundF: RESOLVE(); StoreI(P(0), Round(LoadF(P(1)))); NEXT();
L_Copy4: RESOLVE(); std::memmove(P(0), P(1), 4); NEXT();
L_UIntToFloat: RESOLVE(); StoreF(P(0), static_cast<float>(LoadU(P(1)))); NEXT();
L_TextAssign: {
  RESOLVE();
  // A null source leaves the destination's text in place. The copy is made before the old
  // text is freed, so the source may be the destination.
  const uint32_t source = LoadU(P(2));
  if (source != 0) {
    char* text = CopyText(TextAt(source));
    MM::Free(LoadU(P(1)));
    StoreU(P(0), TextOffset(text));
  }
  NEXT();
}
L_TextRelease: {
  RESOLVE();
  // Values below 10000 are never texts; anything else that is not a live text is ignored by Free.
  const uint32_t value = LoadU(P(0));
  if (value >= 10000) MM::Free(value);
  StoreU(P(0), 0);
  NEXT();
}

  // Subroutines and functions.
L_PassArgs:
  PassArguments(*in, PC);
  F = frame_;
  T = stackTop_;
  if (stackOverflow_) goto stack_overflow;
  NEXT();
L_PassArgsCall: {
  // Arguments and the call together when neither grows the stack and the budget allows both.
  const ArgSource* a = argSources + in->addr[1];
  const uint32_t n = in->addr[2];
  const uint32_t top = T;
  const uint32_t end = stackEnd_;
  const int32_t frameSize = in[1].value[1];
  if (frameSize < 0 || countdown == 0 || static_cast<uint64_t>(top) + U(frameSize) + kStackMargin > end ||
      static_cast<uint64_t>(top) + 4u * n > end) [[unlikely]]
    goto L_PassArgsCells;
  const uint32_t caller = F;
  uint8_t* const to = B + top;
  StoreU(to, a[0].addr + (caller & a[0].frameMask));
  if (n == 3) {
    std::memcpy(to + 4, B + static_cast<uint32_t>(a[1].addr + (caller & a[1].frameMask)), 4);
    std::memcpy(to + 8, B + static_cast<uint32_t>(a[2].addr + (caller & a[2].frameMask)), 4);
  } else {
    for (uint32_t k = 1; k < n; ++k)
      std::memcpy(to + 4 * k, B + static_cast<uint32_t>(a[k].addr + (caller & a[k].frameMask)), 4);
  }
  const uint32_t argsEnd = top + 4 * n;
  callerFrame_ = caller;
  argsEnd_ = argsEnd;
  argsEndSet_ = true;
  --countdown;
  ++in;
  // The call: the frame after the arguments is zeroed, the return pushed.
  const uint32_t newTop = top + U(frameSize);
  if (argsEnd <= newTop) {
    ZeroFrameTail(B + argsEnd, newTop - argsEnd);
  }
  stackTop_ = T = newTop;
  returnStack_[D] = PC;
  if (D < kCallCapacity) ++D;
  callDepth_ = D;
  frameStack_[D] = top;
  frame_ = F = top;
  JUMP_TARGET();
  NEXT();
}
L_PassArgsCells: {
  // Every operand a single cell: the destination, then each argument, written from stackTop on.
  const ArgSource* a = argSources + in->addr[1];
  const uint32_t n = in->addr[2];
  const uint32_t top = T;
  if (static_cast<uint64_t>(top) + 4u * n > stackEnd_) [[unlikely]] {
    // The stack grows first: the general form does that.
    PassArguments(*in, PC);
    F = frame_;
    T = stackTop_;
    D = callDepth_;
    if (stackOverflow_) goto stack_overflow;
    NEXT();
  }
  const uint32_t caller = F;
  uint8_t* to = B + top;
  StoreU(to, a[0].addr + (caller & a[0].frameMask));
  for (uint32_t k = 1; k < n; ++k)
    std::memcpy(to + 4 * k, B + static_cast<uint32_t>(a[k].addr + (caller & a[k].frameMask)), 4);
  callerFrame_ = caller;
  argsEnd_ = top + 4 * n;
  argsEndSet_ = true;
  frame_ = F = top;
  if (in->behaviour == kPassArgsCall) {
    if (countdown == 0) [[unlikely]] NEXT();
    --countdown;
    ++in;
    goto L_Call;
  }
  NEXT();
}
L_DropFrame: {
  const int64_t top = static_cast<int64_t>(T) - in->value[0];
  stackTop_ = T = static_cast<uint32_t>(std::clamp<int64_t>(top, stackBase_, stackEnd_));
  NEXT();
}
L_Gosub:
  returnStack_[D] = PC;
  frameStack_[D] = F;
  if (D < kCallCapacity) ++D;
  callDepth_ = D;
  // The subroutine runs in its caller's frame. Recording it at the new depth too makes a
  // function called from inside the subroutine return to the right frame.
  frameStack_[D] = F;
  JUMP_TARGET();
  NEXT();
L_Call: {
  const int32_t frameSize = in->value[1];
  const uint32_t top = T;
  const int64_t newTop = static_cast<int64_t>(top) + frameSize;
  if (frameSize >= 0 && newTop <= static_cast<int64_t>(stackEnd_) - kStackMargin) [[likely]] {
    // No growth: zero the frame after the arguments, push the return.
    if (argsEndSet_ && argsEnd_ >= top && static_cast<int64_t>(argsEnd_) <= newTop) {
      ZeroFrameTail(B + argsEnd_, static_cast<uint32_t>(newTop - argsEnd_));
    }
    stackTop_ = T = static_cast<uint32_t>(newTop);
    returnStack_[D] = PC;
    if (D < kCallCapacity) ++D;
    callDepth_ = D;
    frameStack_[D] = F;
  } else {
    CallFunction(*in, PC);
    F = frame_;
    T = stackTop_;
    D = callDepth_;
    if (stackOverflow_) goto stack_overflow;
  }
  JUMP_TARGET();
  NEXT();
}
L_Return: {
  if (D == 0) goto L_End;
  callDepth_ = --D;
  in = code + returnStack_[D];
  frame_ = F = frameStack_[D];
  // A call is usually followed by the drop of its frame: run it here when the budget allows
  // (a fusion too: not in the stepwise forms).
  if (!kStepwise && in[1].behaviour == kDropFrame && countdown > 0) {
    --countdown;
    ++in;
    goto L_DropFrame;
  }
  NEXT();
}
L_End:
  END_SLICE();
  programEnded = true;
  goto done;
L_CreateArray:
  RESOLVE_ALL();
  if (!CreateArray()) {
    ReportError("Array is too large", PC);
    END_SLICE();
  }
  NEXT();

  // Command range.
L_Sync:
  budget_ = kFrameBudget;
  END_SLICE();
  current_.store(PC, std::memory_order_relaxed);
  if (hooks_.onSync) hooks_.onSync();
  CHECK_GENERATION();
  NEXT();
L_Swap:
  budget_ = kFrameBudget;
  END_SLICE();
  current_.store(PC, std::memory_order_relaxed);
  if (hooks_.onSwap) hooks_.onSwap();
  CHECK_GENERATION();
  NEXT();
L_DeleteArray: {
  uint8_t* cell = GCELL(0);
  const uint32_t data = LoadU(cell);
  if (data) {
    MM::Free(data - kArrayHeader);
    StoreU(cell, 0);
  }
  NEXT();
}
L_Command: {
  const CommandInfo* command = commands_[in->opcode];
  if (!command) goto L_Unknown;
  RESOLVE_ALL();
  current_.store(PC, std::memory_order_relaxed);
  command->handler(ptr_);
  CHECK_GENERATION();
  // The command set or removed the instruction hook: the next slice runs in the new form.
  if (hookPending_) [[unlikely]] END_SLICE();
  NEXT();
}

budget_spent:
  countdown = 0;
  goto done;

hook_stop: __attribute__((unused));
  // The instruction hook ended the slice before this instruction, which has not run.
  ++countdown;
  END_SLICE();
  goto done;

stack_overflow:
  stackOverflow_ = false;
  ReportError(kNoMemory, PC);
  END_SLICE();
  programEnded = true;

done: {
  const int executed = EXECUTED();
  if (programEnded) {
    current_.store(PC, std::memory_order_relaxed);
    Unload();
    finished_.store(true, std::memory_order_relaxed);
    if (hooks_.onProgramEnd) hooks_.onProgramEnd();
    return executed;
  }
  current_.store(PC, std::memory_order_relaxed);
  if (hooks_.onEndOfSlice) hooks_.onEndOfSlice();
  return executed;
}

#undef DISPATCH
#undef STEP
#undef PC
#undef NEXT
#undef P
#undef GCELL
#undef LCELL
#undef ACELL
#undef RESOLVE
#undef RESOLVE_INTO
#undef RESOLVE_ALL
#undef JUMP_TARGET
#undef RESOLVE_OPERAND_1
#undef CELL_OF
#undef CHECK_GENERATION
#undef END_SLICE
#undef EXECUTED
}

}  // namespace ZYR
