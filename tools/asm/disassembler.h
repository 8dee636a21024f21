// The disassembler: program file -> assembly text that assembles back to the same bytes.
#pragma once
#include <string>
#include <vector>

#include "tools/asm/bytecode.h"

namespace ZYR::Asm {

// Each record is written with its mnemonic or command name when that form re-encodes it
// exactly; otherwise as "op N" with explicit operands plus ".set" lines for the fields that
// explicit operands cannot carry. Notes about anything lost go to `warnings`.
std::string Disassemble(const Program& program, std::vector<std::string>* warnings);

}  // namespace ZYR::Asm
