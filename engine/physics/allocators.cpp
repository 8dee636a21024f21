// The physics step's temporary allocator.
#include "engine/physics/allocators.h"

#include <cstdlib>
#include <new>

namespace ZYR {

namespace {
constexpr size_t kAlign = alignof(std::max_align_t);
// The header is rounded up to the maximum alignment so the data after it stays aligned: three
// 8-byte fields (24 bytes) with 16-byte alignment give 32.
constexpr size_t kHeader = (sizeof(void*) * 3 + kAlign - 1) / kAlign * kAlign;
size_t RoundUp(size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }
}  // namespace

b2TempAllocator::Block* b2TempAllocator::NewBlock(size_t size) {
  void* memory = std::malloc(kHeader + size);
  if (!memory) throw std::bad_alloc();
  // Placement new builds the header at the start of the malloc'd memory; the caller's data begins
  // kHeader bytes in.
  return new (memory) Block{nullptr, size, 0};
}

b2TempAllocator::b2TempAllocator() { head = NewBlock(kBlockSize); }

b2TempAllocator::~b2TempAllocator() {
  while (head) {
    Block* next = head->next;
    std::free(head);
    head = next;
  }
}

void* b2TempAllocator::Allocate(int32 size) {
  // A zero or negative size still takes one aligned unit, so every call returns a distinct
  // address; 5 bytes with 16-byte alignment takes 16.
  const size_t wanted = RoundUp(size > 0 ? static_cast<size_t>(size) : 1);
  std::lock_guard<std::mutex> guard(lock);
  if (head->used + wanted > head->size) {
    // The older block stays in the list with its unused tail until Reset frees it.
    Block* block = NewBlock(wanted > kBlockSize ? wanted : kBlockSize);
    block->next = head;
    head = block;
  }
  char* data = reinterpret_cast<char*>(head) + kHeader + head->used;
  head->used += wanted;
  return data;
}

void b2TempAllocator::Reset() {
  std::lock_guard<std::mutex> guard(lock);
  while (head->next) {
    Block* next = head->next;
    std::free(head);
    head = next;
  }
  // Only the first block, of kBlockSize bytes, survives, so the next step starts with no heap
  // call.
  head->used = 0;
}

int b2TempAllocator::BlockCount() const {
  std::lock_guard<std::mutex> guard(lock);
  int count = 0;
  for (Block* b = head; b; b = b->next) ++count;
  return count;
}

size_t b2TempAllocator::NewestBlockSize() const {
  std::lock_guard<std::mutex> guard(lock);
  return head->size;
}

}  // namespace ZYR
