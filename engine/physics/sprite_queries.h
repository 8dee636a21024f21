// Collision queries on sprites that need no body: point hit tests, and shape tests against
// boxes, circles and other sprites using each sprite's main physics shape placed at the
// sprite's position and angle. A sprite without a main shape is first given a box, which stays.
// Coordinates are world units unless named otherwise.
#pragma once
#include "engine/physics/box2d.h"
#include "engine/sprite/sprite.h"

namespace ZYR {

// Whether the world point (x, y) is on the sprite (edges excluded for a sprite without shape).
bool SpriteHitTest(const cSprite& s, float x, float y);

// Which sprites GetSpriteHit considers.
enum class SpriteHitFilter { All, Group, Category };
// The ID of the nearest sprite (smallest depth; the last visited among equals) containing the
// point, or 0.
int SpriteHitAt(float x, float y, SpriteHitFilter filter, int value);

bool SpriteInBox(cSprite& s, float x1, float y1, float x2, float y2);
bool SpriteInCircle(cSprite& s, float x, float y, float radius);
bool SpritesCollide(cSprite& a, cSprite& b);

// The distance between the two sprites' shapes in world units (0 when they overlap); remembers
// `a` and the closest points for the point getters.
float SpriteDistance(cSprite& a, cSprite& b);
// The closest point on the first (second) shape of the last SpriteDistance, in physics units;
// false when no sprite is remembered.
bool LastDistancePoints(b2Vec2& first, b2Vec2& second);
// Every step and the engine reset forget the remembered sprite, and so does its destruction.
void ForgetSpriteDistance();
void ForgetSpriteDistanceOf(const cSprite& s);

}  // namespace ZYR
