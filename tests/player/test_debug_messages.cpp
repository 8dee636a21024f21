// The debugger link's messages against machine memory: whatever cells, offsets and counts the
// debugger names, nothing is read outside machine memory or past a block, only live texts and
// arrays are read as such, and every message fits one packet.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "player/debug_messages.h"
#include "vm/memory/machine_memory.h"

namespace ZYR {
namespace {

namespace MM = MachineMemory;
namespace DM = DebugMessages;

void Store(uint32_t offset, uint32_t value) { std::memcpy(MM::At(offset), &value, 4); }

// An array as the machine makes it: a 40-byte header (8 dimension counts, element size, word
// count), then the words. Returns the data offset a program's cell holds.
uint32_t MakeArray(std::initializer_list<int32_t> counts, uint32_t words) {
  const uint32_t block = MM::AllocateZeroed(40 + 4 * words);
  int d = 0;
  for (int32_t c : counts) Store(block + 4 * d++, static_cast<uint32_t>(c));
  Store(block + 32, 4);
  Store(block + 36, words);
  return block + 40;
}

uint32_t Text(const std::string& s) { return MM::OffsetOf(CopyText(s.c_str())); }

class DebugMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override { globals = MM::AllocateZeroed(kGlobalSize); }
  void TearDown() override { MM::ReleaseAll(); }
  static constexpr uint32_t kGlobalSize = 64;
  uint32_t globals = 0;
};

TEST_F(DebugMessagesTest, ElementQueriesReadOnlyLiveArraysInsideTheGlobals) {
  Store(globals + 0, MakeArray({3}, 3));         // one dimension, 3 entries
  Store(globals + 4, MakeArray({3, 2}, 6));      // 3 x 2
  const uint32_t freed = MakeArray({3}, 3);
  Store(globals + 8, freed);                      // a copy of an array since deleted
  Store(globals + 12, Text("not an array"));
  Store(globals + 16, 123456);                    // any number
  Store(globals + 60, MakeArray({3}, 3));         // the last cell of the globals
  MM::Free(freed - 40);  // last: a later allocation could take its place
  struct Case {
    int32_t offset, s1, s2, s3;
    const char* answer;
  };
  const Case cases[] = {
      {0, 2, -1, -1, "text"},  {0, 3, -1, -1, "o/o/b"}, {0, -1, 0, 0, "o/o/b"}, {0, 1, 99, 99, "text"},
      {4, 2, 1, -1, "text"},   {4, 0, 2, -1, "o/o/b"},  {4, 2, -1, -1, "text"},  {8, 0, -1, -1, "n/a"},
      {12, 0, -1, -1, "n/a"},  {16, 0, -1, -1, "n/a"},  {20, 0, -1, -1, "n/a"},  {60, 0, -1, -1, "text"},
      {64, 0, -1, -1, "n/a"},  {2, 0, -1, -1, "n/a"},   {-4, 0, -1, -1, "n/a"},  {0x7FFFFFFC, 0, -1, -1, "n/a"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DM::ElementAnswer(globals, kGlobalSize, c.offset, c.s1, c.s2, c.s3, "text"), c.answer)
        << "offset " << c.offset << " (" << c.s1 << ", " << c.s2 << ", " << c.s3 << ")";
  EXPECT_EQ(DM::ElementAnswer(globals, kGlobalSize, 0, 0, -1, -1, std::string(2000, 'x')), std::string(511, 'x'));
  EXPECT_EQ(DM::ElementAnswer(globals, kGlobalSize, 0, 0, -1, -1, ""), "");
}

TEST_F(DebugMessagesTest, MarkedCellsAreReadAsTextOnlyWhenTheyHoldALiveText) {
  const uint32_t text = Text("hello");
  const uint32_t freed = Text("gone");
  // A text that fills its block without a terminator stops at the block's end.
  char* full = NewText(8);
  const uint32_t unterminated = MM::OffsetOf(full);
  std::memset(full, 'u', MM::BlockSize(unterminated));
  MM::Free(freed);
  EXPECT_EQ(DM::CellText(text, true, 100), "hello");
  EXPECT_EQ(DM::CellText(text, false, 100), "");
  EXPECT_EQ(DM::CellText(text, true, 3), "hel");
  EXPECT_EQ(DM::CellText(text + 1, true, 100), "");
  EXPECT_EQ(DM::CellText(freed, true, 100), "");
  EXPECT_EQ(DM::CellText(0, true, 100), "");
  EXPECT_EQ(DM::CellText(0xFFFFFFF0u, true, 100), "");
  EXPECT_EQ(DM::CellText(unterminated, true, 100).size(), MM::BlockSize(unterminated));
}

TEST_F(DebugMessagesTest, ChunksOfLongTextsFitAPacketWithEveryCell) {
  DM::TextCells marks(16, 1);
  for (uint32_t cell = 0; cell < 16; ++cell) Store(globals + 4 * cell, Text(std::string(1000, char('a' + cell))));
  Store(globals + 4 * 9, 77);  // marked, but an integer
  cNetworkPacket chunk;
  DM::FillCellChunk(chunk, DM::kGlobals, globals, 0, 10, marks);
  const uint32_t length = chunk.GetPos();
  EXPECT_LE(length, cNetworkPacket::kMaxSize);
  chunk.Reset();
  EXPECT_EQ(chunk.GetInt(), DM::kGlobals);
  EXPECT_EQ(chunk.GetInt(), 0);
  EXPECT_EQ(chunk.GetInt(), 10);
  size_t textBytes = 0;
  for (uint32_t cell = 0; cell < 10; ++cell) {
    uint32_t value;
    std::memcpy(&value, MM::At(globals + 4 * cell), 4);
    EXPECT_EQ(chunk.GetUInt(), value);
    chunk.GetFloat();
    std::string text;
    chunk.GetString(text);
    EXPECT_EQ(text, DM::CellText(value, true, text.size())) << "cell " << cell;
    textBytes += text.size();
  }
  EXPECT_EQ(chunk.GetPos(), length);
  EXPECT_EQ(textBytes, cNetworkPacket::kMaxSize - 12 - 10 * 12) << "the texts use the room there is";
}

TEST_F(DebugMessagesTest, TablesAndQueryCountsAreBoundedByMemoryAndTheMessage) {
  struct Case {
    std::vector<uint32_t> body;  // after the type
    uint32_t limit;
    size_t entries;
    std::vector<uint32_t> marked;
  };
  const Case cases[] = {
      {{0x7FFFFFFF, 8, 4, 0}, 16, 16, {1, 2}},                     // n far beyond the memory
      {{3, 8, 0x7FFFFFFC, 0xFFFFFFFC, 64, 0}, 16, 4, {2}},          // offsets outside the table
      {{9, 8, 0, 12}, 16, 10, {2}},                                 // 0 ends the list
      {{9, 8, 13}, 16, 10, {2, 3}},                                 // the end of the message too
      {{0xFFFFFFFE}, 16, 0, {}},                                    // n = -2: no table
  };
  for (const Case& c : cases) {
    cNetworkPacket in;
    for (uint32_t v : c.body) in.AddUInt(v);
    const uint32_t payload = in.GetPos();
    in.Reset();
    DM::TextCells table(3, 1);
    DM::ReadTextCells(in, payload, c.limit, &table);
    ASSERT_EQ(table.size(), c.entries);
    std::vector<uint32_t> marked;
    for (uint32_t i = 0; i < table.size(); ++i)
      if (table[i]) marked.push_back(i);
    EXPECT_EQ(marked, c.marked);
  }

  // Many queries with long texts: one answer per query the message holds, all in one packet.
  Store(globals, MakeArray({3}, 3));
  cNetworkPacket in;
  in.AddInt(1000000);
  int held = 0;
  while (in.GetPos() + 24 + 40 <= cNetworkPacket::kMaxSize) {
    for (int v : {0, 1, -1, -1, 0}) in.AddInt(v);
    in.AddString(std::string(40, 'q').c_str());
    ++held;
  }
  const uint32_t payload = in.GetPos();
  in.Reset();
  cNetworkPacket out;
  DM::AnswerQueries(in, payload, globals, kGlobalSize, &out);
  const uint32_t length = out.GetPos();
  out.Reset();
  EXPECT_EQ(out.GetInt(), DM::kAnswers);
  int answers = 0;
  for (std::string text; out.GetPos() < length; ++answers) out.GetString(text);
  EXPECT_EQ(answers, held);
}

}  // namespace
}  // namespace ZYR
