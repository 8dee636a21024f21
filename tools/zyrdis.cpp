// zyrdis: writes a ".byc" program file as assembly text that zyrasm turns back into the same bytes.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tools/asm/bytecode.h"
#include "tools/asm/disassembler.h"

int main(int argc, char** argv) {
  std::string input, output;
  for (int i = 1; i < argc; ++i) {
    // A trailing -o with no name becomes the input path if none is set yet.
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) output = argv[++i];
    else if (input.empty()) input = argv[i];
    else input.clear(), i = argc;
  }
  if (input.empty()) {
    std::fprintf(stderr, "usage: zyrdis INPUT.byc [-o OUTPUT.zasm]\n");
    return 2;
  }
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "zyrdis: cannot read %s\n", input.c_str());
    return 1;
  }
  // Program::Read and Disassemble add to one warnings list, which goes to stderr before the output
  // is written.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> warnings;
  ZYR::Asm::Program program = ZYR::Asm::Program::Read(bytes, &warnings);
  std::string text = ZYR::Asm::Disassemble(program, &warnings);
  for (const std::string& w : warnings) std::fprintf(stderr, "zyrdis: %s: %s\n", input.c_str(), w.c_str());
  // With no -o the text goes to stdout.
  if (output.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
  } else {
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
      std::fprintf(stderr, "zyrdis: cannot write %s\n", output.c_str());
      return 1;
    }
  }
  return 0;
}
