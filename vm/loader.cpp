// The program loader: reads a program file, checks it, lays out globals, string constants and the
// value stack in machine memory, decodes every record for the slice loop, and fuses frequent
// pairs of records (switchable: Machine::SetFusion). Unloading releases all of it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/base/file_read.h"
#include "vm/core_instructions.h"
#include "vm/decoded_record.h"
#include "vm/machine.h"
#include "vm/memory/machine_memory.h"
#include "vm/opcodes.h"

namespace ZYR {

using namespace machine_detail;
namespace MM = MachineMemory;

namespace {

constexpr int32_t kMaxCodeSize = 128 << 20;
constexpr int32_t kMaxGlobalSize = 1 << 30;
constexpr int32_t kMaxIncludeCount = 1 << 20;
constexpr int32_t kMaxNameSize = 1 << 20;
constexpr const char* kNoFile = "Application file does not exist";
// Far above any program file: code is at most kMaxCodeSize, and include names are short.
constexpr uint64_t kMaxFileSize = uint64_t{1} << 30;

// Behaviour of every opcode the machine runs itself, from the instruction list; kUnknown (0)
// elsewhere.
struct BehaviourTable {
  uint8_t of[kLastOpcode + 1] = {};
  constexpr BehaviourTable() {
#define ZYR_VM_OPCODE(opcode, mnemonic, operands, behaviour) of[opcode] = k##behaviour;
    ZYR_CORE_INSTRUCTIONS(ZYR_VM_OPCODE)
#undef ZYR_VM_OPCODE
  }
};
constexpr BehaviourTable kBehaviours;
static_assert(kBehaviours.of[kOpSync] == kSync && kBehaviours.of[kOpSwap] == kSwap &&
              kBehaviours.of[kOpDeleteArray] == kDeleteArray && kBehaviours.of[kOpRoundCommand] == kRoundF);

// Opcodes of the core range that are not listed are unknown; in the command range, the listed
// ones run in the machine and the rest call their command.
Behaviour BehaviourOf(int32_t opcode) {
  if (opcode < 0 || opcode > kLastOpcode) return kUnknown;
  const auto listed = static_cast<Behaviour>(kBehaviours.of[opcode]);
  if (opcode < kFirstCommandOpcode || listed != kUnknown) return listed;
  return IsUnassignedOpcode(opcode) ? kUnknown : kCommand;
}

// How the direct forms address operands 0 and 1: 'G' a global cell (globals + value + offset),
// 'L' a local cell (frame + value + offset), 'A' an array element (the record keeps the offset
// added to the element's address), 0 neither (an immediate, unused). The loader stores those
// addresses in the decoded record, so the handlers add nothing but the frame.
struct DirectForm {
  char op0, op1;
};
DirectForm DirectFormOf(uint8_t behaviour) {
  switch (behaviour) {
    case kDIncG: case kDDecG: case kDAddGI: case kDAddGIf: case kDSubGI: case kDSubGIf:
    case kMovGI: case kDeleteArray:
      return {'G', 0};
    case kDAddGG: case kDAddGGf: case kDSubGG: case kDSubGGf: case kMovGG: return {'G', 'G'};
    case kMovGL: return {'G', 'L'};
    case kMovGA: return {'G', 'A'};
    case kMovLG: return {'L', 'G'};
    case kMovLI: return {'L', 0};
    case kMovLL: return {'L', 'L'};
    case kMovLA: return {'L', 'A'};
    case kMovAG: case kTextAG: return {'A', 'G'};
    case kMovAI: case kTextAS: return {'A', 0};
    case kMovAL: return {'A', 'L'};
    case kMovAA: return {'A', 'A'};
    default: return {0, 0};
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Loading and unloading

void Machine::Release() {
  loaded_ = false;
  ++generation_;
  raw_.clear();
  raw_.shrink_to_fit();
  code_.clear();
  code_.shrink_to_fit();
  argSources_.clear();
  argSources_.shrink_to_fit();
  lines_.clear();
  lines_.shrink_to_fit();
  recordCount_ = 0;
  threadedWith_ = nullptr;
  current_.store(0, std::memory_order_relaxed);
  includeLines_.clear();
  includeNames_.clear();
  globals_ = strings_ = 0;
  globalSize_ = stringCount_ = 0;
  stackBase_ = stackTop_ = stackEnd_ = frame_ = callerFrame_ = argsEnd_ = 0;
  argsEndSet_ = false;
  stackSize_ = 0;
  callDepth_ = 0;
  std::memset(returnStack_, 0, sizeof returnStack_);
  std::memset(frameStack_, 0, sizeof frameStack_);
  ResetPointers();
  // The machine owns the whole range: globals, stack, string constants, arrays and every text a
  // cell held go with the program.
  MM::ReleaseAll();
}

void Machine::Unload() {
  if (hooks_.onUnloadEngine) hooks_.onUnloadEngine();
  Release();
}

bool Machine::Fail(const char* message) {
  Release();
  if (errorSink_) errorSink_(message);
  return false;
}

bool Machine::Load(const char* path) {
  std::vector<uint8_t> bytes;
  Platform::ReadStatus status;
  try {
    status = Platform::ReadWholeFile(path ? path : "", kMaxFileSize, &bytes);
  } catch (const std::bad_alloc&) {
    return Fail(kNoMemory);
  }
  switch (status) {
    case Platform::ReadStatus::Ok: return LoadFromBytes(bytes.data(), bytes.size());
    // A file longer than any program the machine could hold fails as one that does not fit.
    case Platform::ReadStatus::TooLarge: return Fail(kNoMemory);
    // Missing, or not readable (a folder, no permission).
    default: return Fail(kNoFile);
  }
}

bool Machine::LoadFromBytes(const uint8_t* data, size_t size) {
  Release();
  size_t pos = 0;
  // Every read takes 4 bytes; a read past the end of the file gives 0.
  auto next = [&]() -> int32_t {
    if (pos + 4 <= size) {
      int32_t v = LoadI(data + pos);
      pos += 4;
      return v;
    }
    pos = size;
    return 0;
  };

  leadValue1_ = next();
  leadValue2_ = next();
  const int32_t globalSize = next();
  const int32_t stringCount = next();
  const int32_t stringOffset = next();
  const int32_t codeSize = next();
  next();

  // The file is untrusted: sizes that cannot be honoured fail the load before anything is
  // allocated from them.
  if (codeSize < 0 || codeSize > kMaxCodeSize) return Fail(kNoMemory);
  if (globalSize < 0 || globalSize > kMaxGlobalSize) return Fail(kNoMemory);
  if (stringCount < 0) return Fail(kNoMemory);

  const uint32_t records = static_cast<uint32_t>(codeSize) / kRecordSize + 1;
  const size_t blockSize = static_cast<size_t>(records) * kRecordSize;
  try {
    // One spare record past the block: jumps outside the code land on it (opcode 0, unknown).
    raw_.assign(blockSize + kRecordSize, 0);
  } catch (const std::bad_alloc&) {
    return Fail(kNoMemory);
  }
  {
    size_t want = static_cast<size_t>(codeSize / 4) * 4;
    size_t have = pos < size ? std::min(want, size - pos) : 0;
    if (have) std::memcpy(raw_.data(), data + pos, have);
    pos = std::min(size, pos + want);
  }

  next();
  const int32_t includeCount = next();
  if (includeCount < 0 || includeCount > kMaxIncludeCount) return Fail(kNoMemory);
  try {
    includeLines_.reserve(includeCount);
    includeNames_.reserve(includeCount);
    for (int32_t i = 0; i < includeCount; ++i) {
      const int32_t startLine = next();
      const int32_t nameSize = next();
      if (nameSize < 0 || nameSize > kMaxNameSize) return Fail(kNoMemory);
      // nameSize / 4 words; those past the end of the file read as zeros, so only the bytes
      // actually present are looked at (a short file cannot make the loader allocate).
      const size_t nameBytes = static_cast<size_t>(nameSize / 4) * 4;
      const size_t present = pos < size ? std::min(nameBytes, size - pos) : 0;
      const uint8_t* bytes = data + pos;
      pos = std::min(size, pos + nameBytes);
      // The terminator comes from the file's zero padding; a name without one is not something
      // the compiler writes.
      const void* zero = present ? std::memchr(bytes, 0, present) : nullptr;
      if (!zero && present == nameBytes && nameBytes > 0) return Fail(kNoFile);
      const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes) : present;
      std::string name(reinterpret_cast<const char*>(bytes), length);
      includeLines_.push_back(startLine);
      includeNames_.push_back(std::move(name));
    }
  } catch (const std::bad_alloc&) {
    return Fail(kNoMemory);
  }
  next();

  // Globals, zero-filled. An empty global area still gets a cell so that addressing it is sane.
  globals_ = MM::AllocateZeroed(static_cast<uint32_t>(std::max(globalSize, 4)));
  if (!globals_) return Fail(kNoMemory);
  globalSize_ = globalSize;

  // String constants, each a length and its bytes, all inside the code block.
  {
    if (stringOffset < 0 || static_cast<size_t>(stringOffset) > blockSize) return Fail(kNoFile);
    if (static_cast<uint64_t>(stringCount) * 4 > blockSize - static_cast<size_t>(stringOffset)) return Fail(kNoFile);
    strings_ = MM::AllocateZeroed(static_cast<uint32_t>(stringCount + 1) * 4);
    if (!strings_) return Fail(kNoMemory);
    MM::MakePermanent(strings_);
    size_t at = static_cast<size_t>(stringOffset);
    // Empty constants share one permanent text: constants are never written or freed, and a
    // file claiming millions of them (its missing tail reads as zero lengths) loads quickly.
    uint32_t emptyText = 0;
    for (int32_t i = 0; i < stringCount; ++i) {
      if (at + 4 > blockSize) return Fail(kNoFile);
      const int32_t length = LoadI(raw_.data() + at);
      at += 4;
      if (length < 0 || static_cast<size_t>(length) > blockSize - at) return Fail(kNoFile);
      uint32_t offset = length == 0 ? emptyText : 0;
      if (!offset) {
        char* text = CopyText(reinterpret_cast<const char*>(raw_.data() + at), static_cast<size_t>(length));
        if (!text) return Fail(kNoMemory);
        offset = MM::OffsetOf(text);
        MM::MakePermanent(offset);
        if (length == 0) emptyText = offset;
      }
      StoreU(MM::At(strings_ + 4u * static_cast<uint32_t>(i)), offset);
      at += static_cast<size_t>(length);
    }
    stringCount_ = stringCount;
  }

  // Call stacks and the value stack.
  callDepth_ = 0;
  stackSize_ = kInitialStackSize;
  stackBase_ = MM::AllocateZeroed(stackSize_);
  if (!stackBase_) return Fail(kNoMemory);
  stackTop_ = frame_ = callerFrame_ = stackBase_;
  stackEnd_ = stackBase_ + stackSize_;
  argsEnd_ = 0;
  argsEndSet_ = false;
  for (auto& f : frameStack_) f = stackBase_;

  // Decode every record (and the spare one). Immediates of operands 0 to 2 and of their
  // subscripts get cells of their own in machine memory, so that every resolved cell is a
  // machine address.
  try {
    code_.resize(records + 1);
    lines_.resize(records + 1);
  } catch (const std::bad_alloc&) {
    return Fail(kNoMemory);
  }
  auto isImmediate = [](uint8_t kind) { return kind == 11 || kind == 12 || kind == 14; };
  uint64_t immediates = 0;
  for (uint32_t r = 0; r <= records; ++r) {
    const uint8_t* rec = raw_.data() + static_cast<size_t>(r) * kRecordSize;
    for (int i = 0; i < 3; ++i)
      immediates += isImmediate(rec[kRawKind + i]) + (rec[kRawIndexKind + i] == 11 || rec[kRawIndexKind + i] == 14);
    if (BehaviourOf(LoadI(rec + kRawOpcode)) == kPassArgs)
      for (int i = 1; i <= 9 && rec[kRawKind + i] != 0; ++i) immediates += isImmediate(rec[kRawKind + i]);
  }
  const uint32_t pool = MM::AllocateZeroed(static_cast<uint32_t>(std::max<uint64_t>(immediates, 1) * 4));
  if (!pool) return Fail(kNoMemory);
  MM::MakePermanent(pool);
  uint32_t nextImmediate = pool;
  auto immediateCell = [&](int32_t value) {
    StoreI(MM::At(nextImmediate), value);
    nextImmediate += 4;
    return nextImmediate - 4;
  };
  // The argument list of a pass-arguments record as cell sources, when every operand is a single
  // cell: the destination (a global or a caller's local, kinds 41 and blocks excluded) and
  // arguments of global, immediate, string-constant or local kinds.
  auto decodeArguments = [&](const uint8_t* rec, Instr& in) {
    const size_t first = argSources_.size();
    const int32_t value0 = RawI(rec, kRawValue, 0), offset0 = RawI(rec, kRawOffset, 0);
    switch (rec[kRawKind]) {
      case 21: case 22: case 23: case 24: argSources_.push_back({U(value0) + U(offset0), ~0u}); break;
      case 45: argSources_.push_back({U(value0), ~0u}); break;
      case 41: return false;
      default: argSources_.push_back({globals_ + U(value0) + U(offset0), 0u}); break;
    }
    for (int i = 1; i <= 9; ++i) {
      const uint8_t kind = rec[kRawKind + i];
      if (kind == 0) break;
      const int32_t value = RawI(rec, kRawValue, i), offset = RawI(rec, kRawOffset, i);
      switch (kind) {
        case 1: case 2: case 3: case 4: argSources_.push_back({globals_ + U(value) + U(offset), 0u}); break;
        case 11: case 12: case 14: argSources_.push_back({immediateCell(value), 0u}); break;
        case 13: argSources_.push_back({strings_ + 4u * U(value), 0u}); break;
        case 21: case 22: case 23: case 24: argSources_.push_back({U(value) + U(offset), ~0u}); break;
        default:
          argSources_.resize(first);
          return false;
      }
    }
    in.addr[1] = static_cast<uint32_t>(first);
    in.addr[2] = static_cast<uint32_t>(argSources_.size() - first);
    return true;
  };
  for (uint32_t r = 0; r <= records; ++r) {
    const uint8_t* rec = raw_.data() + static_cast<size_t>(r) * kRecordSize;
    Instr& in = code_[r];
    std::memset(&in, 0, sizeof in);
    lines_[r] = LoadI(rec);
    const int32_t opcode = LoadI(rec + kRawOpcode);
    in.behaviour = BehaviourOf(opcode);
    in.opcode = in.behaviour == kUnknown ? 0 : static_cast<uint16_t>(opcode);
    const int32_t count = LoadI(rec + kRawCount);
    const int resolve = count >= 1 && count <= 5 ? count : 13;
    in.resolveCount = static_cast<uint8_t>(std::min(resolve, 3));
    bool wide = false;
    if (resolve > 3) {
      for (int i = 3; i < 11; ++i) wide = wide || rec[kRawKind + i] != 0;
      if (resolve > 11) wide = wide || rec[kRawIndexKind] != 0 || rec[kRawIndexKind + 1] != 0;
    }
    in.wide = wide;
    bool simple = !wide;
    for (int i = 0; i < 3; ++i) {
      const uint8_t kind = rec[kRawKind + i];
      const int32_t value = RawI(rec, kRawValue, i);
      const int32_t offset = RawI(rec, kRawOffset, i);
      in.value[i] = value;
      switch (kind) {
        case 1: case 2: case 3: case 4:
          in.mode[i] = kFixed;
          in.addr[i] = globals_ + U(value) + U(offset);
          break;
        case 11: case 12: case 14:
          in.mode[i] = kFixed;
          in.addr[i] = immediateCell(value);
          break;
        case 13:
          in.mode[i] = kFixed;
          in.addr[i] = strings_ + 4u * U(value);
          break;
        case 21: case 22: case 23: case 24:
          in.mode[i] = kFrame;
          in.addr[i] = U(value) + U(offset);
          break;
        case 31: case 32: case 33: case 34:
          in.mode[i] = kElementCell;
          in.addr[i] = U(offset);
          break;
        default:
          in.mode[i] = kKeep;
          break;
      }
      if (i < in.resolveCount) {
        if (in.mode[i] == kFixed || in.mode[i] == kFrame) in.cellMask |= static_cast<uint8_t>(1u << i);
        else if (in.mode[i] != kKeep) simple = false;
      }
      const uint8_t indexKind = rec[kRawIndexKind + i];
      const int32_t indexValue = RawI(rec, kRawIndexValue, i);
      const int32_t indexOffset = RawI(rec, kRawIndexOffset, i);
      switch (indexKind) {
        case 1: case 4:
          in.indexMode[i] = kFixed;
          in.indexAddr[i] = globals_ + U(indexValue) + U(indexOffset);
          break;
        case 11: case 14:
          in.indexMode[i] = kFixed;
          in.indexAddr[i] = immediateCell(indexValue);
          break;
        case 21: case 24:
          in.indexMode[i] = kFrame;
          in.indexAddr[i] = U(indexValue) + U(indexOffset);
          break;
        default:
          in.indexMode[i] = kKeep;
          break;
      }
    }
    bool framed = false;
    for (int i = 0; i < in.resolveCount; ++i) framed = framed || in.mode[i] == kFrame;
    in.simple = simple ? (framed ? 1 : 2) : 0;
    if (in.simple && in.cellMask == 7)
      in.form = in.mode[0] == kFixed && in.mode[1] == kFixed && in.mode[2] == kFixed   ? kAllFixed
                : in.mode[0] == kFrame && in.mode[1] == kFrame && in.mode[2] == kFrame ? kAllFrame
                                                                                       : kMixed;

    const DirectForm direct = DirectFormOf(in.behaviour);
    for (int i = 0; i < 2; ++i) {
      const char form = i == 0 ? direct.op0 : direct.op1;
      const uint32_t offset = U(RawI(rec, kRawOffset, i));
      if (form == 'A') in.addr[i] = offset;
      else if (form) in.addr[i] = (form == 'G' ? globals_ : 0u) + U(in.value[i]) + offset;
    }
    if (in.behaviour == kPassArgs) {
      try {
        if (decodeArguments(rec, in)) in.behaviour = kPassArgsCells;
      } catch (const std::bad_alloc&) {
        return Fail(kNoMemory);
      }
    }
  }
  for (uint32_t r = 0; r <= records; ++r) {
    Instr& in = code_[r];
    const uint32_t t = U(in.value[0]);
    in.target = t < records ? t : records;
    in.plain = in.behaviour;
  }
  recordCount_ = records;
  ApplyFusion();

  current_.store(0, std::memory_order_relaxed);
  budget_ = kInitialBudget;
  lastErrorLine_ = 0;
  pendingStop_ = nullptr;
  finished_.store(false, std::memory_order_relaxed);
  loaded_ = true;
  if (hooks_.onPrepareEngine) hooks_.onPrepareEngine();
  return true;
}

// Fuses frequent pairs of records when fusion is on and no instruction hook is set (see
// Machine::Instr), or gives every record its plain behaviour back. The pairs are found on the
// plain behaviours, so switching back and forth gives the loader's records again.
void Machine::ApplyFusion() {
  fusedRecords_ = fusion_ && !hook_;
  for (uint32_t r = 0; r < code_.size(); ++r) code_[r].behaviour = code_[r].plain;
  for (uint32_t r = 0; fusedRecords_ && r < recordCount_; ++r) {
    Instr& in = code_[r];
    const Instr& next = code_[r + 1];
    if (in.plain >= kCmpEq && in.plain <= kCmpLe) {
      // A comparison followed by a jump on its result. The jump resolves only its condition
      // cell, the comparison's result: operands 0 and 2 keep the comparison's pointers.
      if (next.plain != kJumpIf && next.plain != kJumpIfNot) continue;
      if (!in.simple || in.resolveCount != 3 || in.cellMask != 7) continue;
      if (!next.simple || next.cellMask != 2 || next.mode[0] != kKeep) continue;
      if (next.resolveCount > 2 && next.mode[2] != kKeep) continue;
      if (next.mode[1] != in.mode[2] || next.addr[1] != in.addr[2]) continue;
      const int first = next.plain == kJumpIf ? kCmpEqJump : kCmpEqJumpNot;
      in.behaviour = static_cast<uint8_t>(first + (in.plain - kCmpEq));
    } else if (in.plain == kPassArgsCells && next.plain == kCall) {
      // Argument passing followed by the call.
      in.behaviour = kPassArgsCall;
    } else if (in.plain == kStoreResult && next.plain == kReturn) {
      // Storing a function's result followed by the return.
      in.behaviour = in.simple && (in.cellMask & 2) && in.mode[1] == kFrame ? kReturnLocal : kStoreResultReturn;
    }
  }
  // The records hold handler addresses of the behaviours they had: thread them again.
  threadedWith_ = nullptr;
  keptReads_ = ReadsKeptPointers();
}

void Machine::SetFusion(bool on) {
  fusion_ = on;
  if (loaded_) ApplyFusion();
}

void Machine::SetInstructionHook(InstructionHook hook) {
  if (executing_) {
    // The slice loop holds the current hook and form: swap them once it has returned.
    pendingHook_ = std::move(hook);
    hookPending_ = true;
    return;
  }
  hook_ = std::move(hook);
  if (loaded_) ApplyFusion();
}

void Machine::ApplyPendingHook() {
  if (!hookPending_) return;
  hookPending_ = false;
  SetInstructionHook(std::move(pendingHook_));
  pendingHook_ = nullptr;
}

// Whether some record's handler reads or writes through an operand pointer that the record does
// not resolve itself, i.e. one left by an earlier instruction. Only then must the slice loop keep
// operands 0 to 2 in ptr_ after every resolution.
bool Machine::ReadsKeptPointers() const {
  for (uint32_t r = 0; r < recordCount_ && r < code_.size(); ++r) {
    const Instr& in = code_[r];
    unsigned used = 0;
    switch (in.behaviour) {
      case kIncI: case kDecI: case kIncF: case kDecF: case kTextRelease: used = 1; break;
      case kAddII: case kAddIF: case kAddFI: case kAddFF: case kSubII: case kSubIF: case kSubFI:
      case kSubFF: case kIntToFloat: case kRoundF: case kCopy4: case kUIntToFloat:
        used = 3;
        break;
      case kNot: case kCopy2: used = 5; break;
      case kStoreResult: case kStoreResultReturn: case kReturnLocal: case kJumpIf: case kJumpIfNot:
        used = 2;
        break;
      case kCommand: {
        const CommandInfo* command = commands_[in.opcode];
        if (!command) break;
        const size_t cells = std::strlen(command->args) + (command->result != 'v');
        used = (1u << std::min<size_t>(cells, 3)) - 1;
        break;
      }
      default:
        if ((in.behaviour >= kMul && in.behaviour <= kPowU) || in.behaviour == kTextAssign ||
            in.behaviour == kCreateArray)
          used = 7;
        break;
    }
    unsigned resolved = 0;
    for (int i = 0; i < in.resolveCount; ++i)
      if (in.mode[i] != kKeep) resolved |= 1u << i;
    if (used & ~resolved) return true;
  }
  return false;
}


}  // namespace ZYR
