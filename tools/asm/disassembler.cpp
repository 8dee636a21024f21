// The disassembler. Every record is checked by encoding the chosen text again with the
// assembler, so the output always assembles to the input's bytes.
#include "tools/asm/disassembler.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <sstream>

#include "tools/asm/assembler.h"
#include "tools/asm/command_names.h"
#include "tools/asm/opcodes.h"
#include "tools/asm/syntax.h"

namespace ZYR::Asm {

namespace {

// Opcodes whose slot 0 value is read as a record index. Disassemble defines labels for these
// targets, and Render writes that operand as L<n>.
bool IsJump(int opcode) {
  return opcode == 218 || opcode == 221 || opcode == 222 || opcode == 135 || opcode == 136;
}

// Always emits a sign, so the text reads as an offset suffix. The magnitude is negated in int64_t
// so that INT32_MIN gives -2147483648 without overflow. For example, -4 gives "-4" and 4 gives
// "+4".
std::string Signed(int32_t v) { return (v < 0 ? "-" : "+") + std::to_string(v < 0 ? -static_cast<int64_t>(v) : v); }

// Writes kN:V, then [kN:V±off] when any subscript field is set, then ±offset and /size when
// non-zero. For example, kind 3, value 7 and offset -4 give k3:7-4. The reserved field is not
// written; SetLines compares it.
std::string Explicit(const Slot& s) {
  if (s.Empty()) return "none";
  std::string out = "k" + std::to_string(s.kind) + ":" + std::to_string(s.value);
  if (s.indexKind || s.indexValue || s.indexOffset) {
    out += "[k" + std::to_string(s.indexKind) + ":" + std::to_string(s.indexValue);
    if (s.indexOffset) out += Signed(s.indexOffset);
    out += "]";
  }
  if (s.offset) out += Signed(s.offset);
  if (s.size) out += "/" + std::to_string(s.size);
  return out;
}

// True when clearing the value leaves an empty slot, so the slot carries nothing but its value.
// Only then may a bare integer or label stand for it.
bool ValueOnly(const Slot& s) {
  Slot t = s;
  t.value = 0;
  return t.Empty();
}

// The operand list of a record, one Slot per operand (up to 13).
std::vector<Slot> Operands(const Record& r) {
  // A count outside 0..13 is clamped, so a bad count cannot read past the operands. The first
  // kSlots operands are copied as they stand.
  int n = std::clamp(r.operandCount, 0, 13);
  std::vector<Slot> ops;
  for (int i = 0; i < n && i < kSlots; ++i) ops.push_back(r.slots[i]);
  // Operands beyond kSlots sit in the subscript fields of slot i - kSlots. Each is unpacked into a
  // slot of its own, and the host slot's subscript is cleared so it is not printed twice.
  for (int i = kSlots; i < n; ++i) {
    const Slot& host = r.slots[i - kSlots];
    Slot s;
    s.kind = host.indexKind;
    s.offset = host.indexOffset;
    s.value = host.indexValue;
    ops.push_back(s);
    ops[i - kSlots].indexKind = 0;
    ops[i - kSlots].indexOffset = 0;
    ops[i - kSlots].indexValue = 0;
  }
  return ops;
}

// Text of a record under one operand token list, or "" when the tokens do not fit at all.
std::string Render(const Record& r, const std::string& name, const std::vector<std::string>& tokens,
                   const std::vector<std::string>& strings, size_t recordCount, bool command) {
  std::vector<Slot> ops = Operands(r);
  std::vector<std::string> parts;
  size_t si = 0;
  std::string comment;
  // si walks operands while k walks tokens. A token past the end of the list is reused only when
  // the last token repeats ('*'); otherwise there are too few tokens and the candidate is
  // rejected.
  for (size_t k = 0; si < ops.size(); ++k) {
    if (tokens.empty()) return "";
    std::string token = k < tokens.size() ? tokens[k] : tokens.back();
    if (k >= tokens.size() && token.back() != '*') return "";
    // An implicit slot that the assembler inserts itself: it uses up an operand but writes no
    // text.
    if (token == "0") {
      ++si;
      continue;
    }
    // The '^' value was already written by the sizeFollows branch of the slot before it, so
    // nothing is consumed here. A '^' with no preceding slot cannot fit.
    if (token == "^") {
      if (parts.empty() || si == 0) return "";
      continue;  // handled with the slot before
    }
    Slot s = ops[si];
    // When the next token is '^', the slot's offset is printed as a separate integer after the
    // offset-free explicit form. For example, kind 2, value 5 and offset 16 give "k2:5, 16".
    const bool sizeFollows = k + 1 < tokens.size() && tokens[k + 1] == "^";
    std::string text;
    if (sizeFollows) {
      Slot bare = s;
      bare.offset = 0;
      parts.push_back(Explicit(bare));
      parts.push_back(std::to_string(s.offset));
      ++si;
      continue;
    }
    // Cuts the '?', '*' or '0' suffix, searching from the second character so that the token "0"
    // keeps its own text. For example, "v?" becomes "v" and "F0" becomes "F".
    const std::string base = token.substr(0, token.find_first_of("?*0", 1));
    // Plain-value and frame-size tokens print a bare number only when the slot holds nothing else.
    // Every other case uses the explicit form, and the re-encode check accepts or rejects it.
    if ((base == "v" || base == "F") && ValueOnly(s)) {
      // Becomes a label only if it indexes an existing record, matching the labels Disassemble
      // defined. For example, value 12 with 40 records gives L12.
      if (base == "v" && si == 0 && IsJump(r.opcode) && s.value >= 0 && static_cast<size_t>(s.value) < recordCount) text = "L" + std::to_string(s.value);
      else text = std::to_string(s.value);
    } else {
      text = Explicit(s);
    }
    // Kind 13 operands whose value indexes the string table get that string quoted in a trailing
    // comment. Disassemble strips the comment before re-encoding.
    if (s.kind == 13 && s.value >= 0 && static_cast<size_t>(s.value) < strings.size())
      comment += (comment.empty() ? "" : " ") + Quote(strings[s.value]);
    parts.push_back(text);
    ++si;
  }
  std::string out = name;
  size_t first = 0;
  // A result token ('=' prefix) moves the first operand in front of the name; without any operand
  // the candidate cannot fit.
  if (command && !tokens.empty() && tokens[0][0] == '=') {
    // a command with a result: DEST = Name args
    if (parts.empty()) return "";
    out = parts[0] + " = " + name;
    first = 1;
  }
  for (size_t i = first; i < parts.size(); ++i) out += (i > first ? ", " : " ") + parts[i];
  if (!comment.empty()) out += "  ; " + comment;
  return out;
}

std::vector<std::string> Tokens(const char* operands) {
  std::vector<std::string> t;
  std::istringstream in(operands);
  for (std::string w; in >> w;) t.push_back(w);
  return t;
}

// Adds one .set line for each field where want differs from got, including the pad and reserved
// fields that no operand syntax carries. Equal records add nothing.
void SetLines(const Record& want, const Record& got, std::vector<std::string>* out) {
  auto add = [&](const std::string& s) { out->push_back(".set " + s); };
  if (want.opcode != got.opcode) add("opcode " + std::to_string(want.opcode));
  if (want.operandCount != got.operandCount) add("count " + std::to_string(want.operandCount));
  if (want.pad[0] != got.pad[0]) add("pad0 " + std::to_string(want.pad[0]));
  if (want.pad[1] != got.pad[1]) add("pad1 " + std::to_string(want.pad[1]));
  // Each slot line names its index; for example, a differing offset in slot 2 gives ".set offset 2
  // -12".
  for (int i = 0; i < kSlots; ++i) {
    const Slot& a = want.slots[i];
    const Slot& b = got.slots[i];
    std::string n = " " + std::to_string(i) + " ";
    if (a.kind != b.kind) add("kind" + n + std::to_string(a.kind));
    if (a.indexKind != b.indexKind) add("ikind" + n + std::to_string(a.indexKind));
    if (a.offset != b.offset) add("offset" + n + std::to_string(a.offset));
    if (a.indexOffset != b.indexOffset) add("ioffset" + n + std::to_string(a.indexOffset));
    if (a.size != b.size) add("size" + n + std::to_string(a.size));
    if (a.reserved != b.reserved) add("reserved" + n + std::to_string(a.reserved));
    if (a.value != b.value) add("value" + n + std::to_string(a.value));
    if (a.indexValue != b.indexValue) add("ivalue" + n + std::to_string(a.indexValue));
  }
}

}  // namespace

std::string Disassemble(const Program& p, std::vector<std::string>* warnings) {
  std::ostringstream out;
  out << "; " << p.records.size() << " instructions, " << p.strings.size() << " string constants\n";
  // Lead and filler lines appear only when some value is non-zero, and the two offsets only when
  // they are not negative. .globalsize is always written.
  if (p.lead1 || p.lead2) out << ".lead " << p.lead1 << " " << p.lead2 << "\n";
  if (p.fillers[0] || p.fillers[1] || p.fillers[2])
    out << ".filler " << p.fillers[0] << " " << p.fillers[1] << " " << p.fillers[2] << "\n";
  out << ".globalsize " << p.globalSize << "\n";
  if (p.stringOffset >= 0) out << ".stringoffset " << p.stringOffset << "\n";
  if (p.codeSize >= 0) out << ".codesize " << p.codeSize << "\n";
  for (size_t i = 0; i < p.strings.size(); ++i) out << ".string " << Quote(p.strings[i]) << "  ; " << i << "\n";
  // An empty source list is written as .nosources rather than left out.
  if (p.sources.empty()) out << ".nosources\n";
  for (const SourceEntry& e : p.sources) {
    out << ".source " << Quote(e.name) << ", " << e.startLine;
    if (e.nameSize >= 0) out << ", " << e.nameSize;
    out << "\n";
  }

  // One context is shared by every record. It holds the string table and every label before any
  // candidate is encoded, so forward jumps resolve.
  Assembler context;
  context.SetStrings(p.strings);
  // Only targets inside the record range get labels; Render prints any other target as a plain
  // number.
  std::set<int> targets;
  for (const Record& r : p.records)
    if (IsJump(r.opcode) && r.slots[0].value >= 0 && static_cast<size_t>(r.slots[0].value) < p.records.size())
      targets.insert(r.slots[0].value);
  for (int t : targets) context.DefineLabel("L" + std::to_string(t), t);

  // haveLine forces a .line before the first record even when its line is 0. After that, a .line
  // is written only when the line changes.
  bool haveLine = false;
  int32_t line = 0;
  for (size_t i = 0; i < p.records.size(); ++i) {
    const Record& r = p.records[i];
    if (!haveLine || r.line != line) {
      out << ".line " << r.line << "\n";
      line = r.line;
      haveLine = true;
    }
    if (targets.count(static_cast<int>(i))) out << "L" << i << ":\n";

    struct Candidate {
      std::string name;
      std::vector<std::string> tokens;
      bool command;
    };
    std::vector<Candidate> candidates;
    // Candidates are tried in order: each core mnemonic of this opcode, then the command name,
    // then the name pinned with @opcode. The first one that re-encodes to an identical record
    // wins.
    for (const OpcodeInfo& o : CoreOpcodes())
      if (o.opcode == r.opcode) candidates.push_back({o.name, Tokens(o.operands), false});
    if (const CommandInfo* c = FindKnownCommand(r.opcode)) {
      std::vector<std::string> t;
      // For example, result 'i' with args "sf" gives the tokens =i s f; a 'v' result adds no
      // token.
      if (c->result != 'v') t.push_back(std::string("=") + c->result);
      for (const char* a = c->args; *a; ++a) t.push_back(std::string(1, *a));
      candidates.push_back({c->name, t, true});
      // Another overload of the same name may take the same operands: pin the opcode.
      candidates.push_back({std::string(c->name) + "@" + std::to_string(c->opcode), t, true});
    }
    std::string chosen;
    for (const Candidate& cand : candidates) {
      const std::string& name = cand.name;
      const std::vector<std::string>& tokens = cand.tokens;
      // A candidate with no tokens is written bare only for a record with no operands; otherwise
      // Render decides.
      std::string text = tokens.empty() && r.operandCount == 0 ? name : Render(r, name, tokens, p.strings, p.records.size(), cand.command);
      if (text.empty()) continue;
      Record again;
      if (!context.EncodeOne(StripComment(text), &again, nullptr)) continue;
      // The line comes from .line directives rather than from the instruction text, so it is
      // copied before the whole records are compared.
      again.line = r.line;
      if (again == r) {
        chosen = text;
        break;
      }
    }
    if (!chosen.empty()) {
      out << "  " << chosen << "\n";
      continue;
    }
    // Raw form: every non-empty slot explicitly, then .set for what that does not carry.
    int last = -1;
    // Slots after the last non-empty one are dropped; empty slots in between are written as
    // "none".
    for (int s = 0; s < kSlots; ++s)
      if (!r.slots[s].Empty()) last = s;
    std::string text = "op " + std::to_string(r.opcode);
    for (int s = 0; s <= last; ++s) text += (s ? ", " : " ") + Explicit(r.slots[s]);
    Record again;
    std::string error;
    // If even the explicit form fails, only the bare opcode is written, and every other field
    // comes from .set lines against an otherwise empty record.
    if (!context.EncodeOne(text, &again, &error)) {
      // Cannot happen for explicit operands; keep the record anyway through .set lines.
      text = "op " + std::to_string(r.opcode);
      again = Record{};
      again.opcode = r.opcode;
      if (warnings) warnings->push_back("record " + std::to_string(i) + ": " + error);
    }
    again.line = r.line;
    out << "  " << text << "\n";
    std::vector<std::string> sets;
    SetLines(r, again, &sets);
    for (const std::string& s : sets) out << "  " << s << "\n";
  }
  return out.str();
}

}  // namespace ZYR::Asm
