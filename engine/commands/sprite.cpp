// Sprite commands: creation, deletion, placement, size, colour, texture coordinates, flags,
// conversions and immediate drawing; the sprite manager's sorting switches.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/commands/command_lists.h"
#include "engine/core/report.h"
#include "engine/image/image_registry.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_commands.h"
#include "engine/sprite/sprite_manager.h"

namespace ZYR {

namespace {

// Formats one int into a fixed 256-byte buffer; snprintf truncates a longer result instead of
// overrunning. The pattern must hold one %d for the int.
std::string Fmt(const char* pattern, int a) {
  char buf[256];
  std::snprintf(buf, sizeof buf, pattern, a);
  return buf;
}

// The two-int form, for patterns with two %d.
std::string Fmt(const char* pattern, int a, int b) {
  char buf[256];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

// The sprite, or null after reporting that it does not exist.
cSprite* Find(int id) {
  // For id 7 the report reads "Sprite 7 does not exist", and callers then return their zero
  // default.
  cSprite* s = Sprites().GetItem(id);
  if (!s) Error("Sprite " + std::to_string(id) + " does not exist");
  return s;
}

// The sprite's own id is set before it is registered. Managed sprites also join the sprite
// manager, whose sorting switches appear at the end of this file; dummy sprites do not.
void Register(cSprite* s, int id, bool managed) {
  s->id = id;
  Sprites().AddItem(s, id);
  if (managed) SpriteMgr().AddSprite(s);
}

// The ID checks shared by every creation form with a chosen ID.
bool IdUsable(int id) {
  // Zero is refused; the free-ID forms also use 0 as their failure result.
  if (id == 0) {
    Error(Fmt("Failed to create sprite %d, ID must be greater than 0", id));
    return false;
  }
  // An existing sprite under the ID is never replaced.
  if (Sprites().GetItem(id)) {
    Error(Fmt("Failed to create sprite %d, ID already exists", id));
    return false;
  }
  return true;
}

int FreeId(const char* noneMessage) {
  // Zero means no free ID, and it is reported with the caller's own message.
  const int id = static_cast<int>(Sprites().GetFreeID());
  if (id == 0) Error(noneMessage);
  return id;
}

}  // namespace

// ---- Creation and deletion ----------------------------------------------------------------

void CreateSprite(int id, int imageId) {
  cImage* image = nullptr;
  // Image 0 means no image, and the sprite is built blank. Any other ID must exist, and it is
  // checked before the sprite ID, so a missing image is reported even when the ID is also bad.
  if (imageId != 0) {
    image = Images().GetItem(imageId);
    if (!image) {
      Error(Fmt("Failed to create sprite %d, Image %d does not exist", id, imageId));
      return;
    }
  }
  if (!IdUsable(id)) return;
  auto* s = new cSprite();
  if (image) s->Construct(image);
  else s->Construct();
  Register(s, id, true);
}

int CreateSprite(int imageId) {
  cImage* image = nullptr;
  if (imageId != 0) {
    image = Images().GetItem(imageId);
    if (!image) {
      Error(Fmt("Failed to create sprite, Image %d does not exist", imageId));
      return 0;
    }
  }
  // The ID is taken only after the image lookup succeeds, so a failed lookup uses none.
  const int id = FreeId("Failed to create sprite - no free sprite IDs found");
  if (id == 0) return 0;
  auto* s = new cSprite();
  if (image) s->Construct(image);
  else s->Construct();
  Register(s, id, true);
  return id;
}

void LoadSprite(int id, const char* file) {
  if (!IdUsable(id)) return;
  auto* s = new cSprite();
  // No result is read from ConstructFromFile, so the sprite is registered in every case.
  s->ConstructFromFile(file);
  Register(s, id, true);
}

int LoadSprite(const char* file) {
  const int id = FreeId("Failed to create sprite - no free sprite IDs found");
  if (id == 0) return 0;
  auto* s = new cSprite();
  s->ConstructFromFile(file);
  Register(s, id, true);
  return id;
}

// The checks run in order: source exists, target is free, target is nonzero. The clone inherits
// the managed setting, so cloning a dummy gives another dummy.
void CloneSprite(int newId, int srcId) {
  cSprite* src = Sprites().GetItem(srcId);
  if (!src) {
    Error(Fmt("Failed to clone sprite, Sprite %d does not exist", srcId));
    return;
  }
  if (Sprites().GetItem(newId)) {
    Error(Fmt("Failed to clone sprite, Sprite %d already exists", newId));
    return;
  }
  if (newId == 0) {
    Error(Fmt("Failed to create sprite %d, ID must be greater than 0", newId));
    return;
  }
  Register(cSprite::Clone(*src), newId, src->managed);
}

int CloneSprite(int srcId) {
  cSprite* src = Sprites().GetItem(srcId);
  if (!src) {
    Error(Fmt("Failed to clone sprite, Sprite %d does not exist", srcId));
    return 0;
  }
  const int id = FreeId("Failed to create sprite - no free sprite IDs found");
  if (id == 0) return 0;
  Register(cSprite::Clone(*src), id, src->managed);
  return id;
}

// A dummy sprite is registered but never handed to the sprite manager.
void CreateDummySprite(int id) {
  if (!IdUsable(id)) return;
  auto* s = new cSprite();
  s->Construct();
  Register(s, id, false);
}

int CreateDummySprite() {
  const int id = FreeId("Failed to create dummy sprite - no free sprite IDs found");
  if (id == 0) return 0;
  auto* s = new cSprite();
  s->Construct();
  Register(s, id, false);
  return id;
}

int GetSpriteExists(int id) { return Sprites().GetItem(id) ? 1 : 0; }
// Deletion goes through DestroySpriteByID rather than the registry directly.
void DeleteSprite(int id) { DestroySpriteByID(id); }
void DeleteAllSprites() { DestroyAllSprites(); }

// ---- Image ------------------------------------------------------------------------------------

void SetSpriteImage(int id, int imageId, int updateShape) {
  cSprite* s = Find(id);
  if (!s) return;
  cImage* image = nullptr;
  // Image 0 clears the sprite's image by passing null; the sprite is looked up before the image.
  if (imageId != 0) {
    image = Images().GetItem(imageId);
    if (!image) {
      Error("Image " + std::to_string(imageId) + " does not exist");
      return;
    }
  }
  s->SetImage(image, updateShape != 0);
}

// The two-argument form never updates the shape.
void SetSpriteImage(int id, int imageId) { SetSpriteImage(id, imageId, 0); }

int GetSpriteImageID(int id) {
  cSprite* s = Find(id);
  return s ? s->imageId : 0;
}

// ---- Position, angle, depth -------------------------------------------------------------------

void SetSpritePosition(int id, float x, float y) {
  if (cSprite* s = Find(id)) s->SetPosition(x, y);
}
void SetSpritePositionByOffset(int id, float x, float y) {
  if (cSprite* s = Find(id)) s->SetPositionByOffset(x, y);
}
void SetSpriteX(int id, float v) {
  if (cSprite* s = Find(id)) s->SetX(v);
}
void SetSpriteY(int id, float v) {
  if (cSprite* s = Find(id)) s->SetY(v);
}
// GetX and GetY are read through the sprite's methods. The ByOffset readers below return the raw x
// and y fields instead.
float GetSpriteX(int id) {
  cSprite* s = Find(id);
  return s ? s->GetX() : 0.0f;
}
float GetSpriteY(int id) {
  cSprite* s = Find(id);
  return s ? s->GetY() : 0.0f;
}
float GetSpriteXByOffset(int id) {
  cSprite* s = Find(id);
  return s ? s->x : 0.0f;
}
float GetSpriteYByOffset(int id) {
  cSprite* s = Find(id);
  return s ? s->y : 0.0f;
}
void SetSpriteAngle(int id, float degrees) {
  // The angle is stored in radians, so 90 degrees becomes about 1.5708.
  if (cSprite* s = Find(id)) s->SetAngleRad(degrees * cSprite::kDegToRad);
}
void SetSpriteAngleRad(int id, float radians) {
  if (cSprite* s = Find(id)) s->SetAngleRad(radians);
}
float GetSpriteAngle(int id) {
  cSprite* s = Find(id);
  return s ? s->angle * cSprite::kRadToDeg : 0.0f;
}
float GetSpriteAngleRad(int id) {
  cSprite* s = Find(id);
  return s ? s->angle : 0.0f;
}
void SetSpriteDepth(int id, int depth) {
  if (cSprite* s = Find(id)) s->SetDepth(depth);
}
int GetSpriteDepth(int id) {
  cSprite* s = Find(id);
  return s ? s->GetDepth() : 0;
}

// ---- Size, scale, offset, flip ------------------------------------------------------------------

void SetSpriteSize(int id, float width, float height) {
  if (cSprite* s = Find(id)) s->SetSize(width, height, true);
}
float GetSpriteWidth(int id) {
  cSprite* s = Find(id);
  return s ? s->width : 0.0f;
}
float GetSpriteHeight(int id) {
  cSprite* s = Find(id);
  return s ? s->height : 0.0f;
}
void SetSpriteScale(int id, float sx, float sy) {
  cSprite* s = Find(id);
  if (!s) return;
  // Keeps the top-left corner in place by re-adding the new offset to the old GetX and GetY. For
  // example, left 100 with a new offsetX of 32 puts x at 132.
  const float left = s->GetX(), top = s->GetY();
  s->SetScale(sx, sy);
  s->x = left + s->offsetX;
  s->y = top + s->offsetY;
}
void SetSpriteScaleByOffset(int id, float sx, float sy) {
  // Scales about the offset point: x and y are left as they were.
  if (cSprite* s = Find(id)) s->SetScale(sx, sy);
}
void SetSpriteOffset(int id, float ox, float oy) {
  if (cSprite* s = Find(id)) s->SetOffset(ox, oy);
}
void SetSpriteFlip(int id, int horizontal, int vertical) {
  if (cSprite* s = Find(id)) s->SetFlip(horizontal, vertical);
}

// ---- Flags ------------------------------------------------------------------------------------

void SetSpriteVisible(int id, int flag) {
  if (cSprite* s = Find(id)) s->SetFlag(cSprite::kVisible, flag != 0);
}
void SetSpriteActive(int id, int flag) {
  if (cSprite* s = Find(id)) s->SetFlag(cSprite::kActive, flag != 0);
}
int GetSpriteVisible(int id) {
  cSprite* s = Find(id);
  return s && s->HasFlag(cSprite::kVisible) ? 1 : 0;
}
int GetSpriteActive(int id) {
  cSprite* s = Find(id);
  return s && s->HasFlag(cSprite::kActive) ? 1 : 0;
}
void FixSpriteToScreen(int id, int flag) {
  // The flag is inverted: a nonzero flag clears kViewTransformed and 0 sets it.
  if (cSprite* s = Find(id)) s->SetFlag(cSprite::kViewTransformed, flag == 0);
}
void SetSpriteSnap(int id, int mode) {
  // Only positive modes turn snapping on; zero and negative values turn it off.
  if (cSprite* s = Find(id)) s->SetFlag(cSprite::kSnap, mode > 0);
}

void SetSpriteTransparency(int id, int mode) {
  cSprite* s = Find(id);
  if (!s) return;
  // Mode 2 gets its own message, and only 0 and 1 reach SetTransparency.
  if (mode == 2) {
    Error("Alpha testing (transparency mode 2) is not currently supported, please use mode 0 (opaque) or mode 1 "
          "(transparent)");
    return;
  }
  if (mode != 0 && mode != 1) {
    Error("Invalid transparency mode, please use mode 0 (opaque) or mode 1 (transparent)");
    return;
  }
  s->SetTransparency(mode);
}

// ---- Colour -----------------------------------------------------------------------------------

void SetSpriteColor(int id, int r, int g, int b, int a) {
  if (cSprite* s = Find(id)) s->SetColor(r, g, b, a);
}
void SetSpriteColorRed(int id, int value) {
  // The number picks the channel: 24 is red, 16 green, 8 blue and 0 alpha, matching the getters
  // below.
  if (cSprite* s = Find(id)) s->SetColorComponent(24, value);
}
void SetSpriteColorGreen(int id, int value) {
  if (cSprite* s = Find(id)) s->SetColorComponent(16, value);
}
void SetSpriteColorBlue(int id, int value) {
  if (cSprite* s = Find(id)) s->SetColorComponent(8, value);
}
void SetSpriteColorAlpha(int id, int value) {
  if (cSprite* s = Find(id)) s->SetColorComponent(0, value);
}
int GetSpriteColorRed(int id) {
  cSprite* s = Find(id);
  return s ? s->GetColorComponent(24) : 0;
}
int GetSpriteColorGreen(int id) {
  cSprite* s = Find(id);
  return s ? s->GetColorComponent(16) : 0;
}
int GetSpriteColorBlue(int id) {
  cSprite* s = Find(id);
  return s ? s->GetColorComponent(8) : 0;
}
int GetSpriteColorAlpha(int id) {
  cSprite* s = Find(id);
  return s ? s->GetColorComponent(0) : 0;
}

// ---- Texture coordinates and clipping -----------------------------------------------------------

void SetSpriteUVBorder(int id, float pixels) {
  if (cSprite* s = Find(id)) s->SetUVBorder(pixels);
}
void SetSpriteUVOffset(int id, float u, float v) {
  if (cSprite* s = Find(id)) s->SetUVOffset(u, v);
}
void SetSpriteUVScale(int id, float u, float v) {
  if (cSprite* s = Find(id)) s->SetUVScale(u, v);
}
void SetSpriteUV(int id, float u1, float v1, float u2, float v2, float u3, float v3, float u4, float v4) {
  cSprite* s = Find(id);
  if (!s) return;
  // The corners are passed to SetUV as u then v, in corner order 1 to 4.
  const float values[8] = {u1, v1, u2, v2, u3, v3, u4, v4};
  s->SetUV(values);
}
void ResetSpriteUV(int id) {
  if (cSprite* s = Find(id)) s->ResetUV();
}
void SetSpriteScissor(int id, float x1, float y1, float x2, float y2) {
  if (cSprite* s = Find(id)) s->SetScissor(x1, y1, x2, y2);
}
int GetSpriteGroup(int id) {
  cSprite* s = Find(id);
  return s ? s->group : 0;
}

// ---- Conversions ------------------------------------------------------------------------------

float GetSpriteXFromPixel(int id, int pixel) {
  cSprite* s = Find(id);
  // The zero-width guard avoids dividing by zero. Otherwise pixel 32 of a 64-pixel-wide image on a
  // sprite 200 wide gives 100.
  if (!s || !s->image || s->image->GetWidth() == 0) return 0.0f;
  return static_cast<float>(pixel) * s->width / static_cast<float>(s->image->GetWidth());
}
float GetSpriteYFromPixel(int id, int pixel) {
  cSprite* s = Find(id);
  if (!s || !s->image || s->image->GetHeight() == 0) return 0.0f;
  return static_cast<float>(pixel) * s->height / static_cast<float>(s->image->GetHeight());
}
int GetSpritePixelFromX(int id, float v) {
  cSprite* s = Find(id);
  if (!s || !s->image || s->width == 0) return 0;
  // The inverse, rounded to the nearest pixel: with a width of 200 and a 64-pixel image, 100 gives
  // 32 and 101 gives 32.32, which rounds to 32.
  return static_cast<int>(std::lround(static_cast<float>(s->image->GetWidth()) * v / s->width));
}
int GetSpritePixelFromY(int id, float v) {
  cSprite* s = Find(id);
  if (!s || !s->image || s->height == 0) return 0;
  return static_cast<int>(std::lround(static_cast<float>(s->image->GetHeight()) * v / s->height));
}

float GetWorldXFromSprite(int id, float lx, float ly) {
  cSprite* s = Find(id);
  if (!s) return 0.0f;
  // Rotates the local point by the sprite angle, then adds the offset point x, y. For example, at
  // 90 degrees local (10, 0) maps to (x, y + 10).
  return std::cos(s->angle) * lx - std::sin(s->angle) * ly + s->x;
}
float GetWorldYFromSprite(int id, float lx, float ly) {
  cSprite* s = Find(id);
  if (!s) return 0.0f;
  return std::sin(s->angle) * lx + std::cos(s->angle) * ly + s->y;
}
float GetSpriteXFromWorld(int id, float wx, float wy) {
  cSprite* s = Find(id);
  if (!s) return 0.0f;
  // The inverse: subtract x, y, then rotate by minus the angle, so world (x, y + 10) at 90 degrees
  // gives back local (10, 0).
  return std::cos(s->angle) * (wx - s->x) + std::sin(s->angle) * (wy - s->y);
}
float GetSpriteYFromWorld(int id, float wx, float wy) {
  cSprite* s = Find(id);
  if (!s) return 0.0f;
  return std::cos(s->angle) * (wy - s->y) - std::sin(s->angle) * (wx - s->x);
}

// ---- Drawing and the manager ------------------------------------------------------------------

void DrawSprite(int id) {
  // Draws at once, whether or not the sprite is managed.
  if (cSprite* s = Find(id)) s->Draw();
}
// Any flag above 0 counts as on. Depth separation is set through its own function, while the
// sorting switches go to the sprite manager.
void SetSpriteDepthSeparation(int flag) { SetDepthSeparation(flag > 0); }
void SetSortTextures(int flag) { SpriteMgr().SetSortTextures(flag > 0); }
void SetSortDepth(int flag) { SpriteMgr().SetSortDepth(flag > 0); }
void SetSortTransparentDepth(int flag) { SpriteMgr().SetSortTransparentDepth(flag > 0); }

namespace {

// Overloaded commands share a name, and a static_cast selects each signature.
const CommandInfo kSpriteCommands[] = {
    ZYR_COMMAND(271, SetSortTextures),
    ZYR_COMMAND(272, SetSortDepth),
    ZYR_COMMAND(273, SetSortTransparentDepth),
    ZYR_COMMAND(295, GetSpriteImageID),
    ZYR_COMMAND_AS(296, "CreateSprite", static_cast<void (*)(int, int)>(&CreateSprite)),
    ZYR_COMMAND_AS(297, "CreateSprite", static_cast<int (*)(int)>(&CreateSprite)),
    ZYR_COMMAND_AS(298, "CloneSprite", static_cast<void (*)(int, int)>(&CloneSprite)),
    ZYR_COMMAND_AS(299, "CloneSprite", static_cast<int (*)(int)>(&CloneSprite)),
    ZYR_COMMAND_AS(300, "CreateDummySprite", static_cast<void (*)(int)>(&CreateDummySprite)),
    ZYR_COMMAND_AS(301, "CreateDummySprite", static_cast<int (*)()>(&CreateDummySprite)),
    ZYR_COMMAND(302, GetSpriteExists),
    ZYR_COMMAND(303, DeleteSprite),
    ZYR_COMMAND_AS(305, "SetSpriteImage", static_cast<void (*)(int, int)>(&SetSpriteImage)),
    ZYR_COMMAND_AS(306, "SetSpriteImage", static_cast<void (*)(int, int, int)>(&SetSpriteImage)),
    ZYR_COMMAND(307, SetSpritePosition),
    ZYR_COMMAND(308, SetSpritePositionByOffset),
    ZYR_COMMAND(309, SetSpriteX),
    ZYR_COMMAND(310, SetSpriteY),
    ZYR_COMMAND(311, SetSpriteAngle),
    ZYR_COMMAND(312, SetSpriteAngleRad),
    ZYR_COMMAND(313, SetSpriteDepth),
    ZYR_COMMAND(314, SetSpriteFlip),
    ZYR_COMMAND(315, SetSpriteVisible),
    ZYR_COMMAND(316, SetSpriteActive),
    ZYR_COMMAND(317, GetSpriteX),
    ZYR_COMMAND(318, GetSpriteY),
    ZYR_COMMAND(319, GetSpriteXByOffset),
    ZYR_COMMAND(320, GetSpriteYByOffset),
    ZYR_COMMAND(321, GetSpriteWidth),
    ZYR_COMMAND(322, GetSpriteAngle),
    ZYR_COMMAND(323, GetSpriteAngleRad),
    ZYR_COMMAND(324, GetSpriteHeight),
    ZYR_COMMAND(329, GetSpriteDepth),
    ZYR_COMMAND(330, GetSpriteColorRed),
    ZYR_COMMAND(331, GetSpriteColorGreen),
    ZYR_COMMAND(332, GetSpriteColorBlue),
    ZYR_COMMAND(333, GetSpriteColorAlpha),
    ZYR_COMMAND(335, GetSpriteVisible),
    ZYR_COMMAND(336, GetSpriteActive),
    ZYR_COMMAND(337, GetSpriteXFromPixel),
    ZYR_COMMAND(338, GetSpriteYFromPixel),
    ZYR_COMMAND(339, GetSpritePixelFromX),
    ZYR_COMMAND(340, GetSpritePixelFromY),
    ZYR_COMMAND(341, SetSpriteSize),
    ZYR_COMMAND(356, SetSpriteTransparency),
    ZYR_COMMAND(357, SetSpriteOffset),
    ZYR_COMMAND(358, SetSpriteColor),
    ZYR_COMMAND(359, SetSpriteColorRed),
    ZYR_COMMAND(360, SetSpriteColorGreen),
    ZYR_COMMAND(361, SetSpriteColorBlue),
    ZYR_COMMAND(362, SetSpriteColorAlpha),
    ZYR_COMMAND(363, SetSpriteUVBorder),
    ZYR_COMMAND(364, SetSpriteUVOffset),
    ZYR_COMMAND(365, SetSpriteUVScale),
    ZYR_COMMAND(366, FixSpriteToScreen),
    ZYR_COMMAND(367, SetSpriteScale),
    ZYR_COMMAND(368, SetSpriteScaleByOffset),
    ZYR_COMMAND(844, SetSpriteDepthSeparation),
    ZYR_COMMAND_AS(861, "LoadSprite", static_cast<int (*)(const char*)>(&LoadSprite)),
    ZYR_COMMAND_AS(862, "LoadSprite", static_cast<void (*)(int, const char*)>(&LoadSprite)),
    ZYR_COMMAND(863, SetSpriteUV),
    ZYR_COMMAND(864, ResetSpriteUV),
    ZYR_COMMAND(865, SetSpriteSnap),
    ZYR_COMMAND(866, GetSpriteGroup),
    ZYR_COMMAND(867, SetSpriteScissor),
    ZYR_COMMAND(868, DrawSprite),
    ZYR_COMMAND(1003, DeleteAllSprites),
    ZYR_COMMAND(1004, GetWorldXFromSprite),
    ZYR_COMMAND(1005, GetWorldYFromSprite),
    ZYR_COMMAND(1006, GetSpriteXFromWorld),
    ZYR_COMMAND(1007, GetSpriteYFromWorld),
};

}  // namespace

// A view of the static table, valid for the whole run.
std::span<const CommandInfo> SpriteCommands() { return kSpriteCommands; }

}  // namespace ZYR
