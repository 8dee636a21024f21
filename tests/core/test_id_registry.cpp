#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/id_registry.h"

using ZYR::cIDRegistry;
using ZYR::cStringIDRegistry;

namespace {
struct Obj {
  int id;
};

std::vector<int> Walk(cIDRegistry<Obj>& r) {
  std::vector<int> ids;
  for (Obj* o = r.GetFirst(); o; o = r.GetNext()) ids.push_back(o->id);
  return ids;
}
}  // namespace

TEST(IDRegistry, FreeIDsStartAbove10000AndReuseOnlyAfterWrap) {
  cIDRegistry<Obj> r(16);
  Obj a{0}, b{0}, c{0}, d{0};
  EXPECT_EQ(r.GetFreeID(), 10001u);
  r.AddItem(&a, 10001);
  r.AddItem(&b, 10002);
  r.AddItem(&c, 10003);
  r.RemoveItem(10002);
  EXPECT_EQ(r.GetFreeID(), 10004u);  // the freed 10002 is not reused yet
  r.AddItem(&d, 20000);
  EXPECT_EQ(r.GetFreeID(), 20001u);
  r.AddItem(&a, 5);  // below lastID: lastID stays
  EXPECT_EQ(r.GetLastID(), 20000u);

  // Wrap: with lastID at the limit the search restarts at 1.
  cIDRegistry<Obj> w(4);
  w.AddItem(&a, 1);
  w.AddItem(&b, 2);
  EXPECT_EQ(w.GetFreeID(10), 3u);  // lastID 10000 above the limit: search 1..10
  w.AddItem(&c, 20000);
  EXPECT_EQ(w.GetFreeID(20000), 3u);  // lastID == limit: 20001 wraps to 1
  // The stop value itself is never handed out, so a range whose only free ID is the stop
  // value counts as full.
  cIDRegistry<Obj> full(4);
  full.AddItem(&a, 1);
  full.AddItem(&b, 2);
  EXPECT_EQ(full.GetFreeID(3), 0u);  // start 1, stop 3: 3 is free but is the stop value
  full.AddItem(&c, 3);
  EXPECT_EQ(full.GetFreeID(3), 0u);
  EXPECT_EQ(full.GetFreeID(4), 0u);
  EXPECT_EQ(full.GetFreeID(5), 4u);

  // The whole unsigned range: lastID at the top wraps to 1, never 0.
  cIDRegistry<Obj> top(4);
  top.AddItem(&a, -1);  // stored as 4294967295
  EXPECT_EQ(top.GetLastID(), 4294967295u);
  EXPECT_EQ(top.GetFreeID(), 1u);
}

TEST(IDRegistry, AddGetRemoveAndCount) {
  cIDRegistry<Obj> r(3);
  Obj a{1}, b{2};
  EXPECT_EQ(r.AddItem(&a, 7), &a);
  EXPECT_EQ(r.AddItem(&b, 7), &a);  // an existing entry wins and is returned
  EXPECT_EQ(r.GetCount(), 1);
  EXPECT_EQ(r.AddItem(nullptr, 8), nullptr);
  EXPECT_EQ(r.GetCount(), 1);
  EXPECT_EQ(r.AddItem(&b, -5), &b);  // negative IDs are ordinary keys
  EXPECT_EQ(r.GetItem(-5), &b);
  EXPECT_EQ(r.GetItem(8), nullptr);
  r.SetClearing(true);
  EXPECT_EQ(r.RemoveItem(7), nullptr);
  EXPECT_EQ(r.GetItem(7), &a);
  r.SetClearing(false);
  EXPECT_EQ(r.RemoveItem(7), &a);
  EXPECT_EQ(r.RemoveItem(7), nullptr);
  EXPECT_EQ(r.GetCount(), 1);
  r.SetClearing(true);
  r.ClearAll();
  EXPECT_FALSE(r.IsClearing());
  EXPECT_EQ(r.GetCount(), 0);
  EXPECT_EQ(r.GetItem(-5), nullptr);
  EXPECT_EQ(r.GetFreeID(), 10001u);
  EXPECT_EQ(r.GetFirst(), nullptr);
}

TEST(IDRegistry, LookupsAgreeForSmallLargeAndNegativeIDs) {
  // Small IDs are found through a direct index, the rest through the chains: both must stay
  // in step through adds, removes and clears.
  const int ids[] = {0, 1, 255, 256, 70000, (1 << 20) - 1, 1 << 20, (1 << 20) + 1, 2147483647, -1, -2147483647 - 1};
  cIDRegistry<Obj> r(8);
  std::vector<Obj> objs(std::size(ids));
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < std::size(ids); ++i) {
      objs[i].id = ids[i];
      EXPECT_EQ(r.AddItem(&objs[i], ids[i]), &objs[i]) << ids[i];
    }
    for (size_t i = 0; i < std::size(ids); ++i) EXPECT_EQ(r.GetItem(ids[i]), &objs[i]) << ids[i];
    for (size_t i = 0; i < std::size(ids); i += 2) EXPECT_EQ(r.RemoveItem(ids[i]), &objs[i]) << ids[i];
    for (size_t i = 0; i < std::size(ids); ++i)
      EXPECT_EQ(r.GetItem(ids[i]), i % 2 ? &objs[i] : nullptr) << ids[i];
    EXPECT_EQ(r.GetItem(2), nullptr);
    EXPECT_EQ(r.GetItem(5000000), nullptr);
    EXPECT_EQ(Walk(r).size(), std::size(ids) / 2);
    r.ClearAll();
    for (int id : ids) EXPECT_EQ(r.GetItem(id), nullptr) << id;
  }
}

TEST(IDRegistry, IterationOrderIsBucketThenNewestFirst) {
  cIDRegistry<Obj> r(4);  // buckets 0..3
  std::vector<Obj> objs(8);
  int ids[] = {1, 5, 2, 4, 9, 8, 3};
  for (size_t i = 0; i < std::size(ids); ++i) {
    objs[i].id = ids[i];
    r.AddItem(&objs[i], ids[i]);
  }
  // bucket 0: 8,4   bucket 1: 9,5,1   bucket 2: 2   bucket 3: 3
  EXPECT_EQ(Walk(r), (std::vector<int>{8, 4, 9, 5, 1, 2, 3}));
}

TEST(IDRegistry, RemovingDuringIteration) {
  cIDRegistry<Obj> r(4);
  std::vector<Obj> objs(7);
  int ids[] = {1, 5, 2, 4, 9, 8, 3};
  for (size_t i = 0; i < std::size(ids); ++i) {
    objs[i].id = ids[i];
    r.AddItem(&objs[i], ids[i]);
  }
  // Removing the item just returned continues with the entry that followed it.
  Obj* first = r.GetFirst();
  ASSERT_EQ(first->id, 8);
  r.RemoveItem(8);
  EXPECT_EQ(r.GetNext()->id, 4);

  // Removing every item as it is visited (what delete-all does) visits each exactly once,
  // including across the end of a chain.
  std::vector<int> seen;
  for (Obj* o = r.GetFirst(); o; o = r.GetNext()) {
    seen.push_back(o->id);
    r.RemoveItem(o->id);
  }
  EXPECT_EQ(seen, (std::vector<int>{4, 9, 5, 1, 2, 3}));
  EXPECT_EQ(r.GetCount(), 0);

  // Removing the current item and then the one the walk was about to resume with.
  for (size_t i = 0; i < std::size(ids); ++i) r.AddItem(&objs[i], ids[i]);
  ASSERT_EQ(r.GetFirst()->id, 8);
  ASSERT_EQ(r.GetNext()->id, 4);
  r.RemoveItem(4);
  r.RemoveItem(9);
  EXPECT_EQ(r.GetNext()->id, 5);
  EXPECT_EQ(r.GetNext()->id, 1);
}

TEST(IDRegistry, BucketCountIsAPowerOfTwo) {
  struct Case {
    uint32_t requested, buckets;
  } cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 4}, {512, 512}, {513, 1024}};
  for (const Case& k : cases) {
    ZYR::IDRegistryCore r(k.requested);
    EXPECT_EQ(r.GetBucketCount(), k.buckets) << k.requested;
  }
}

TEST(StringIDRegistry, HashAndLookup) {
  using Core = ZYR::IDRegistryCore;
  EXPECT_EQ(Core::NameHash("a"), 0u);  // position 0 never contributes
  EXPECT_EQ(Core::NameHash("ab"), 23u * 'b');
  EXPECT_EQ(Core::NameHash("abc"), 23u * ('b' + 2 * 'c'));
  // Characters are signed bytes: 0xFF counts as -1.
  EXPECT_EQ(Core::NameHash("a\xff"), static_cast<uint32_t>(-23));

  cStringIDRegistry<Obj> r(64);
  Obj a{1}, b{2}, c{3};
  EXPECT_EQ(r.AddItem(&a, "player.png"), &a);
  EXPECT_EQ(r.AddItem(&b, "player.png"), &a);
  EXPECT_EQ(r.GetItem("player.png"), &a);
  EXPECT_EQ(r.GetItem("Player.png"), nullptr);  // exact, byte for byte
  r.AddItem(&c, "Player.png");
  EXPECT_EQ(r.GetCount(), 2);
  EXPECT_EQ(r.RemoveItem("player.png"), &a);
  EXPECT_EQ(r.GetItem("player.png"), nullptr);
  EXPECT_EQ(r.GetItem("Player.png"), &c);
}

TEST(StringIDRegistry, IterationFollowsTheNameHash) {
  cStringIDRegistry<std::string> r(8);
  std::vector<std::string> names = {"ab", "b", "ba", "cab", "zz", "\xe9\xe9", "hello", "x"};
  for (std::string& n : names) r.AddItem(&n, n.c_str());
  // Expected order: by bucket index, newest first within a bucket.
  std::vector<std::string> expected;
  for (uint32_t b = 0; b < 8; ++b)
    for (auto it = names.rbegin(); it != names.rend(); ++it)
      if ((ZYR::IDRegistryCore::NameHash(it->c_str()) & 7) == b) expected.push_back(*it);
  std::vector<std::string> seen;
  for (std::string* s = r.GetFirst(); s; s = r.GetNext()) {
    seen.push_back(*s);
    r.RemoveItem(s->c_str());
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(r.GetCount(), 0);
}
