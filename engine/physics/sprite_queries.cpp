// Sprite hit tests and shape tests through the physics library's collision routines.
#include "engine/physics/sprite_queries.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_system.h"
#include "engine/physics/sprite_physics.h"
#include "engine/render/display_state.h"

namespace ZYR {

namespace {

// Remembers the sprite passed as `a` to the last SpriteDistance and the closest points found on
// each shape, in physics units. A null sprite means nothing is remembered.
struct DistanceMemory {
  const cSprite* sprite = nullptr;
  b2Vec2 first{0, 0}, second{0, 0};
};
DistanceMemory distanceMemory;

// Treats a stretch of 0 as 1, so the rotation in SpriteHitTest never divides by zero.
float Stretch() {
  const float s = Display().stretch;
  return s != 0 ? s : 1.0f;
}

// Places a shape at the sprite's position, converted to physics units, rotated by the sprite's
// angle.
b2Transform PlaceOf(const cSprite& s) { return b2Transform(ToPhysics(s.x, s.y), b2Rot(s.angle)); }

// The main shape, made a box first when the sprite has none. (Shape code 1 of the shape command
// is a circle; the shape meant here is the plain box, kind 1.)
const b2Shape& EnsureShape(cSprite& s) {
  // MainShapeOf is called a second time because the box built by kind 1 can only be reached
  // through it.
  if (!MainShapeOf(s)) SetSpriteShapeKind(s, 1);
  return *MainShapeOf(s);
}

bool IsCircle(const b2Shape& shape) { return shape.GetType() == b2Shape::e_circle; }

// Overlap of two placed shapes: circles by their centres, a polygon against either by the
// library's contact manifold.
bool Overlap(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb) {
  // Two circles overlap when the distance between their centres is at most the sum of their radii,
  // so touching counts. For example, radii 1 and 2 with centres 3 apart give 9 <= 9, which is
  // true.
  if (IsCircle(a) && IsCircle(b)) {
    const auto& ca = static_cast<const b2CircleShape&>(a);
    const auto& cb = static_cast<const b2CircleShape&>(b);
    const float reach = ca.m_radius + cb.m_radius;
    return b2DistanceSquared(b2Mul(xa, ca.m_p), b2Mul(xb, cb.m_p)) <= reach * reach;
  }
  b2Manifold manifold;
  // b2CollidePolygonAndCircle takes the polygon first, so the arguments are swapped when `a` is
  // the circle.
  if (IsCircle(a)) {
    b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(&b), xb,
                              static_cast<const b2CircleShape*>(&a), xa);
  } else if (IsCircle(b)) {
    b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(&a), xa,
                              static_cast<const b2CircleShape*>(&b), xb);
  } else {
    b2CollidePolygons(&manifold, static_cast<const b2PolygonShape*>(&a), xa, static_cast<const b2PolygonShape*>(&b),
                      xb);
  }
  return manifold.pointCount > 0;
}

// Group needs an exact group match. Category needs at least one bit in common: categories 0b0110
// with value 0b0010 pass. Any other filter passes every sprite.
bool PassesHitFilter(const cSprite& s, SpriteHitFilter filter, int value) {
  if (filter == SpriteHitFilter::Group) return s.group == value;
  if (filter == SpriteHitFilter::Category) return (s.categories & value) != 0;
  return true;
}

}  // namespace

bool SpriteHitTest(const cSprite& s, float x, float y) {
  // A sprite fixed to the screen is tested where it appears.
  if (!s.HasFlag(cSprite::kViewTransformed)) {
    x = WorldToScreenX(x);
    y = WorldToScreenY(y);
  }
  // The scissor rectangle applies only when both its width and height are non-zero. Its edges
  // count as inside.
  if (s.scissorX2 - s.scissorX1 != 0 && s.scissorY2 - s.scissorY1 != 0) {
    if (x < s.scissorX1 || x > s.scissorX2 || y < s.scissorY1 || y > s.scissorY2) return false;
  }
  const b2Vec2 point = ToPhysics(x, y);
  // This is a quick reject by the hit radius, in physics units, before the exact test against the
  // shape.
  if ((point - ToPhysics(s.x, s.y)).LengthSquared() > s.hitRadius * s.hitRadius) return false;
  if (const b2Shape* shape = MainShapeOf(s)) return shape->TestPoint(PlaceOf(s), point);
  // Without a shape, the offset from the sprite's position is rotated back into the sprite's own
  // frame, with the stretch applied. The offset point is then added, giving image coordinates. For
  // example, at angle 0 with offset (16,16) and width 32, a point 10 to the right gives px = 26,
  // which is inside.
  const float dx = x - s.x, dy = y - s.y;
  float lx = dx, ly = dy;
  if (s.angle != 0) {
    const float c = std::cos(s.angle), sn = std::sin(s.angle), st = Stretch();
    lx = dx * c + dy * sn / st;
    ly = dy * c - st * dx * sn;
  }
  const float px = s.offsetX + lx, py = s.offsetY + ly;
  return px > 0 && px < s.width && py > 0 && py < s.height;
}

int SpriteHitAt(float x, float y, SpriteHitFilter filter, int value) {
  // A sprite whose z is above 100000 can never be hit. Sprites deeper than the best found so far
  // are skipped before the more expensive hit test.
  float bestDepth = 100000;
  int best = 0;
  cIDRegistry<cSprite>& sprites = Sprites();
  for (cSprite* s = sprites.GetFirst(); s; s = sprites.GetNext()) {
    if (!PassesHitFilter(*s, filter, value) || s->z > bestDepth) continue;
    if (!SpriteHitTest(*s, x, y)) continue;
    bestDepth = s->z;
    best = s->id;
  }
  return best;
}

bool SpriteInBox(cSprite& s, float x1, float y1, float x2, float y2) {
  const b2Shape& shape = EnsureShape(s);
  // Taking min and max lets the corners be given in either order: x1=10, x2=0 gives low x 0 and
  // high x 10.
  b2Vec2 low = ToPhysics(std::min(x1, x2), std::min(y1, y2));
  b2Vec2 high = ToPhysics(std::max(x1, x2), std::max(y1, y2));
  const b2Vec2 at = ToPhysics(s.x, s.y);
  const float r = s.hitRadius;
  // This rejects a box that lies outside the square of half-side hitRadius around the sprite.
  if (high.x < at.x - r || low.x > at.x + r || high.y < at.y - r || low.y > at.y + r) return false;
  b2PolygonShape box;
  // Builds an axis-aligned box centred on the midpoint of its corners, already in physics
  // coordinates, so it is placed with an identity transform.
  box.SetAsBox((high.x - low.x) / 2, (high.y - low.y) / 2, 0.5f * (low + high), 0);
  return Overlap(shape, PlaceOf(s), box, b2Transform(b2Vec2(0, 0), b2Rot(0)));
}

bool SpriteInCircle(cSprite& s, float x, float y, float radius) {
  const b2Shape& shape = EnsureShape(s);
  b2CircleShape circle;
  circle.m_p = ToPhysics(x, y);
  // The radius is made positive and scaled into physics units, so that it is in the same units as
  // hitRadius.
  circle.m_radius = std::fabs(radius) * PhysicsConfig().scale;
  const float reach = circle.m_radius + s.hitRadius;
  if (b2DistanceSquared(circle.m_p, ToPhysics(s.x, s.y)) > reach * reach) return false;
  return Overlap(shape, PlaceOf(s), circle, b2Transform(b2Vec2(0, 0), b2Rot(0)));
}

bool SpritesCollide(cSprite& a, cSprite& b) {
  // Both shapes are ensured before the reach check, so even a pair that is rejected early gets its
  // boxes.
  const b2Shape& shapeA = EnsureShape(a);
  const b2Shape& shapeB = EnsureShape(b);
  const float reach = a.hitRadius + b.hitRadius;
  if (b2DistanceSquared(ToPhysics(a.x, a.y), ToPhysics(b.x, b.y)) > reach * reach) return false;
  return Overlap(shapeA, PlaceOf(a), shapeB, PlaceOf(b));
}

float SpriteDistance(cSprite& a, cSprite& b) {
  const b2Shape& shapeA = EnsureShape(a);
  const b2Shape& shapeB = EnsureShape(b);
  // A new simplex cache with count 0 makes every call start from scratch. With useRadii set,
  // circle radii and polygon skins are included in the distance. The result is divided by the
  // scale to give world units.
  b2DistanceInput input;
  input.proxyA.Set(&shapeA, 0);
  input.proxyB.Set(&shapeB, 0);
  input.transformA = PlaceOf(a);
  input.transformB = PlaceOf(b);
  input.useRadii = true;
  b2SimplexCache cache;
  cache.count = 0;
  b2DistanceOutput output;
  b2Distance(&output, &cache, &input);
  distanceMemory.sprite = &a;
  distanceMemory.first = output.pointA;
  distanceMemory.second = output.pointB;
  return output.distance / PhysicsConfig().scale;
}

bool LastDistancePoints(b2Vec2& first, b2Vec2& second) {
  if (!distanceMemory.sprite) return false;
  first = distanceMemory.first;
  second = distanceMemory.second;
  return true;
}

void ForgetSpriteDistance() { distanceMemory = DistanceMemory{}; }

// Only clears the memory when `s` is the remembered sprite; destroying any other sprite leaves it
// in place.
void ForgetSpriteDistanceOf(const cSprite& s) {
  if (distanceMemory.sprite == &s) ForgetSpriteDistance();
}

}  // namespace ZYR
