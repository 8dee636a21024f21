// Machine memory: the one address range that holds everything a bytecode program can address.
//
// The program file fixes cells at 4 bytes, but this host's pointers are 8. So the machine reserves
// one 4 GiB range and places globals, the value stack, arrays and every text buffer inside it; a
// cell that holds a "pointer" holds a 32-bit offset into the range. Every address computed by the
// instruction set therefore wraps on 32 bits and stays inside memory the machine owns, whatever a
// malformed program does. A guard tail after the range absorbs 4-byte accesses at the very top and
// ends any unterminated text with zeros.
//
// Offsets below 65536 are never handed out, so offset 0 is "no text" and values below 10000 are
// never texts. The allocator is used from the main thread only (the machine and the commands).
#pragma once
#include <cstddef>
#include <cstdint>

namespace ZYR::MachineMemory {

constexpr uint32_t kFirstBlock = 65536;

namespace detail {
extern uint8_t* g_base;
uint8_t* ReserveBase();
}  // namespace detail

// Start of the range; reserved on first use.
inline uint8_t* Base() {
  uint8_t* base = detail::g_base;
  return base ? base : detail::ReserveBase();
}

// A block of at least `bytes` bytes, or 0 when the range is exhausted. Contents are unspecified.
uint32_t Allocate(uint32_t bytes);
// The same, filled with zeros.
uint32_t AllocateZeroed(uint32_t bytes);
// Frees a block handed out by Allocate. 0, and any offset that is not a live block (a double
// free, a wild value a program stored in a cell), is ignored.
void Free(uint32_t offset);
// True when `offset` is the start of a live block.
bool IsBlock(uint32_t offset);
// Usable size of a live block, 0 otherwise.
uint32_t BlockSize(uint32_t offset);
// Marks a live block as permanent: Free ignores it from then on (string constants, which cells
// may point at but must never release).
void MakePermanent(uint32_t offset);
// Releases every block; for the loader's fresh start and for tests.
void ReleaseAll();
// Bytes currently handed out (live blocks), for leak checks in tests.
uint64_t LiveBytes();
// End of the part of the range handed out since the last ReleaseAll (live and freed blocks with
// their headers start at kFirstBlock - 8): tests compare machine memory up to it.
uint64_t HandedOutEnd();

inline uint8_t* At(uint32_t offset) { return Base() + offset; }
inline uint32_t OffsetOf(const void* p) {
  return static_cast<uint32_t>(static_cast<const uint8_t*>(p) - Base());
}
// True when [offset, offset + size) lies inside the range without wrapping.
inline bool InRange(uint32_t offset, uint64_t size) {
  return static_cast<uint64_t>(offset) + size <= 0x100000000ull;
}

}  // namespace ZYR::MachineMemory

namespace ZYR {

// Texts that commands hand back to the machine. The machine owns them once returned and frees
// them with MachineMemory::Free. Both return nullptr only when machine memory is exhausted
// (the machine then stores "no text", which reads as the empty text).
char* NewText(size_t length);  // length + 1 bytes, terminator written at [length]
char* CopyText(const char* text);  // null copies as ""
char* CopyText(const char* text, size_t length);

// The text a cell refers to: "" for offset 0, so commands never see a null pointer.
inline const char* TextAt(uint32_t offset) {
  return offset ? reinterpret_cast<const char*>(MachineMemory::At(offset)) : "";
}

}  // namespace ZYR
