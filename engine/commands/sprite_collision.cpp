// Sprite collision commands: point hit tests and shape tests against boxes, circles and other
// sprites, and the distance between two sprites with its closest points.
#include "engine/commands/command_lists.h"
#include "engine/commands/physics_lookup.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/sprite_queries.h"

namespace ZYR {

// Returns 1 only when the sprite exists and SpriteHitTest accepts the point; a missing sprite also
// returns 0.
int GetSpriteHitTest(int id, float x, float y) {
  cSprite* s = FindPhysicsSprite(id);
  return s && SpriteHitTest(*s, x, y) ? 1 : 0;
}
// All three point queries share SpriteHitAt and differ only in the filter kind and the value
// passed with it; the All filter is given 0.
int GetSpriteHit(float x, float y) { return SpriteHitAt(x, y, SpriteHitFilter::All, 0); }
int GetSpriteHitGroup(int group, float x, float y) { return SpriteHitAt(x, y, SpriteHitFilter::Group, group); }
// The categories argument goes to SpriteHitAt unchanged as the filter value.
int GetSpriteHitCategory(int categories, float x, float y) {
  return SpriteHitAt(x, y, SpriteHitFilter::Category, categories);
}

int GetSpriteInBox(int id, float x1, float y1, float x2, float y2) {
  cSprite* s = FindPhysicsSprite(id);
  // A coordinate that PhysicsFinite rejects makes the command return 0 before SpriteInBox runs;
  // PhysicsFinite gets the command name along with the values.
  if (!s || !PhysicsFinite("GetSpriteInBox", {x1, y1, x2, y2})) return 0;
  return SpriteInBox(*s, x1, y1, x2, y2) ? 1 : 0;
}
int GetSpriteInCircle(int id, float x, float y, float radius) {
  cSprite* s = FindPhysicsSprite(id);
  if (!s || !PhysicsFinite("GetSpriteInCircle", {x, y, radius})) return 0;
  return SpriteInCircle(*s, x, y, radius) ? 1 : 0;
}
// The second sprite is looked up only when the first exists; either one missing returns 0.
int GetSpriteCollision(int id1, int id2) {
  cSprite* a = FindPhysicsSprite(id1);
  if (!a) return 0;
  cSprite* b = FindPhysicsSprite(id2);
  return b && SpritesCollide(*a, *b) ? 1 : 0;
}
// A missing sprite returns 0.0, the same number a distance query can return, so callers cannot
// tell the two cases apart from the result.
float GetSpriteDistance(int id1, int id2) {
  cSprite* a = FindPhysicsSprite(id1);
  if (!a) return 0.0f;
  cSprite* b = FindPhysicsSprite(id2);
  return b ? SpriteDistance(*a, *b) : 0.0f;
}

namespace {
// One coordinate of the last distance's closest points, in world units; 0 without one.
float DistancePoint(bool second, bool y) {
  // When LastDistancePoints has no points to give, each coordinate reads 0. Otherwise the chosen
  // point is converted with ToWorldX or ToWorldY.
  b2Vec2 first, other;
  if (!LastDistancePoints(first, other)) return 0.0f;
  const b2Vec2& p = second ? other : first;
  return y ? ToWorldY(p.y) : ToWorldX(p.x);
}
}  // namespace

// These four commands take no sprite IDs; they only read the point pair that LastDistancePoints
// holds.
float GetSpriteDistancePoint1X() { return DistancePoint(false, false); }
float GetSpriteDistancePoint1Y() { return DistancePoint(false, true); }
float GetSpriteDistancePoint2X() { return DistancePoint(true, false); }
float GetSpriteDistancePoint2Y() { return DistancePoint(true, true); }

namespace {

// The command numbers are not contiguous: the point hit tests sit at 325–328 and the shape and
// distance queries at 456–463.
const CommandInfo kSpriteCollisionCommands[] = {
    ZYR_COMMAND(325, GetSpriteHitTest),
    ZYR_COMMAND(326, GetSpriteHit),
    ZYR_COMMAND(327, GetSpriteHitGroup),
    ZYR_COMMAND(328, GetSpriteHitCategory),
    ZYR_COMMAND(456, GetSpriteInBox),
    ZYR_COMMAND(457, GetSpriteInCircle),
    ZYR_COMMAND(458, GetSpriteCollision),
    ZYR_COMMAND(459, GetSpriteDistance),
    ZYR_COMMAND(460, GetSpriteDistancePoint1X),
    ZYR_COMMAND(461, GetSpriteDistancePoint1Y),
    ZYR_COMMAND(462, GetSpriteDistancePoint2X),
    ZYR_COMMAND(463, GetSpriteDistancePoint2Y),
};

}  // namespace

// Returns a view of the static table above, valid for the whole run.
std::span<const CommandInfo> SpriteCollisionCommands() { return kSpriteCollisionCommands; }

}  // namespace ZYR
