// Prints, per subsystem, how many command opcodes are bound and (with --missing) which are not.
#include <cstdio>
#include <cstring>

#include "vm/opcodes.h"

int main(int argc, char** argv) {
  const bool missing = argc > 1 && std::strcmp(argv[1], "--missing") == 0;
  std::fputs(ZYR::CoverageReport(missing).c_str(), stdout);
  return 0;
}
