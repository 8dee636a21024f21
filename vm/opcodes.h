// Opcode numbers: what the machine itself does with each, and which subsystem binds the rest.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vm/command_interface.h"

namespace ZYR {

constexpr int kFirstCommandOpcode = 227;
constexpr int kLastOpcode = 1278;

// Command-range opcodes the machine handles itself.
constexpr int kOpSync = 227;
constexpr int kOpRoundCommand = 823;
constexpr int kOpDeleteArray = 984;
constexpr int kOpSwap = 985;

// Numbers with no instruction: they run as unknown instructions.
bool IsUnassignedOpcode(int opcode);

// The subsystem that binds each command opcode, as ranges.
struct OpcodeRange {
  int first, last;
};
struct Division {
  const char* subsystem;
  std::span<const OpcodeRange> ranges;
};
std::span<const Division> CommandDivision();
// The subsystem of an opcode of the command range, or nullptr for an unassigned number.
const char* SubsystemOf(int opcode);

// Per subsystem: how many of its opcodes have a command in `commands` (or are done by the machine
// itself), and which are still missing.
struct CoverageLine {
  const char* subsystem;
  int total = 0;
  int implemented = 0;
  std::vector<int> missing;
};
std::vector<CoverageLine> CommandCoverage(std::span<const CommandInfo> commands);
// A printable table of CommandCoverage(), one line per subsystem and a total.
std::string CoverageReport(std::span<const CommandInfo> commands, bool listMissing);

}  // namespace ZYR
