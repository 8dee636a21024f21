// Small text helpers shared by the assembler and the disassembler.
#include "tools/asm/syntax.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

namespace ZYR::Asm {

// Casting to unsigned char keeps isspace defined for bytes above 127; an all-blank string gives
// "".
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// A backslash skips the next character only inside quotes, so an escaped quote does not end the
// literal and a ';' inside it is kept.
std::string StripComment(const std::string& s) {
  bool quoted = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (quoted && s[i] == '\\') { ++i; continue; }
    if (s[i] == '"') quoted = !quoted;
    else if (s[i] == ';' && !quoted) return s.substr(0, i);
  }
  return s;
}

std::vector<std::string> SplitOperands(const std::string& s) {
  std::vector<std::string> parts;
  // Blank input gives no parts rather than one empty part. Otherwise n top-level commas give n+1
  // parts, and empty ones are kept.
  if (Trim(s).empty()) return parts;
  int depth = 0;
  bool quoted = false;
  std::string cur;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (quoted) {
      cur += c;
      // The escaped character is copied with its backslash, so an escaped quote does not close the
      // literal.
      if (c == '\\' && i + 1 < s.size()) cur += s[++i];
      else if (c == '"') quoted = false;
      continue;
    }
    if (c == '"') quoted = true;
    else if (c == '[' || c == '(') ++depth;
    else if (c == ']' || c == ')') --depth;
    else if (c == ',' && depth == 0) {
      parts.push_back(Trim(cur));
      cur.clear();
      continue;
    }
    cur += c;
  }
  parts.push_back(Trim(cur));
  return parts;
}

std::vector<std::string> SplitWords(const std::string& s) {
  std::vector<std::string> words;
  std::istringstream in(s);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Splits at the first whitespace after trimming; text without whitespace leaves rest empty.
void SplitFirstWord(const std::string& s, std::string* first, std::string* rest) {
  std::string t = Trim(s);
  size_t e = 0;
  while (e < t.size() && !std::isspace(static_cast<unsigned char>(t[e]))) ++e;
  *first = t.substr(0, e);
  *rest = Trim(t.substr(e));
}

std::optional<int64_t> ParseInteger(const std::string& in) {
  std::string s = Trim(in);
  int shift = 0;
  // The shift is parsed first and must be 0..31; for example, "1<<4" gives 16.
  if (size_t p = s.find("<<"); p != std::string::npos) {
    std::optional<int64_t> n = ParseInteger(s.substr(p + 2));
    if (!n || *n < 0 || *n > 31) return std::nullopt;
    shift = static_cast<int>(*n);
    s = Trim(s.substr(0, p));
  }
  bool negative = false;
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int base = 10;
  // Hex needs at least one digit after 0x. Plain "0x" falls through to decimal, which stops at the
  // 'x' and fails.
  if (s.size() > i + 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return std::nullopt;
  uint64_t v = 0;
  auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v, base);
  // The digits must fill the rest of the text and fit in 32 unsigned bits, so both 0xffffffff and
  // -2147483648 parse.
  if (ec != std::errc() || ptr != s.data() + s.size() || v > 0xffffffffull) return std::nullopt;
  int64_t r = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  // The shift runs on uint64_t, and the result must still fit in 32 unsigned bits. For example,
  // 1<<31 gives 2147483648, while 0x10000<<16 is rejected.
  r = static_cast<int64_t>(static_cast<uint64_t>(r) << shift);
  if (shift && r > 0xffffffffll) return std::nullopt;
  // Values below INT32_MIN are rejected, for example -0x80000001.
  if (r < -2147483648ll) return std::nullopt;
  return r;
}

std::optional<float> ParseReal(const std::string& in) {
  std::string s = Trim(in);
  if (s.empty()) return std::nullopt;
  // from_chars refuses a leading '+', so the sign is removed and applied afterwards; "-nan" gives
  // a NaN with its sign bit set.
  std::string body = (s[0] == '-' || s[0] == '+') ? s.substr(1) : s;
  const bool negative = s[0] == '-';
  if (body == "inf" || body == "nan") {
    float v = body == "inf" ? INFINITY : NAN;
    return negative ? -v : v;
  }
  // A real needs a '.', 'e' or 'E', so plain integers are left to ParseInteger, and hex-looking
  // text is refused.
  if (body.find_first_of(".eE") == std::string::npos || body.find_first_of("xX") != std::string::npos) return std::nullopt;
  float v = 0;
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
  if (ec != std::errc() || ptr != body.data() + body.size()) return std::nullopt;
  return negative ? -v : v;
}

std::optional<std::string> ParseQuoted(const std::string& in) {
  std::string s = Trim(in);
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::nullopt;
  std::string out;
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    char c = s[i];
    // An unescaped quote inside the body fails, so the whole input must be one literal.
    if (c == '"') return std::nullopt;
    if (c != '\\') {
      out += c;
      continue;
    }
    // Fails when the backslash is the last character before the closing quote.
    if (i + 2 >= s.size()) return std::nullopt;
    char e = s[++i];
    switch (e) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '0': out += '\0'; break;
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'x': {
        // Exactly two hex digits must follow before the closing quote; for example, \x7f gives
        // byte 127.
        if (i + 3 >= s.size()) return std::nullopt;
        unsigned v = 0;
        auto [p, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
        if (ec != std::errc() || p != s.data() + i + 3) return std::nullopt;
        out += static_cast<char>(v);
        i += 2;
        break;
      }
      default: return std::nullopt;
    }
  }
  return out;
}

// Escapes backslash, quote, newline and tab by name, and every other byte below 32 or from 127 up
// as two-digit \x, so ParseQuoted returns the same bytes. For example, \r becomes \x0d.
std::string Quote(const std::string& bytes) {
  static const char* kHex = "0123456789abcdef";
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '\\') out += "\\\\";
    else if (c == '"') out += "\\\"";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c < 32 || c >= 127) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace ZYR::Asm
