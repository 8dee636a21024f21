// The decoded instruction record shared by the program loader (vm/loader.cpp) and the slice
// loop (vm/machine.cpp): the file's record layout, the behaviours the slice loop dispatches on,
// and Machine::Instr. Private to the machine.
//
// Instruction record (the file's form, 300 bytes, little-endian; instruction T starts at 300*T):
//
//   0 line | 4 opcode | 8 operandCount | 12 kind[11] (u8) | 23 indexKind[11] (u8) | 34 (2)
//   36 offset[11] | 80 indexOffset[11] | 124 size[11] | 168 (11 words) | 212 value[11]
//   256 indexValue[11]
//
// Operand kinds: tens digit = where the value lives, units digit = class (1 int, 2 float,
// 3 text, 4 other):
//   1-4   global cell   globals + value + offset
//   11,12,14 immediate  the value word itself
//   13    string constant  entry `value` of the string table (a cell holding the text)
//   21-24 local cell    frame + value + offset
//   31-34 array element data + subscript * elementSize + offset, where data is the cell at
//                       globals + value and the subscript cell comes from indexKind/indexValue/
//                       indexOffset (kinds 1,4 global; 11,14 immediate; 21,24 local)
//   40,41,45 block operands of argument passing only
//   other  not resolved: the operand's pointer keeps its previous value
// Operands 11 and 12 have no slots: they take kind, offset and value from the subscript slots of
// operands 0 and 1 (bytes 23/24, words 80/84, 256/260) and share the subscript pointers of 0 and 1.
//
// At load every record is decoded into a 64-byte Instr holding what the frequent forms read
// (operands 0 to 2 and their subscripts) and the dispatch slot; the raw records stay beside it
// for the rare forms that read further operands, sizes or operands 3 to 12.
#pragma once
#include <cstdint>
#include <cstring>

#include "vm/machine.h"

namespace ZYR {
namespace machine_detail {

constexpr uint32_t kRecordSize = 300;
constexpr const char* kNoMemory = "Memory Error : Device ran out of memory";

// Raw record field positions.
constexpr int kRawOpcode = 4, kRawCount = 8, kRawKind = 12, kRawIndexKind = 23, kRawOffset = 36,
              kRawIndexOffset = 80, kRawSize = 124, kRawValue = 212, kRawIndexValue = 256;

inline int32_t LoadI(const uint8_t* p) { int32_t v; std::memcpy(&v, p, 4); return v; }
inline uint32_t LoadU(const uint8_t* p) { uint32_t v; std::memcpy(&v, p, 4); return v; }
inline float LoadF(const uint8_t* p) { float v; std::memcpy(&v, p, 4); return v; }
inline void StoreI(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
inline void StoreU(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline void StoreF(uint8_t* p, float v) { std::memcpy(p, &v, 4); }
inline int32_t RawI(const uint8_t* rec, int at, int i) { return LoadI(rec + at + 4 * i); }

inline uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }
inline int32_t I(uint32_t v) { return static_cast<int32_t>(v); }

// What the machine does with each opcode. Opcodes with the same meaning share a behaviour.
#define ZYR_VM_BEHAVIOURS(X)                                                                      \
  X(Unknown) X(IncI) X(AddII) X(AddIF) X(IncF) X(AddFI) X(AddFF) X(DIncG) X(DAddGG) X(DAddGGf)    \
  X(DAddGI) X(DAddGIf) X(DecI) X(SubII) X(SubIF) X(DecF) X(SubFI) X(SubFF) X(DDecG) X(DSubGG)     \
  X(DSubGGf) X(DSubGI) X(DSubGIf) X(Mul) X(Div) X(Add) X(Sub) X(Mod) X(Shr) X(Shl) X(Or) X(Xor)   \
  X(Not) X(And) X(Copy2) X(CmpEq) X(CmpNe) X(CmpGt) X(CmpGe) X(CmpLt) X(CmpLe) X(FCmpEq)          \
  X(FCmpNe) X(FCmpGt) X(FCmpGe) X(FCmpLt) X(FCmpLe) X(TCmpEq) X(TCmpNe) X(TCmpGt) X(TCmpGe)       \
  X(TCmpLt) X(TCmpLe) X(FMul) X(FDiv) X(FAdd) X(FSub) X(Concat) X(PowI) X(PowF) X(PowU)           \
  X(StoreResult) X(StoreBlock) X(MovGG) X(MovGI) X(MovGL) X(MovGA) X(MovLG) X(MovLI) X(MovLL)     \
  X(MovLA) X(MovAG) X(MovAI) X(MovAL) X(MovAA) X(TextAG) X(TextAS) X(Sub0) X(Sub01) X(Block132)   \
  X(Block133) X(CheckIndex) X(JumpIf) X(JumpIfNot) X(IntToFloat) X(RoundF) X(Copy4)               \
  X(UIntToFloat) X(TextAssign) X(TextRelease) X(Jump) X(PassArgs) X(DropFrame) X(Gosub) X(Call)   \
  X(Return) X(End) X(CreateArray) X(Sync) X(Swap) X(DeleteArray) X(Command)                     \
  X(PassArgsCells) X(CmpEqJump) X(CmpNeJump) X(CmpGtJump) X(CmpGeJump) X(CmpLtJump) X(CmpLeJump) \
  X(PassArgsCall) X(StoreResultReturn) X(CmpEqJumpNot) X(CmpNeJumpNot) X(CmpGtJumpNot)             \
  X(CmpGeJumpNot) X(CmpLtJumpNot) X(CmpLeJumpNot) X(ReturnLocal)

enum Behaviour : uint8_t {
#define ZYR_VM_ENUM(name) k##name,
  ZYR_VM_BEHAVIOURS(ZYR_VM_ENUM)
#undef ZYR_VM_ENUM
      kBehaviourCount
};

// How the resolver finds an operand's cell, decoded from its kind byte at load: a fixed machine
// address (globals, string-table entries, immediates, which are copied to a machine-memory pool),
// an offset from the current frame, or an array element; anything else is left unresolved.
enum CellMode : uint8_t { kKeep, kFixed, kFrame, kElementCell };

enum CellForm : uint8_t { kMixed, kAllFixed, kAllFrame };

}  // namespace machine_detail

// Decoded record: what the frequent forms read, in one cache line.
//
// Load-time specialisations (same meaning, fewer steps at run time):
// - direct forms (DirectFormOf) hold their G/L addresses in addr[0..1] instead of resolver data;
// - pass-arguments records whose operands are all single cells become PassArgsCells: addr[1] is
//   the first entry of their list in argSources_ and addr[2] the entry count (destination
//   included); the raw record still serves the slow path;
// - an integer comparison whose three operands are cells, followed by a conditional jump on the
//   comparison's result cell, becomes CmpXxJump (CmpXxJumpNot for a jump on zero): it runs both
//   instructions (each still counted against the slice budget) unless the budget ends between
//   them. The jump keeps its own record, so jumps to it run it alone;
// - the same for PassArgsCells followed by a call (PassArgsCall) and a function result followed
//   by the return (StoreResultReturn, or ReturnLocal when the result is a local cell). At run
//   time a return whose call is followed by the drop of its frame runs the drop the same way.
// A fused record runs its second instruction without passing through the dispatch. Each record
// keeps its plain behaviour beside the fused one: with fusion switched off (Machine::SetFusion,
// or while an instruction hook is set) every record runs its plain behaviour, and the slice loop
// dispatches every instruction, the return's drop included.
struct Machine::Instr {
  const void* handler;   // the slice loop's code for `behaviour`, filled in by its first run
  uint16_t opcode;       // command opcode for dispatch (the raw record keeps the file's value)
  uint8_t behaviour;
  uint8_t resolveCount;  // operands 0..resolveCount-1 (at most 3) resolved from this form
  uint8_t wide;          // operands 3 to 12 also need resolving, from the raw record
  uint8_t simple;        // every resolved operand is a fixed or frame cell, or keeps its pointer;
                         // 2 when none of them is a frame cell
  uint8_t mode[3];       // CellMode of operands 0 to 2
  uint8_t indexMode[3];  // CellMode of their subscripts (kFixed, kFrame or kKeep)
  // Operands 0 to 2 all fixed cells (kAllFixed) or all frame cells (kAllFrame), resolved without
  // looking at their modes; kMixed otherwise.
  uint8_t form;
  uint8_t cellMask;      // bit i: operand i (below resolveCount) is a fixed or frame cell
  // The behaviour the record runs on its own: `behaviour` before the loader fused it with the
  // record after it (the same when it was not fused). The unfused slice-loop forms run this.
  uint8_t plain;
  int32_t value[3];
  // kFixed: machine offset of the cell; kFrame: offset from the frame; kElementCell and the
  // array operands of the direct forms: the record's offset, added to the element's address.
  uint32_t addr[3];
  uint32_t indexAddr[3];  // the same for the subscript cells
  // Jumps, calls, subroutine jumps and comparison-jump pairs: the record before the target
  // (value[0], or the spare record past the end when outside the program) plus one.
  uint32_t target;
};

}  // namespace ZYR
