// Prints, per subsystem, how many command opcodes the engine binds and (with --missing) which not.
#include <cstdio>
#include <cstring>

#include "engine/commands/command_table.h"
#include "vm/opcodes.h"

int main(int argc, char** argv) {
  const bool missing = argc > 1 && std::strcmp(argv[1], "--missing") == 0;
  std::fputs(ZYR::CoverageReport(ZYR::AllCommands(), missing).c_str(), stdout);
  return 0;
}
