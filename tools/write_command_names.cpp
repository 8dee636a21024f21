// Writes the engine's command table (opcode, name, result and argument kinds, no handlers) as a
// C++ source for the assembler library, so that the tools need not link the engine.
//
//   zyr_write_command_names OUTPUT.cpp
// The file is rewritten only when its text changes, so an engine rebuild that keeps the table
// as it was does not rebuild the tools.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/commands/command_table.h"

namespace {

// Names and kinds are identifiers and letters; anything else would be a table typo.
std::string Quoted(const char* text) {
  std::string out = "\"";
  for (const char* c = text; *c; ++c) {
    if (*c == '"' || *c == '\\') out += '\\';
    out += *c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zyr_write_command_names OUTPUT.cpp\n");
    return 2;
  }
  std::ostringstream text;
  text << "// Written by zyr_write_command_names from the engine's command table: do not edit.\n"
          "#include \"tools/asm/command_names.h\"\n\n"
          "namespace ZYR::Asm {\n\nnamespace {\n\nconst CommandInfo kCommands[] = {\n";
  for (const ZYR::CommandInfo& c : ZYR::AllCommands())
    text << "    {" << c.opcode << ", " << Quoted(c.name) << ", nullptr, '" << c.result << "', " << Quoted(c.args)
         << "},\n";
  text << "};\n\n}  // namespace\n\nstd::span<const CommandInfo> KnownCommands() { return kCommands; }\n\n"
          "}  // namespace ZYR::Asm\n";
  {
    std::ifstream old(argv[1], std::ios::binary);
    std::stringstream current;
    current << old.rdbuf();
    if (old && current.str() == text.str()) return 0;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << text.str();
  if (!out) {
    std::fprintf(stderr, "zyr_write_command_names: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
