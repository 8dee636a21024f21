// The debugger link's messages: dumps of cells, text tables and element queries.
#include "player/debug_messages.h"

#include <algorithm>
#include <cstring>

#include "vm/memory/machine_memory.h"

namespace ZYR::DebugMessages {

namespace {

namespace MM = MachineMemory;

// The array header before an array's data: eight dimension counts, element size, word count.
constexpr uint32_t kArrayHeader = 40;
// Values of one cell in a chunk besides its text: integer, float, text length.
constexpr uint32_t kCellFixedBytes = 12;
// The smallest query: five integers and an empty text.
constexpr uint32_t kQueryBytes = 24;

uint32_t LoadU(uint32_t offset) {
  uint32_t v;
  std::memcpy(&v, MM::At(offset), 4);
  return v;
}

uint32_t RoomLeft(const cNetworkPacket& p) { return cNetworkPacket::kMaxSize - p.GetPos(); }

void AddText(cNetworkPacket& p, const std::string& text) { p.AddString(text.c_str()); }

}  // namespace

std::string CellText(uint32_t value, bool marked, size_t limit) {
  if (!marked || value == 0 || !MM::IsBlock(value)) return "";
  const char* text = reinterpret_cast<const char*>(MM::At(value));
  const size_t length = strnlen(text, std::min<size_t>(MM::BlockSize(value), limit));
  return std::string(text, length);
}

void FillCellChunk(cNetworkPacket& out, int32_t type, uint32_t cellsAt, uint32_t first, uint32_t end,
                   const TextCells& marks) {
  out.AddInt(type);
  out.AddInt(static_cast<int32_t>(first));
  out.AddInt(static_cast<int32_t>(end));
  for (uint32_t cell = first; cell < end; ++cell) {
    const uint32_t at = cellsAt + 4 * cell;
    const uint32_t value = LoadU(at);
    float asFloat;
    std::memcpy(&asFloat, &value, 4);
    out.AddUInt(value);
    out.AddFloat(asFloat);
    // Room for this text: what is left once this cell's and the later cells' fixed values fit.
    const uint32_t fixedAfter = (end - cell) * kCellFixedBytes;
    const uint32_t room = RoomLeft(out) + 8 > fixedAfter ? RoomLeft(out) + 8 - fixedAfter : 0;
    AddText(out, CellText(value, cell < marks.size() && marks[cell] == 1, room));
  }
}

void ReadTextCells(cNetworkPacket& in, uint32_t payload, uint32_t cellLimit, TextCells* table) {
  const int64_t n = in.GetInt();
  const int64_t entries = std::clamp<int64_t>(n + 1, 0, cellLimit);
  table->assign(static_cast<size_t>(entries), 0);
  while (in.GetPos() + 4 <= payload) {
    const uint32_t offset = in.GetUInt();
    if (offset == 0) break;
    const uint32_t cell = offset / 4;
    if (cell < table->size()) (*table)[cell] = 1;
  }
}

std::string ElementAnswer(uint32_t globals, uint32_t globalSize, int32_t arrayOffset, int32_t sub1, int32_t sub2,
                          int32_t sub3, const std::string& text) {
  // The array variable: an aligned cell inside the globals.
  if (arrayOffset < 0 || arrayOffset % 4 != 0 || static_cast<uint64_t>(arrayOffset) + 4 > globalSize) return "n/a";
  const uint32_t data = LoadU(globals + static_cast<uint32_t>(arrayOffset));
  // The cell must hold the data of a live array, not any number.
  if (data < kArrayHeader || !MM::IsBlock(data - kArrayHeader) || MM::BlockSize(data - kArrayHeader) < kArrayHeader)
    return "n/a";
  const uint32_t header = data - kArrayHeader;
  // The flat index as the checked-index instruction computes it, wrapping on 32 bits, with the
  // subscripts after the third at 0.
  const uint32_t subs[3] = {static_cast<uint32_t>(sub1), static_cast<uint32_t>(sub2 == -1 ? 0 : sub2),
                            static_cast<uint32_t>(sub3 == -1 ? 0 : sub3)};
  int32_t dims[8];
  for (int d = 0; d < 8; ++d) dims[d] = static_cast<int32_t>(LoadU(header + 4u * d));
  uint32_t index = subs[0];
  for (int d = 1; d < 3; ++d) {
    if (dims[d] == 0) continue;
    uint32_t multiplier = 1;
    for (int k = 0; k < d && dims[k] != 0; ++k) multiplier *= static_cast<uint32_t>(dims[k]);
    index += subs[d] * multiplier;
  }
  const uint32_t words = LoadU(header + 36);
  if (index >= words) return "o/o/b";
  return text.substr(0, kAnswerCapacity);
}

void AnswerQueries(cNetworkPacket& in, uint32_t payload, uint32_t globals, uint32_t globalSize, cNetworkPacket* out) {
  const int32_t count = in.GetInt();
  std::vector<std::string> answers;
  for (int32_t q = 0; q < count && in.GetPos() + kQueryBytes <= payload; ++q) {
    const int32_t arrayOffset = in.GetInt();
    const int32_t sub1 = in.GetInt();
    const int32_t sub2 = in.GetInt();
    const int32_t sub3 = in.GetInt();
    in.GetInt();  // the element's byte offset: the answer does not read the element
    std::string text;
    in.GetString(text);
    answers.push_back(ElementAnswer(globals, globalSize, arrayOffset, sub1, sub2, sub3, text));
  }
  out->AddInt(kAnswers);
  // Every answer keeps room for its length and those of the answers after it.
  for (size_t a = 0; a < answers.size(); ++a) {
    const uint32_t lengthsAfter = static_cast<uint32_t>(answers.size() - a) * 4;
    const uint32_t room = RoomLeft(*out) > lengthsAfter ? RoomLeft(*out) - lengthsAfter : 0;
    AddText(*out, answers[a].substr(0, room));
  }
}

}  // namespace ZYR::DebugMessages
