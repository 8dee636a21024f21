// Percent escaping of 8-bit texts: tab, line feed, carriage return, space and the printable
// ASCII punctuation become '%' and two upper-case hexadecimal digits; every other byte stays.
// Unescaping accepts exactly the sequences escaping produces and drops any other three-character
// sequence that starts with '%'. Both work in one pass into a caller-sized buffer.
#pragma once
#include <cstddef>

namespace ZYR {

// Length of the escaped form of text[0..size).
size_t PercentEscapedLength(const char* text, size_t size);
// Writes the escaped form (PercentEscapedLength bytes, no terminator) to out.
void PercentEscape(const char* text, size_t size, char* out);
// Writes the unescaped form (at most size bytes, no terminator) to out; returns its length.
size_t PercentUnescape(const char* text, size_t size, char* out);

}  // namespace ZYR
