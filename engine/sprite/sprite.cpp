// Sprite objects: creation, geometry, texture coordinates, culling and immediate drawing.
#include "engine/sprite/sprite.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/image/image_registry.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/display_state.h"
#include "engine/render/gl_api.h"
#include "engine/render/render_state.h"
#include "engine/render/shader.h"
#include "engine/sprite/sprite_manager.h"

namespace ZYR {

namespace {

// Head and tail of the creation-ordered list of every live sprite; only LinkAtEnd and Unlink
// change them, and FirstSprite/NextSprite walk them.
cSprite* firstSprite = nullptr;
cSprite* lastSprite = nullptr;
// Physics units per world unit, read by RecomputeHitRadius: at the default 0.2 a half-width of 50
// gives a horizontal half-extent of 10.
float physicsScale = 0.2f;
// Stored here and read back through DepthSeparation; ResetSprites turns it off again.
bool depthSeparation = false;

// Floor for every width, height and scale, so sizes never reach zero and ratios such as width /
// oldWidth stay finite.
constexpr float kMinSize = 0.00001f;

// Keeps a colour channel inside one byte: -5 becomes 0 and 300 becomes 255, so SetColor's shifts
// never carry into the next channel.
uint8_t Clamp255(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// All hooks start null; until SetSpritePhysicsHooks installs them, every CallPhysics below does
// nothing.
SpritePhysicsHooks physicsHooks;

// Calls a physics hook when the physics subsystem has installed it.
template <typename Hook, typename... Args>
void CallPhysics(Hook hook, Args&&... args) {
  // A null hook is skipped, so each sprite operation works the same with or without a physics
  // subsystem.
  if (hook) hook(args...);
}

}  // namespace

// The struct is copied by assignment, so later changes to the caller's struct have no effect.
void SetSpritePhysicsHooks(const SpritePhysicsHooks& hooks) { physicsHooks = hooks; }

float cSprite::PhysicsScale() { return physicsScale; }
void cSprite::SetPhysicsScale(float scale) { physicsScale = scale; }
cSprite* cSprite::FirstSprite() { return firstSprite; }
void SetDepthSeparation(bool on) { depthSeparation = on; }
bool DepthSeparation() { return depthSeparation; }

// ---- Construction and destruction -----------------------------------------------------------

cSprite::cSprite() {
  // No image exists yet, so this picks the plain colour shader; SetImage or Clone replaces it
  // later.
  UseBuiltInShader();
  // Each new sprite goes to the tail, which keeps the list in creation order.
  LinkAtEnd();
}

cSprite::~cSprite() {
  // Runs first, while the body pointer and shape fields are still intact for the physics side.
  CallPhysics(physicsHooks.destroyed, *this);
  if (mgrNode) SpriteMgr().RemoveSprite(this);
  Unlink();
  // The main image and each distinct frame image are left once; a frame showing the main image is
  // skipped because it was just left.
  if (image) LeaveImageUsers(image);
  for (const cSpriteFrame& f : frames)
    if (f.frameImage && f.frameImage != image) LeaveImageUsers(f.frameImage);
  // Clearing `image` first means DeleteOwnImage finds no match with the shown image and does not
  // leave its users a second time.
  image = nullptr;
  frames.clear();
  DeleteOwnImage();
}

// Links to the current tail; an empty list (null tail) also makes this sprite the head.
void cSprite::LinkAtEnd() {
  prev = lastSprite;
  next = nullptr;
  if (lastSprite) lastSprite->next = this;
  else firstSprite = this;
  lastSprite = this;
}

void cSprite::Unlink() {
  if (prev) prev->next = next;
  else if (firstSprite == this) firstSprite = next;
  if (next) next->prev = prev;
  else if (lastSprite == this) lastSprite = prev;
  prev = next = nullptr;
}

void cSprite::Construct() {
  // Size before position: SetSize sets the offsets, and SetPosition adds them to place the
  // top-left corner at (0, 0).
  SetSize(-1, -1);
  SetPosition(0, 0);
}

void cSprite::Construct(cImage* img) {
  SetImage(img);
  SetSize(-1, -1);
  SetPosition(0, 0);
}

void cSprite::ConstructFromFile(const char* file) {
  // An ID of 0 means no free image ID, and the sprite is then built without image.
  const int imgId = static_cast<int>(Images().GetFreeID());
  if (imgId != 0) {
    auto img = std::make_unique<cImage>();
    img->SetID(imgId);
    // On a failed load the ID is cleared before unique_ptr deletes the image; on success the
    // registry holds it and ownImageId marks the sprite as the one that deletes it.
    if (img->Load(file, false)) {
      cImage* loaded = img.release();
      Images().AddItem(loaded, imgId);
      SetImage(loaded);
      ownImageId = imgId;
    } else {
      img->SetID(0);
    }
  }
  SetSize(-1, -1);
  SetPosition(0, 0);
}

cSprite* cSprite::Clone(const cSprite& s) {
  // Built with new, so the clone is appended to the creation list and gets its own default flags
  // before they are overwritten below.
  auto* c = new cSprite();
  // Every drawing and geometry field; the list links, the manager node and the ID stay the
  // clone's own.
  c->x = s.x;
  c->y = s.y;
  c->z = s.z;
  c->subDepth = s.subDepth;
  c->width = s.width;
  c->height = s.height;
  c->offsetX = s.offsetX;
  c->offsetY = s.offsetY;
  c->angle = s.angle;
  c->baseWidth = s.baseWidth;
  c->baseHeight = s.baseHeight;
  c->flags = s.flags;
  c->transparency = s.transparency;
  c->boundRadius = s.boundRadius;
  c->hitRadius = s.hitRadius;
  c->color = s.color;
  c->shader = s.shader;
  c->customShader = s.customShader;
  c->scissorX1 = s.scissorX1;
  c->scissorY1 = s.scissorY1;
  c->scissorX2 = s.scissorX2;
  c->scissorY2 = s.scissorY2;
  c->uvBorder = s.uvBorder;
  c->uvOffsetU = s.uvOffsetU;
  c->uvOffsetV = s.uvOffsetV;
  c->uvScaleU = s.uvScaleU;
  c->uvScaleV = s.uvScaleV;
  c->customUV = s.customUV;
  std::copy(std::begin(s.uv), std::end(s.uv), std::begin(c->uv));
  c->group = s.group;
  c->categories = s.categories;
  c->collideBits = s.collideBits;
  // The clone shows the same image as a user of it but never owns it: only the source deletes
  // an image it loaded itself, and the clone is told when that happens.
  c->image = s.image;
  c->imageId = s.imageId;
  c->ownImageId = 0;
  c->flags |= kImageNotOwned;
  c->frames = s.frames;
  c->frameCount = s.frameCount;
  c->currentFrame = s.currentFrame;
  c->frameSizeW = s.frameSizeW;
  c->frameSizeH = s.frameSizeH;
  c->frameDuration = s.frameDuration;
  c->frameElapsed = s.frameElapsed;
  c->firstFrame = s.firstFrame;
  c->lastFrame = s.lastFrame;
  // The flags, including kTrackImageUsers, were copied from the source, so the clone joins the
  // image users only when the source tracked them.
  if (c->HasFlag(kTrackImageUsers)) {
    if (c->image) c->JoinImageUsers(c->image);
    for (const cSpriteFrame& f : c->frames)
      if (f.frameImage) c->JoinImageUsers(f.frameImage);
  }
  // The body is not copied; the shape is.
  c->physicsBody = nullptr;
  c->shapeKind = s.shapeKind;
  c->shapeRadius = s.shapeRadius;
  c->shapePoints = s.shapePoints;
  // Called after every field is copied, so the hook sees the clone's final size, offsets and shape
  // fields.
  CallPhysics(physicsHooks.cloned, s, *c);
  return c;
}

// ---- Image users ----------------------------------------------------------------------------

void cSprite::JoinImageUsers(cImage* img) {
  // Joining depends on kTrackImageUsers, but leaving below does not, so a sprite that stopped
  // tracking still detaches.
  if (img && HasFlag(kTrackImageUsers)) img->AddSpriteUser(this);
}

void cSprite::LeaveImageUsers(cImage* img) {
  if (img) img->RemoveSpriteUser(this);
}

bool cSprite::ImageInUseByFrames(const cImage* img) const {
  for (const cSpriteFrame& f : frames)
    if (f.frameImage == img) return true;
  return false;
}

void cSprite::ImageDeleted(cImage* deleted) {
  // The ID 0 test keeps an image without ID from matching the ownImageId of a sprite that owns
  // nothing; once cleared, DeleteOwnImage will not delete it again.
  if (deleted->GetID() != 0 && deleted->GetID() == ownImageId) ownImageId = 0;
  bool framesUse = ImageInUseByFrames(deleted);
  if (framesUse) {
    // The animation cannot show a frame of a picture that is gone; drop it whole.
    for (const cSpriteFrame& f : frames)
      if (f.frameImage && f.frameImage != deleted && f.frameImage != image) LeaveImageUsers(f.frameImage);
    frames.clear();
    frameCount = 0;
    currentFrame = 0;
    flags &= ~kPlaying;
  }
  if (image == deleted) {
    image = nullptr;
    imageId = 0;
    flags |= kTextureChanged;
    // With `image` now null this selects the plain colour shader, unless a custom shader is set.
    UseBuiltInShader();
  }
}

void cSprite::DeleteOwnImage() {
  if (ownImageId == 0) return;
  const int idToDelete = ownImageId;
  // The ID is cleared before anything else, so the same ID is never deleted twice; an ID no longer
  // in the registry is simply forgotten.
  ownImageId = 0;
  cImage* owned = Images().GetItem(idToDelete);
  if (!owned) return;
  if (owned == image) {
    LeaveImageUsers(image);
    image = nullptr;
    imageId = 0;
  }
  DeleteImageByID(idToDelete);
}

void cSprite::ClearFrames() {
  for (const cSpriteFrame& f : frames)
    if (f.frameImage && f.frameImage != image) LeaveImageUsers(f.frameImage);
  frames.clear();
  frameCount = 0;
  currentFrame = 0;
  flags &= ~kPlaying;
}

void cSprite::UseBuiltInShader() {
  if (customShader) return;
  shader = GetBuiltInShader(image ? BuiltInShader::Textured2D : BuiltInShader::Color2D);
}

void cSprite::SetShader(cShader* custom) {
  // Passing null clears the custom mark first, so UseBuiltInShader is free to pick by image.
  customShader = custom != nullptr;
  if (custom) shader = custom;
  else UseBuiltInShader();
}

void cSprite::SetImage(cImage* newImage, bool updateShape) {
  // Frames go first, so their images are left before the image they belong to is changed.
  ClearFrames();
  // Read before any deletion below, while the old image is still valid.
  const unsigned oldTexture = GetTextureID();
  cImage* oldImage = image;
  if (ownImageId != 0) {
    cImage* owned = Images().GetItem(ownImageId);
    if (owned == newImage) {
      ownImageId = 0;  // the program took the image over; it is no longer ours to delete
    } else {
      // The owned image is the one shown: it is left and forgotten here so that DeleteOwnImage
      // does not find it shown and the leave at the later check does not run twice.
      if (owned == oldImage) {
        LeaveImageUsers(oldImage);
        oldImage = nullptr;
        image = nullptr;
      }
      DeleteOwnImage();
    }
  }
  const unsigned newTexture = newImage ? newImage->GetTextureID() : 0;
  // Only a different texture ID sets kTextureChanged; two sub-images on the same texture do not.
  if (newTexture != oldTexture) flags |= kTextureChanged;
  if (oldImage && oldImage != newImage) LeaveImageUsers(oldImage);
  JoinImageUsers(newImage);
  image = newImage;
  imageId = newImage ? newImage->GetID() : 0;
  flags |= kImageNotOwned;
  // A sub-image gets at least a half-pixel inset; with a texture width of 1024 ComputeUVRect moves
  // each edge inward by 0.5 / 1024.
  if (newImage && newImage->IsSubImage()) uvBorder = std::max(uvBorder, 0.5f);
  else uvBorder = 0;
  UseBuiltInShader();
  // Only kinds 2 (circle) and 3 (polygon) are rebuilt on an image change.
  if (updateShape && (shapeKind == 2 || shapeKind == 3)) CallPhysics(physicsHooks.rebuildShape, *this, shapeKind);
}

// ---- Size, scale, offset, flip ----------------------------------------------------------------

void cSprite::SetSize(float newWidth, float newHeight, bool updateShape) {
  flags &= ~(kWidthDerived | kHeightDerived);
  float aspect = 1.0f;
  // Frame size wins over the image; e.g. an image 200 x 100 with no frames gives aspect 2, and
  // SetSize(50, -1) at stretch 1 gives height 50 / 2 = 25.
  if (frameCount > 0 && frameSizeH > 0) aspect = static_cast<float>(frameSizeW) / static_cast<float>(frameSizeH);
  else if (image && image->GetHeight() > 0)
    aspect = static_cast<float>(image->GetWidth()) / static_cast<float>(image->GetHeight());
  const float stretch = Display().stretch;

  if (newWidth < 0 && newHeight < 0) {
    if (frameCount > 0) newWidth = static_cast<float>(frameSizeW);
    else if (image) newWidth = static_cast<float>(image->GetWidth());
    else newWidth = 10.0f;
    flags |= kWidthDerived | kHeightDerived;
    newWidth = std::max(newWidth, kMinSize);
    newHeight = stretch * newWidth / aspect;
  } else if (newHeight < 0) {
    flags |= kHeightDerived;
    newWidth = std::max(newWidth, kMinSize);
    newHeight = stretch * newWidth / aspect;
  } else if (newWidth < 0) {
    flags |= kWidthDerived;
    newHeight = std::max(newHeight, kMinSize);
    newWidth = aspect * newHeight / stretch;
  }
  // Explicit sizes are floored here too, so SetSize(0, 0) gives kMinSize in each dimension.
  newWidth = std::max(newWidth, kMinSize);
  newHeight = std::max(newHeight, kMinSize);

  // The corner is taken with the old offsets, before they change below.
  const float left = x - offsetX, top = y - offsetY;
  const float oldWidth = width, oldHeight = height;
  width = baseWidth = newWidth;
  height = baseHeight = newHeight;
  // A custom offset keeps its proportion: offsetX 10 at width 20 becomes 20 at width 40; otherwise
  // the offset point is centred.
  if (HasFlag(kCustomOffset) && oldWidth > 0 && oldHeight > 0) {
    offsetX *= width / oldWidth;
    offsetY *= height / oldHeight;
  } else {
    offsetX = width / 2;
    offsetY = height / 2;
  }
  if (HasFlag(kTopLeftSet)) {
    x = left + offsetX;
    y = top + offsetY;
  }
  // The hit radius comes last and is left to the physics shape whenever shapeKind is nonzero.
  RecomputeBoundRadius();
  if (updateShape && shapeKind != 0) CallPhysics(physicsHooks.rebuildShape, *this, shapeKind);
  RecomputeHitRadius();
}

void cSprite::SetScale(float sx, float sy) {
  sx = std::max(sx, kMinSize);
  sy = std::max(sy, kMinSize);
  const float oldWidth = width, oldHeight = height;
  // Scales apply to the base size, not the current one, so SetScale(2, 2) twice still gives twice
  // the base size.
  width = baseWidth * sx;
  height = baseHeight * sy;
  // x and y are not moved, so the offset point stays fixed and the top-left corner moves even when
  // kTopLeftSet is set.
  if (oldWidth > 0) offsetX *= width / oldWidth;
  if (oldHeight > 0) offsetY *= height / oldHeight;
  RecomputeBoundRadius();
  // The hook is skipped when an old size was zero, which would make the ratios infinite.
  if (shapeKind != 0 && oldWidth > 0 && oldHeight > 0) {
    CallPhysics(physicsHooks.scaled, *this, width / oldWidth, height / oldHeight, sx, sy);
  }
  RecomputeHitRadius();
}

void cSprite::SetOffset(float ox, float oy) {
  const float left = x - offsetX, top = y - offsetY;
  offsetX = ox;
  offsetY = oy;
  flags |= kCustomOffset;
  // With kTopLeftSet the corner stays and x, y follow the new offset; otherwise the offset point
  // stays and the corner moves.
  if (HasFlag(kTopLeftSet)) {
    x = left + offsetX;
    y = top + offsetY;
  }
  RecomputeBoundRadius();
  RecomputeHitRadius();
}

void cSprite::SetFlip(int horizontal, int vertical) {
  const bool h = horizontal != 0, v = vertical != 0;
  const bool changeH = h != HasFlag(kFlipH), changeV = v != HasFlag(kFlipV);
  if (changeH) {
    flags ^= kFlipH;
    // The offset point is mirrored within the sprite: width 100 with offsetX 30 becomes 70; calls
    // that change nothing leave the offsets alone.
    offsetX = width - offsetX;
  }
  if (changeV) {
    flags ^= kFlipV;
    offsetY = height - offsetY;
  }
  if (changeH || changeV) CallPhysics(physicsHooks.flipped, *this, changeH, changeV);
}

void cSprite::RecomputeBoundRadius() {
  // Distance from the offset point to the farthest corner, e.g. half-extents 30 and 40 give 50;
  // with stretch the distance GetCorners would give after rotation is also taken.
  const float hx = std::max(offsetX, width - offsetX);
  const float hy = std::max(offsetY, height - offsetY);
  float r = std::sqrt(hx * hx + hy * hy);
  const float s = Display().stretch;
  if (s != 1.0f) {
    const float ax = hx / s, ay = hy * s;
    r = std::max(r, std::sqrt(ax * ax + ay * ay));
  }
  boundRadius = r;
}

void cSprite::RecomputeHitRadius() {
  if (shapeKind != 0) return;  // the physics shape sets it
  const float scale = physicsScale;
  const float s = Display().stretch;
  const float hx = std::max(offsetX, width - offsetX) * scale;
  // The vertical extent is divided by the stretch, and a stretch of 0 counts as 1.
  const float hy = std::max(offsetY, height - offsetY) * scale / (s != 0 ? s : 1.0f);
  hitRadius = std::sqrt(hx * hx + hy * hy);
}

// ---- Position, angle, depth -------------------------------------------------------------------

void cSprite::SetPosition(float px, float py) {
  // Stored as the offset point: SetPosition(10, 20) with offsets (5, 5) puts x, y at (15, 25).
  x = px + offsetX;
  y = py + offsetY;
  flags |= kTopLeftSet;
  CallPhysics(physicsHooks.moved, *this);
}

void cSprite::SetPositionByOffset(float px, float py) {
  x = px;
  y = py;
  // Clearing kTopLeftSet makes later size and offset changes keep this point instead of the
  // corner.
  flags &= ~kTopLeftSet;
  CallPhysics(physicsHooks.moved, *this);
}

void cSprite::SetX(float v) {
  x = v + offsetX;
  flags |= kTopLeftSet;
  CallPhysics(physicsHooks.moved, *this);
}

void cSprite::SetY(float v) {
  y = v + offsetY;
  flags |= kTopLeftSet;
  CallPhysics(physicsHooks.moved, *this);
}

void cSprite::SetAngleRad(float radians) {
  float a = std::fmod(radians, kTwoPi);
  // fmod keeps the sign, so -1 becomes 2*pi - 1; a tiny negative can round up to exactly kTwoPi,
  // which the next line sets to 0.
  if (a < 0) a += kTwoPi;
  if (a >= kTwoPi) a = 0;
  angle = a;
  CallPhysics(physicsHooks.rotated, *this);
}

void cSprite::SetDepth(int depth) {
  // Depth 5 with no sub-depth gives z 0.0005; kDepthChanged is raised only when z actually
  // changes.
  const float nz = (static_cast<float>(depth) + subDepth) / 10000.0f;
  if (nz != z) {
    z = nz;
    flags |= kDepthChanged;
  }
}

int cSprite::GetDepth() const {
  // A separated sprite's sub-depth can come within float precision of 1; the whole depth is
  // then recovered by removing it rather than by flooring z.
  if (subDepth != 0) return static_cast<int>(std::lround(z * 10000.0f - subDepth));
  // The small addition counters float error, e.g. 0.0005 * 10000 coming out as 4.9999 and flooring
  // to 4.
  return static_cast<int>(std::floor((z + 0.0000001f) * 10000.0f));
}

void cSprite::SetSubDepth(float sub) {
  // The whole depth is read with the old sub-depth before the new one replaces it.
  const int depth = GetDepth();
  subDepth = sub;
  z = (static_cast<float>(depth) + sub) / 10000.0f;
}

// ---- Appearance -------------------------------------------------------------------------------

void cSprite::SetColor(int r, int g, int b, int a) {
  // Packed as RGBA with red in the top byte: (255, 0, 0, 128) gives 0xFF000080.
  color = (uint32_t(Clamp255(r)) << 24) | (uint32_t(Clamp255(g)) << 16) | (uint32_t(Clamp255(b)) << 8) | Clamp255(a);
}

void cSprite::SetColorComponent(int shift, int value) {
  // `shift` picks the channel: 24 red, 16 green, 8 blue, 0 alpha.
  color = (color & ~(0xFFu << shift)) | (uint32_t(Clamp255(value)) << shift);
}

void cSprite::SetTransparency(int mode) {
  if (mode != transparency) flags |= kTransparencyChanged;
  transparency = mode;
}

void cSprite::SetUVScale(float u, float v) {
  // Floored because ComputeUVRect divides by these scales.
  uvScaleU = std::max(u, 0.0001f);
  uvScaleV = std::max(v, 0.0001f);
}

// Four u, v pairs in GetCorners' corner order; customUV makes GetCorners copy them instead of
// computing them.
void cSprite::SetUV(const float values[8]) {
  std::copy(values, values + 8, uv);
  customUV = true;
}

void cSprite::SetScissor(float x1, float y1, float x2, float y2) {
  // All zeros means no scissor, matching HasScissor; other rectangles are stored with x1 <= x2 and
  // y1 <= y2.
  if (x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0) {
    scissorX1 = scissorY1 = scissorX2 = scissorY2 = 0;
    return;
  }
  scissorX1 = std::min(x1, x2);
  scissorX2 = std::max(x1, x2);
  scissorY1 = std::min(y1, y2);
  scissorY2 = std::max(y1, y2);
}

// ---- Geometry ---------------------------------------------------------------------------------

void cSprite::ComputeUVRect(float& u0, float& v0, float& u1, float& v1) const {
  if (frameCount > 0 && currentFrame >= 0 && currentFrame < static_cast<int>(frames.size())) {
    const cSpriteFrame& f = frames[currentFrame];
    u0 = f.uMin;
    v0 = f.vMin;
    u1 = f.uMax;
    v1 = f.vMax;
  } else {
    // Without a current frame this reads the image, so a caller must only reach it with an image,
    // as GetCorners does.
    u0 = image->GetUMin();
    v0 = image->GetVMin();
    u1 = image->GetUMax();
    v1 = image->GetVMax();
  }
  // A scale of 2 on u 0..1 gives 0..0.5, half the region spread over the whole sprite.
  if (uvScaleU != 1.0f) u1 = u0 + (u1 - u0) / uvScaleU;
  if (uvScaleV != 1.0f) v1 = v0 + (v1 - v0) / uvScaleV;
  u0 += uvOffsetU;
  u1 += uvOffsetU;
  v0 += uvOffsetV;
  v1 += uvOffsetV;
  if (uvBorder > 0) {
    const float tw = static_cast<float>(image->GetTextureWidth());
    const float th = static_cast<float>(image->GetTextureHeight());
    if (tw > 0) {
      u0 += uvBorder / tw;
      u1 -= uvBorder / tw;
    }
    if (th > 0) {
      v0 += uvBorder / th;
      v1 -= uvBorder / th;
    }
  }
  if (HasFlag(kFlipH)) std::swap(u0, u1);
  if (HasFlag(kFlipV)) std::swap(v0, v1);
}

void cSprite::GetCorners(float* p, float* t, uint8_t* c) const {
  const float dx0 = -offsetX, dx1 = width - offsetX;
  const float dy0 = -offsetY, dy1 = height - offsetY;
  // Corner order: top-left, bottom-left, top-right, bottom-right.
  const float dxs[4] = {dx0, dx0, dx1, dx1};
  const float dys[4] = {dy0, dy1, dy0, dy1};
  float cx[4], cy[4];
  // Corners are offsets from the offset point (x, y), so rotation turns the sprite around that
  // point.
  if (angle == 0) {
    for (int i = 0; i < 4; ++i) {
      cx[i] = x + dxs[i];
      cy[i] = y + dys[i];
    }
  } else {
    // Rotation keeps shapes square on screen when virtual pixels are not square.
    const float s = Display().stretch;
    const float cs = std::cos(angle), sn = std::sin(angle);
    for (int i = 0; i < 4; ++i) {
      cx[i] = x + dxs[i] * cs - dys[i] * sn / s;
      cy[i] = y + dxs[i] * sn * s + dys[i] * cs;
    }
  }
  if (HasFlag(kViewTransformed)) {
    for (int i = 0; i < 4; ++i) {
      cx[i] = WorldToScreenX(cx[i]);
      cy[i] = WorldToScreenY(cy[i]);
    }
  }
  if (HasFlag(kSnap)) {
    const DisplayState& d = Display();
    // Virtual units are rounded to whole device pixels: view 1280 over virtual 640 gives fx 2, so
    // 10.3 becomes round(20.6) / 2 = 10.5.
    const float fx = d.viewWidth / static_cast<float>(d.virtualWidth);
    const float fy = d.viewHeight / static_cast<float>(d.virtualHeight);
    for (int i = 0; i < 4; ++i) {
      cx[i] = std::round(cx[i] * fx) / fx;
      cy[i] = std::round(cy[i] * fy) / fy;
    }
  }
  for (int i = 0; i < 4; ++i) {
    p[i * 3] = cx[i];
    p[i * 3 + 1] = cy[i];
    p[i * 3 + 2] = z;
  }

  if (customUV) {
    std::copy(uv, uv + 8, t);
  } else if (image) {
    float u0, v0, u1, v1;
    ComputeUVRect(u0, v0, u1, v1);
    t[0] = u0; t[1] = v0;
    t[2] = u0; t[3] = v1;
    t[4] = u1; t[5] = v0;
    t[6] = u1; t[7] = v1;
  } else {
    std::fill(t, t + 8, 0.0f);
  }

  const uint8_t r = uint8_t(color >> 24), g = uint8_t(color >> 16), b = uint8_t(color >> 8), a = uint8_t(color);
  for (int i = 0; i < 4; ++i) {
    c[i * 4] = r;
    c[i * 4 + 1] = g;
    c[i * 4 + 2] = b;
    c[i * 4 + 3] = a;
  }
}

cSprite::VisibleArea cSprite::VisibleArea::Current() {
  VisibleArea a;
  a.left = GetScreenBoundsLeft();
  a.right = GetScreenBoundsRight();
  a.top = GetScreenBoundsTop();
  a.bottom = GetScreenBoundsBottom();
  // A sprite fixed to the world has its position in world units: the bounds are brought into
  // the world before comparing.
  a.worldLeft = ScreenToWorldX(a.left);
  a.worldRight = ScreenToWorldX(a.right);
  a.worldTop = ScreenToWorldY(a.top);
  a.worldBottom = ScreenToWorldY(a.bottom);
  return a;
}

void cSprite::GetScissorPixels(int out[4]) const {
  out[0] = out[1] = out[2] = out[3] = 0;
  if (!HasScissor()) return;
  float x1 = scissorX1, y1 = scissorY1, x2 = scissorX2, y2 = scissorY2;
  if (HasFlag(kViewTransformed)) {
    x1 = WorldToScreenX(x1);
    x2 = WorldToScreenX(x2);
    y1 = WorldToScreenY(y1);
    y2 = WorldToScreenY(y2);
  }
  const DisplayState& d = Display();
  const float vw = static_cast<float>(d.virtualWidth), vh = static_cast<float>(d.virtualHeight);
  const float left = std::min(x1, x2), right = std::max(x1, x2);
  const float top = std::min(y1, y2), bottom = std::max(y1, y2);
  // Y is flipped to a bottom-left origin: virtual 100 high, view 200 high, scissor y 0..50 gives y
  // 100 and height 100.
  out[0] = static_cast<int>(std::round(d.viewX + d.viewWidth * left / vw));
  out[1] = static_cast<int>(std::round(d.viewY + d.viewHeight * (vh - bottom) / vh));
  out[2] = static_cast<int>(std::round(d.viewX + d.viewWidth * right / vw)) - out[0];
  out[3] = static_cast<int>(std::round(d.viewY + d.viewHeight * (vh - top) / vh)) - out[1];
  // A rectangle that covers no pixel still clips everything away, not nothing.
  if (out[2] <= 0 || out[3] <= 0) {
    out[2] = out[3] = 1;
    out[0] = out[1] = -1;
  }
}

void cSprite::Draw() {
  if (!HasFlag(kVisible) || !IsOnScreen() || !gl::Ready()) return;
  float p[12], t[8];
  uint8_t c[16];
  GetCorners(p, t, c);
  const bool textured = image != nullptr;
  // The built-in shader is chosen from the image at draw time, not taken from the stored `shader`
  // field.
  cShader* s = customShader ? shader
                            : GetBuiltInShader(textured ? BuiltInShader::Textured2D : BuiltInShader::Color2D);
  if (!s) return;
  if (image) image->Bind(0);
  // Buffer 0 means the attributes below come from the local arrays p, c and t.
  Renderer::BindVertexBuffer(0);
  Renderer::SetCullMode(1);
  Renderer::SetBlendMode(transparency == 0 ? 0 : 1);
  // Use comes before the attributes and the draw, as it selects the program and sends the
  // constants still waiting.
  s->Use();
  s->SetAttribFloat(s->GetAttribLocation("position"), 3, 0, p);
  s->SetAttribBytes(s->GetAttribLocation("color"), 4, 0, true, c);
  if (textured) s->SetAttribFloat(s->GetAttribLocation("uv"), 2, 0, t);
  // Type 1 is a triangle strip; the corner order top-left, bottom-left, top-right, bottom-right
  // forms two triangles covering the rectangle.
  s->DrawPrimitives(1, 0, 4);
}

void cSprite::Update(float time) {
  // The body's place is copied in first, so the animation works on this frame's position.
  CallPhysics(physicsHooks.syncFromBody, *this);
  AdvanceAnimation(time);
}

// ---- Registry -----------------------------------------------------------------------------------

cIDRegistry<cSprite>& Sprites() {
  static cIDRegistry<cSprite> registry(1024);
  return registry;
}

void DestroySpriteByID(int id) {
  // Taken out of the registry before deletion, so the ID no longer finds the sprite while it is
  // destroyed.
  cSprite* s = Sprites().RemoveItem(id);
  if (!s) return;
  if (s->managed) SpriteMgr().RemoveSprite(s);
  delete s;
}

void DestroyAllSprites() {
  Sprites().DeleteAll([](cSprite* s) {
    if (s->managed) SpriteMgr().RemoveSprite(s);
    delete s;
  });
}

void ResetSprites() {
  // Sprites go first, each leaving the manager, before the manager is emptied and its settings
  // reset.
  DestroyAllSprites();
  SpriteMgr().ClearAll();
  SpriteMgr().ResetSettings();
  depthSeparation = false;
}

}  // namespace ZYR
