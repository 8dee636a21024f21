// cString operations.
#include "engine/core/cstring.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string>

namespace ZYR {

namespace {

// The shared empty text that GetStr hands out when there is no buffer or the length is 0, so
// callers never receive null.
const char kEmpty[1] = {0};

// Switches the calling thread to the C locale for number formatting and back again, so "%f"
// always writes a '.' whatever locale the process was started with.
class CNumericLocale {
 public:
  // The C locale object is created once, on first use, and then kept; if creating it fails,
  // nothing is switched and previous_ stays null, so the destructor does nothing either.
  CNumericLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    // uselocale changes only the calling thread, so other threads keep their own locale while this
    // object lives.
    if (c) previous_ = uselocale(c);
  }
  ~CNumericLocale() {
    if (previous_) uselocale(previous_);
  }
  CNumericLocale(const CNumericLocale&) = delete;
  CNumericLocale& operator=(const CNumericLocale&) = delete;

 private:
  // Null means no switch was made.
  locale_t previous_ = static_cast<locale_t>(0);
};

// Membership table for a set of characters given as a zero-terminated text.
struct CharSet {
  // Indexed by the byte read as unsigned char, so characters of 128 and above get their own slots
  // rather than negative indexes.
  bool in[256] = {};
  explicit CharSet(const char* chars) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(chars); *p; ++p) in[*p] = true;
  }
  bool Has(char c) const { return in[static_cast<unsigned char>(c)]; }
};

// Finds token `index` (1-based) in `text`; returns false when there is none.
bool FindToken(const char* text, uint32_t length, const CharSet& set, int index, uint32_t& start,
               uint32_t& count) {
  // Each round skips a run of delimiters, then takes the next run of non-delimiters as the next
  // token. Example: ",ab,,c" with set "," and index 2: "ab" is token 1, ",," is skipped, and "c"
  // gives start 5, count 1.
  int seen = 0;
  uint32_t i = 0;
  while (i < length) {
    while (i < length && set.Has(text[i])) ++i;
    // Trailing delimiters end the scan without producing an empty token.
    if (i >= length) break;
    uint32_t begin = i;
    while (i < length && !set.Has(text[i])) ++i;
    if (++seen == index) {
      start = begin;
      count = i - begin;
      return true;
    }
  }
  // Reached when the text has fewer than index tokens; start and count are then left untouched.
  return false;
}

}  // namespace

// With a positive reserve, the following SetStr copies into this buffer in place as long as the
// text is at most reserve characters.
cString::cString(const char* text, uint32_t reserve) {
  if (reserve > 0) {
    data = new char[static_cast<size_t>(reserve) + 1];
    data[0] = 0;
    capacity = reserve;
  }
  SetStr(text);
}

// Copying goes through Assign, so even a source without a buffer leaves the copy with a one-byte
// buffer holding just the terminator.
cString::cString(const cString& other) { SetStr(other); }

// The buffer changes owner; the source is left without one and reads as the empty text.
cString::cString(cString&& other) noexcept : data(other.data), length(other.length), capacity(other.capacity) {
  other.data = nullptr;
  other.length = 0;
  other.capacity = 0;
}

cString& cString::operator=(const cString& other) {
  if (this != &other) SetStr(other);
  return *this;
}

cString& cString::operator=(cString&& other) noexcept {
  if (this != &other) {
    Free();
    data = other.data;
    length = other.length;
    capacity = other.capacity;
    other.data = nullptr;
    other.length = 0;
    other.capacity = 0;
  }
  return *this;
}

cString::~cString() { Free(); }

void cString::Free() {
  delete[] data;
  data = nullptr;
  length = 0;
  capacity = 0;
}

void cString::Assign(const char* text, uint32_t n) {
  // The buffer holds capacity + 1 bytes, so it is reused whenever n fits; it is never shrunk.
  if (data && capacity >= n) {
    std::memmove(data, text, n);  // the source may lie in this buffer
  } else {
    // Exact-size allocation: capacity becomes n, with no spare room. The copy is made before the
    // old buffer is deleted, since text may lie in it.
    char* fresh = new char[static_cast<size_t>(n) + 1];
    std::memcpy(fresh, text, n);
    delete[] data;
    data = fresh;
    capacity = n;
  }
  data[n] = 0;
  length = n;
}

void cString::AppendBytes(const char* text, uint32_t n) {
  // Returning early also keeps a string without a buffer from allocating one.
  if (n == 0) return;
  uint32_t newLength = length + n;
  // Strictly below capacity, so an append that would exactly fill the buffer still takes a fresh
  // allocation of newLength + 1 bytes.
  if (data && newLength < capacity) {
    std::memmove(data + length, text, n);
  } else {
    // The old buffer stays alive until the copy is done, so `text` may point into it.
    char* fresh = new char[static_cast<size_t>(newLength) + 1];
    if (length) std::memcpy(fresh, data, length);
    std::memcpy(fresh + length, text, n);
    delete[] data;
    data = fresh;
    capacity = newLength;
  }
  data[newLength] = 0;
  length = newLength;
}

cString& cString::SetStr(const char* text) {
  if (!text) {
    Free();
    return *this;
  }
  size_t n = std::strlen(text);
  if (n > kMaxLength) n = 0;  // an over-long text empties the string
  Assign(text, static_cast<uint32_t>(n));
  return *this;
}

cString& cString::SetStr(const cString& other) {
  if (this == &other) return *this;
  Assign(other.GetStr(), other.length);
  return *this;
}

// The length test also covers a buffer emptied in place, whose first byte is already the
// terminator.
const char* cString::GetStr() const { return (data && length) ? data : kEmpty; }

char cString::CharAt(int index) const {
  // Any out-of-range read, a negative index included, gives 0, the same as reading the terminator.
  if (!data || index < 0 || static_cast<uint32_t>(index) >= length) return 0;
  return data[index];
}

int cString::Compare(const char* text) const {
  // A string with a buffer but no characters is compared as "" through strcmp instead.
  if (!data) return text ? -1 : 0;
  if (!text) return 1;
  int r = std::strcmp(data, text);  // strcmp compares as unsigned char
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int cString::FindChar(char c) const {
  if (!length || c == 0) return -1;
  // memchr is bounded by length, so the terminator is never searched.
  const void* p = std::memchr(data, c, length);
  return p ? static_cast<int>(static_cast<const char*>(p) - data) : -1;
}

int cString::RevFindChar(char c) const {
  if (!length || c == 0) return -1;
  // i-- > 0 tests before decrementing, so the body sees length - 1 down to 0 and the unsigned
  // counter never wraps inside it.
  for (uint32_t i = length; i-- > 0;)
    if (data[i] == c) return static_cast<int>(i);
  return -1;
}

int cString::FindStr(const char* text) const {
  // An empty text matches at 0, where strstr finds it.
  if (!length || !text) return -1;
  const char* p = std::strstr(data, text);
  return p ? static_cast<int>(p - data) : -1;
}

int cString::CountChar(char c) const {
  if (!length || c == 0) return 0;
  int n = 0;
  for (uint32_t i = 0; i < length; ++i) n += data[i] == c;
  return n;
}

// One more field than separators: "a,,b" with ',' counts 3, a lone "," counts 2.
int cString::CountFields(char c) const {
  if (!length) return 0;
  if (c == 0) return 1;
  return 1 + CountChar(c);
}

int cString::CountTokens(const char* delimiters) const {
  if (!length) return 0;
  if (!delimiters || !*delimiters) return 1;
  CharSet set(delimiters);
  int n = 0;
  bool inToken = false;
  // A token is counted where a non-delimiter follows a delimiter or the start. Example: ",,a,,b,"
  // with "," counts 2.
  for (uint32_t i = 0; i < length; ++i) {
    bool delim = set.Has(data[i]);
    if (!delim && !inToken) ++n;
    inToken = !delim;
  }
  return n;
}

void cString::SubString(cString& out, int start, int count) const {
  if (start < 0) start = 0;
  if (!length || static_cast<uint32_t>(start) >= length || count == 0) return;
  uint32_t available = length - static_cast<uint32_t>(start);
  // A negative count, or one past what remains, takes the rest: "abcdef" with start 2 and count 10
  // gives "cdef".
  uint32_t n = (count < 0 || static_cast<uint32_t>(count) > available) ? available : static_cast<uint32_t>(count);
  out.Assign(data + start, n);
}

uint32_t cString::GetToken(const char* delimiters, int index, cString& out) const {
  if (!length) return 0;
  if (!delimiters || !*delimiters) {
    if (&out != this) out.Assign(data, length);
    return length;
  }
  if (index < 1) index = 1;
  uint32_t start = 0, count = 0;
  if (!FindToken(data, length, CharSet(delimiters), index, start, count)) return 0;
  // out may be this string; Assign then moves the token down inside the same buffer.
  out.Assign(data + start, count);
  return count;
}

std::unique_ptr<char[]> cString::GetTokenCopy(const char* delimiters, int index) const {
  cString token;
  GetToken(delimiters, index, token);
  // With no such token, token has no content and the copy is the single terminator byte from
  // GetStr.
  std::unique_ptr<char[]> copy(new char[token.length + 1]);
  std::memcpy(copy.get(), token.GetStr(), token.length + 1);
  return copy;
}

int cString::Split(char c, std::unique_ptr<cString[]>& out) const {
  out.reset();
  if (!length) return 0;
  int fields = CountFields(c);
  out.reset(new cString[fields]);
  // One field means no separator was found, or c is 0.
  if (fields == 1) {
    out[0].Assign(data, length);
    return 1;
  }
  uint32_t begin = 0;
  int field = 0;
  // Running i up to length closes the last field. An empty field keeps its slot as a default
  // string without a buffer: "a,,b" gives "a", an empty string and "b".
  for (uint32_t i = 0; i <= length; ++i) {
    if (i == length || data[i] == c) {
      if (i > begin) out[field].Assign(data + begin, i - begin);
      ++field;
      begin = i + 1;
    }
  }
  return fields;
}

cString& cString::Append(const char* text) {
  if (!text) return *this;
  size_t n = std::strlen(text);
  // length never exceeds kMaxLength, so this subtraction cannot wrap; an append past the limit is
  // dropped whole, not cut.
  if (n > kMaxLength - length) return *this;
  AppendBytes(text, static_cast<uint32_t>(n));
  return *this;
}

cString& cString::Append(const cString& other) {
  if (other.length > kMaxLength - length) return *this;
  AppendBytes(other.GetStr(), other.length);
  return *this;
}

cString& cString::AppendChar(char c) {
  if (c == 0 || length >= kMaxLength) return *this;
  AppendBytes(&c, 1);
  return *this;
}

cString& cString::AppendN(const char* text, uint32_t n) {
  if (!text || n == 0) return *this;
  // A zero byte inside would leave `length` past the terminator; stop at it instead.
  n = static_cast<uint32_t>(strnlen(text, n));
  if (n > kMaxLength - length) return *this;
  AppendBytes(text, n);
  return *this;
}

cString& cString::AppendInt(int v) {
  char buffer[16];
  int n = std::snprintf(buffer, sizeof buffer, "%d", v);
  return AppendN(buffer, static_cast<uint32_t>(n));
}

cString& cString::AppendUInt(unsigned int v) {
  char buffer[16];
  int n = std::snprintf(buffer, sizeof buffer, "%u", v);
  return AppendN(buffer, static_cast<uint32_t>(n));
}

cString& cString::AppendFloat(double v) {
  char buffer[400];  // "%f" of the largest double is 316 characters
  int n;
  {
    // The locale switch is scoped to the snprintf call and undone before the append.
    CNumericLocale c;
    n = std::snprintf(buffer, sizeof buffer, "%f", v);
  }
  // A negative result is an output error from snprintf; nothing is appended.
  if (n < 0) return *this;
  return AppendN(buffer, static_cast<uint32_t>(n));
}

cString& cString::Prepend(const char* text) {
  if (!text || !*text) return *this;
  size_t n = std::strlen(text);
  if (n > kMaxLength - length) return *this;
  uint32_t newLength = length + static_cast<uint32_t>(n);
  // Always builds a new buffer, even when the current one has room, keeping the larger of the old
  // capacity and the new length.
  uint32_t newCapacity = newLength > capacity ? newLength : capacity;
  char* fresh = new char[static_cast<size_t>(newCapacity) + 1];
  std::memcpy(fresh, text, n);
  if (length) std::memcpy(fresh + n, data, length);
  fresh[newLength] = 0;
  delete[] data;
  data = fresh;
  length = newLength;
  capacity = newCapacity;
  return *this;
}

cString& cString::InsertCharAt(int index, char c) {
  if (c == 0 || length >= kMaxLength) return *this;
  // A negative index inserts at the front; it must never address the byte before the buffer.
  if (index < 0) index = 0;
  // Also covers a string without a buffer, whose length is 0, so data is never indexed here.
  if (static_cast<uint32_t>(index) >= length) return AppendChar(c);
  uint32_t newLength = length + 1;
  if (newLength < capacity) {
    // length - index + 1 bytes, so the terminator moves along with the tail.
    std::memmove(data + index + 1, data + index, length - index + 1);
    data[index] = c;
  } else {
    char* fresh = new char[static_cast<size_t>(newLength) + 1];
    std::memcpy(fresh, data, index);
    fresh[index] = c;
    std::memcpy(fresh + index + 1, data + index, length - index + 1);
    delete[] data;
    data = fresh;
    capacity = newLength;
  }
  length = newLength;
  return *this;
}

cString& cString::DeleteCharAt(int index) {
  if (index < 0 || static_cast<uint32_t>(index) >= length) return *this;
  std::memmove(data + index, data + index + 1, length - index);  // the terminator moves too
  --length;
  return *this;
}

cString& cString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
  return *this;
}

cString& cString::FormatV(const char* format, va_list args) {
  if (!format) return *this;
  // The result is formatted into scratch space first: the arguments may point into this
  // string's own buffer, which is about to be overwritten.
  char small[1024];
  std::unique_ptr<char[]> large;
  const char* result = small;
  int n;
  {
    CNumericLocale c;
    va_list again;
    // vsnprintf consumes its va_list; the copy lets the second, full-size pass read the arguments
    // again.
    va_copy(again, args);
    n = std::vsnprintf(small, sizeof small, format, args);
    // A result of 1024 characters or more was cut short in small, so it is formatted again into an
    // exactly sized buffer; one over kMaxLength is refused below instead.
    if (n >= static_cast<int>(sizeof small) && static_cast<uint32_t>(n) <= kMaxLength) {
      large.reset(new char[static_cast<size_t>(n) + 1]);
      std::vsnprintf(large.get(), static_cast<size_t>(n) + 1, format, again);
      result = large.get();
    }
    va_end(again);
  }
  if (n < 0 || static_cast<uint32_t>(n) > kMaxLength) return *this;
  size_t formatLength = std::strlen(format);
  // The buffer gets at least the format length plus 256, so later results of similar size reuse
  // it. Example: format "%d" giving "42" yields capacity 258.
  size_t minimum = formatLength + 256;
  uint32_t needed = static_cast<uint32_t>(static_cast<size_t>(n) > minimum ? static_cast<size_t>(n) : minimum);
  if (needed > kMaxLength) needed = kMaxLength;  // a format text this long still fits its result
  // The old buffer survives only if it is larger than that minimum and also holds the result.
  // Replacing it happens after formatting, so arguments pointing into it were already read.
  if (!(data && capacity > minimum && capacity >= static_cast<uint32_t>(n))) {
    delete[] data;
    data = new char[static_cast<size_t>(needed) + 1];
    capacity = needed;
  }
  std::memcpy(data, result, static_cast<size_t>(n));
  data[n] = 0;
  length = static_cast<uint32_t>(n);
  return *this;
}

cString& cString::Upper() {
  for (uint32_t i = 0; i < length; ++i)
    if (data[i] >= 'a' && data[i] <= 'z') data[i] = static_cast<char>(data[i] - 'a' + 'A');
  return *this;
}

cString& cString::Lower() {
  for (uint32_t i = 0; i < length; ++i)
    if (data[i] >= 'A' && data[i] <= 'Z') data[i] = static_cast<char>(data[i] - 'A' + 'a');
  return *this;
}

cString& cString::ReplaceChar(char find, char replacement) {
  if (find == 0 || !length) return *this;
  for (uint32_t i = 0; i < length; ++i)
    if (data[i] == find) data[i] = replacement;
  // Example: "a.b" with '.' replaced by 0 becomes "a", length 1; the bytes after the cut stay
  // unused in the buffer.
  length = static_cast<uint32_t>(std::strlen(data));  // a zero replacement cuts the text
  return *this;
}

cString& cString::ReplaceStr(const char* find, const char* replacement) {
  if (!length || !find || !*find || !replacement) return *this;
  const size_t findLength = std::strlen(find);
  const size_t replacementLength = std::strlen(replacement);
  std::string result;
  size_t i = 0;
  bool changed = false;
  // Example: "aaa" with find "aa" and replacement "b": the hit at 0 gives "b", scanning resumes at
  // 2, "a" has no match, and the tail makes "ba".
  while (i < length) {
    const char* hit = std::strstr(data + i, find);
    if (!hit) break;
    size_t at = static_cast<size_t>(hit - data);
    result.append(data + i, at - i);
    result.append(replacement, replacementLength);
    // Checked after each replacement, so an oversized result is given up early and the string
    // stays unchanged.
    if (result.size() > kMaxLength) return *this;
    i = at + findLength;
    changed = true;
  }
  if (!changed) return *this;
  result.append(data + i, length - i);
  if (result.size() > kMaxLength) return *this;
  Assign(result.data(), static_cast<uint32_t>(result.size()));
  return *this;
}

cString& cString::Trim(const char* characters) {
  if (!length || !characters || !*characters) return *this;
  CharSet set(characters);
  // begin and end close in from both sides; if every character is in the set they meet and the
  // string becomes empty. "  ab " with " " gives "ab".
  uint32_t begin = 0, end = length;
  while (begin < end && set.Has(data[begin])) ++begin;
  while (end > begin && set.Has(data[end - 1])) --end;
  if (begin == 0 && end == length) return *this;
  std::memmove(data, data + begin, end - begin);
  length = end - begin;
  data[length] = 0;
  return *this;
}

cString& cString::Strip(const char* characters) {
  if (!length || !characters || !*characters) return *this;
  CharSet set(characters);
  // out trails i, so kept characters are copied down in place and in order; set characters are
  // removed anywhere, not only at the ends.
  uint32_t out = 0;
  for (uint32_t i = 0; i < length; ++i)
    if (!set.Has(data[i])) data[out++] = data[i];
  length = out;
  data[length] = 0;
  return *this;
}

cString& cString::StripChar(char c) {
  if (!length || c == 0) return *this;
  uint32_t out = 0;
  for (uint32_t i = 0; i < length; ++i)
    if (data[i] != c) data[out++] = data[i];
  length = out;
  data[length] = 0;
  return *this;
}

cString& cString::StripNonAscii() {
  uint32_t out = 0;
  for (uint32_t i = 0; i < length; ++i)
    if (static_cast<unsigned char>(data[i]) < 128) data[out++] = data[i];
  // A string without a buffer has length 0; the guard keeps the terminator write off a null
  // pointer.
  if (data) data[out] = 0;
  length = out;
  return *this;
}

cString& cString::CutAtLast(char c) {
  int at = RevFindChar(c);
  if (at < 0) return *this;
  // Example: "a/b/c" with '/' becomes "a/b"; the capacity is kept.
  length = static_cast<uint32_t>(at);
  data[length] = 0;
  return *this;
}

cString& cString::DropEnd(int n) {
  if (n < 1 || !data) return *this;
  // Dropping as many characters as there are, or more, leaves the empty text.
  length = static_cast<uint32_t>(n) >= length ? 0 : length - static_cast<uint32_t>(n);
  data[length] = 0;
  return *this;
}

}  // namespace ZYR
