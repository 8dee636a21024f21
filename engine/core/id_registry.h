// ID registries: hashed tables from an integer ID (or a name) to an object the registry does not
// own, able to hand out unused IDs.
//
// Buckets are a power of two; each is a singly linked chain with the newest entry at its head.
// Iteration visits buckets in index order and each chain from its head, so the order is neither
// ID order nor insertion order. The current item may be removed during iteration without
// disturbing the walk. Free IDs are searched upwards from the highest ID ever added (never below
// 10000), so automatic IDs start at 10001 and freed ones are reused only after the search wraps.
// Registries are used from the main thread only and have no lock.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace ZYR {

// The untyped registry; cIDRegistry<T> and cStringIDRegistry<T> below give it a type.
class IDRegistryCore {
 public:
  static constexpr uint32_t kFirstLastID = 10000;
  static constexpr uint32_t kAllIDs = 4294967295u;

  explicit IDRegistryCore(uint32_t requestedBuckets = 2);
  ~IDRegistryCore();
  IDRegistryCore(const IDRegistryCore&) = delete;
  IDRegistryCore& operator=(const IDRegistryCore&) = delete;

  // Empties the registry and sizes it to the smallest power of two not below `requested`
  // (at least 2).
  void Init(uint32_t requested);

  // Integer keys. AddItem stores `item` under `id` unless a non-null item is already there, in
  // which case nothing changes and that item is returned; otherwise returns `item`. A null
  // item is never stored (returns null).
  void* AddItem(void* item, int id);
  void* GetItem(int id) const;
  // Unlinks the entry and returns its item, or null when absent or while clearing.
  void* RemoveItem(int id);
  // An unused ID in 1..limit, or 0 when every one is taken.
  uint32_t GetFreeID(uint32_t limit = kAllIDs) const;

  // Name keys (the string-keyed variant); names are compared byte for byte.
  void* AddItem(void* item, const char* name);
  void* GetItem(const char* name) const;
  void* RemoveItem(const char* name);

  void* GetFirst();
  void* GetNext();
  // Frees every entry (never the objects) and resets lastID, count, iteration and clearing.
  void ClearAll();

  // While set, RemoveItem refuses: the objects' own clean-up cannot pull entries out from
  // under a walk that destroys them all.
  void SetClearing(bool on) { clearing = on; }
  bool IsClearing() const { return clearing; }
  int GetCount() const { return count; }
  uint32_t GetLastID() const { return lastID; }
  uint32_t GetBucketCount() const { return bucketCount; }

  // Bucket of a name: 23 times the sum of i * (signed) c[i], masked.
  static uint32_t NameHash(const char* name);

 private:
  struct Entry {
    int id;
    char* name;
    void* item;
    Entry* next;
  };

  uint32_t BucketOf(const Entry* e) const;
  Entry* FindId(int id) const;
  Entry* FindName(const char* name) const;
  // The entry after `e` in walking order, or null.
  Entry* Successor(const Entry* e) const;
  void Unlink(Entry* e, uint32_t bucket);
  void FreeEntries();
  // The direct index below is a cache of the chains: lookups of small IDs take one array read
  // instead of a chain walk, while the chains keep deciding the walking order.
  void IndexEntry(int id, Entry* e);

  // Entries of IDs below kDirectLimit by ID (null where absent); grown on demand.
  static constexpr uint32_t kDirectLimit = 1u << 20;
  std::vector<Entry*> direct;
  uint32_t bucketCount = 0;
  Entry** buckets = nullptr;
  Entry* iterCurrent = nullptr;
  Entry* iterPending = nullptr;
  uint32_t lastID = kFirstLastID;
  int count = 0;
  bool clearing = false;
};

namespace RegistryDetail {

// Empties `registry`, then destroys every object it held in walking order, those for which
// `first` holds (when given) before all others. The registry is empty before the first object
// goes, so no object's clean-up can find itself or another one in it, and which objects go
// first is decided before any has gone.
template <class T, class Registry, class Destroy>
void DeleteAll(Registry& registry, Destroy& destroy, bool (*first)(const T*)) {
  std::vector<T*> all;
  for (T* item = registry.GetFirst(); item; item = registry.GetNext()) all.push_back(item);
  registry.ClearAll();
  if (first) std::stable_partition(all.begin(), all.end(), first);
  for (T* item : all) destroy(item);
}

}  // namespace RegistryDetail

// Integer-keyed registry of T objects.
template <class T>
class cIDRegistry {
 public:
  explicit cIDRegistry(uint32_t requestedBuckets = 2) : core(requestedBuckets) {}
  void Init(uint32_t requested) { core.Init(requested); }
  T* AddItem(T* item, int id) { return static_cast<T*>(core.AddItem(static_cast<void*>(item), id)); }
  T* GetItem(int id) const { return static_cast<T*>(core.GetItem(id)); }
  T* RemoveItem(int id) { return static_cast<T*>(core.RemoveItem(id)); }
  uint32_t GetFreeID(uint32_t limit = IDRegistryCore::kAllIDs) const { return core.GetFreeID(limit); }
  T* GetFirst() { return static_cast<T*>(core.GetFirst()); }
  T* GetNext() { return static_cast<T*>(core.GetNext()); }
  void ClearAll() { core.ClearAll(); }
  // Empties the registry and destroys every object it held (with `destroy`, default delete);
  // objects for which `first` holds go before the others.
  template <class Destroy = std::default_delete<T>>
  void DeleteAll(Destroy destroy = {}, bool (*first)(const T*) = nullptr) {
    RegistryDetail::DeleteAll<T>(*this, destroy, first);
  }
  void SetClearing(bool on) { core.SetClearing(on); }
  bool IsClearing() const { return core.IsClearing(); }
  int GetCount() const { return core.GetCount(); }
  uint32_t GetLastID() const { return core.GetLastID(); }

 private:
  IDRegistryCore core;
};

// Name-keyed registry of T objects (the name is copied and owned by the entry).
template <class T>
class cStringIDRegistry {
 public:
  explicit cStringIDRegistry(uint32_t requestedBuckets = 2) : core(requestedBuckets) {}
  void Init(uint32_t requested) { core.Init(requested); }
  T* AddItem(T* item, const char* name) { return static_cast<T*>(core.AddItem(static_cast<void*>(item), name)); }
  T* GetItem(const char* name) const { return static_cast<T*>(core.GetItem(name)); }
  T* RemoveItem(const char* name) { return static_cast<T*>(core.RemoveItem(name)); }
  T* GetFirst() { return static_cast<T*>(core.GetFirst()); }
  T* GetNext() { return static_cast<T*>(core.GetNext()); }
  void ClearAll() { core.ClearAll(); }
  // As cIDRegistry::DeleteAll.
  template <class Destroy = std::default_delete<T>>
  void DeleteAll(Destroy destroy = {}) {
    RegistryDetail::DeleteAll<T>(*this, destroy, nullptr);
  }
  void SetClearing(bool on) { core.SetClearing(on); }
  int GetCount() const { return core.GetCount(); }

 private:
  IDRegistryCore core;
};

}  // namespace ZYR
