// The sprite manager: placement rules, per-pass maintenance and batched drawing.
#include "engine/sprite/sprite_manager.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/core/draw_counters.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/display_state.h"
#include "engine/render/gl_api.h"
#include "engine/render/render_state.h"
#include "engine/render/shader.h"
#include "engine/sprite/sprite.h"

namespace ZYR {

namespace {

// The casts trust the node's kind; callers check kind first, as each helper below does.
cSprite* AsSprite(const cSpriteMgrNode* n) { return static_cast<cSprite*>(n->item); }
cSpriteMgrItem* AsItem(const cSpriteMgrNode* n) { return static_cast<cSpriteMgrItem*>(n->item); }

// May be null, so DrawList checks it before binding.
cShader* Textured2D() { return GetBuiltInShader(BuiltInShader::Textured2D); }

// No texture is bound as far as the batch knows (after an item drew with its own state).
constexpr unsigned kUnknownTexture = 0xFFFFFFFFu;

}  // namespace

// Built on first call and destroyed at program exit, when the destructor detaches whatever is
// still managed.
cSpriteMgr& SpriteMgr() {
  static cSpriteMgr manager;
  return manager;
}

cSpriteMgr::~cSpriteMgr() { ClearAll(); }

// Defaults: opaque lists keep no texture or depth order, while blended lists are kept in depth
// order.
void cSpriteMgr::ResetSettings() {
  sortTextures = false;
  sortDepth = false;
  sortTransparentDepth = true;
}

// ---- Item queries ---------------------------------------------------------------------------

float cSpriteMgr::NodeDepth(const cSpriteMgrNode* n) {
  // Sprites expose z directly; other items report their depth through ItemDepth.
  return n->kind == cSpriteMgrItem::kSprite ? AsSprite(n)->z : AsItem(n)->ItemDepth();
}

bool cSpriteMgr::NodeBlended(const cSpriteMgrNode* n) {
  // A sprite counts as blended when its transparency mode is anything but 0.
  return n->kind == cSpriteMgrItem::kSprite ? AsSprite(n)->transparency != 0 : AsItem(n)->ItemBlended();
}

unsigned cSpriteMgr::NodeTexture(const cSpriteMgrNode* n) {
  // Non-sprite items report texture 0, so under texture sorting they group with sprites whose
  // texture id is 0.
  return n->kind == cSpriteMgrItem::kSprite ? AsSprite(n)->GetTextureID() : 0u;
}

bool cSpriteMgr::NodeDepthPending(const cSpriteMgrNode* n) {
  // A node whose depth changed since it was placed sits in the wrong spot, so placement skips it
  // as a reference point.
  return n->kind == cSpriteMgrItem::kSprite ? AsSprite(n)->HasFlag(cSprite::kDepthChanged)
                                            : AsItem(n)->DepthChangePending();
}

bool cSpriteMgr::NodeTexturePending(const cSpriteMgrNode* n) {
  return n->kind == cSpriteMgrItem::kSprite && AsSprite(n)->HasFlag(cSprite::kTextureChanged);
}

// ---- Lists ----------------------------------------------------------------------------------

cSpriteMgrNode* cSpriteMgr::NewNode(uint8_t kind, void* item) {
  // The node is owned by the manager and deleted only in RemoveSprite, RemoveItem or ClearAll.
  auto* n = new cSpriteMgrNode;
  n->kind = kind;
  n->item = item;
  return n;
}

// A null `before` appends at the tail. Sizes are counted here, but callers must keep `monotone`
// right themselves.
void cSpriteMgr::InsertBefore(int list, cSpriteMgrNode* node, cSpriteMgrNode* before) {
  node->list = static_cast<uint8_t>(list);
  node->next = before;
  if (before) {
    node->prev = before->prev;
    before->prev = node;
  } else {
    node->prev = tails[list];
    tails[list] = node;
  }
  if (node->prev) node->prev->next = node;
  else heads[list] = node;
  ++sizes[list];
}

// An emptied list is trivially in order, so its monotone mark is reset to true.
void cSpriteMgr::Unlink(cSpriteMgrNode* node) {
  const int list = node->list;
  if (node->prev) node->prev->next = node->next;
  else heads[list] = node->next;
  if (node->next) node->next->prev = node->prev;
  else tails[list] = node->prev;
  node->prev = node->next = nullptr;
  if (--sizes[list] == 0) monotone[list] = true;
}

void cSpriteMgr::Place(cSpriteMgrNode* node) {
  const float depth = NodeDepth(node);
  // An item exactly at the threshold is drawn in front of the 3D scene.
  const bool back = depth > Display().global3DDepth;

  if (NodeBlended(node)) {
    const int list = back ? kBackBlended : kFrontBlended;
    // Without transparent depth sorting a blended item just goes to the head, and a list that
    // already had items can no longer be assumed ordered.
    if (!sortTransparentDepth) {
      if (sizes[list] > 0) monotone[list] = false;
      InsertBefore(list, node, heads[list]);
      return;
    }
    // Descending depth (far first); a new item goes after items of equal depth.
    if (monotone[list]) {
      // The items nearer than the new one form the tail of the order: insert before the first
      // of them.
      cSpriteMgrNode* firstNearer = nullptr;
      // Example: depths 9,7,5,3 and a new 5. The walk from the tail passes 3 (nearer, so
      // firstNearer = 3), stops at 5, and the node is inserted as 9,7,5,new 5,3.
      for (cSpriteMgrNode* n = tails[list]; n; n = n->prev) {
        if (NodeDepthPending(n)) continue;
        if (NodeDepth(n) >= depth) break;
        firstNearer = n;
      }
      InsertBefore(list, node, firstNearer);
      return;
    }
    // When the order is unknown, a linear scan from the head inserts before the first settled node
    // of smaller depth, or at the tail.
    for (cSpriteMgrNode* n = heads[list]; n; n = n->next) {
      if (NodeDepthPending(n)) continue;
      if (NodeDepth(n) < depth) {
        InsertBefore(list, node, n);
        return;
      }
    }
    InsertBefore(list, node, nullptr);
    return;
  }

  const int list = back ? kBackOpaque : kFrontOpaque;
  const unsigned texture = NodeTexture(node);
  cSpriteMgrNode* start = heads[list];
  if (sortTextures) {
    cSpriteMgrNode* same = nullptr;
    // Finds the first node of the same texture from the head, which is where its group begins.
    for (cSpriteMgrNode* n = heads[list]; n; n = n->next) {
      if (NodeTexturePending(n)) continue;
      if (NodeTexture(n) == texture) {
        same = n;
        break;
      }
    }
    if (!same || !sortDepth) {
      // Without depth sorting, the node joins the front of its texture group; with no such group
      // it starts a new one at the list head.
      InsertBefore(list, node, same ? same : heads[list]);
      return;
    }
    start = same;
  } else if (!sortDepth) {
    InsertBefore(list, node, heads[list]);
    return;
  }
  // Ascending depth (near first), within the texture group; a new item goes before items of
  // equal depth.
  for (cSpriteMgrNode* n = start; n; n = n->next) {
    // With texture sorting, a settled node of another texture marks the end of the group, so the
    // new node stops there even if its depth is larger.
    const bool otherTexture = sortTextures && !NodeTexturePending(n) && NodeTexture(n) != texture;
    if (NodeDepthPending(n)) {
      if (otherTexture) {
        InsertBefore(list, node, n);
        return;
      }
      continue;
    }
    // Example: a group at depths 2,4,4,7 and a new 4 puts the node before the first 4.
    if (NodeDepth(n) >= depth || otherTexture) {
      InsertBefore(list, node, n);
      return;
    }
  }
  InsertBefore(list, node, nullptr);
}

void cSpriteMgr::AddSprite(cSprite* sprite) {
  // A sprite that already has a node is ignored, so adding twice never creates a second entry.
  if (!sprite || sprite->mgrNode) return;
  cSpriteMgrNode* n = NewNode(cSpriteMgrItem::kSprite, sprite);
  sprite->mgrNode = n;
  // `managed` selects the sprites that SeparateDepths counts.
  sprite->managed = true;
  Place(n);
}

void cSpriteMgr::RemoveSprite(cSprite* sprite) {
  if (!sprite || !sprite->mgrNode) return;
  cSpriteMgrNode* n = sprite->mgrNode;
  Unlink(n);
  // Drops any copy in `pending`, so no freed node is left there to be placed.
  std::erase(pending, n);
  delete n;
  sprite->mgrNode = nullptr;
  sprite->managed = false;
}

void cSpriteMgr::AddItem(cSpriteMgrItem* item) {
  if (!item || item->mgrNode) return;
  cSpriteMgrNode* n = NewNode(item->ItemKind(), item);
  item->mgrNode = n;
  Place(n);
}

void cSpriteMgr::RemoveItem(cSpriteMgrItem* item) {
  if (!item || !item->mgrNode) return;
  cSpriteMgrNode* n = item->mgrNode;
  Unlink(n);
  std::erase(pending, n);
  delete n;
  item->mgrNode = nullptr;
}

void cSpriteMgr::ClearAll() {
  for (int l = 0; l < kListCount; ++l) {
    for (cSpriteMgrNode* n = heads[l]; n;) {
      cSpriteMgrNode* nextNode = n->next;
      // Only the nodes are freed; sprites and items stay alive but are marked unmanaged, so a
      // later add works again.
      if (n->kind == cSpriteMgrItem::kSprite) {
        AsSprite(n)->mgrNode = nullptr;
        AsSprite(n)->managed = false;
      } else {
        AsItem(n)->mgrNode = nullptr;
      }
      delete n;
      n = nextNode;
    }
    heads[l] = tails[l] = nullptr;
    sizes[l] = 0;
    monotone[l] = true;
  }
  pending.clear();
  batch.Release();
}

// ---- Maintenance ----------------------------------------------------------------------------

void cSpriteMgr::SeparateDepths() {
  // Full-width counters: any number of sprites at one depth gets distinct sub-depths in (0, 1).
  static std::vector<int> counts(10000);
  std::fill(counts.begin(), counts.end(), 0);
  // Depths outside 0..9999 are clamped and share the counter of 0 or 9999.
  auto wholeDepth = [](const cSprite* s) { return std::clamp(s->GetDepth(), 0, 9999); };
  for (cSprite* s = cSprite::FirstSprite(); s; s = s->NextSprite())
    if (s->managed) ++counts[wholeDepth(s)];
  static std::vector<int> remaining(10000);
  remaining = counts;
  for (cSprite* s = cSprite::FirstSprite(); s; s = s->NextSprite()) {
    if (!s->managed) continue;
    const int d = wholeDepth(s);
    const int n = counts[d];
    // Counts down, so the first sprite walked at a depth gets the largest fraction. Example: three
    // sprites at depth 10 give n = 3 and k = 3, 2, 1, so sub-depths 0.75, 0.5 and 0.25.
    const int k = remaining[d]--;
    s->SetSubDepth(static_cast<float>(static_cast<double>(k) / (n + 1)));
  }
}

void cSpriteMgr::Maintain() {
  if (DepthSeparation()) SeparateDepths();
  int spriteCount = 0;
  pending.clear();
  // Back lists come before front lists, and opaque before blended within each, the same order
  // Update uses.
  static constexpr int kWalkOrder[kListCount] = {kBackOpaque, kBackBlended, kFrontOpaque, kFrontBlended};
  for (int list : kWalkOrder) {
    const bool blendedList = list == kBackBlended || list == kFrontBlended;
    const bool depthSorted = blendedList ? sortTransparentDepth : sortDepth;
    bool inOrder = true;
    float lastDepth = std::numeric_limits<float>::infinity();
    for (cSpriteMgrNode* n = heads[list]; n;) {
      cSpriteMgrNode* nextNode = n->next;
      bool takeOut = false;
      if (n->kind == cSpriteMgrItem::kSprite) {
        cSprite* s = AsSprite(n);
        ++spriteCount;
        // A depth change is consumed only where the list keeps depth order; otherwise the flag
        // stays set and NodeDepthPending keeps reporting it.
        if (depthSorted && s->TakeFlag(cSprite::kDepthChanged)) takeOut = true;
        if (sortTextures && s->TakeFlag(cSprite::kTextureChanged)) takeOut = true;
        // A transparency change always means re-placing, because it can move the node between the
        // opaque and blended lists. All three flags are taken in one pass, even once takeOut is
        // already set.
        if (s->TakeFlag(cSprite::kTransparencyChanged)) takeOut = true;
      } else {
        cSpriteMgrItem* item = AsItem(n);
        if (depthSorted && item->TakeDepthChanged()) takeOut = true;
        if (item->TakeOrderChanged()) takeOut = true;
      }
      if (takeOut) {
        Unlink(n);
        pending.push_back(n);
      } else if (blendedList && !NodeDepthPending(n)) {
        const float depth = NodeDepth(n);
        if (depth > lastDepth) inOrder = false;
        lastDepth = depth;
      }
      n = nextNode;
    }
    if (blendedList) monotone[list] = inOrder;
  }
  DrawCounters::SpriteManagerCounts& counts = DrawCounters::SpriteManager();
  counts.spriteCount = spriteCount;
  counts.reinsertedCount = static_cast<int>(pending.size());
  // Place may not see `pending` change under it: take the list first.
  std::vector<cSpriteMgrNode*> toPlace;
  toPlace.swap(pending);
  for (cSpriteMgrNode* n : toPlace) Place(n);
}

// Capped at kMaxBatchQuads; DrawList flushes whenever a batch reaches that cap.
void cSpriteMgr::EnsureCapacity(int quads) { batch.Reserve(static_cast<uint32_t>(std::min(quads, kMaxBatchQuads))); }

// ---- Update and drawing ---------------------------------------------------------------------

void cSpriteMgr::Update(float time) {
  static constexpr int kOrder[kListCount] = {kBackOpaque, kBackBlended, kFrontOpaque, kFrontBlended};
  // Only sprites with kActive are updated; other items are not updated here.
  for (int list : kOrder)
    for (cSpriteMgrNode* n = heads[list]; n; n = n->next)
      if (n->kind == cSpriteMgrItem::kSprite && AsSprite(n)->HasFlag(cSprite::kActive)) AsSprite(n)->Update(time);
}

int cSpriteMgr::DrawBack() { return DrawPass({kBackOpaque, kBackBlended}); }
int cSpriteMgr::DrawFront() { return DrawPass({kFrontOpaque, kFrontBlended}); }

int cSpriteMgr::DrawPass(Pass pass) {
  // Every pass re-places the nodes changed since the last one before drawing. The capacity fits
  // the larger list, because the two lists are drawn one after the other.
  Maintain();
  EnsureCapacity(std::max(sizes[pass.opaque], sizes[pass.blended]));
  DrawCounters::SpriteManagerCounts& counts = DrawCounters::SpriteManager();
  counts.quadCount = 0;
  counts.drawCalls = 0;
  // Counters are reset even when GL is not ready, so a skipped pass reports zero.
  if (!gl::Ready()) return 0;
  int drawn = DrawList(pass.opaque, false);
  drawn += DrawList(pass.blended, true);
  return drawn;
}

void cSpriteMgr::BindAttributes(cShader* shader) {
  // The shader must be in use before the batch binds its attributes to it.
  shader->Use();
  batch.Bind(shader);
}

void cSpriteMgr::FlushBatch(cShader* shader, int& count) {
  // An empty batch issues no draw call; otherwise the count is reset to 0 for the next batch.
  if (count == 0) return;
  batch.Draw(shader, static_cast<uint32_t>(count));
  DrawCounters::SpriteManagerCounts& counts = DrawCounters::SpriteManager();
  counts.quadCount += count;
  ++counts.drawCalls;
  count = 0;
}

int cSpriteMgr::DrawList(int list, bool blended) {
  cSpriteMgrNode* node = heads[list];
  // A batch with no room can hold no quads, so the list is skipped.
  if (!node || batch.Capacity() == 0) return 0;
  Renderer::BindVertexBuffer(0);
  cShader* current = nullptr;
  // The first binding uses the head sprite's shader when it has one, else the built-in textured
  // shader.
  if (node->kind == cSpriteMgrItem::kSprite) current = AsSprite(node)->GetShader();
  if (!current) current = Textured2D();
  if (!current) return 0;
  BindAttributes(current);
  ApplyClip();

  const DisplayState& d = Display();
  const cSprite::VisibleArea visible = cSprite::VisibleArea::Current();
  unsigned currentTexture = kUnknownTexture;
  int currentClip[4] = {0, 0, 0, 0};
  bool previousWasSprite = false;
  int count = 0;
  int drawn = 0;

  for (; node; node = node->next) {
    if (node->kind == cSpriteMgrItem::kSprite) {
      cSprite* s = AsSprite(node);
      // Sprite state is set at the list's first sprite and again after each non-sprite item, since
      // an item may have changed GL state.
      if (!previousWasSprite) {
        if (blended) Renderer::State2DAlpha();
        else Renderer::State2DOpaque();
        // Every sprite tests "less" and writes depth, blended ones included.
        Renderer::SetDepthTest(true);
        Renderer::SetDepthWrite(true);
        Renderer::SetDepthFunc(1);
        BindAttributes(current);
        if (currentTexture != kUnknownTexture) Renderer::BindTexture(currentTexture, 0);
        previousWasSprite = true;
      }
      // The state setup above runs even for a hidden or off-screen sprite, so a following sprite
      // still finds it in place.
      if (!s->HasFlag(cSprite::kVisible) || !s->IsOnScreen(visible)) continue;
      cShader* shader = s->GetShader();
      if (!shader) shader = Textured2D();
      const unsigned texture = s->GetTextureID();
      int clip[4];
      s->GetScissorPixels(clip);
      const bool sameClip = std::memcmp(clip, currentClip, sizeof clip) == 0;
      // A new batch starts when the shader, texture or scissor differs, or when the batch is full.
      if (!(shader == current && texture == currentTexture && sameClip && count < kMaxBatchQuads)) {
        FlushBatch(current, count);
        if (texture != currentTexture) {
          Renderer::BindTexture(texture, 0);
          currentTexture = texture;
        }
        if (shader != current) {
          current = shader;
          BindAttributes(current);
        }
        if (!sameClip) {
          // A clip of zero width and height means the sprite has no scissor, which matches the
          // all-zero starting clip.
          if (clip[2] == 0 && clip[3] == 0) ApplyClip();
          else Renderer::SetClip(clip[0], clip[1], clip[2], clip[3]);
          std::memcpy(currentClip, clip, sizeof clip);
        }
      }
      // `count` is the sprite's slot in the batch's position, UV and colour arrays.
      const uint32_t q = static_cast<uint32_t>(count);
      s->GetCorners(batch.Positions(q), batch.UVs(q), batch.Colours(q));
      ++count;
      ++drawn;
      DrawCounters::AddSpritePixels(s->width, s->height, d.deviceWidth, d.deviceHeight, d.virtualWidth,
                                    d.virtualHeight);
    } else {
      // Sprites batched so far are drawn first, so the item lands after them in list order.
      FlushBatch(current, count);
      if (currentClip[2] != 0 || currentClip[3] != 0) {
        ApplyClip();
        std::memset(currentClip, 0, sizeof currentClip);
      }
      cSpriteMgrItem* item = AsItem(node);
      item->DrawItem();
      drawn += item->ItemDrawCount();
      Renderer::BindVertexBuffer(0);
      current->Use();
      // The item's own binds are unknown, so the next sprite rebinds its texture.
      currentTexture = kUnknownTexture;
      previousWasSprite = false;
    }
  }
  FlushBatch(current, count);
  // Leaves no sprite scissor active for drawing done after this list.
  ApplyClip();
  return drawn;
}

}  // namespace ZYR
