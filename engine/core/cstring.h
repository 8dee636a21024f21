// cString: the engine's string type, a heap buffer of 8-bit characters with an explicit length.
//
// Invariants:
// - `data` is null until something is stored; when not null it is zero-terminated at `length`
//   and holds `capacity + 1` bytes.
// - A string with no buffer or with length 0 reads as the empty text: GetStr never returns null.
// - Growth allocates exactly the size needed (no doubling). An append works in place only while
//   the new length stays strictly below `capacity`.
// - No text longer than kMaxLength characters is ever stored: an assignment over it empties the
//   string, an append, prepend or format over it is refused and changes nothing.
// - Character classes and case are ASCII only; bytes of 128 and above are ordinary characters.
// - Negative indexes never reach the buffer: reads give 0, edits clamp or are ignored.
// No operation reports or throws (beyond an allocation failure).
#pragma once
#include <cstdarg>
#include <cstdint>
#include <memory>

namespace ZYR {

class cString {
 public:
  static constexpr uint32_t kMaxLength = 100000000;

  cString() = default;
  // Allocates a buffer of `reserve` characters first (when above 0), then assigns `text`.
  explicit cString(const char* text, uint32_t reserve = 0);
  cString(const cString& other);
  cString(cString&& other) noexcept;
  cString& operator=(const cString& other);
  cString& operator=(cString&& other) noexcept;
  cString& operator=(const char* text) { return SetStr(text); }
  ~cString();

  // Assignment: null frees the buffer; "" keeps it; the buffer is replaced only when its
  // capacity is smaller than the new length. A text over kMaxLength empties the string.
  cString& SetStr(const char* text);
  cString& SetStr(const cString& other);

  // Reading.
  const char* GetStr() const;
  uint32_t GetLength() const { return length; }
  uint32_t GetCapacity() const { return capacity; }
  bool HasBuffer() const { return data != nullptr; }
  char CharAt(int index) const;
  // -1, 0 or 1, comparing unsigned bytes. No buffer: 0 against null, -1 against any text.
  // With a buffer: 1 against null.
  int Compare(const char* text) const;
  int FindChar(char c) const;
  int RevFindChar(char c) const;
  int FindStr(const char* text) const;
  int CountChar(char c) const;
  // Fields separated by `c`, empty ones included.
  int CountFields(char c) const;
  // Maximal runs of characters not in `delimiters`.
  int CountTokens(const char* delimiters) const;
  // Leaves `out` as it was on an empty string, `start` past the end or `count` of 0.
  void SubString(cString& out, int start, int count = -1) const;
  // Token `index` (1-based; 0 or less means the first) into `out`; returns its length, or 0
  // leaving `out` unchanged when there is no such token.
  uint32_t GetToken(const char* delimiters, int index, cString& out) const;
  // The same token in a new buffer; the empty text when there is no such token.
  std::unique_ptr<char[]> GetTokenCopy(const char* delimiters, int index) const;
  // Splits at each `c` into a new array (null for an empty string) and returns its size.
  int Split(char c, std::unique_ptr<cString[]>& out) const;

  // Modification; each returns the string itself.
  cString& Append(const char* text);
  cString& Append(const cString& other);
  cString& AppendChar(char c);
  // Appends `n` bytes of `text`, stopping early at a zero byte.
  cString& AppendN(const char* text, uint32_t n);
  cString& AppendInt(int v);
  cString& AppendUInt(unsigned int v);
  // "%f" in the C numeric locale, whatever locale the process runs under.
  cString& AppendFloat(double v);
  cString& Prepend(const char* text);
  // Inserts before `index`; an index at or past the end appends, a negative one inserts first.
  cString& InsertCharAt(int index, char c);
  cString& DeleteCharAt(int index);
  // printf-style formatting in the C numeric locale. The arguments may refer to this string.
  cString& Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  cString& FormatV(const char* format, va_list args);
  cString& Upper();
  cString& Lower();
  cString& ReplaceChar(char find, char replacement);
  // One left-to-right pass; inserted text is never scanned again.
  cString& ReplaceStr(const char* find, const char* replacement);
  cString& Trim(const char* characters);
  cString& Strip(const char* characters);
  cString& StripChar(char c);
  cString& StripNonAscii();
  cString& CutAtLast(char c);
  cString& DropEnd(int n);

 private:
  // Replaces the content with `n` bytes of `text`, which may point into this string's buffer.
  void Assign(const char* text, uint32_t n);
  // Appends `n` bytes (no zero among them), which may point into this string's buffer.
  void AppendBytes(const char* text, uint32_t n);
  void Free();

  char* data = nullptr;
  uint32_t length = 0;
  uint32_t capacity = 0;
};

}  // namespace ZYR
