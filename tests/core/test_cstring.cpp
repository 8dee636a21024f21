/*
 * Tests for the cString text class. It keeps a "no buffer" state that stands for null, separate
 * from an allocated empty string, and grows its buffer to the exact length needed unless a
 * reserved capacity already fits. Over-long results are refused, and bad indexes are clamped or
 * ignored rather than reaching outside the text. Searching, tokenizing, splitting, editing and
 * formatting are each checked against tables of small inputs, one of them generated.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "engine/core/cstring.h"

using ZYR::cString;

TEST(CString, EmptyStringRuleAndAssignment) {
  cString none;
  ASSERT_NE(none.GetStr(), nullptr);
  EXPECT_STREQ(none.GetStr(), "");
  EXPECT_FALSE(none.HasBuffer());
  // A never-assigned string compares below "" and equal to nullptr, so Compare can tell the
  // bufferless state apart from an empty text.
  EXPECT_EQ(none.Compare(""), -1);
  EXPECT_EQ(none.Compare(nullptr), 0);

  cString s("abc");
  const char* buffer = s.GetStr();
  // Emptying keeps the three-character buffer. The string now compares equal to "" and above
  // nullptr.
  s.SetStr("");
  EXPECT_EQ(s.GetLength(), 0u);
  EXPECT_TRUE(s.HasBuffer());
  EXPECT_EQ(s.GetCapacity(), 3u);
  EXPECT_STREQ(s.GetStr(), "");
  EXPECT_EQ(s.Compare(""), 0);
  EXPECT_EQ(s.Compare(nullptr), 1);
  s.SetStr("xyz");  // fits the kept buffer
  EXPECT_EQ(s.GetStr(), buffer);
  // Assigning nullptr frees the buffer and returns to the bufferless state, with capacity 0.
  s.SetStr(nullptr);
  EXPECT_FALSE(s.HasBuffer());
  EXPECT_EQ(s.GetCapacity(), 0u);

  cString assigned;
  assigned.SetStr("");
  EXPECT_EQ(assigned.Compare(""), 0);

  // Copying a bufferless string still yields readable "" text.
  cString copy(s);
  EXPECT_STREQ(copy.GetStr(), "");
  cString original("hello");
  cString other(original);
  // A copy owns its own buffer, so the two pointers differ.
  EXPECT_NE(other.GetStr(), original.GetStr());
  EXPECT_STREQ(other.GetStr(), "hello");
}

TEST(CString, CompareIsUnsignedBytewise) {
  cString s("a\xe9");
  // Results are -1, 0 or 1. A longer string that shares a prefix sorts after it.
  EXPECT_EQ(s.Compare("a"), 1);
  EXPECT_EQ(s.Compare("az"), 1);  // 0xE9 sorts after 'z'
  EXPECT_EQ(s.Compare("a\xe9"), 0);
  EXPECT_EQ(s.Compare("b"), -1);
}

TEST(CString, ReserveAndExactGrowth) {
  // The second constructor argument reserves capacity, and the chained appends all fit within it.
  cString msg("", 50);
  EXPECT_EQ(msg.GetCapacity(), 50u);
  msg.Append("Sprite ").AppendInt(12).Append(" does not exist");
  EXPECT_STREQ(msg.GetStr(), "Sprite 12 does not exist");
  EXPECT_EQ(msg.GetCapacity(), 50u);

  cString s("abcd");
  EXPECT_EQ(s.GetCapacity(), 4u);
  s.Append("ef");
  EXPECT_EQ(s.GetCapacity(), 6u);  // exactly the new length, no doubling
  cString r("", 4);
  r.Append("abc");  // length 3 < 4: in place
  EXPECT_EQ(r.GetCapacity(), 4u);
  r.AppendChar('d');  // reaching the capacity exactly reallocates
  EXPECT_EQ(r.GetCapacity(), 4u);
  EXPECT_STREQ(r.GetStr(), "abcd");
}

TEST(CString, SelfReferencingAppendAndAssign) {
  cString s("abc");
  // The source points into s's own buffer, which must grow from capacity 3 to 6. The expected text
  // shows the source is read correctly across that growth.
  s.Append(s.GetStr());
  EXPECT_STREQ(s.GetStr(), "abcabc");
  cString t("", 20);
  t.SetStr("xyz");
  // With capacity 20 this append happens in place, while the source overlaps the tail being
  // written.
  t.Append(t.GetStr() + 1);
  EXPECT_STREQ(t.GetStr(), "xyzyz");
  t.SetStr(t.GetStr() + 2);
  EXPECT_STREQ(t.GetStr(), "zyz");
  // Both format arguments point into the buffer that Format overwrites.
  t.Format("%s-%s", t.GetStr(), t.GetStr());
  EXPECT_STREQ(t.GetStr(), "zyz-zyz");
}

TEST(CString, LengthLimit) {
  std::string big(cString::kMaxLength + 1, 'x');
  cString s("keep");
  // The assignment is not truncated. One character over kMaxLength leaves an empty string and
  // drops "keep".
  s.SetStr(big.c_str());
  EXPECT_EQ(s.GetLength(), 0u);  // an over-long assignment empties

  std::string exact(cString::kMaxLength - 2, 'y');
  cString t(exact.c_str());
  // The limit is all or nothing. Adding 3 would exceed kMaxLength by one, so nothing is added,
  // while the 2 added next reaches it exactly.
  t.Append("abc");
  EXPECT_EQ(t.GetLength(), cString::kMaxLength - 2);  // refused, unchanged
  t.Prepend("abc");
  EXPECT_EQ(t.GetLength(), cString::kMaxLength - 2);
  t.Append("ab");
  EXPECT_EQ(t.GetLength(), cString::kMaxLength);
  // At the limit both single-character edits are refused, and the chain still runs.
  t.AppendChar('c').InsertCharAt(0, 'c');
  EXPECT_EQ(t.GetLength(), cString::kMaxLength);
}

TEST(CString, Searching) {
  struct Case {
    const char* text;
    char c;
    int find, rev, count, fields;
  } cases[] = {
      {"a,,b", ',', 1, 2, 2, 3}, {"", ',', -1, -1, 0, 0}, {"abc", 'x', -1, -1, 0, 1},
      {"abc", 0, -1, -1, 0, 1},  {",", ',', 0, 0, 1, 2},  {"\xff" "a\xff", '\xff', 0, 2, 2, 3},
  };
  // Fields are the delimiter count plus one for any non-empty text, so "a,,b" gives 3. An empty
  // text gives 0 fields. Searching for the 0 byte finds nothing.
  for (const Case& k : cases) {
    cString s(k.text);
    SCOPED_TRACE(k.text);
    EXPECT_EQ(s.FindChar(k.c), k.find);
    EXPECT_EQ(s.RevFindChar(k.c), k.rev);
    EXPECT_EQ(s.CountChar(k.c), k.count);
    EXPECT_EQ(s.CountFields(k.c), k.fields);
  }
  cString s("hello world");
  // "o w" starts at index 4 of "hello world". A null or absent needle, or an empty text, gives -1.
  EXPECT_EQ(s.FindStr("o w"), 4);
  EXPECT_EQ(s.FindStr("xyz"), -1);
  EXPECT_EQ(s.FindStr(nullptr), -1);
  EXPECT_EQ(cString("").FindStr("a"), -1);
}

TEST(CString, CharAtNeverLeavesTheBuffer) {
  cString s("abc");
  EXPECT_EQ(s.CharAt(0), 'a');
  EXPECT_EQ(s.CharAt(2), 'c');
  // Indexes past the end, below zero, or on a bufferless string give 0 instead of reading memory.
  EXPECT_EQ(s.CharAt(3), 0);
  EXPECT_EQ(s.CharAt(-1), 0);
  EXPECT_EQ(cString().CharAt(0), 0);
}

TEST(CString, InsertAndDeleteChar) {
  struct Case {
    const char* text;
    int index;
    const char* inserted;
    const char* deleted;
  } cases[] = {
      {"abc", 1, "aXbc", "ac"}, {"abc", 0, "Xabc", "bc"},  {"abc", 3, "abcX", "abc"},
      {"abc", 99, "abcX", "abc"}, {"abc", -1, "Xabc", "abc"}, {"", 0, "X", ""},
      {"", -5, "X", ""},
  };
  // Insert clamps its index: 99 appends and -1 prepends. Delete ignores out-of-range indexes,
  // leaving "abc".
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.text) + " @" + std::to_string(k.index));
    cString a(k.text);
    a.InsertCharAt(k.index, 'X');
    EXPECT_STREQ(a.GetStr(), k.inserted);
    EXPECT_EQ(a.GetLength(), std::strlen(k.inserted));
    cString d(k.text);
    d.DeleteCharAt(k.index);
    EXPECT_STREQ(d.GetStr(), k.deleted);
    EXPECT_EQ(d.GetLength(), std::strlen(k.deleted));
  }
  cString z("abc");
  // A zero character is not inserted, since it would cut the text short.
  z.InsertCharAt(1, 0);
  EXPECT_STREQ(z.GetStr(), "abc");
  cString roomy("", 10);
  roomy.SetStr("abc");
  roomy.InsertCharAt(1, 'X');  // in place
  EXPECT_STREQ(roomy.GetStr(), "aXbc");
  EXPECT_EQ(roomy.GetCapacity(), 10u);
}

TEST(CString, SubString) {
  struct Case {
    const char* text;
    int start, count;
    const char* out;  // "untouched" means out keeps its previous value
  } cases[] = {
      {"abc", 5, 2, "untouched"}, {"abc", 3, 1, "untouched"}, {"", 0, 1, "untouched"},
      {"abc", 0, 0, "untouched"}, {"abc", -3, -1, "abc"},     {"abcdef", 2, 3, "cde"},
      {"abcdef", 4, 10, "ef"},    {"abcdef", 1, -7, "bcdef"},
  };
  // SubString leaves out untouched when start is at or past the end or count is 0. A negative
  // start counts from 0, a negative count means "to the end", and an overlong count is clipped, so
  // (4,10) on "abcdef" gives "ef".
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.text) + " " + std::to_string(k.start) + "," + std::to_string(k.count));
    cString s(k.text), out("untouched");
    s.SubString(out, k.start, k.count);
    EXPECT_STREQ(out.GetStr(), k.out);
  }
  cString self("abcdef");
  // The source may also be the destination.
  self.SubString(self, 2, 2);
  EXPECT_STREQ(self.GetStr(), "cd");
}

TEST(CString, TokensAndFields) {
  cString s("  a  b ");
  // Tokens are 1-based. Runs of delimiters collapse, and leading or trailing ones are skipped, so
  // "  a  b " has two.
  EXPECT_EQ(s.CountTokens(" "), 2);
  cString out("keep");
  // The return value is the token's length. An out-of-range index returns 0 and keeps out
  // unchanged.
  EXPECT_EQ(s.GetToken(" ", 2, out), 1u);
  EXPECT_STREQ(out.GetStr(), "b");
  out.SetStr("keep");
  EXPECT_EQ(s.GetToken(" ", 3, out), 0u);
  EXPECT_STREQ(out.GetStr(), "keep");
  EXPECT_EQ(s.GetToken(" ", 0, out), 1u);  // 0 or less means the first
  EXPECT_STREQ(out.GetStr(), "a");
  EXPECT_EQ(s.GetToken(" ", -4, out), 1u);
  EXPECT_STREQ(out.GetStr(), "a");
  // With no delimiters the whole text is one token of 7 characters, but an empty text still has
  // none.
  EXPECT_EQ(s.GetToken("", 3, out), 7u);  // no delimiters: the whole text
  EXPECT_STREQ(out.GetStr(), "  a  b ");
  EXPECT_EQ(s.CountTokens(""), 1);
  EXPECT_EQ(s.CountTokens(nullptr), 1);
  EXPECT_EQ(cString("").CountTokens(" "), 0);
  out.SetStr("keep");
  EXPECT_EQ(cString("").GetToken(" ", 1, out), 0u);
  EXPECT_STREQ(out.GetStr(), "keep");

  cString multi("x,y;;z,");
  // ";;" counts as a single separator, giving x, y and z. Asking for token 4 yields an empty text
  // rather than null.
  EXPECT_EQ(multi.CountTokens(",;"), 3);
  EXPECT_STREQ(multi.GetTokenCopy(",;", 3).get(), "z");
  EXPECT_STREQ(multi.GetTokenCopy(",;", 4).get(), "");
  EXPECT_EQ(cString(",,,").CountTokens(","), 0);
  // Bytes above 127 are ordinary token characters.
  EXPECT_EQ(cString("\xe9\xe9 \xe9").CountTokens(" "), 2);

  std::unique_ptr<cString[]> parts;
  // Unlike tokens, Split keeps empty fields, so the parts number one more than the delimiters,
  // including empty ends.
  ASSERT_EQ(cString("a,,b").Split(',', parts), 3);
  EXPECT_STREQ(parts[0].GetStr(), "a");
  EXPECT_STREQ(parts[1].GetStr(), "");
  EXPECT_STREQ(parts[2].GetStr(), "b");
  ASSERT_EQ(cString(",x,").Split(',', parts), 3);
  EXPECT_STREQ(parts[0].GetStr(), "");
  EXPECT_STREQ(parts[1].GetStr(), "x");
  EXPECT_STREQ(parts[2].GetStr(), "");
  ASSERT_EQ(cString("whole").Split(',', parts), 1);
  EXPECT_STREQ(parts[0].GetStr(), "whole");
  ASSERT_EQ(cString("whole").Split(0, parts), 1);
  EXPECT_STREQ(parts[0].GetStr(), "whole");
  // An empty text yields no parts and resets parts to null.
  EXPECT_EQ(cString("").Split(',', parts), 0);
  EXPECT_EQ(parts, nullptr);
  EXPECT_EQ(cString("").CountFields(','), 0);
}

// Token counts against a reference: split on runs of delimiters and drop empty pieces.
TEST(CString, TokenCountMatchesReference) {
  const char* delimiters = " ,";
  unsigned seed = 12345;
  // Each round builds 0 to 11 characters from " ,ab" with a linear congruential step. The
  // split-and-drop-empties loop gives the expected tokens.
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    int n = static_cast<int>(seed % 12);
    for (int i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      text += " ,ab"[(seed >> 16) % 4];
    }
    seed = seed * 1103515245u + 12345u;
    std::vector<std::string> tokens;
    std::string current;
    for (char c : text) {
      if (c == ' ' || c == ',') {
        if (!current.empty()) tokens.push_back(current);
        current.clear();
      } else {
        current += c;
      }
    }
    if (!current.empty()) tokens.push_back(current);
    cString s(text.c_str());
    SCOPED_TRACE("'" + text + "'");
    ASSERT_EQ(s.CountTokens(delimiters), text.empty() ? 0 : static_cast<int>(tokens.size()));
    for (size_t i = 0; i < tokens.size(); ++i)
      ASSERT_STREQ(s.GetTokenCopy(delimiters, static_cast<int>(i + 1)).get(), tokens[i].c_str());
  }
}

TEST(CString, Editing) {
  struct Case {
    const char* text;
    const char* op;
    const char* expected;
  } cases[] = {
      {"aaaa", "replace aa a", "aa"},   {"abcabc", "replace bc XYZbc", "aXYZbcaXYZbc"},
      {"abc", "replace x y", "abc"},    {"abab", "replace ab ", ""},
      {"MiXeD 1\xc9", "upper", "MIXED 1\xc9"}, {"MiXeD 1\xc9", "lower", "mixed 1\xc9"},
      {"xxhixx", "trim x", "hi"},       {"xxxx", "trim x", ""},
      {"a-b_c", "strip -_", "abc"},     {"banana", "stripchar a", "bnn"},
      {"a\x80" "b\xff" "c", "nonascii", "abc"}, {"a/b/c", "cutatlast /", "a/b"},
      {"abc", "cutatlast /", "abc"},    {"ab", "dropend 3", ""},
      {"abc", "dropend 1", "ab"},       {"abc", "dropend 0", "abc"},
      {"abc", "dropend -2", "abc"},     {"a.b.c", "replacechar . /", "a/b/c"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.text) + " " + k.op);
    cString s(k.text);
    std::string op = k.op;
    // arg(i) returns the i-th space-separated word of op. A trailing space makes the last word
    // empty, as in "replace ab ".
    auto arg = [&](int i) {
      size_t p = 0;
      for (int n = 0; n < i; ++n) p = op.find(' ', p) + 1;
      size_t e = op.find(' ', p);
      return op.substr(p, e == std::string::npos ? std::string::npos : e - p);
    };
    std::string name = arg(0);
    // ReplaceStr scans left to right and never rescans its own output. So "aaaa" becomes "aa", and
    // a replacement containing the pattern is not replaced again.
    if (name == "replace") s.ReplaceStr(arg(1).c_str(), arg(2).c_str());
    else if (name == "upper") s.Upper();
    else if (name == "lower") s.Lower();
    else if (name == "trim") s.Trim(arg(1).c_str());
    else if (name == "strip") s.Strip(arg(1).c_str());
    else if (name == "stripchar") s.StripChar(arg(1)[0]);
    else if (name == "nonascii") s.StripNonAscii();
    else if (name == "cutatlast") s.CutAtLast(arg(1)[0]);
    else if (name == "dropend") s.DropEnd(std::stoi(arg(1)));
    else if (name == "replacechar") s.ReplaceChar(arg(1)[0], arg(2)[0]);
    // Upper and Lower change only ASCII letters. Trim removes from both ends, and DropEnd empties
    // on an overlong count but ignores 0 or negative ones.
    EXPECT_STREQ(s.GetStr(), k.expected);
    EXPECT_EQ(s.GetLength(), std::strlen(k.expected));
  }
  cString cut("ab.cd");
  // Replacing with 0 truncates, and the stored length follows the new end.
  cut.ReplaceChar('.', 0);
  EXPECT_STREQ(cut.GetStr(), "ab");
  EXPECT_EQ(cut.GetLength(), 2u);
  cString unchanged("abc");
  // An empty or null pattern, or a null replacement, leaves the text as it was.
  unchanged.ReplaceStr("", "x").ReplaceStr(nullptr, "x").ReplaceStr("a", nullptr);
  EXPECT_STREQ(unchanged.GetStr(), "abc");
}

TEST(CString, AppendVariants) {
  cString s;
  // None of these adds a character, so no buffer is allocated.
  s.Append(nullptr).AppendChar(0).AppendN(nullptr, 3).AppendN("abc", 0);
  EXPECT_FALSE(s.HasBuffer());
  // AppendFloat prints six decimals, and AppendUInt covers the full 32-bit range.
  s.AppendInt(-42).AppendChar(' ').AppendUInt(4294967295u).AppendChar(' ').AppendFloat(1.5f);
  EXPECT_STREQ(s.GetStr(), "-42 4294967295 1.500000");
  cString n;
  n.AppendN("abcdef", 3);
  EXPECT_STREQ(n.GetStr(), "abc");
  n.AppendN("x\0yz", 4);  // stops at the zero byte so the length matches the text
  EXPECT_STREQ(n.GetStr(), "abcx");
  EXPECT_EQ(n.GetLength(), 4u);
  cString p("world");
  p.Prepend("hello ");
  EXPECT_STREQ(p.GetStr(), "hello world");
  cString roomy("", 40);
  roomy.SetStr("b");
  roomy.Prepend("a");
  EXPECT_EQ(roomy.GetCapacity(), 40u);  // keeps the larger of new length and old capacity
  EXPECT_STREQ(roomy.GetStr(), "ab");
}

TEST(CString, FloatsIgnoreTheUserLocale) {
  // A locale with a decimal comma, if this machine has one.
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"};
  // The previous locale is restored before the checks, so a failure cannot leave the decimal-comma
  // locale active. If none of the names exists, the test runs under the current locale.
  std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  for (const char* name : names)
    if (std::setlocale(LC_NUMERIC, name)) break;
  cString s;
  s.AppendFloat(2.25);
  cString f;
  f.Format("%.2f|%d", 0.5, 7);
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_STREQ(s.GetStr(), "2.250000");
  EXPECT_STREQ(f.GetStr(), "0.50|7");
}

TEST(CString, FormatSizesTheBuffer) {
  std::string long_arg(1000, 'q');
  cString s;
  s.Format("[%s]%5d", long_arg.c_str(), 42);  // a 10-character format
  // 1007 comes from "[" (1) + 1000 + "]" (1) + "   42" (5), well beyond the format length + 256
  // minimum.
  EXPECT_EQ(s.GetLength(), 1007u);
  EXPECT_EQ(std::string(s.GetStr()), "[" + long_arg + "]   42");

  cString small;
  small.Format("%X", 255u);
  EXPECT_STREQ(small.GetStr(), "FF");
  EXPECT_EQ(small.GetCapacity(), 2u + 256u);  // never below the format length + 256
  small.Format("x");  // a capacity above this format's minimum (257) is reused
  EXPECT_EQ(small.GetCapacity(), 258u);

  std::string huge(5000, 'z');
  cString big;
  // Ten thousand characters of output from a four-character format shows the buffer is sized from
  // the arguments, not just the format.
  big.Format("%s%s", huge.c_str(), huge.c_str());
  EXPECT_EQ(big.GetLength(), 10000u);
}
