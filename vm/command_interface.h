// The command interface: how the machine calls the commands its owner gives it.
//
// A command is a plain function of int, float and const char* arguments returning void, int,
// float or a machine-owned text (char*, from NewText/CopyText). A text argument reads as "" when
// its cell holds no text; a command that must tell that case apart takes OptionalText instead. A table of CommandInfo binds
// such functions to command opcodes:
//
//     const CommandInfo kFileCommands[] = { ZYR_COMMAND(626, OpenToRead), ... };
//
// ZYR_COMMAND generates the handler from the function's signature: read each argument from its
// operand cell, call, store the result in operand 0. With a result, the arguments are operands 1,
// 2, ...; without one they are operands 0, 1, .... The machine dispatches through the table its
// owner passes it (Machine::SetCommands); the assembler and disassembler read the names and
// kinds.
#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>

#include "vm/memory/machine_memory.h"

namespace ZYR {

// operands[i] points at the 4-byte cell of operand i (13 entries).
using OperandCells = uint8_t* const*;
using CommandHandler = void (*)(OperandCells operands);

// A text argument whose `text` is null when the cell holds no text (a text variable never
// assigned), for the few commands that report that instead of using "".
struct OptionalText {
  const char* text;
};

struct CommandInfo {
  int opcode;
  const char* name;
  CommandHandler handler;
  char result;       // 'v' none, 'i' int, 'f' float, 's' text
  const char* args;  // one of 'i', 'f', 's' per argument
};

namespace command_detail {

template <class T> struct Code;
template <> struct Code<void> { static constexpr char value = 'v'; };
template <> struct Code<int> { static constexpr char value = 'i'; };
template <> struct Code<float> { static constexpr char value = 'f'; };
template <> struct Code<const char*> { static constexpr char value = 's'; };
template <> struct Code<OptionalText> { static constexpr char value = 's'; };
template <> struct Code<char*> { static constexpr char value = 's'; };

template <class T> inline T Read(const uint8_t* cell);
template <> inline int Read<int>(const uint8_t* cell) { int v; std::memcpy(&v, cell, 4); return v; }
template <> inline float Read<float>(const uint8_t* cell) { float v; std::memcpy(&v, cell, 4); return v; }
// A text argument is borrowed from its cell; a null cell reads as "".
template <> inline const char* Read<const char*>(const uint8_t* cell) {
  uint32_t offset; std::memcpy(&offset, cell, 4); return TextAt(offset);
}
template <> inline OptionalText Read<OptionalText>(const uint8_t* cell) {
  uint32_t offset; std::memcpy(&offset, cell, 4);
  return OptionalText{offset ? TextAt(offset) : nullptr};
}

inline void Store(uint8_t* cell, int v) { std::memcpy(cell, &v, 4); }
inline void Store(uint8_t* cell, float v) { std::memcpy(cell, &v, 4); }
// A returned text becomes the program's; the cell's previous text is not freed (the program
// releases it itself).
inline void Store(uint8_t* cell, char* text) {
  uint32_t offset = text ? MachineMemory::OffsetOf(text) : 0;
  std::memcpy(cell, &offset, 4);
}

template <class F> struct Signature;
template <class R, class... A> struct Signature<R (*)(A...)> {
  using Result = R;
  static constexpr char args[] = {Code<A>::value..., 0};
  static_assert(sizeof...(A) <= 13, "commands take at most 13 arguments");
  static_assert((... && (std::is_same_v<A, int> || std::is_same_v<A, float> || std::is_same_v<A, const char*> ||
                         std::is_same_v<A, OptionalText>)),
                "command arguments are int, float, const char* or OptionalText");
  static_assert(std::is_same_v<R, void> || std::is_same_v<R, int> || std::is_same_v<R, float> ||
                    std::is_same_v<R, char*>,
                "command results are void, int, float or char* (a machine-owned text)");
};

template <auto F, class R, class... A, size_t... I>
inline void Invoke(OperandCells ops, R (*)(A...), std::index_sequence<I...>) {
  if constexpr (std::is_void_v<R>) {
    F(Read<A>(ops[I])...);
  } else {
    Store(ops[0], F(Read<A>(ops[I + 1])...));
  }
}

template <auto F, class R, class... A>
inline void InvokeAll(OperandCells ops, R (*sig)(A...)) {
  Invoke<F>(ops, sig, std::index_sequence_for<A...>{});
}

template <auto F> void Handle(OperandCells ops) { InvokeAll<F>(ops, F); }

}  // namespace command_detail

template <auto F>
constexpr CommandInfo MakeCommand(int opcode, const char* name) {
  using S = command_detail::Signature<decltype(F)>;
  return CommandInfo{opcode, name, &command_detail::Handle<F>, command_detail::Code<typename S::Result>::value, S::args};
}

// A command opcode that is accepted and does nothing (advertising: no such service here).
inline void DoNothing(OperandCells) {}
constexpr CommandInfo InertCommand(int opcode, const char* name) { return CommandInfo{opcode, name, &DoNothing, 'v', ""}; }

}  // namespace ZYR

// Binds a function to an opcode under its own name.
#define ZYR_COMMAND(opcode, fn) ::ZYR::MakeCommand<&fn>(opcode, #fn)
// For overloaded functions: ZYR_COMMAND_AS(260, "Timer", static_cast<float (*)()>(&Timer)).
#define ZYR_COMMAND_AS(opcode, name, fnptr) ::ZYR::MakeCommand<fnptr>(opcode, name)
