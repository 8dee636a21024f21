// The debugger link's messages, composed from and checked against machine memory.
//
// Every value the debugger sends is untrusted: a cell it marks as text is only read as text when
// the cell holds the start of a live machine-memory block (so a marked integer is sent as ""),
// an array it queries must be a global cell inside the globals that holds a live array, its
// tables are never larger than the memory they describe, and a count it sends never reads past
// the message. Nothing here reads outside machine memory or outside the block a pointer names.
//
// What goes out always fits one packet: texts are cut to the room left, keeping room for the
// values that still follow.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/network_packet.h"

namespace ZYR::DebugMessages {

// Player to debugger.
constexpr int32_t kLine = 1, kGlobals = 2, kCallStack = 3, kValueStack = 4, kTableAck = 5, kAnswers = 6;
// Debugger to player.
constexpr int32_t kGlobalTexts = 42410, kStackTexts = 42411, kQueries = 42412, kStep = 42420, kRunToLine = 42421,
                  kRunFreely = 42422;
// Cells or call-stack entries per chunk.
constexpr uint32_t kChunk = 10;
// An answer is composed in a buffer of 512 bytes: 511 characters and the terminator.
constexpr size_t kAnswerCapacity = 511;

// One entry per cell (byte offset / 4); 1 marks a cell that holds a text.
using TextCells = std::vector<uint8_t>;

// The text a cell refers to when the table marks it: "" when it is not marked, is null, or is not
// the start of a live block; at most `limit` characters and never past the end of the block.
std::string CellText(uint32_t value, bool marked, size_t limit);

// A globals (kGlobals) or value-stack (kValueStack) chunk: first, end, then per cell of
// [first, end) read at cellsAt + 4 * cell: the cell as an integer, as a float, and its text.
void FillCellChunk(cNetworkPacket& out, int32_t type, uint32_t cellsAt, uint32_t first, uint32_t end,
                   const TextCells& marks);

// The body of a text-table message (after its type), `payload` bytes long: n, then byte offsets
// until a 0 (or the end of the message). The table gets n + 1 entries, at most `cellLimit`; an
// offset whose cell lies outside it is ignored.
void ReadTextCells(cNetworkPacket& in, uint32_t payload, uint32_t cellLimit, TextCells* table);

// The answer to one element query: "n/a" when the offset does not name a global cell holding a
// live array, "o/o/b" when the flat index of the subscripts is not below the array's word count,
// otherwise the query's own text (at most kAnswerCapacity characters).
std::string ElementAnswer(uint32_t globals, uint32_t globalSize, int32_t arrayOffset, int32_t sub1, int32_t sub2,
                          int32_t sub3, const std::string& text);

// The body of a query message (after its type): count, then per query the array offset, three
// subscripts, the element offset and a text. Writes the kAnswers message into `out`, one text per
// query that the message really holds.
void AnswerQueries(cNetworkPacket& in, uint32_t payload, uint32_t globals, uint32_t globalSize, cNetworkPacket* out);

}  // namespace ZYR::DebugMessages
