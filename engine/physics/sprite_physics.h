// A sprite's part in the simulation: its main physics shape (kept here, keyed by sprite), its
// body and fixtures, the moves between sprite and body, and what the sprite commands change.
//
// Shape kinds: 0 none, 1 box, 2 circle, 3 polygon from the image outline, 4 custom. Body modes
// of SetSpritePhysicsOn: 0 static, 1 dynamic, 2 kinematic. Every shape coordinate is relative
// to the body origin, which is the sprite's offset point. A body's user data is its sprite.
#pragma once
#include "engine/physics/box2d.h"
#include "engine/sprite/sprite.h"

namespace ZYR {

constexpr uint32_t kSpriteSensorFlag = 2048;

b2Body* BodyOf(const cSprite& s);
const b2Shape* MainShapeOf(const cSprite& s);

// Rebuilds the main shape of `kind` from the sprite's size and offset (kind 4 keeps the custom
// shape; kind 0 removes the shape and the body's fixtures but keeps `shapeKind`).
void SetSpriteShapeKind(cSprite& s, int kind);
// Custom main shapes (kind 4); coordinates in world units relative to the offset point.
void SetSpriteShapeBox(cSprite& s, float x1, float y1, float x2, float y2, float angle);
void SetSpriteShapeCircle(cSprite& s, float x, float y, float radius);
// `points` holds count (x, y) pairs in world units.
void SetSpriteShapePolygon(cSprite& s, int count, const float* points);
// Further fixtures beside the main shape.
void AddSpriteShapeBox(cSprite& s, float x1, float y1, float x2, float y2, float angle);
void AddSpriteShapeCircle(cSprite& s, float x, float y, float radius);
void AddSpriteShapePolygon(cSprite& s, int count, const float* points);
void ClearSpriteShapes(cSprite& s);

// Creates the body (mode 0 static, 1 dynamic, 2 kinematic), or re-enables an existing one.
void SetSpritePhysicsOn(cSprite& s, int mode);
void DestroySpriteBody(cSprite& s);
// Writes the sprite's group, categories and collide bits and its sensor flag into every fixture.
void UpdateSpriteFilters(cSprite& s);

// Keeps the centre of mass, sets mass (and scales the inertia about the centre with it).
void SetSpriteBodyMass(cSprite& s, float mass);
// Moves the centre of mass to (x, y) physics units from the body origin, keeping mass and the
// inertia about the origin when that leaves a positive inertia about the centre.
void SetSpriteBodyCentre(cSprite& s, b2Vec2 centre);

// Connects the sprite object to this file (position, angle, size, image and destruction).
void InstallSpritePhysicsHooks();

}  // namespace ZYR
