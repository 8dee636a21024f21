// zyrasm: assembles a program source (tools/README.md) into a ".byc" program file.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/asm/assembler.h"
#include "tools/asm/command_names.h"
#include "tools/asm/opcodes.h"

namespace {

// Status 2 marks a usage error, apart from status 1 for read, assembly or write failures.
int Usage() {
  std::fprintf(stderr,
               "usage: zyrasm INPUT.zasm -o OUTPUT.byc\n"
               "       zyrasm --list      (mnemonics and command names with their operands)\n");
  return 2;
}

// Core mnemonics come first with their operand tokens. Commands follow in the same token form: =r
// for a result, then one letter per argument.
void List() {
  for (const ZYR::Asm::OpcodeInfo& o : ZYR::Asm::CoreOpcodes())
    std::printf("%5d  %-14s %s\n", o.opcode, o.name, o.operands);
  for (const ZYR::CommandInfo& c : ZYR::Asm::KnownCommands()) {
    std::printf("%5d  %-14s", c.opcode, c.name);
    if (c.result != 'v') std::printf(" =%c", c.result);
    for (const char* a = c.args; *a; ++a) std::printf(" %c", *a);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, output;
  for (int i = 1; i < argc; ++i) {
    // --list is acted on as soon as it is reached, before input and output are checked.
    if (std::strcmp(argv[i], "--list") == 0) {
      List();
      return 0;
    }
    // A trailing -o with no file name is taken as the input path if none is set yet; any further
    // positional argument is a usage error.
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) output = argv[++i];
    else if (input.empty()) input = argv[i];
    else return Usage();
  }
  if (input.empty() || output.empty()) return Usage();
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "zyrasm: cannot read %s\n", input.c_str());
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  ZYR::Asm::Assembler assembler;
  // On failure every collected error is printed, and the output file is never opened, so it stays
  // untouched.
  if (!assembler.Assemble(text.str(), input)) {
    for (const std::string& e : assembler.Errors()) std::fprintf(stderr, "%s\n", e.c_str());
    return 1;
  }
  std::vector<uint8_t> bytes = assembler.Result().Write();
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream is checked after the write, so an open failure and a write failure report alike.
  if (!out) {
    std::fprintf(stderr, "zyrasm: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
