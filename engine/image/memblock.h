// Memory blocks: numbered raw byte buffers of up to 100,000,000 bytes that programs read and
// write by byte offset, and that convert to and from image pixels.
//
// Image layout: width (int32), height (int32), bits per pixel (int32, written as 32), then
// width * height RGBA pixels, top row first. All values little-endian.
//
// Invariants: a block's size never changes after creation and its bytes start as zeros; every
// access lies wholly inside the block, with offset and size compared in 64 bits so that a
// negative offset can never wrap round to a small one.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/id_registry.h"

namespace ZYR {

struct cMemblock {
  int id = 0;
  std::vector<uint8_t> data;
  uint32_t Size() const { return uint32_t(data.size()); }
};

constexpr uint32_t kMaxMemblockSize = 100000000;

// Every memory block by ID.
cIDRegistry<cMemblock>& Memblocks();
// The block under `id`, or null (no report).
cMemblock* FindMemblock(int id);
// Deletes every memory block (engine reset).
void DeleteAllMemblocks();

// Commands.
int CreateMemblock(int size);
void CreateMemblock(int id, int size);
int GetMemblockExists(int id);
void DeleteMemblock(int id);
int GetMemblockSize(int id);
int GetMemblockByte(int id, int offset);
int GetMemblockShort(int id, int offset);
int GetMemblockInt(int id, int offset);
float GetMemblockFloat(int id, int offset);
void SetMemblockByte(int id, int offset, int value);
void SetMemblockShort(int id, int offset, int value);
void SetMemblockInt(int id, int offset, int value);
void SetMemblockFloat(int id, int offset, float value);
void CreateMemblockFromImage(int id, int image);
int CreateMemblockFromImage(int image);
void CreateImageFromMemblock(int image, int id);
int CreateImageFromMemblock(int id);

}  // namespace ZYR
