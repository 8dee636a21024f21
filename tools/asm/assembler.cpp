// The assembler: two passes over the source. Pass 1 lays out globals, functions, locals and
// labels; pass 2 encodes every instruction against the operand tokens of its mnemonic (or of
// its command's signature) and checks each operand's place and class.
#include "tools/asm/assembler.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>

#include "tools/asm/command_names.h"
#include "tools/asm/opcodes.h"
#include "tools/asm/syntax.h"

namespace ZYR::Asm {

namespace {

// Stored in a slot's offset field by MoveSlot and MemorySlot in place of a real offset. For locals
// the written offset is already added into the slot's value, so this field only carries the
// marker.
constexpr int32_t kLocalMarker = -12345;

// Gives the unit digit of an operand kind. The tens digit gives the place: 0 for a global, 10 for
// an immediate or constant, 20 for a local, 30 for an array element. For example, a float local
// becomes 20 + 2 = 22. Any letter not listed, such as 'x', maps to 4.
int ClassDigit(char cls) {
  switch (cls) {
    case 'i': return 1;
    case 'f': return 2;
    case 's': return 3;
    default: return 4;
  }
}

// Only places 0, 10, 20 and 30 combined with units 1 to 4 count as resolved kinds. Kinds such as
// 40, 41 and 45 from the argument and move forms, and kind 0, fail here when they reach
// ResolvedSlot.
bool Resolvable(int kind) {
  return (kind >= 1 && kind <= 4) || (kind >= 11 && kind <= 14) || (kind >= 21 && kind <= 24) ||
         (kind >= 31 && kind <= 34);
}

// Class 4 ("another 4-byte value") is accepted wherever a class is expected.
bool ClassFits(char expected, int kind) {
  // 'a' (any) and 0 place no class demand. Otherwise the unit digit must match or be 4. For
  // example, kind 22 (float local) fits only 'f', while kind 24 fits 'i', 'f' and 's'.
  if (expected == 'a' || expected == 0) return true;
  const int unit = kind % 10;
  return unit == 4 || unit == ClassDigit(expected);
}

// Parses "i", "f", "s", "x", "bN" (a block of N bytes, class x); arrays prefix 'a'.
bool ParseType(const std::string& t, char* cls, int32_t* size) {
  // The scalar types are all 4 bytes wide and keep their own letter as the class.
  if (t == "i" || t == "f" || t == "s" || t == "x") {
    *cls = t[0];
    *size = 4;
    return true;
  }
  // "bN" gives N bytes of class 'x', so "b10" gives size 10. Zero, negative, sizes beyond the
  // int32 range and a bare "b" are all rejected.
  if (t.size() > 1 && t[0] == 'b') {
    std::optional<int64_t> n = ParseInteger(t.substr(1));
    if (!n || *n <= 0 || *n > 0x7fffffff) return false;
    *cls = 'x';
    *size = static_cast<int32_t>(*n);
    return true;
  }
  return false;
}

// Rounds up to a multiple of 4: 0 stays 0, 5 becomes 8, 8 stays 8.
int32_t RoundUp4(int32_t n) { return (n + 3) & ~3; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Operand terms

namespace {

// The index part of an array-element operand: the kind of the index (immediate, global or local),
// its value or address, and an added offset.
struct Subscript {
  uint8_t kind = 0;
  int32_t value = 0;
  int32_t offset = 0;
};

// One operand as parsed, before it is turned into a slot. Which fields hold meaning depends on
// `type`. A block holds its wrapped operand through `inner` because a Term cannot contain itself
// directly.
struct Term {
  enum Type { kNone, kExplicit, kGlobal, kLocal, kLabel, kInt, kFloat, kString, kBlock } type = kNone;
  Slot slot;                 // kExplicit
  Assembler::Var var;        // kGlobal, kLocal
  int32_t offset = 0;        // kGlobal, kLocal
  bool subscripted = false;  // kGlobal: an array element
  Subscript sub;
  int label = 0;             // kLabel: instruction index
  bool isFunction = false;   // kLabel naming a function
  int32_t frameSize = 0;     // its frame size
  int64_t integer = 0;       // kInt
  float real = 0;            // kFloat
  std::string text;          // kString
  std::string source;        // the operand as written, for messages
  std::shared_ptr<Term> inner;  // kBlock
  // The byte count written as the second part of blk(operand, size).
  int32_t blockSize = 0;
};

}  // namespace

// Everything about one instruction being encoded: the symbol tables it may refer to.
struct EncodeContext {
  // The symbol tables are borrowed from the Assembler. `locals` is null when no function is open,
  // and FindVar accepts that.
  const std::map<std::string, Assembler::Var>* globals;
  const std::map<std::string, Assembler::Var>* locals;
  const std::map<std::string, Assembler::Function>* functions;
  const std::map<std::string, int>* labels;
  // The program's string table. InternString appends to it, so callers that abandon an encoding
  // attempt shrink it back to its earlier size.
  std::vector<std::string>* strings;
  std::string error;
};

namespace {

// Linear search: a text already in the table returns its existing index, so equal literals share
// one entry; otherwise the text is appended and given the last index.
int InternString(EncodeContext& cx, const std::string& text) {
  for (size_t i = 0; i < cx.strings->size(); ++i)
    if ((*cx.strings)[i] == text) return static_cast<int>(i);
  cx.strings->push_back(text);
  return static_cast<int>(cx.strings->size() - 1);
}

// "+N" / "-N" at the start of `s`; consumes it.
bool ParseOffset(std::string& s, int32_t* out) {
  // A sign is required. Letters and digits after it are consumed together, so "+8abc" fails as a
  // whole instead of leaving "abc" behind. For "+8/4" the scan stops at '/', the offset is 8, and
  // "/4" remains in `s`.
  if (s.empty() || (s[0] != '+' && s[0] != '-')) return false;
  size_t end = 1;
  while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])))) ++end;
  std::optional<int64_t> v = ParseInteger(s.substr(0, end));
  if (!v) return false;
  *out = static_cast<int32_t>(*v);
  s.erase(0, end);
  return true;
}

// k<kind>:<value>[+/-offset]; the index part of an explicit slot.
bool ParseExplicitIndex(const std::string& s, Subscript* sub) {
  // Example: "k21:8+4" gives kind 21, value 8 and offset 4.
  if (s.size() < 3 || s[0] != 'k') return false;
  size_t colon = s.find(':');
  if (colon == std::string::npos) return false;
  // The kind has to fit the slot's single byte, so values from 0 to 255 are accepted.
  std::optional<int64_t> kind = ParseInteger(s.substr(1, colon - 1));
  if (!kind || *kind < 0 || *kind > 255) return false;
  std::string rest = s.substr(colon + 1);
  // The search for an offset sign starts at position 1, so "k11:-3" keeps -3 as the value and is
  // not read as an offset.
  size_t end = rest.find_first_of("+-", 1);
  std::optional<int64_t> value = ParseInteger(rest.substr(0, end));
  if (!value) return false;
  sub->kind = static_cast<uint8_t>(*kind);
  sub->value = static_cast<int32_t>(*value);
  sub->offset = 0;
  if (end != std::string::npos) {
    rest.erase(0, end);
    if (!ParseOffset(rest, &sub->offset) || !rest.empty()) return false;
  }
  return true;
}

const Assembler::Var* FindVar(const std::map<std::string, Assembler::Var>* table, const std::string& name) {
  if (!table) return nullptr;
  auto it = table->find(name);
  return it == table->end() ? nullptr : &it->second;
}

// Three forms are tried in order: an explicit "k<kind>:<value>" index, an integer literal (which
// becomes immediate kind 11), and then a variable name with an optional offset.
bool ParseSubscript(EncodeContext& cx, const std::string& s, Subscript* sub) {
  if (ParseExplicitIndex(s, sub)) return true;
  if (std::optional<int64_t> v = ParseInteger(s)) {
    sub->kind = 11;
    sub->value = static_cast<int32_t>(*v);
    return true;
  }
  std::string name = s;
  int32_t offset = 0;
  // "n+4" splits into the name "n" and the offset 4. The offset must use up the rest of the text.
  size_t op = name.find_first_of("+-");
  if (op != std::string::npos) {
    std::string tail = name.substr(op);
    name = name.substr(0, op);
    if (!ParseOffset(tail, &offset) || !tail.empty()) {
      cx.error = "bad subscript '" + s + "'";
      return false;
    }
  }
  // Locals are searched before globals, so a local hides a global of the same name.
  const Assembler::Var* local = FindVar(cx.locals, name);
  const Assembler::Var* v = local ? local : FindVar(cx.globals, name);
  if (!v) {
    cx.error = "unknown subscript '" + s + "'";
    return false;
  }
  // Only integer ('i') and untyped ('x') variables can index an array.
  if (v->cls != 'i' && v->cls != 'x') {
    cx.error = "subscript '" + s + "' is not an integer";
    return false;
  }
  // For example, an integer local at frame address 8 gives kind 21 and value 8, and an untyped
  // global gives kind 4.
  sub->kind = static_cast<uint8_t>((local ? 20 : 0) + (v->cls == 'i' ? 1 : 4));
  sub->value = v->address;
  sub->offset = offset;
  return true;
}

// Forms are tried in a fixed order: "none", a quoted string, blk(...), an explicit slot, an
// integer, a real, then a name. Integer comes before real so that "3" is read as kInt. The
// explicit form requires a digit after 'k' so that names such as "kx" still reach the name path.
bool ParseTerm(EncodeContext& cx, const std::string& in, Term* t) {
  t->source = in;
  std::string s = in;
  if (s.empty()) {
    cx.error = "empty operand";
    return false;
  }
  if (s == "none") {
    t->type = Term::kNone;
    return true;
  }
  if (s[0] == '"') {
    std::optional<std::string> text = ParseQuoted(s);
    if (!text) {
      cx.error = "bad string literal " + s;
      return false;
    }
    t->type = Term::kString;
    t->text = *text;
    return true;
  }
  // The inner operand is parsed with this same function, so any form is accepted here.
  // ArgumentSlot later limits which inner forms a block may wrap.
  if (s.rfind("blk(", 0) == 0 && s.back() == ')') {
    std::vector<std::string> parts = SplitOperands(s.substr(4, s.size() - 5));
    if (parts.size() != 2) {
      cx.error = "blk(operand, size) takes two parts";
      return false;
    }
    std::optional<int64_t> size = ParseInteger(parts[1]);
    if (!size) {
      cx.error = "bad block size in " + s;
      return false;
    }
    t->type = Term::kBlock;
    t->blockSize = static_cast<int32_t>(*size);
    t->inner = std::make_shared<Term>();
    return ParseTerm(cx, parts[0], t->inner.get());
  }
  // Explicit slot: k<kind>:<value>[ [index] ][+/-offset][/size]
  if (s.size() > 2 && s[0] == 'k' && std::isdigit(static_cast<unsigned char>(s[1])) && s.find(':') != std::string::npos) {
    size_t colon = s.find(':');
    std::optional<int64_t> kind = ParseInteger(s.substr(1, colon - 1));
    if (!kind || *kind < 0 || *kind > 255) {
      cx.error = "bad kind in " + s;
      return false;
    }
    std::string rest = s.substr(colon + 1);
    // The value ends at '[', at '/', or at a '+' or '-' that is not its first character. So
    // "k11:-5+4" keeps -5 as the value and 4 as the offset.
    size_t end = 0;
    while (end < rest.size() && rest[end] != '[' && rest[end] != '/' && !((rest[end] == '+' || rest[end] == '-') && end > 0)) ++end;
    std::string value = rest.substr(0, end);
    rest.erase(0, end);
    Slot slot;
    slot.kind = static_cast<uint8_t>(*kind);
    // Integer parsing is tried first. A real number has its float bit pattern copied into `value`,
    // so "k12:1.25" stores the bits of 1.25.
    if (std::optional<int64_t> v = ParseInteger(value)) {
      slot.value = static_cast<int32_t>(*v);
    } else if (std::optional<float> f = ParseReal(value)) {
      std::memcpy(&slot.value, &*f, 4);
    } else {
      cx.error = "bad value in " + s;
      return false;
    }
    // A bracketed index here accepts only the explicit form, as in "k31:0[k21:4]+8/4".
    if (!rest.empty() && rest[0] == '[') {
      size_t close = rest.find(']');
      Subscript sub;
      if (close == std::string::npos || !ParseExplicitIndex(rest.substr(1, close - 1), &sub)) {
        cx.error = "bad index in " + s;
        return false;
      }
      slot.indexKind = sub.kind;
      slot.indexValue = sub.value;
      slot.indexOffset = sub.offset;
      rest.erase(0, close + 1);
    }
    // The offset runs up to any '/'. In "+8/4" the offset is 8 and the size text "/4" is left for
    // the next step.
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
      size_t e = rest.find('/', 1);
      std::string off = rest.substr(0, e);
      if (!ParseOffset(off, &slot.offset) || !off.empty()) {
        cx.error = "bad offset in " + s;
        return false;
      }
      rest.erase(0, e == std::string::npos ? rest.size() : e);
    }
    if (!rest.empty() && rest[0] == '/') {
      std::optional<int64_t> size = ParseInteger(rest.substr(1));
      if (!size) {
        cx.error = "bad size in " + s;
        return false;
      }
      slot.size = static_cast<int32_t>(*size);
      rest.clear();
    }
    // Any leftover text, such as a stray "]", makes the whole operand invalid.
    if (!rest.empty()) {
      cx.error = "unexpected '" + rest + "' in " + s;
      return false;
    }
    t->type = Term::kExplicit;
    t->slot = slot;
    return true;
  }
  if (std::optional<int64_t> v = ParseInteger(s)) {
    t->type = Term::kInt;
    t->integer = *v;
    return true;
  }
  if (std::optional<float> f = ParseReal(s)) {
    t->type = Term::kFloat;
    t->real = *f;
    return true;
  }
  // name[subscript][+/-offset]
  size_t end = 0;
  while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_' || s[end] == '.')) ++end;
  // Name characters are letters, digits, '_' and '.'. For "buf[i]+4" this gives the name "buf"
  // with "[i]+4" left over.
  std::string name = s.substr(0, end);
  std::string rest = s.substr(end);
  if (name.empty()) {
    cx.error = "cannot read operand '" + s + "'";
    return false;
  }
  if (!rest.empty() && rest[0] == '[') {
    size_t close = rest.find(']');
    if (close == std::string::npos) {
      cx.error = "missing ] in " + s;
      return false;
    }
    if (!ParseSubscript(cx, rest.substr(1, close - 1), &t->sub)) {
      // Keeps the more specific message that ParseSubscript may have set.
      if (cx.error.empty()) cx.error = "bad subscript in " + s;
      return false;
    }
    t->subscripted = true;
    rest.erase(0, close + 1);
  }
  // After any subscript, what is left must be exactly one signed offset.
  if (!rest.empty() && (!ParseOffset(rest, &t->offset) || !rest.empty())) {
    cx.error = "bad offset in " + s;
    return false;
  }
  // Lookup order is local, global, function, then label. A function name yields its first
  // instruction index and also records its frame size.
  if (const Assembler::Var* v = FindVar(cx.locals, name)) {
    t->type = Term::kLocal;
    t->var = *v;
  } else if (const Assembler::Var* g = FindVar(cx.globals, name)) {
    t->type = Term::kGlobal;
    t->var = *g;
  } else if (auto f = cx.functions->find(name); f != cx.functions->end()) {
    t->type = Term::kLabel;
    t->label = f->second.index;
    t->isFunction = true;
    t->frameSize = f->second.frameSize;
  } else if (auto l = cx.labels->find(name); l != cx.labels->end()) {
    t->type = Term::kLabel;
    t->label = l->second;
  } else {
    cx.error = "unknown name '" + name + "'";
    return false;
  }
  // Only a global declared as an array, which has `elementCls` set, may take a subscript. A
  // subscripted local or label is rejected.
  if (t->subscripted) {
    if (t->type != Term::kGlobal || !t->var.elementCls) {
      cx.error = "'" + name + "' is not an array";
      return false;
    }
  }
  if (t->type == Term::kLabel && t->offset) {
    cx.error = "a label takes no offset";
    return false;
  }
  return true;
}

// The slot of an ordinary resolved operand (global, local, immediate, constant, element).
bool ResolvedSlot(EncodeContext& cx, const Term& t, char cls, bool result, Slot* slot) {
  // The kind is the place's tens digit plus the class digit. For example, a float array global at
  // 16 indexed by integer local i at 8 gives kind 32, value 16, indexKind 21 and indexValue 8.
  // Every form except kNone then passes the same three checks: resolvable kind, matching class,
  // and no immediate used as a result.
  switch (t.type) {
    case Term::kNone:
      *slot = Slot{};
      return true;
    // An explicit slot is copied unchanged but still goes through the checks below, so "k40:0" is
    // refused in an ordinary operand.
    case Term::kExplicit:
      *slot = t.slot;
      break;
    case Term::kGlobal:
      if (t.subscripted) {
        // The class comes from the element type, and `value` is the array's base address.
        slot->kind = static_cast<uint8_t>(30 + ClassDigit(t.var.elementCls));
        slot->indexKind = t.sub.kind;
        slot->indexValue = t.sub.value;
        slot->indexOffset = t.sub.offset;
      } else {
        slot->kind = static_cast<uint8_t>(ClassDigit(t.var.cls));
      }
      slot->value = t.var.address;
      slot->offset = t.offset;
      break;
    case Term::kLocal:
      slot->kind = static_cast<uint8_t>(20 + ClassDigit(t.var.cls));
      slot->value = t.var.address;
      slot->offset = t.offset;
      break;
    case Term::kInt:
      // An integer written where a float is expected is converted. For example, 3 becomes the bits
      // of 3.0 with kind 12.
      if (cls == 'f') {
        float f = static_cast<float>(t.integer);
        slot->kind = 12;
        std::memcpy(&slot->value, &f, 4);
      } else {
        slot->kind = 11;
        slot->value = static_cast<int32_t>(t.integer);
      }
      break;
    case Term::kFloat:
      slot->kind = 12;
      std::memcpy(&slot->value, &t.real, 4);
      break;
    case Term::kString:
      slot->kind = 13;
      // The slot holds the string's table index, and equal texts share that index.
      slot->value = InternString(cx, t.text);
      break;
    case Term::kLabel:
      cx.error = "'" + t.source + "' is a label, not a value";
      return false;
    case Term::kBlock:
      cx.error = "a block operand is only for argument passing";
      return false;
  }
  if (!Resolvable(slot->kind)) {
    cx.error = "operand '" + t.source + "' has kind " + std::to_string(slot->kind) + ", which is not resolved";
    return false;
  }
  if (!ClassFits(cls, slot->kind)) {
    cx.error = "operand '" + t.source + "' should be of class " + std::string(1, cls);
    return false;
  }
  // Kinds 11 to 14 are literal values or constants rather than cells, so they cannot receive a
  // result.
  if (result && slot->kind >= 11 && slot->kind <= 14) {
    cx.error = "result operand '" + t.source + "' cannot be an immediate or a constant";
    return false;
  }
  return true;
}

// A value-only slot: integer or label.
bool ValueSlot(EncodeContext& cx, const Term& t, bool frameSize, Slot* slot) {
  // Used for raw numbers such as jump targets. Only `value` is set, apart from an explicit slot,
  // which is copied whole.
  switch (t.type) {
    case Term::kExplicit:
      *slot = t.slot;
      return true;
    case Term::kInt:
      slot->value = static_cast<int32_t>(t.integer);
      return true;
    case Term::kLabel:
      // For an 'F' token, a function name gives its frame size, and a plain label is an error.
      // Otherwise a label gives its instruction index.
      if (frameSize) {
        if (!t.isFunction) {
          cx.error = "'" + t.source + "' is not a function";
          return false;
        }
        slot->value = t.frameSize;
      } else {
        slot->value = t.label;
      }
      return true;
    default:
      cx.error = "operand '" + t.source + "' should be a number or a label";
      return false;
  }
}

// The block-move operand: local -> marker, global -> kind 40, element -> as resolved.
bool MoveSlot(EncodeContext& cx, const Term& t, Slot* slot) {
  // A local's offset is added into the address and the offset field carries the marker. For
  // example, "buf+4" with buf at 8 gives value 12. A plain global keeps its offset separate under
  // kind 40. Any other operand is resolved with any class allowed.
  if (t.type == Term::kExplicit) {
    *slot = t.slot;
    return true;
  }
  if (t.type == Term::kLocal) {
    slot->kind = static_cast<uint8_t>(20 + ClassDigit(t.var.cls));
    slot->value = t.var.address + t.offset;
    slot->offset = kLocalMarker;
    return true;
  }
  if (t.type == Term::kGlobal && !t.subscripted) {
    slot->kind = 40;
    slot->value = t.var.address;
    slot->offset = t.offset;
    return true;
  }
  return ResolvedSlot(cx, t, 'a', false, slot);
}

// Clear/copy operands: address with the local marker in the offset.
bool MemorySlot(EncodeContext& cx, const Term& t, bool source, Slot* slot) {
  // A local always carries the marker. A global carries it only as a copy source ("Mc"), and as a
  // destination its offset field is 0. In both cases the written offset is already added into
  // `value`: a global at 16 with "+4" gives 20.
  if (t.type == Term::kExplicit) {
    *slot = t.slot;
    return true;
  }
  if ((t.type != Term::kLocal && t.type != Term::kGlobal) || t.subscripted) {
    cx.error = "operand '" + t.source + "' should be a global or a local";
    return false;
  }
  const bool local = t.type == Term::kLocal;
  slot->kind = static_cast<uint8_t>((local ? 20 : 0) + ClassDigit(t.var.cls));
  slot->value = t.var.address + t.offset;
  slot->offset = (local || source) ? kLocalMarker : 0;
  return true;
}

// Argument passing: the result destination (D) and the arguments (B).
bool ArgumentSlot(EncodeContext& cx, const Term& t, bool destination, Slot* slot) {
  // In blk(): a local becomes kind 45 with its offset added into `value`; an array element is
  // resolved and then given kind 41; a plain global becomes kind 40 with its offset kept separate.
  // The block size always goes into `size`.
  if (t.type == Term::kBlock) {
    const Term& in = *t.inner;
    if (in.type == Term::kLocal) {
      slot->kind = 45;
      slot->value = in.var.address + in.offset;
    } else if (in.type == Term::kGlobal && in.subscripted) {
      if (!ResolvedSlot(cx, in, 'a', false, slot)) return false;
      slot->kind = 41;
    } else if (in.type == Term::kGlobal) {
      slot->kind = 40;
      slot->value = in.var.address;
      slot->offset = in.offset;
    } else {
      cx.error = "blk() takes a global, a local or an array element";
      return false;
    }
    slot->size = t.blockSize;
    return true;
  }
  // A destination element written without blk() is still marked 41, and it is first checked as a
  // result, so it cannot be a constant.
  if (destination && t.type == Term::kGlobal && t.subscripted) {
    if (!ResolvedSlot(cx, t, 'a', true, slot)) return false;
    slot->kind = 41;
    return true;
  }
  if (t.type == Term::kExplicit || t.type == Term::kNone) {
    *slot = t.type == Term::kNone ? Slot{} : t.slot;
    return true;
  }
  // Anything else is an ordinary operand of any class. As a destination ('D') it may not be an
  // immediate or a constant.
  return ResolvedSlot(cx, t, 'a', destination, slot);
}

// The operand is resolved first, then its place is checked by the tens digit. Kind 13 (a string
// constant) passes only 'K', while kinds 11, 12 and 14 pass 'I'.
bool DirectSlot(EncodeContext& cx, const Term& t, char where, char cls, Slot* slot) {
  if (!ResolvedSlot(cx, t, cls, false, slot)) return false;
  int tens = slot->kind / 10;
  bool ok = (where == 'G' && tens == 0) || (where == 'L' && tens == 2) || (where == 'I' && tens == 1 && slot->kind != 13) ||
            (where == 'A' && tens == 3) || (where == 'K' && slot->kind == 13);
  if (!ok) {
    static const std::map<char, const char*> kWhere = {
        {'G', "a global"}, {'L', "a local"}, {'I', "an immediate"}, {'A', "an array element"}, {'K', "a string constant"}};
    cx.error = "operand '" + t.source + "' should be " + kWhere.at(where);
    return false;
  }
  return true;
}

// Encodes operand terms into `rec` according to the tokens.
bool EncodeOperands(EncodeContext& cx, const std::vector<std::string>& tokens, const std::vector<Term>& terms, Record* rec) {
  // Each token describes one operand. A leading '=' marks a result. The suffixes are stripped in
  // the order '*', '?', '0': '*' repeats the token while terms remain, '?' allows the operand to
  // be missing, and '0' zero-fills it when missing. A bare "0" token adds an empty slot without
  // using up a term.
  std::vector<Slot> slots;
  size_t ti = 0;  // next term
  const Term* previousValue = nullptr;
  // Past the end of the token list, the loop continues only while terms remain and the last token
  // ends in '*'. For example, with tokens "v i*" and four terms, "i*" encodes terms 1 to 3.
  for (size_t k = 0; k < tokens.size() || (ti < terms.size() && !tokens.empty() && tokens.back().back() == '*'); ++k) {
    std::string token = k < tokens.size() ? tokens[k] : tokens.back();
    bool repeat = false, optional = false, zeroFill = false;
    if (token.size() > 1 && token.back() == '*') { repeat = true; token.pop_back(); }
    if (token.size() > 1 && token.back() == '?') { optional = true; token.pop_back(); }
    if (token.size() > 1 && token.back() == '0') { zeroFill = true; token.pop_back(); }
    // The size checks above need more than one character, so "0" alone is kept as a placeholder
    // token and not read as a suffix.
    if (token == "0") {
      slots.push_back(Slot{});
      continue;
    }
    // When the terms run out, a '*' or '?' token ends the operand list, and later tokens are not
    // looked at. An omitted "F?" after a function name given to a 'v' token takes that function's
    // frame size. A '0' token adds a kind-11 slot and continues.
    if (ti >= terms.size()) {
      if (repeat) break;
      if (optional) {
        if (token == "F" && previousValue && previousValue->type == Term::kLabel && previousValue->isFunction) {
          Slot s;
          s.value = previousValue->frameSize;
          slots.push_back(s);
        }
        break;
      }
      if (zeroFill) {
        Slot s;
        s.kind = 11;
        slots.push_back(s);
        continue;
      }
      cx.error = "too few operands";
      return false;
    }
    const Term& t = terms[ti++];
    Slot slot;
    bool ok = true;
    bool result = token[0] == '=';
    std::string tk = result ? token.substr(1) : token;
    if (tk == "i" || tk == "f" || tk == "s" || tk == "a") {
      ok = ResolvedSlot(cx, t, tk[0], result, &slot);
    } else if (tk.size() == 2 && std::strchr("GLIA", tk[0])) {
      ok = DirectSlot(cx, t, tk[0], tk[1], &slot);
    } else if (tk == "Ks") {
      if (t.type == Term::kInt) {
        slot.kind = 13;
        slot.value = static_cast<int32_t>(t.integer);
      } else {
        ok = DirectSlot(cx, t, 'K', 's', &slot);
      }
    } else if (tk == "v") {
      ok = ValueSlot(cx, t, false, &slot);
      // Recorded so that an omitted "F?" later on can use the frame size of a function named here.
      previousValue = &t;
    } else if (tk == "F") {
      ok = ValueSlot(cx, t, true, &slot);
    } else if (tk == "M" || tk == "Mc") {
      ok = MemorySlot(cx, t, tk == "Mc", &slot);
    } else if (tk == "N") {
      ok = MoveSlot(cx, t, &slot);
    } else if (tk == "D" || tk == "B") {
      ok = ArgumentSlot(cx, t, tk == "D", &slot);
    } else if (tk == "^") {
      if (t.type != Term::kInt || slots.empty()) {
        cx.error = "operand '" + t.source + "' should be a number";
        return false;
      }
      slots.back().offset = static_cast<int32_t>(t.integer);
      continue;
    } else {
      cx.error = "internal: unknown operand token " + token;
      return false;
    }
    if (!ok) return false;
    slots.push_back(slot);
  }
  // Every term has to be used up by a token.
  if (ti < terms.size()) {
    cx.error = "too many operands";
    return false;
  }
  return PlaceSlots(slots, rec, &cx.error);
}

}  // namespace

// Puts up to 13 operand slots into a record: 0-10 in their own slots, 11 and 12 in the
// subscript fields of slots 0 and 1.
bool PlaceSlots(const std::vector<Slot>& slots, Record* rec, std::string* error) {
  // Operands from index kSlots onward are packed into the subscript fields of the slot that many
  // places earlier. The total is capped at 13.
  if (slots.size() > 13) {
    *error = "at most 13 operands";
    return false;
  }
  for (size_t i = 0; i < slots.size() && i < kSlots; ++i) rec->slots[i] = slots[i];
  for (size_t i = kSlots; i < slots.size(); ++i) {
    Slot& host = rec->slots[i - kSlots];
    // The host slot must have empty subscript fields. If operand 0 is an array element, the
    // operand placed over it cannot fit.
    if (host.indexKind || host.indexValue || host.indexOffset) {
      *error = "operand " + std::to_string(i) + " needs the subscript fields of operand " + std::to_string(i - kSlots);
      return false;
    }
    // A packed operand keeps only its kind, offset and value, so it may have no index and no size.
    if (slots[i].indexKind || slots[i].size || slots[i].indexValue || slots[i].indexOffset) {
      *error = "operand " + std::to_string(i) + " can only be a plain operand";
      return false;
    }
    host.indexKind = slots[i].kind;
    host.indexOffset = slots[i].offset;
    host.indexValue = slots[i].value;
  }
  // The count includes the packed operands as well as those in their own slots.
  rec->operandCount = static_cast<int32_t>(slots.size());
  return true;
}

// ---------------------------------------------------------------------------------------------
// Instructions

static std::vector<std::string> CommandTokens(const CommandInfo& c) {
  // For example, a command with result 'i' and args "fs" gives the tokens "=i", "f", "s". A 'v'
  // result adds no result token.
  std::vector<std::string> tokens;
  if (c.result != 'v') tokens.push_back(std::string("=") + c.result);
  for (const char* a = c.args; *a; ++a) tokens.push_back(std::string(1, *a));
  return tokens;
}

// "DEST = Command args": the text before a top-level '=' that comes before any space-separated
// word, or "" when the line has no result written that way.
static std::string TakeResult(std::string* text) {
  // Scans outside quotes and brackets. A ',' or ';' seen first means there is no result. The text
  // before a top-level '=' counts only if it is one word: "x = Sqrt y" gives "x" and leaves "Sqrt
  // y", but "Foo a=b" gives "".
  bool quoted = false;
  int depth = 0;
  for (size_t i = 0; i < text->size(); ++i) {
    char c = (*text)[i];
    if (quoted) {
      // Inside quotes a backslash skips the next character, so an escaped quote does not end the
      // string.
      if (c == '\\') ++i;
      else if (c == '"') quoted = false;
      continue;
    }
    if (c == '"') quoted = true;
    else if (c == '[' || c == '(') ++depth;
    else if (c == ']' || c == ')') --depth;
    else if (c == ',' || c == ';') return "";
    else if (c == '=' && depth == 0) {
      std::string dest = Trim(text->substr(0, i));
      if (dest.empty() || dest.find_first_of(" \t") != std::string::npos) return "";
      *text = Trim(text->substr(i + 1));
      return dest;
    }
  }
  return "";
}

static bool EncodeInstruction(EncodeContext& cx, const std::string& line, Record* rec) {
  std::string text = line;
  const std::string resultText = TakeResult(&text);
  std::string mnemonic, rest;
  SplitFirstWord(text, &mnemonic, &rest);
  std::vector<std::string> operandTexts = SplitOperands(rest);
  // The written result becomes the first operand, which matches the "=" token that CommandTokens
  // puts first.
  if (!resultText.empty()) operandTexts.insert(operandTexts.begin(), resultText);
  // "op 93 g, 5" splits into "93 g" and "5". The first word is the opcode and "g" stays as the
  // first operand. Labels go in as raw indexes, blocks and explicit slots go through ArgumentSlot,
  // and everything else is resolved with any class.
  if (mnemonic == "op") {
    // op <opcode> operands...: any opcode, operands placed in order, nothing checked.
    if (operandTexts.empty()) {
      cx.error = "op needs an opcode";
      return false;
    }
    std::string first, firstRest;
    SplitFirstWord(operandTexts[0], &first, &firstRest);
    std::optional<int64_t> opcode = ParseInteger(first);
    if (!opcode) {
      cx.error = "op needs an opcode number";
      return false;
    }
    rec->opcode = static_cast<int32_t>(*opcode);
    if (firstRest.empty()) operandTexts.erase(operandTexts.begin());
    else operandTexts[0] = firstRest;
    std::vector<Slot> slots;
    for (const std::string& o : operandTexts) {
      Term t;
      if (!ParseTerm(cx, o, &t)) return false;
      Slot s;
      switch (t.type) {
        case Term::kLabel: s.value = t.label; break;
        case Term::kBlock:
        case Term::kNone:
        case Term::kExplicit:
          if (!ArgumentSlot(cx, t, false, &s)) return false;
          break;
        default:
          if (!ResolvedSlot(cx, t, 'a', false, &s)) return false;
      }
      slots.push_back(s);
    }
    return PlaceSlots(slots, rec, &cx.error);
  }
  // Every operand is parsed before the name is looked up, so bad operand text is reported even
  // when the name is unknown.
  std::vector<Term> terms(operandTexts.size());
  for (size_t i = 0; i < operandTexts.size(); ++i)
    if (!ParseTerm(cx, operandTexts[i], &terms[i])) return false;

  // Mnemonics first (an opcode may have several; all with this name share one opcode), then
  // command names.
  if (const OpcodeInfo* info = FindMnemonic(mnemonic.c_str())) {
    if (!resultText.empty()) {
      cx.error = "'DEST = ...' is for commands; " + mnemonic + " takes its operands in order";
      return false;
    }
    rec->opcode = info->opcode;
    std::vector<std::string> tokens;
    // The mnemonic's operand spec is a string of tokens separated by spaces.
    std::istringstream in(info->operands);
    for (std::string tok; in >> tok;) tokens.push_back(tok);
    return EncodeOperands(cx, tokens, terms, rec);
  }
  // Commands: a name may be bound to several opcodes (overloads); the first whose operand count
  // and classes fit is taken. "Name@opcode" picks one overload.
  std::string commandName = mnemonic;
  // -1 means no overload is pinned.
  int pinned = -1;
  if (size_t at = mnemonic.find('@'); at != std::string::npos) {
    std::optional<int64_t> n = ParseInteger(mnemonic.substr(at + 1));
    if (!n) {
      cx.error = "bad opcode in '" + mnemonic + "'";
      return false;
    }
    pinned = static_cast<int>(*n);
    commandName = mnemonic.substr(0, at);
  }
  std::string firstError;
  bool known = false;
  for (const CommandInfo& c : KnownCommands()) {
    if (commandName != c.name || (pinned >= 0 && c.opcode != pinned)) continue;
    // A command with a result is written "DEST = Name args", one without as "Name args".
    if ((c.result != 'v') != !resultText.empty()) {
      if (firstError.empty())
        firstError = commandName + "@" + std::to_string(c.opcode) +
                     (c.result != 'v' ? " returns a value: write DEST = " + commandName + " ..." : " returns nothing");
      known = true;
      continue;
    }
    known = true;
    std::vector<std::string> tokens = CommandTokens(c);
    std::string error;
    // A wrong operand count is only recorded. A matching count is tried on a copy of the record so
    // a failed overload leaves `rec` untouched.
    if (terms.size() != tokens.size()) {
      error = commandName + "@" + std::to_string(c.opcode) + " takes " + std::to_string(tokens.size()) + " operands" +
              (c.result != 'v' ? " (result first)" : "") + ", not " + std::to_string(terms.size());
    } else {
      Record attempt = *rec;
      attempt.opcode = c.opcode;
      const size_t strings = cx.strings->size();
      if (EncodeOperands(cx, tokens, terms, &attempt)) {
        *rec = attempt;
        return true;
      }
      // Removes any literals interned by the failed attempt, so a rejected overload adds no
      // strings to the table.
      cx.strings->resize(strings);
      error = cx.error;
    }
    if (firstError.empty()) firstError = error;
  }
  // A name that matched some overload reports the first overload's error. Only a name that matched
  // none is reported as unknown.
  if (known) {
    cx.error = firstError;
    return false;
  }
  cx.error = "unknown instruction '" + mnemonic + "'";
  return false;
}

// ---------------------------------------------------------------------------------------------
// The two passes

void Assembler::Fail(const std::string& message) {
  // Prefixes every message with "file:line" using the line currently being processed.
  errors_.push_back(fileName_ + ":" + std::to_string(lineNumber_) + ": " + message);
}

// Lines are numbered from 1 before comments are stripped and blank lines dropped, so messages keep
// the source line numbers. Pass 2 runs only if pass 1 succeeded.
bool Assembler::Assemble(const std::string& source, const std::string& fileName) {
  fileName_ = fileName;
  std::vector<Line> lines;
  std::istringstream in(source);
  int n = 0;
  for (std::string text; std::getline(in, text);) {
    ++n;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    text = Trim(StripComment(text));
    if (!text.empty()) lines.push_back({n, text});
  }
  if (!Pass1(lines)) return false;
  if (!Pass2(lines)) return false;
  // globalSize_ is used when it is non-negative; otherwise the end of the laid-out globals is
  // rounded up to 4.
  program_.globalSize = globalSize_ >= 0 ? globalSize_ : RoundUp4(nextGlobal_);
  // Without .source or .nosources, one entry starting at 0 is added with the file's base name:
  // "dir/prog.asm" gives "prog.asm", with name size -1.
  if (!sourcesGiven_) {
    std::string base = fileName;
    if (size_t slash = base.find_last_of('/'); slash != std::string::npos) base = base.substr(slash + 1);
    program_.sources.push_back(SourceEntry{0, base, -1});
  }
  return errors_.empty();
}

// Takes "name:" labels off the front of a line.
static std::vector<std::string> TakeLabels(std::string* text) {
  // Several labels may lead one line, as in "a: b: jmp x".
  std::vector<std::string> labels;
  for (;;) {
    size_t end = 0;
    while (end < text->size() && (std::isalnum(static_cast<unsigned char>((*text)[end])) || (*text)[end] == '_' || (*text)[end] == '.')) ++end;
    // A label is a name, a colon, then a space or the end of the line ("k1:0 = ..." is not one).
    if (end == 0 || end >= text->size() || (*text)[end] != ':' || std::isdigit(static_cast<unsigned char>((*text)[0])) ||
        (end + 1 < text->size() && !std::isspace(static_cast<unsigned char>((*text)[end + 1]))))
      break;
    // Each label is followed by a space or the end of the line, and does not start with a digit,
    // as checked just above.
    labels.push_back(text->substr(0, end));
    *text = Trim(text->substr(end + 1));
  }
  return labels;
}

// Labels and .func take the count of instructions seen so far, which is the index of the next
// instruction. Layout directives run here. Frame sizes not set with .framesize are rounded up to 4
// at the end.
bool Assembler::Pass1(const std::vector<Line>& lines) {
  instructionCount_ = 0;
  currentFunction_.clear();
  for (const Line& l : lines) {
    lineNumber_ = l.number;
    std::string text = l.text;
    for (const std::string& label : TakeLabels(&text)) {
      // The duplicate is reported, then still stored, so the last definition wins in the map.
      if (labels_.count(label) || functions_.count(label)) Fail("label '" + label + "' defined twice");
      labels_[label] = instructionCount_;
    }
    if (text.empty()) continue;
    if (text[0] == '.') {
      std::string name, rest;
      SplitFirstWord(text, &name, &rest);
      Directive(name, rest, 1);
    } else {
      ++instructionCount_;
    }
  }
  for (auto& [name, f] : functions_)
    if (!f.frameForced) f.frameSize = RoundUp4(f.frameSize);
  return errors_.empty();
}

// Labels are removed again and ignored. A line that fails to encode pushes an empty record, so
// later records keep the indexes that pass 1 gave to labels, and .set still finds a record to
// patch.
bool Assembler::Pass2(const std::vector<Line>& lines) {
  currentFunction_.clear();
  fixedLine_ = -1;
  for (const Line& l : lines) {
    lineNumber_ = l.number;
    std::string text = l.text;
    TakeLabels(&text);
    if (text.empty()) continue;
    if (text[0] == '.') {
      std::string name, rest;
      SplitFirstWord(text, &name, &rest);
      Directive(name, rest, 2);
      continue;
    }
    Record rec;
    // A .line value applies until ".line auto" resets fixedLine_ to -1.
    rec.line = fixedLine_ >= 0 ? fixedLine_ : l.number;
    if (Instruction(text, &rec)) program_.records.push_back(rec);
    else program_.records.push_back(Record{});  // keeps instruction numbers right while reporting
  }
  return errors_.empty();
}

bool Assembler::Instruction(const std::string& text, Record* out) {
  const std::map<std::string, Var>* locals = nullptr;
  // Locals are visible only while inside a .func that pass 1 registered.
  if (auto f = functions_.find(currentFunction_); f != functions_.end()) locals = &f->second.locals;
  EncodeContext cx{&globals_, locals, &functions_, &labels_, &program_.strings, {}};
  if (!EncodeInstruction(cx, text, out)) {
    Fail(cx.error);
    return false;
  }
  return true;
}

// Encodes one line with globals only. It fails if encoding would add a string: a literal already
// in the table reuses its index, while a new one is removed again and reported.
bool Assembler::EncodeOne(const std::string& text, Record* out, std::string* error) {
  EncodeContext cx{&globals_, nullptr, &functions_, &labels_, &program_.strings, {}};
  const size_t strings = program_.strings.size();
  bool ok = EncodeInstruction(cx, text, out);
  if (program_.strings.size() != strings) {
    program_.strings.resize(strings);
    ok = false;
    cx.error = "string literal not in the table";
  }
  if (!ok && error) *error = cx.error;
  return ok;
}

// Runs in both passes, and `pass` picks the work. .func and .endfunc track the current function in
// both, so pass 2 finds the right locals. .line and .set act only in pass 2, and layout happens
// only in pass 1.
bool Assembler::Directive(const std::string& name, const std::string& rest, int pass) {
  std::vector<std::string> args = SplitWords(rest);
  // Reads argument i as an integer, reporting a missing or non-numeric argument.
  auto integer = [&](size_t i, int64_t* v) {
    if (i >= args.size()) {
      Fail(name + ": missing argument");
      return false;
    }
    std::optional<int64_t> p = ParseInteger(args[i]);
    if (!p) {
      Fail(name + ": '" + args[i] + "' is not a number");
      return false;
    }
    *v = *p;
    return true;
  };
  int64_t a = 0, b = 0, c = 0;

  if (name == ".func") {
    if (args.size() != 1) return Fail(".func NAME"), false;
    currentFunction_ = args[0];
    if (pass == 1) {
      if (functions_.count(args[0]) || labels_.count(args[0])) return Fail("'" + args[0] + "' defined twice"), false;
      Function f;
      // The function's index is the number of instructions before it, which is the index of its
      // first instruction.
      f.index = instructionCount_;
      functions_[args[0]] = f;
    }
    return true;
  }
  if (name == ".endfunc") {
    currentFunction_.clear();
    return true;
  }
  if (name == ".line") {
    if (pass == 2) {
      if (args.size() == 1 && args[0] == "auto") fixedLine_ = -1;
      else if (integer(0, &a)) fixedLine_ = static_cast<int>(a);
    }
    return true;
  }
  // Patches the record just pushed. "line", "opcode", "count", "pad0" and "pad1" take one value;
  // slot fields take a slot number and a value.
  if (name == ".set") {
    // .set FIELD [SLOT] VALUE on the instruction before
    if (pass != 2) return true;
    if (program_.records.empty()) return Fail(".set needs an instruction before it"), false;
    Record& r = program_.records.back();
    static const std::vector<std::string> kWhole = {"line", "opcode", "count", "pad0", "pad1"};
    if (std::find(kWhole.begin(), kWhole.end(), args.empty() ? "" : args[0]) != kWhole.end()) {
      if (!integer(1, &a)) return false;
      if (args[0] == "line") r.line = static_cast<int32_t>(a);
      else if (args[0] == "opcode") r.opcode = static_cast<int32_t>(a);
      else if (args[0] == "count") r.operandCount = static_cast<int32_t>(a);
      else if (args[0] == "pad0") r.pad[0] = static_cast<uint8_t>(a);
      else r.pad[1] = static_cast<uint8_t>(a);
      return true;
    }
    if (args.size() != 3 || !integer(1, &a) || !integer(2, &b)) return Fail(".set FIELD SLOT VALUE"), false;
    // The slot index must lie from 0 to kSlots - 1.
    if (a < 0 || a >= kSlots) return Fail(".set: slot out of range"), false;
    Slot& s = r.slots[a];
    const std::string& f = args[0];
    if (f == "kind") s.kind = static_cast<uint8_t>(b);
    else if (f == "ikind") s.indexKind = static_cast<uint8_t>(b);
    else if (f == "offset") s.offset = static_cast<int32_t>(b);
    else if (f == "ioffset") s.indexOffset = static_cast<int32_t>(b);
    else if (f == "size") s.size = static_cast<int32_t>(b);
    else if (f == "reserved") s.reserved = static_cast<int32_t>(b);
    else if (f == "value") s.value = static_cast<int32_t>(b);
    else if (f == "ivalue") s.indexValue = static_cast<int32_t>(b);
    else return Fail(".set: unknown field '" + f + "'"), false;
    return true;
  }
  // Everything below is layout, done once in pass 1.
  if (pass != 1) return true;
  if (name == ".lead") {
    if (!integer(0, &a) || !integer(1, &b)) return false;
    program_.lead1 = static_cast<int32_t>(a);
    program_.lead2 = static_cast<int32_t>(b);
  } else if (name == ".filler") {
    if (!integer(0, &a) || !integer(1, &b) || !integer(2, &c)) return false;
    program_.fillers = {static_cast<int32_t>(a), static_cast<int32_t>(b), static_cast<int32_t>(c)};
  } else if (name == ".globalsize") {
    if (!integer(0, &a)) return false;
    globalSize_ = static_cast<int32_t>(a);
  } else if (name == ".stringoffset") {
    if (!integer(0, &a)) return false;
    program_.stringOffset = static_cast<int32_t>(a);
  } else if (name == ".codesize") {
    if (!integer(0, &a)) return false;
    program_.codeSize = static_cast<int32_t>(a);
  } else if (name == ".string") {
    std::optional<std::string> s = ParseQuoted(Trim(rest));
    if (!s) return Fail(".string \"text\""), false;
    program_.strings.push_back(*s);
  } else if (name == ".source") {
    std::vector<std::string> parts = SplitOperands(rest);
    // .source "name", START [, NAMESIZE]
    if (parts.size() < 2 || parts.size() > 3) return Fail(".source \"name\", START [, NAMESIZE]"), false;
    std::optional<std::string> file = ParseQuoted(parts[0]);
    std::optional<int64_t> start = ParseInteger(parts[1]);
    // Without NAMESIZE the entry records -1.
    std::optional<int64_t> size = parts.size() == 3 ? ParseInteger(parts[2]) : std::optional<int64_t>(-1);
    if (!file || !start || !size) return Fail(".source \"name\", START [, NAMESIZE]"), false;
    program_.sources.push_back(SourceEntry{static_cast<int32_t>(*start), *file, static_cast<int32_t>(*size)});
    sourcesGiven_ = true;
  } else if (name == ".nosources") {
    sourcesGiven_ = true;
  } else if (name == ".var" || name == ".local") {
    // .var TYPE NAME [@ADDRESS]   .local TYPE NAME
    if (args.size() < 2 || args.size() > 3) return Fail(name + " TYPE NAME"), false;
    Var v;
    std::string type = args[0];
    // Only .var takes the 'a' prefix. "af" declares a float array, and the variable itself is a
    // 4-byte cell of class 'x'. A lone "a" fails ParseType.
    if (name == ".var" && type.size() > 1 && type[0] == 'a' && type != "a") {
      char ecls;
      int32_t esize;
      if (!ParseType(type.substr(1), &ecls, &esize)) return Fail("unknown type '" + type + "'"), false;
      v.elementCls = ecls;
      v.cls = 'x';
      v.size = 4;
    } else if (!ParseType(type, &v.cls, &v.size)) {
      return Fail("unknown type '" + type + "'"), false;
    }
    const std::string& id = args[1];
    if (name == ".var") {
      if (globals_.count(id)) return Fail("global '" + id + "' defined twice"), false;
      // An explicit address moves nextGlobal_ past the variable but never back. @100 with size 4
      // makes it at least 104.
      if (args.size() == 3) {
        if (args[2].empty() || args[2][0] != '@') return Fail(".var TYPE NAME @ADDRESS"), false;
        std::optional<int64_t> at = ParseInteger(args[2].substr(1));
        if (!at) return Fail("bad address " + args[2]), false;
        v.address = static_cast<int32_t>(*at);
        nextGlobal_ = std::max(nextGlobal_, RoundUp4(v.address + v.size));
      } else {
        // Globals are laid out in order, 4-aligned. From 0, ".var b10 buf" takes 0..9 and moves
        // nextGlobal_ to 12, so the next global starts at 12.
        v.address = nextGlobal_;
        nextGlobal_ = RoundUp4(nextGlobal_ + v.size);
      }
      globals_[id] = v;
    } else {
      if (currentFunction_.empty()) return Fail(".local belongs inside .func"), false;
      Function& f = functions_[currentFunction_];
      if (f.locals.count(id)) return Fail("local '" + id + "' defined twice"), false;
      // Locals are stacked from the function's current frame size, so a .framesize given before a
      // .local moves where that local starts.
      v.address = f.frameSize;
      f.frameSize = RoundUp4(f.frameSize + v.size);
      f.locals[id] = v;
    }
  } else if (name == ".framesize") {
    if (currentFunction_.empty()) return Fail(".framesize belongs inside .func"), false;
    if (!integer(0, &a)) return false;
    functions_[currentFunction_].frameSize = static_cast<int32_t>(a);
    // A frame size set this way is not rounded at the end of Pass1.
    functions_[currentFunction_].frameForced = true;
  } else {
    return Fail("unknown directive " + name), false;
  }
  return true;
}

}  // namespace ZYR::Asm
