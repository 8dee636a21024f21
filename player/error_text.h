// Locating an engine error in the program's sources for the player's error box.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ZYR {

// One entry of a program's include table: a source file and the global line just ahead of its
// first line.
struct IncludeLine {
  uint32_t startLine = 0;
  std::string name;
};

// Index of the include entry that holds global line `line`: entry 0 when the line is not above
// entry 1's start; otherwise the last entry whose start is below the line (a line equal to an
// entry's start still belongs to the entry before). Lines compare as unsigned. -1 for an empty
// table.
int FindIncludeEntry(const std::vector<IncludeLine>& includes, uint32_t line);

// The text of the error box: "<error> at line <line>" when the table has at most one entry or
// the entry found has no name, else "<error> at line <relative line> in <file>". At most 511
// characters.
std::string ComposeErrorMessage(const char* error, int line, const std::vector<IncludeLine>& includes);

// The text shown when an exception escapes the player: "Uncaught exception: \n\n" + last error.
std::string UncaughtExceptionMessage(const std::string& lastError);

}  // namespace ZYR
