// cSprite: a textured or plain coloured rectangle in the 2D world, its geometry (corners and
// texture coordinates), its colour and drawing flags.
//
// Invariants:
// - `x`, `y` is the offset point; the top-left corner is (x - offsetX, y - offsetY). Flag
//   kTopLeftSet records that the program placed the sprite by its corner, so size, scale and
//   offset changes keep that corner where it is.
// - `angle` is kept in [0, 2*pi).
// - Every sprite is on the process-wide creation-ordered list from construction to destruction.
// - A sprite registered as a user of an image (its own or an animation frame's) is told when
//   that image is destroyed and then holds no pointer to it. A sprite never shares ownership of
//   an image with another sprite: `ownImageId` is never copied by Clone.
// - Physics fields (`physicsBody`, `shapeKind`, `shapePoints`, `shapeRadius`) are driven by
//   the physics subsystem through SpritePhysicsHooks.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/id_registry.h"
#include "engine/image/image.h"

namespace ZYR {

class cShader;
struct cSpriteMgrNode;

// One animation frame: a rectangle of an image.
struct cSpriteFrame {
  float uMin = 0, vMin = 0, uMax = 1, vMax = 1;
  int frameWidth = 0, frameHeight = 0;
  cImage* frameImage = nullptr;
};

class cSprite final : public cImageUser {
 public:
  enum Flag : uint32_t {
    kVisible = 1,
    kActive = 2,
    kWidthDerived = 4,
    kHeightDerived = 8,
    kDepthChanged = 16,
    kTextureChanged = 32,
    kTransparencyChanged = 64,
    kCustomOffset = 128,
    kLoop = 256,
    kPlaying = 512,
    kImageNotOwned = 1024,
    kTopLeftSet = 4096,
    kViewTransformed = 8192,
    kFlipH = 16384,
    kFlipV = 32768,
    kSnap = 65536,
    kTrackImageUsers = 131072,
  };

  static constexpr float kDegToRad = 0.017453292f;
  static constexpr float kRadToDeg = 57.295776f;
  static constexpr float kTwoPi = 6.2831853f;

  // Defaults, appended to the process-wide list; no image, no size yet (see Construct*).
  cSprite();
  ~cSprite();
  cSprite(const cSprite&) = delete;
  cSprite& operator=(const cSprite&) = delete;

  // The three creation forms: no image, an image, or a file loaded as the sprite's own image
  // under a free image ID (a failed load leaves it without image).
  void Construct();
  void Construct(cImage* image);
  void ConstructFromFile(const char* file);
  // A new sprite with every field of `source` (see the .cpp for what is not shared).
  static cSprite* Clone(const cSprite& source);

  // ---- Image and size ---------------------------------------------------------------------
  void SetImage(cImage* newImage, bool updateShape = false);
  void SetSize(float newWidth, float newHeight, bool updateShape = true);
  void SetScale(float sx, float sy);
  void SetFlip(int horizontal, int vertical);
  void SetOffset(float ox, float oy);
  void ClearFrames();

  // ---- Animation (sprite_animation.cpp) ------------------------------------------------------
  // Frames cut left to right, top to bottom from the image's region in root-texture pixels,
  // at most `count`; reports an image too small for one frame and sizes of 0 or less.
  void CutFrames(int frameWidth, int frameHeight, int count);
  // Appends a frame showing all of `frameImg`; a sprite without image takes it.
  void AddFrame(cImage* frameImg);
  // fps of 0 or less counts as 0.001; frames are 1-based, 0 or out of range meaning the ends;
  // a range whose last frame comes before its first plays backwards.
  void Play(float fps, bool loop, int fromFrame, int toFrame);
  void SetSpeed(float fps);
  // Reports a sprite that was never played (and then plays at 60 frames a second).
  void Resume();
  // 1-based; reports a sprite without frames and a frame out of range (then clamps).
  void SetFrame(int frame);

  // ---- Position, angle, depth ------------------------------------------------------------
  void SetPosition(float px, float py);          // top-left corner
  void SetPositionByOffset(float px, float py);  // offset point
  void SetX(float v);
  void SetY(float v);
  float GetX() const { return x - offsetX; }
  float GetY() const { return y - offsetY; }
  float GetXByOffset() const { return x; }
  float GetYByOffset() const { return y; }
  void SetAngleRad(float radians);
  float GetAngleRad() const { return angle; }
  void SetDepth(int depth);
  int GetDepth() const;
  void SetSubDepth(float sub);  // sets z from the whole depth and `sub`, without the change flag

  // ---- Appearance -------------------------------------------------------------------------
  // Components are clamped to 0..255 so that none can spill into a neighbouring channel.
  void SetColor(int r, int g, int b, int a);
  void SetColorComponent(int shift, int value);
  int GetColorComponent(int shift) const { return static_cast<int>((color >> shift) & 0xFF); }
  uint32_t GetColor() const { return color; }
  // 0 or 1; returns false for other modes (the caller reports).
  void SetTransparency(int mode);
  int GetTransparency() const { return transparency; }
  void SetUVBorder(float pixels) { uvBorder = pixels < 0 ? 0 : pixels; }
  void SetUVOffset(float u, float v) { uvOffsetU = u; uvOffsetV = v; }
  void SetUVScale(float u, float v);
  void SetUV(const float uv[8]);
  void ResetUV() { customUV = false; }
  void SetScissor(float x1, float y1, float x2, float y2);
  bool HasScissor() const { return scissorX1 != 0 || scissorY1 != 0 || scissorX2 != 0 || scissorY2 != 0; }
  void SetShader(cShader* custom);  // null returns to the built-in shader

  // ---- Flags -----------------------------------------------------------------------------
  bool HasFlag(uint32_t f) const { return (flags & f) != 0; }
  void SetFlag(uint32_t f, bool on) { flags = on ? (flags | f) : (flags & ~f); }
  // Read-and-clear, for the sprite manager.
  bool TakeFlag(uint32_t f) {
    const bool was = (flags & f) != 0;
    flags &= ~f;
    return was;
  }

  // ---- Geometry and drawing --------------------------------------------------------------
  // Writes the four corners (top-left, bottom-left, top-right, bottom-right): 12 floats of
  // position (x, y, z), 8 of texture coordinates and 16 colour bytes.
  void GetCorners(float* positions, float* uvs, uint8_t* colors) const;
  // The visible area in screen units and in world units, as IsOnScreen compares a sprite with
  // it; a caller testing many sprites takes it once.
  struct VisibleArea {
    float left, right, top, bottom;
    float worldLeft, worldRight, worldTop, worldBottom;
    static VisibleArea Current();
  };
  bool IsOnScreen() const { return IsOnScreen(VisibleArea::Current()); }
  bool IsOnScreen(const VisibleArea& area) const {
    const bool world = HasFlag(kViewTransformed);
    const float r = boundRadius;
    // Written as "not outside", so that a position that is not a number counts as on screen.
    return !(x + r < (world ? area.worldLeft : area.left)) && !(x - r > (world ? area.worldRight : area.right)) &&
           !(y + r < (world ? area.worldTop : area.top)) && !(y - r > (world ? area.worldBottom : area.bottom));
  }
  // The sprite's own clipping rectangle in device pixels (origin bottom-left), all zero when
  // it has none.
  void GetScissorPixels(int out[4]) const;
  // Draws at once with its own state, outside the sprite manager.
  void Draw();
  // Once per frame for active sprites: physics position sync, then animation (both later).
  void Update(float time);

  unsigned GetTextureID() const { return image ? image->GetTextureID() : 0; }
  cShader* GetShader() const { return shader; }

  // cImageUser.
  void ImageDeleted(cImage* deleted) override;

  // Physics units per world unit, used for the hit radius.
  static float PhysicsScale();
  static void SetPhysicsScale(float scale);

  // The process-wide creation-ordered list.
  static cSprite* FirstSprite();
  cSprite* NextSprite() const { return next; }

  // ---- Fields -----------------------------------------------------------------------------
  int id = 0;
  float x = 0, y = 0;
  float z = 0.001f;
  float subDepth = 0;
  float width = 0, height = 0;
  float offsetX = 0, offsetY = 0;
  float angle = 0;
  float baseWidth = 0, baseHeight = 0;
  uint32_t flags = kVisible | kActive | kViewTransformed | kTrackImageUsers;
  int transparency = 1;
  float boundRadius = 0;
  float hitRadius = 0;
  cImage* image = nullptr;
  int imageId = 0;
  int ownImageId = 0;
  uint32_t color = 0xFFFFFFFFu;
  cShader* shader = nullptr;
  bool customShader = false;
  float scissorX1 = 0, scissorY1 = 0, scissorX2 = 0, scissorY2 = 0;
  float uvBorder = 0;
  float uvOffsetU = 0, uvOffsetV = 0;
  float uvScaleU = 1, uvScaleV = 1;
  bool customUV = false;
  float uv[8] = {};
  int group = 0;
  int categories = 1;
  int collideBits = 65535;

  // Animation.
  std::vector<cSpriteFrame> frames;
  int frameCount = 0;
  int currentFrame = 0;
  int frameSizeW = 0, frameSizeH = 0;
  float frameDuration = 0;
  float frameElapsed = 0;
  int firstFrame = 0, lastFrame = 0;

  // Physics (inert until the physics subsystem drives them).
  void* physicsBody = nullptr;
  int shapeKind = 0;  // 0 none, 1 box, 2 circle, 3 polygon, 4 outline
  float shapeRadius = 0;
  std::vector<float> shapePoints;  // x, y pairs relative to the offset point

  // Sprite manager bookkeeping.
  cSpriteMgrNode* mgrNode = nullptr;
  bool managed = false;

 private:
  void LinkAtEnd();
  void Unlink();
  void JoinImageUsers(cImage* img);
  void LeaveImageUsers(cImage* img);
  bool ImageInUseByFrames(const cImage* img) const;
  void RecomputeBoundRadius();
  // Shows frame `index`: its image if it differs, and the size of a frame of another size.
  void ShowFrame(int index, bool updateShape);
  // Size derived again from the frame size (explicit dimensions kept), the scale re-applied.
  void RederiveSizeFromFrame(bool updateShape);
  void AdvanceAnimation(float time);
  void RecomputeHitRadius();
  void UseBuiltInShader();
  // Deletes the image this sprite loaded for itself, if any.
  void DeleteOwnImage();
  // UV rectangle after scale, offset, border inset and flips.
  void ComputeUVRect(float& u0, float& v0, float& u1, float& v1) const;

  cSprite* prev = nullptr;
  cSprite* next = nullptr;
};

// The sprites registry (1024 buckets).
cIDRegistry<cSprite>& Sprites();
// Destroys one registered sprite (leaving the manager); absent IDs are ignored.
void DestroySpriteByID(int id);
// Destroys every registered sprite.
void DestroyAllSprites();
// Engine reset: every sprite destroyed, the manager emptied and its settings back to default,
// depth separation off, automatic IDs from 10001 again.
void ResetSprites();

// Per-frame separation of equal depths.
void SetDepthSeparation(bool on);
bool DepthSeparation();

// What the physics subsystem does when a sprite changes (installed by it; empty without it):
// rebuild the shape of a kind after a size or image change, move or turn the body after the
// position and angle commands, copy the body's place into the sprite every frame, and destroy
// the body and shape with the sprite, scale and mirror the shape with the sprite.
struct SpritePhysicsHooks {
  void (*rebuildShape)(cSprite&, int kind) = nullptr;
  void (*moved)(cSprite&) = nullptr;
  void (*rotated)(cSprite&) = nullptr;
  void (*syncFromBody)(cSprite&) = nullptr;
  void (*destroyed)(cSprite&) = nullptr;
  // The size was scaled by (rx, ry) from what it was; (sx, sy) is the new scale.
  void (*scaled)(cSprite&, float rx, float ry, float sx, float sy) = nullptr;
  // The sprite was mirrored across the axes whose flags are set.
  void (*flipped)(cSprite&, bool horizontal, bool vertical) = nullptr;
  // A clone was made of the sprite: it gets a copy of the source's shape (never its body).
  void (*cloned)(const cSprite& source, cSprite& clone) = nullptr;
};
void SetSpritePhysicsHooks(const SpritePhysicsHooks& hooks);

}  // namespace ZYR
