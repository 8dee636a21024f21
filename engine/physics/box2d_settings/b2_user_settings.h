// The physics library's build settings: polygons of up to 12 vertices, the user-data records and
// the allocation and logging hooks. The library's own settings header includes this file when
// B2_USER_SETTINGS is defined; cmake/box2d.cmake defines it and puts this folder first on the
// include path for the library and for every file that uses it (through engine/physics/box2d.h).
#pragma once
#include <stdarg.h>
#include <stdint.h>

#include <atomic>

#define b2_lengthUnitsPerMeter 1.0f
#define b2_maxPolygonVertices 12

struct B2_API b2BodyUserData {
  uintptr_t pointer = 0;
};
struct B2_API b2FixtureUserData {
  uintptr_t pointer = 0;
};
struct B2_API b2JointUserData {
  uintptr_t pointer = 0;
};

B2_API void* b2Alloc_Default(int32 size);
B2_API void b2Free_Default(void* mem);
B2_API void b2Log_Default(const char* string, va_list args);

// Heap requests made by the library, counted so that tests can check a step allocates nothing
// once the world has warmed up.
inline std::atomic<uint64_t> b2AllocCount{0};

inline void* b2Alloc(int32 size) {
  b2AllocCount.fetch_add(1, std::memory_order_relaxed);
  return b2Alloc_Default(size);
}

inline void b2Free(void* mem) { b2Free_Default(mem); }

inline void b2Log(const char* string, ...) {
  va_list args;
  va_start(args, string);
  b2Log_Default(string, args);
  va_end(args);
}
