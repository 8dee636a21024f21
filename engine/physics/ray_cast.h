// Ray casts against the world's fixtures or against sprite shapes, and the one result the
// getter commands read. Points are in physics units.
#pragma once
#include "engine/physics/box2d.h"
#include "engine/sprite/sprite.h"

namespace ZYR {

struct RayCastResult {
  b2Fixture* fixture = nullptr;
  b2Vec2 point{0, 0};
  b2Vec2 normal{0, 0};
  float fraction = 1;
  uint16 categoryMask = 0xFFFF;  // 0: no category filter
  int group = 0;                 // 0: no group filter
  int spriteId = 0;              // the sprite owning what was hit; 0 for walls and the ground
  bool hit = false;              // something was hit, sprite or not
};

const RayCastResult& LastRayCast();
// Back to no result (the world that held the fixture is gone).
void ResetRayCast();

// The closest fixture of the world on p1 -> p2 whose category bits share a bit with
// `categoryMask` (when not 0) and whose group index equals `group` (when not 0). Returns 1 on a
// hit, walls included; 0 when nothing was hit or the two points coincide.
int CastWorldRay(b2Vec2 p1, b2Vec2 p2, int group, uint16 categoryMask);

// Which sprites a ray over sprite shapes considers.
enum class SpriteRayFilter { All, Group, Category };

// Against one sprite's fixtures (or its main shape when it has no body), each in the sprite's
// own transform. Coinciding points return 0 and keep the previous result. Reports a sprite with
// neither shape nor body.
int CastSpriteRay(const cSprite& s, b2Vec2 p1, b2Vec2 p2);
// Against the main shape of every sprite that has one and passes the filter.
int CastSpritesRay(b2Vec2 p1, b2Vec2 p2, SpriteRayFilter filter, int value);

}  // namespace ZYR
