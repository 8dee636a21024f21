// The mnemonic table of the machine's own instructions, from the machine's instruction list.
#include "tools/asm/opcodes.h"

#include <cstring>
#include <iterator>

#include "vm/core_instructions.h"

namespace ZYR::Asm {

namespace {

const OpcodeInfo kOpcodes[] = {
#define ZYR_ASM_OPCODE(opcode, mnemonic, operands, behaviour) {opcode, mnemonic, operands},
    ZYR_CORE_INSTRUCTIONS(ZYR_ASM_OPCODE)
#undef ZYR_ASM_OPCODE
};

}  // namespace

std::span<const OpcodeInfo> CoreOpcodes() { return kOpcodes; }

const OpcodeInfo* FindMnemonic(const char* name) {
  for (const OpcodeInfo& o : kOpcodes)
    if (std::strcmp(o.name, name) == 0) return &o;
  return nullptr;
}

}  // namespace ZYR::Asm
