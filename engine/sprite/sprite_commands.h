// The sprite and sprite-manager commands (engine/commands/sprite.cpp), for the engine and tests.
#pragma once

namespace ZYR {

// Creation, cloning, dummy and load commands come in pairs: one overload takes the new sprite's id
// and returns nothing, the other leaves the id out and returns an int.
int GetSpriteImageID(int id);
void CreateSprite(int id, int imageId);
int CreateSprite(int imageId);
void CloneSprite(int newId, int srcId);
int CloneSprite(int srcId);
void CreateDummySprite(int id);
int CreateDummySprite();
int GetSpriteExists(int id);
void DeleteSprite(int id);
void DeleteAllSprites();
void LoadSprite(int id, const char* file);
int LoadSprite(const char* file);

// The three-argument overload adds an int updateShape argument to the plain image change.
void SetSpriteImage(int id, int imageId);
void SetSpriteImage(int id, int imageId, int updateShape);
void SetSpritePosition(int id, float x, float y);
void SetSpritePositionByOffset(int id, float x, float y);
void SetSpriteX(int id, float v);
void SetSpriteY(int id, float v);
float GetSpriteX(int id);
float GetSpriteY(int id);
float GetSpriteXByOffset(int id);
float GetSpriteYByOffset(int id);
// Angles have a degree form and a radian form, each with a setter and a getter.
void SetSpriteAngle(int id, float degrees);
void SetSpriteAngleRad(int id, float radians);
float GetSpriteAngle(int id);
float GetSpriteAngleRad(int id);
void SetSpriteDepth(int id, int depth);
int GetSpriteDepth(int id);
void SetSpriteSize(int id, float width, float height);
float GetSpriteWidth(int id);
float GetSpriteHeight(int id);
void SetSpriteScale(int id, float sx, float sy);
void SetSpriteScaleByOffset(int id, float sx, float sy);
void SetSpriteOffset(int id, float ox, float oy);
void SetSpriteFlip(int id, int horizontal, int vertical);
// Flags, modes and colour channels are passed and returned as int, not bool or byte.
void SetSpriteVisible(int id, int flag);
void SetSpriteActive(int id, int flag);
int GetSpriteVisible(int id);
int GetSpriteActive(int id);
void SetSpriteTransparency(int id, int mode);
void SetSpriteColor(int id, int r, int g, int b, int a);
void SetSpriteColorRed(int id, int value);
void SetSpriteColorGreen(int id, int value);
void SetSpriteColorBlue(int id, int value);
void SetSpriteColorAlpha(int id, int value);
int GetSpriteColorRed(int id);
int GetSpriteColorGreen(int id);
int GetSpriteColorBlue(int id);
int GetSpriteColorAlpha(int id);
void SetSpriteUVBorder(int id, float pixels);
void SetSpriteUVOffset(int id, float u, float v);
void SetSpriteUVScale(int id, float u, float v);
void SetSpriteUV(int id, float u1, float v1, float u2, float v2, float u3, float v3, float u4, float v4);
void ResetSpriteUV(int id);
void FixSpriteToScreen(int id, int flag);
void SetSpriteSnap(int id, int mode);
void SetSpriteScissor(int id, float x1, float y1, float x2, float y2);
int GetSpriteGroup(int id);
// Conversions between a sprite's own coordinates and pixels or world coordinates; each world
// conversion takes both coordinates of the point and returns a single axis.
float GetSpriteXFromPixel(int id, int pixel);
float GetSpriteYFromPixel(int id, int pixel);
int GetSpritePixelFromX(int id, float v);
int GetSpritePixelFromY(int id, float v);
float GetWorldXFromSprite(int id, float lx, float ly);
float GetWorldYFromSprite(int id, float lx, float ly);
float GetSpriteXFromWorld(int id, float wx, float wy);
float GetSpriteYFromWorld(int id, float wx, float wy);
void DrawSprite(int id);
// Unlike the commands above, this one and the three sort switches below take no sprite id, only an
// int flag.
void SetSpriteDepthSeparation(int flag);

void SetSortTextures(int flag);
void SetSortDepth(int flag);
void SetSortTransparentDepth(int flag);

}  // namespace ZYR
