// ID registry: buckets, free-ID search and a walk that survives removal of the current entry.
#include "engine/core/id_registry.h"

#include <cstring>

namespace ZYR {

IDRegistryCore::IDRegistryCore(uint32_t requestedBuckets) { Init(requestedBuckets); }

IDRegistryCore::~IDRegistryCore() {
  FreeEntries();
  delete[] buckets;
}

void IDRegistryCore::Init(uint32_t requested) {
  FreeEntries();
  // Init may run on a live registry: its entries are freed, but the items are not.
  delete[] buckets;
  // Doubles from 2 until it reaches the request, capped at 2^31; e.g. 5 gives 8, and 0 or 1 give
  // 2. The power of two lets a key pick its bucket with & (bucketCount - 1).
  uint32_t n = 2;
  while (n < requested && n < (1u << 31)) n <<= 1;
  bucketCount = n;
  buckets = new Entry*[n]();
  iterCurrent = nullptr;
  iterPending = nullptr;
  lastID = kFirstLastID;
  count = 0;
  clearing = false;
}

uint32_t IDRegistryCore::NameHash(const char* name) {
  // Unsigned arithmetic gives the same low bits as the signed sum without overflowing.
  uint32_t sum = 0;
  // The first character has weight 0 and never changes the hash; e.g. "ab" sums 0*97 + 1*98 = 98,
  // giving 2254. Bytes above 127 count negative.
  for (uint32_t i = 0; name[i]; ++i)
    sum += i * static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(name[i])));
  return 23u * sum;
}

uint32_t IDRegistryCore::BucketOf(const Entry* e) const {
  // Same rule the AddItem overloads use to place an entry (name hash if named, else the ID), so
  // Successor resumes from the entry's own bucket.
  uint32_t key = e->name ? NameHash(e->name) : static_cast<uint32_t>(e->id);
  return key & (bucketCount - 1);
}

IDRegistryCore::Entry* IDRegistryCore::FindId(int id) const {
  // A small ID outside the direct array cannot be present, since IndexEntry grows the array on
  // every add below kDirectLimit; negative IDs cast to large values and go to the chains.
  if (static_cast<uint32_t>(id) < direct.size()) return direct[static_cast<uint32_t>(id)];
  if (static_cast<uint32_t>(id) < kDirectLimit) return nullptr;
  for (Entry* e = buckets[static_cast<uint32_t>(id) & (bucketCount - 1)]; e; e = e->next)
    if (!e->name && e->id == id && e->item) return e;
  return nullptr;
}

IDRegistryCore::Entry* IDRegistryCore::FindName(const char* name) const {
  if (!name) return nullptr;
  for (Entry* e = buckets[NameHash(name) & (bucketCount - 1)]; e; e = e->next)
    if (e->name && e->item && std::strcmp(e->name, name) == 0) return e;
  return nullptr;
}

IDRegistryCore::Entry* IDRegistryCore::Successor(const Entry* e) const {
  // Next in the chain, else the head of the next non-empty bucket.
  if (e->next) return e->next;
  for (uint32_t b = BucketOf(e) + 1; b < bucketCount; ++b)
    if (buckets[b]) return buckets[b];
  return nullptr;
}

void IDRegistryCore::Unlink(Entry* e, uint32_t bucket) {
  // The walk resumes where the removed entry would have led it.
  if (e == iterCurrent) {
    iterPending = Successor(e);
    iterCurrent = nullptr;
  } else if (e == iterPending) {
    iterPending = Successor(e);
  }
  if (!e->name) IndexEntry(e->id, nullptr);
  // Follows the chain from its head to the link that points at e; e must be in this bucket.
  Entry** link = &buckets[bucket];
  while (*link != e) link = &(*link)->next;
  *link = e->next;
  --count;
  delete[] e->name;
  delete e;
}

void* IDRegistryCore::AddItem(void* item, int id) {
  if (!item) return nullptr;
  // A duplicate ID leaves the registry unchanged; callers can spot it because the returned item
  // differs from theirs.
  if (Entry* existing = FindId(id)) return existing->item;
  uint32_t bucket = static_cast<uint32_t>(id) & (bucketCount - 1);
  buckets[bucket] = new Entry{id, nullptr, item, buckets[bucket]};
  IndexEntry(id, buckets[bucket]);
  // The comparison is unsigned; lastID only grows and starts at 10000.
  if (static_cast<uint32_t>(id) > lastID) lastID = static_cast<uint32_t>(id);
  ++count;
  return item;
}

void* IDRegistryCore::GetItem(int id) const {
  Entry* e = FindId(id);
  return e ? e->item : nullptr;
}

void* IDRegistryCore::RemoveItem(int id) {
  if (clearing) return nullptr;
  Entry* e = FindId(id);
  if (!e) return nullptr;
  void* item = e->item;
  Unlink(e, static_cast<uint32_t>(id) & (bucketCount - 1));
  return item;
}

uint32_t IDRegistryCore::GetFreeID(uint32_t limit) const {
  if (limit == 0) return 0;
  uint32_t candidate, stop;
  // With lastID above the limit, the search runs over 1..limit; otherwise it starts after lastID,
  // wraps from limit to 1 and ends at lastID. Reaching stop ends the search with 0, e.g. lastID
  // 10000 with the default limit tries 10001 first.
  if (lastID > limit) {
    candidate = 1;
    stop = limit;
  } else {
    // lastID + 1 past the limit (or past the top of the range) wraps to 1, never to 0.
    candidate = lastID >= limit ? 1 : lastID + 1;
    stop = lastID;
  }
  for (;;) {
    bool present = FindId(static_cast<int>(candidate)) != nullptr;
    if (!present) return candidate == stop ? 0 : candidate;
    if (candidate == stop) return 0;
    candidate = candidate >= limit ? 1 : candidate + 1;
  }
}

void* IDRegistryCore::AddItem(void* item, const char* name) {
  if (!item || !name) return nullptr;
  if (Entry* existing = FindName(name)) return existing->item;
  size_t n = std::strlen(name);
  char* copy = new char[n + 1];
  // Copies the terminator too. Named entries get ID 0 and do not touch the direct index or lastID.
  std::memcpy(copy, name, n + 1);
  uint32_t bucket = NameHash(name) & (bucketCount - 1);
  buckets[bucket] = new Entry{0, copy, item, buckets[bucket]};
  ++count;
  return item;
}

void* IDRegistryCore::GetItem(const char* name) const {
  Entry* e = FindName(name);
  return e ? e->item : nullptr;
}

void* IDRegistryCore::RemoveItem(const char* name) {
  if (clearing) return nullptr;
  Entry* e = FindName(name);
  if (!e) return nullptr;
  void* item = e->item;
  Unlink(e, NameHash(name) & (bucketCount - 1));
  return item;
}

void* IDRegistryCore::GetFirst() {
  // Clears any walk left over from before, including a pending successor.
  iterCurrent = nullptr;
  iterPending = nullptr;
  for (uint32_t b = 0; b < bucketCount; ++b) {
    if (buckets[b]) {
      iterCurrent = buckets[b];
      return iterCurrent->item;
    }
  }
  return nullptr;
}

void* IDRegistryCore::GetNext() {
  // A null iterCurrent means the current entry was removed, or the walk ended, in which case
  // iterPending is also null and null keeps being returned.
  if (iterCurrent) {
    iterCurrent = Successor(iterCurrent);
  } else {
    iterCurrent = iterPending;
    iterPending = nullptr;
  }
  return iterCurrent ? iterCurrent->item : nullptr;
}

void IDRegistryCore::IndexEntry(int id, Entry* e) {
  const uint32_t key = static_cast<uint32_t>(id);
  // IDs at or above kDirectLimit live only in the chains. The array starts at 256 slots and
  // doubles until the key fits, e.g. key 300 gives 512; clearing a slot beyond its size does
  // nothing.
  if (key >= kDirectLimit) return;
  if (key >= direct.size()) {
    if (!e) return;
    size_t size = direct.empty() ? 256 : direct.size();
    while (size <= key) size *= 2;
    direct.resize(size, nullptr);
  }
  direct[key] = e;
}

void IDRegistryCore::FreeEntries() {
  direct.clear();
  // Releases the direct index memory; the bucket array stays allocated for reuse.
  direct.shrink_to_fit();
  for (uint32_t b = 0; b < bucketCount; ++b) {
    Entry* e = buckets[b];
    while (e) {
      Entry* next = e->next;
      delete[] e->name;
      delete e;
      e = next;
    }
    buckets[b] = nullptr;
  }
}

void IDRegistryCore::ClearAll() {
  FreeEntries();
  clearing = false;
  lastID = kFirstLastID;
  count = 0;
  iterCurrent = nullptr;
  iterPending = nullptr;
}

}  // namespace ZYR
