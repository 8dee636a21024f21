// Small text helpers shared by the assembler and the disassembler.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/asm/bytecode.h"

namespace ZYR::Asm {

std::string Trim(const std::string& s);
// Cuts a ';' comment that is not inside a string literal.
std::string StripComment(const std::string& s);
// Splits on commas outside quotes, brackets and parentheses; parts are trimmed.
std::vector<std::string> SplitOperands(const std::string& s);
std::vector<std::string> SplitWords(const std::string& s);
void SplitFirstWord(const std::string& s, std::string* first, std::string* rest);

// Decimal or 0x hex, optional sign, optional "<<N" shift; must fit in 32 bits (signed or unsigned).
std::optional<int64_t> ParseInteger(const std::string& s);
// A float literal: has a '.', an exponent, or is inf/nan (with optional sign).
std::optional<float> ParseReal(const std::string& s);
// "text" with \n \t \r \0 \\ \" \xHH escapes; the whole string must be the literal.
std::optional<std::string> ParseQuoted(const std::string& s);
std::string Quote(const std::string& bytes);

// Puts up to 13 operand slots into a record: 0-10 in their own slots, 11 and 12 in the subscript
// fields of slots 0 and 1; sets the operand count.
bool PlaceSlots(const std::vector<Slot>& slots, Record* rec, std::string* error);

}  // namespace ZYR::Asm
