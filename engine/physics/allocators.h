// Allocators of the physics step: one interface, Box2D's stack allocator behind it, and a
// thread-safe bump allocator for everything an island pass needs (island records and jobs), so a
// step makes no heap allocation per island.
#pragma once
#include <cstddef>
#include <mutex>

#include "engine/physics/box2d.h"

namespace ZYR {

class b2Allocator {
 public:
  virtual ~b2Allocator() = default;
  virtual void* Allocate(int32 size) = 0;
  virtual void Free(void* pointer) = 0;
};

// Box2D's stack allocator (a 102400-byte stack, larger requests from the heap, frees in reverse
// order) through the interface.
class b2StackAllocator : public b2Allocator {
 public:
  void* Allocate(int32 size) override { return stack.Allocate(size); }
  void Free(void* pointer) override { stack.Free(pointer); }
  ::b2StackAllocator& Stack() { return stack; }

 private:
  ::b2StackAllocator stack;
};

// Bump allocation from a list of blocks, safe from any thread. Free does nothing; Reset (main
// thread, no worker busy) frees every block but the first and rewinds it. A request that does
// not fit the newest block gets a new block of kBlockSize bytes, or of its own size if larger.
class b2TempAllocator : public b2Allocator {
 public:
  static constexpr size_t kBlockSize = 1000000;

  b2TempAllocator();
  ~b2TempAllocator() override;
  b2TempAllocator(const b2TempAllocator&) = delete;
  b2TempAllocator& operator=(const b2TempAllocator&) = delete;

  void* Allocate(int32 size) override;
  void Free(void*) override {}
  void Reset();

  template <typename T>
  T* AllocateArray(int32 count) {
    return static_cast<T*>(Allocate(static_cast<int32>(sizeof(T)) * (count > 0 ? count : 0)));
  }

  // Blocks currently held (for tests).
  int BlockCount() const;
  size_t NewestBlockSize() const;

 private:
  struct Block {
    Block* next;
    size_t size;
    size_t used;
  };
  static Block* NewBlock(size_t size);

  mutable std::mutex lock;
  Block* head = nullptr;  // newest first; the last one is the first block, kept by Reset
};

}  // namespace ZYR
