// Mnemonics of the machine's own instructions (opcodes 2-226 and the special command opcodes).
//
// Each entry names one opcode and lists its operands as space-separated tokens, one per record
// slot in order:
//   i f s a       a resolved operand of class int / float / text / any (global, local,
//                 immediate, string constant or array element); a leading '=' marks a result,
//                 which must be writable (not an immediate or a constant)
//   Gx Lx Ix Ax   direct forms: must be a global / local / immediate / array element of class x
//   Ks            a string constant, by literal or number
//   v             a plain value: an integer or a label (the slot's kind stays 0)
//   F             a frame size: an integer, or a function name standing for its frame size;
//                 when omitted after a function target it is that function's frame size
//   M             block address for the clear/copy instruction: global -> address, local ->
//                 address with the local marker -12345 in the offset; Mc the copy source
//                 (offset always holds the marker, which means "copy")
//   N             block operand of the block-move instruction (local marker / kind 40 / element)
//   ^             an integer stored in the previous slot's offset field (no slot of its own)
//   D             result destination of argument passing; B an argument (any kind, blocks too)
//   0             an empty slot the assembler inserts itself (nothing is written for it)
//   x?            optional; omitted -> empty slot.   x0: optional; omitted -> immediate 0
//   x*            the token repeats for every remaining operand
// The operand count written into the record is the number of slots used, implicit ones included.
#pragma once
#include <span>

namespace ZYR::Asm {

struct OpcodeInfo {
  int opcode;
  const char* name;
  const char* operands;
};

// Every mnemonic, in opcode order; an opcode may have several (the disassembler takes the first
// that re-encodes the record exactly).
std::span<const OpcodeInfo> CoreOpcodes();
const OpcodeInfo* FindMnemonic(const char* name);

}  // namespace ZYR::Asm
