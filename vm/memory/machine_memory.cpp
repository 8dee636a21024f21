// Machine memory: reservation of the 4 GiB range and a size-class allocator inside it.
//
// Blocks are powers of two from 32 bytes up. Each block starts with an 8-byte header (tag and
// requested size) followed by the payload whose offset is what callers see. Free blocks of a class
// are chained through their first payload word. Fresh blocks come from a bump pointer and are
// zero already (untouched pages); large freed blocks give their pages back to the system.
#include "vm/memory/machine_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace ZYR::MachineMemory {
namespace {

constexpr uint64_t kRangeSize = 0x100000000ull;
constexpr uint32_t kHeader = 8;
constexpr int kMinClass = 5;   // 32 bytes
constexpr int kMaxClass = 31;  // 2 GiB
constexpr uint32_t kTagMask = 0xFFFF0000u;
constexpr uint32_t kTag = 0x5A590000u;
constexpr uint32_t kLive = 0x100, kFree = 0x200, kPermanent = 0x400;
constexpr uint32_t kReleasePagesFrom = 1u << 20;

struct Header {
  uint32_t tag;   // kTag | state | class
  uint32_t size;  // requested payload size
};

using detail::g_base;
uint64_t g_bump = kFirstBlock - kHeader;  // next fresh header position
uint32_t g_freeHead[kMaxClass + 1] = {};
uint64_t g_live = 0;

uint8_t* Reserve() {
  const long page = sysconf(_SC_PAGESIZE);
  // Two guard pages: the first absorbs the bytes of a 4-byte access at the top offset, the second
  // is read-only zeros so that reading an unterminated text always ends.
  const size_t total = kRangeSize + 2 * static_cast<size_t>(page);
  void* p = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) abort();
  mprotect(static_cast<uint8_t*>(p) + kRangeSize + page, page, PROT_READ);
  return static_cast<uint8_t*>(p);
}

Header* HeaderOf(uint32_t offset) { return reinterpret_cast<Header*>(g_base + offset - kHeader); }

int ClassFor(uint64_t bytes) {
  uint64_t need = bytes + kHeader;
  int c = kMinClass;
  while ((1ull << c) < need) ++c;
  return c;
}

// A plausible live or permanent header at a block start inside the handed-out part of the range.
bool Valid(uint32_t offset, uint32_t state) {
  if (!g_base || offset < kFirstBlock || offset >= g_bump || (offset & 7) != 0) return false;
  Header* h = HeaderOf(offset);
  if ((h->tag & kTagMask) != kTag || (h->tag & state) == 0) return false;
  int c = h->tag & 0xFF;
  if (c < kMinClass || c > kMaxClass) return false;
  return static_cast<uint64_t>(offset) - kHeader + (1ull << c) <= g_bump;
}

}  // namespace

uint8_t* detail::g_base = nullptr;

uint8_t* detail::ReserveBase() {
  if (!g_base) g_base = Reserve();
  return g_base;
}

uint32_t Allocate(uint32_t bytes) {
  Base();
  int c = ClassFor(bytes ? bytes : 1);
  if (c > kMaxClass) return 0;
  uint32_t offset = g_freeHead[c];
  if (offset) {
    uint32_t next;
    std::memcpy(&next, g_base + offset, 4);
    // A program may have overwritten the chain; a link that is not a free block of this class
    // ends the list rather than handing out foreign memory.
    if (next && !(Valid(next, kFree) && (HeaderOf(next)->tag & 0xFF) == static_cast<uint32_t>(c))) next = 0;
    g_freeHead[c] = next;
  } else {
    uint64_t blockSize = 1ull << c;
    if (g_bump + blockSize > kRangeSize) return 0;
    offset = static_cast<uint32_t>(g_bump + kHeader);
    g_bump += blockSize;
  }
  Header* h = HeaderOf(offset);
  h->tag = kTag | kLive | static_cast<uint32_t>(c);
  h->size = bytes;
  g_live += bytes;
  return offset;
}

uint32_t AllocateZeroed(uint32_t bytes) {
  uint64_t fresh = g_bump;
  uint32_t offset = Allocate(bytes);
  // A block carved from the bump region lies on pages nobody has touched: already zero.
  if (offset && offset - kHeader < fresh) std::memset(g_base + offset, 0, bytes);
  return offset;
}

void Free(uint32_t offset) {
  if (!Valid(offset, kLive)) return;
  Header* h = HeaderOf(offset);
  int c = h->tag & 0xFF;
  g_live -= h->size;
  uint64_t blockSize = 1ull << c;
  if (blockSize >= kReleasePagesFrom) {
    const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    uint64_t from = (static_cast<uint64_t>(offset) + page) & ~(page - 1);
    uint64_t to = (static_cast<uint64_t>(offset) - kHeader + blockSize) & ~(page - 1);
    if (to > from) madvise(g_base + from, to - from, MADV_DONTNEED);
  }
  h->tag = kTag | kFree | static_cast<uint32_t>(c);
  h->size = 0;
  std::memcpy(g_base + offset, &g_freeHead[c], 4);
  g_freeHead[c] = offset;
}

bool IsBlock(uint32_t offset) { return Valid(offset, kLive | kPermanent); }

uint32_t BlockSize(uint32_t offset) { return IsBlock(offset) ? HeaderOf(offset)->size : 0; }

void MakePermanent(uint32_t offset) {
  if (!Valid(offset, kLive)) return;
  Header* h = HeaderOf(offset);
  g_live -= h->size;
  h->tag = kTag | kPermanent | (h->tag & 0xFF);
}

void ReleaseAll() {
  if (!g_base) return;
  madvise(g_base, kRangeSize, MADV_DONTNEED);
  g_bump = kFirstBlock - kHeader;
  for (auto& head : g_freeHead) head = 0;
  g_live = 0;
}

uint64_t LiveBytes() { return g_live; }

uint64_t HandedOutEnd() { return g_bump; }

}  // namespace ZYR::MachineMemory

namespace ZYR {

char* NewText(size_t length) {
  if (length >= 0x80000000u) return nullptr;
  uint32_t offset = MachineMemory::Allocate(static_cast<uint32_t>(length + 1));
  if (!offset) return nullptr;
  char* text = reinterpret_cast<char*>(MachineMemory::At(offset));
  text[length] = 0;
  return text;
}

char* CopyText(const char* text, size_t length) {
  char* copy = NewText(length);
  if (copy && length) std::memcpy(copy, text, length);
  return copy;
}

char* CopyText(const char* text) { return CopyText(text ? text : "", text ? std::strlen(text) : 0); }

}  // namespace ZYR
