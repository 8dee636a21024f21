// cSpriteMgr: the depth-sorted, batched draw lists of 2D items (sprites, and the texts, edit
// boxes and particle emitters handed to it).
//
// Four lists: for each pass (behind the 3D scene and in front of it) one of opaque items and one
// of blended items. Lists are sorted incrementally: an item is placed when added and placed
// again only when its depth, texture or transparency changed (checked once per draw pass).
// Visibility between overlapping items is decided by the depth buffer ("less", writes on for
// opaque and blended items alike), so at equal depth the item drawn first wins; list order only
// decides blending and which of two equal depths wins.
//
// Nodes are doubly linked and each item knows its node, so removal is constant time; the order
// of the lists is what the placement rules make it. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/quad_batch.h"

namespace ZYR {

class cShader;
class cSprite;

// A non-sprite item of the manager (text, edit box, particle emitter). The owner sets the kind
// and implements the queries; the manager keeps `mgrNode`.
class cSpriteMgrItem {
 public:
  enum Kind : uint8_t { kSprite = 1, kParticles = 2, kText = 3, kEditBox = 4 };

  virtual Kind ItemKind() const = 0;
  // Depth in the manager's units (0..1, smaller is nearer).
  virtual float ItemDepth() const = 0;
  virtual bool ItemBlended() const = 0;
  // Read-and-clear of the item's depth change.
  virtual bool TakeDepthChanged() = 0;
  virtual bool DepthChangePending() const = 0;
  // Read-and-clear of a change that requires placing the item again (a text's own flag).
  virtual bool TakeOrderChanged() { return false; }
  // Draws the item with its own routine; it may change any render state.
  virtual void DrawItem() = 0;
  // How many things the item drew (for the pass's count).
  virtual int ItemDrawCount() const { return 1; }

  struct cSpriteMgrNode* mgrNode = nullptr;

 protected:
  ~cSpriteMgrItem() = default;
};

struct cSpriteMgrNode {
  uint8_t kind = 0;  // cSpriteMgrItem::Kind
  uint8_t list = 0;  // index into the manager's lists
  void* item = nullptr;
  cSpriteMgrNode* prev = nullptr;
  cSpriteMgrNode* next = nullptr;
};

class cSpriteMgr {
 public:
  // Quads per draw call at most, so that 4 vertices per quad stay within 16-bit indices.
  static constexpr int kMaxBatchQuads = 15001;
  enum ListIndex { kFrontOpaque = 0, kFrontBlended = 1, kBackOpaque = 2, kBackBlended = 3, kListCount = 4 };

  cSpriteMgr() = default;
  virtual ~cSpriteMgr();
  cSpriteMgr(const cSpriteMgr&) = delete;
  cSpriteMgr& operator=(const cSpriteMgr&) = delete;

  virtual void Update(float time);
  // Each returns how many items were drawn.
  virtual int DrawBack();
  virtual int DrawFront();

  void AddSprite(cSprite* sprite);
  void RemoveSprite(cSprite* sprite);
  // Texts, edit boxes, particle emitters.
  void AddItem(cSpriteMgrItem* item);
  void RemoveItem(cSpriteMgrItem* item);
  // Frees every node and the batch buffers; items stay alive and forget their nodes.
  void ClearAll();

  void SetSortTextures(bool on) { sortTextures = on; }
  void SetSortDepth(bool on) { sortDepth = on; }
  void SetSortTransparentDepth(bool on) { sortTransparentDepth = on; }
  bool GetSortTextures() const { return sortTextures; }
  bool GetSortDepth() const { return sortDepth; }
  bool GetSortTransparentDepth() const { return sortTransparentDepth; }
  // Sorting options back to their defaults.
  void ResetSettings();

  // Inspection (tests, statistics).
  const cSpriteMgrNode* ListHead(int list) const { return heads[list]; }
  int ListSize(int list) const { return sizes[list]; }
  int Capacity() const { return static_cast<int>(batch.Capacity()); }

 private:
  struct Pass {
    int opaque, blended;
  };

  static float NodeDepth(const cSpriteMgrNode* n);
  static bool NodeBlended(const cSpriteMgrNode* n);
  static unsigned NodeTexture(const cSpriteMgrNode* n);
  static bool NodeDepthPending(const cSpriteMgrNode* n);
  static bool NodeTexturePending(const cSpriteMgrNode* n);

  cSpriteMgrNode* NewNode(uint8_t kind, void* item);
  void Place(cSpriteMgrNode* node);
  void InsertBefore(int list, cSpriteMgrNode* node, cSpriteMgrNode* before);  // null: append
  void Unlink(cSpriteMgrNode* node);
  void Maintain();
  void SeparateDepths();
  void EnsureCapacity(int quads);
  int DrawPass(Pass pass);
  int DrawList(int list, bool blended);
  void FlushBatch(cShader* shader, int& count);
  void BindAttributes(cShader* shader);

  // Every sprite of a frame goes through this one batch: a stream of 16 full batches (35 MB at
  // the largest) is renewed every few frames even with 50,000 sprites, where one of 4 was
  // renewed almost every frame and filling fresh storage took about 40% of the drawing time.
  QuadBatch batch{16};
  bool sortTextures = false;
  bool sortDepth = false;
  bool sortTransparentDepth = true;
  cSpriteMgrNode* heads[kListCount] = {};
  cSpriteMgrNode* tails[kListCount] = {};
  int sizes[kListCount] = {};
  // True while the items of a blended list that have no depth change pending are in
  // non-increasing depth order; placement then searches from the tail, which finds the same
  // place as the walk from the head in time proportional to the nearer items only.
  bool monotone[kListCount] = {true, true, true, true};
  std::vector<cSpriteMgrNode*> pending;  // nodes taken out during maintenance
};

// The one manager of the process.
cSpriteMgr& SpriteMgr();

}  // namespace ZYR
