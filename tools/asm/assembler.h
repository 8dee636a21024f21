// The assembler: turns assembly text (tools/README.md) into a program file.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "tools/asm/bytecode.h"

namespace ZYR::Asm {

class Assembler {
 public:
  // Assembles a whole source text. Returns false when there were errors (see Errors()).
  bool Assemble(const std::string& source, const std::string& fileName);
  const Program& Result() const { return program_; }
  const std::vector<std::string>& Errors() const { return errors_; }

  // For the disassembler's round-trip check: a context with given string constants and labels,
  // in which one instruction line is encoded on its own.
  void SetStrings(const std::vector<std::string>& strings) { program_.strings = strings; }
  void DefineLabel(const std::string& name, int index) { labels_[name] = index; }
  bool EncodeOne(const std::string& text, Record* out, std::string* error);

  struct Var {
    int32_t address = 0;
    char cls = 'x';       // i f s x
    char elementCls = 0;  // arrays: class of the elements; 0 for plain variables
    int32_t size = 4;
  };
  struct Function {
    int index = 0;  // first instruction
    int32_t frameSize = 4;
    bool frameForced = false;
    std::map<std::string, Var> locals;
  };

 private:
  struct Line {
    int number;
    std::string text;
  };
  bool Pass1(const std::vector<Line>& lines);
  bool Pass2(const std::vector<Line>& lines);
  bool Directive(const std::string& name, const std::string& rest, int pass);
  bool Instruction(const std::string& text, Record* out);
  void Fail(const std::string& message);

  Program program_;
  std::vector<std::string> errors_;
  std::string fileName_;
  int lineNumber_ = 0;
  std::map<std::string, Var> globals_;
  std::map<std::string, Function> functions_;
  std::map<std::string, int> labels_;
  std::string currentFunction_;  // "" = main program
  int32_t nextGlobal_ = 0;
  int32_t globalSize_ = -1;
  int32_t mainLocals_ = 0;
  int fixedLine_ = -1;  // -1: records carry their source line
  bool sourcesGiven_ = false;
  int instructionCount_ = 0;
};

}  // namespace ZYR::Asm
