// World and sprite ray casts.
#include "engine/physics/ray_cast.h"

#include "engine/core/report.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/sprite_physics.h"

namespace ZYR {

namespace {

// The one result shared by all three casts and by LastRayCast. ClosestFixture also reads its
// filters from here, so the filters must be set before the world cast runs.
RayCastResult result;

// The body's user data holds its sprite. The ground and the walls carry null and give 0.
int SpriteIdOfBody(b2Body* body) {
  const auto* s = reinterpret_cast<const cSprite*>(body->GetUserData().pointer);
  return s ? s->id : 0;
}

// Keeps the closest fixture that passes the filters; returning the fraction clips the ray so
// that the world only reports closer fixtures afterwards, -1 passes over a filtered one.
class ClosestFixture final : public b2RayCastCallback {
 public:
  // Box2D reports fixtures in no set order. A category mask of 0 accepts every fixture. A non-zero
  // group must match the fixture's group index exactly.
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    const b2Filter& filter = fixture->GetFilterData();
    if (result.categoryMask != 0 && (result.categoryMask & filter.categoryBits) == 0) return -1;
    if (result.group != 0 && result.group != filter.groupIndex) return -1;
    result.fixture = fixture;
    result.point = point;
    result.normal = normal;
    result.fraction = fraction;
    return fraction;
  }
};

// The transform is taken from the sprite's own position and angle, not from its body, so the
// result follows commands that moved the sprite since the last step.
b2Transform SpriteTransform(const cSprite& s) { return b2Transform(ToPhysics(s.x, s.y), b2Rot(s.angle)); }

// One candidate shape; a closer hit than the best so far becomes the result.
void TryShape(const b2Shape& shape, const cSprite& s, b2Fixture* fixture, const b2RayCastInput& input) {
  b2RayCastOutput output;
  if (!shape.RayCast(&output, input, SpriteTransform(s), 0)) return;
  // The result starts at fraction 1, so only hits inside the segment and closer than the best so
  // far count. A hit at fraction 0 (at p1 itself) and a NaN fraction both fail these tests.
  if (!(output.fraction > 0) || !(output.fraction < result.fraction)) return;
  result.fraction = output.fraction;
  result.normal = output.normal;
  result.fixture = fixture;
  result.spriteId = s.id;
  result.point = input.p1 + output.fraction * (input.p2 - input.p1);
  result.hit = true;
}

// The negated comparison is also true for NaN, so a NaN point counts as coinciding.
bool Coincide(b2Vec2 p1, b2Vec2 p2) { return !((p2 - p1).LengthSquared() > 0); }

}  // namespace

const RayCastResult& LastRayCast() { return result; }
void ResetRayCast() { result = RayCastResult{}; }

int CastWorldRay(b2Vec2 p1, b2Vec2 p2, int group, uint16 categoryMask) {
  result = RayCastResult{};
  result.group = group;
  result.categoryMask = categoryMask;
  // The result is cleared before this test, so a coinciding world cast leaves no hit, unlike the
  // two sprite casts.
  if (Coincide(p1, p2)) return 0;
  ClosestFixture callback;
  Physics().World().RayCast(&callback, p1, p2);
  if (!result.fixture) return 0;
  result.hit = true;
  result.spriteId = SpriteIdOfBody(result.fixture->GetBody());
  return 1;
}

int CastSpriteRay(const cSprite& s, b2Vec2 p1, b2Vec2 p2) {
  if (Coincide(p1, p2)) return 0;
  // A body's fixtures take precedence over the main shape. The main shape is used only when there
  // is no body.
  b2Body* body = BodyOf(s);
  const b2Shape* main = MainShapeOf(s);
  if (!body && !main) {
    Error("Attmepted to perform a single sprite ray cast on a sprite that has no shape or physics, must have one or the other");
    return 0;
  }
  result = RayCastResult{};
  b2RayCastInput input{p1, p2, 1.0f};
  if (body) {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) TryShape(*f->GetShape(), s, f, input);
  } else {
    TryShape(*main, s, nullptr, input);
  }
  return result.spriteId != 0 ? 1 : 0;
}

int CastSpritesRay(b2Vec2 p1, b2Vec2 p2, SpriteRayFilter filter, int value) {
  if (Coincide(p1, p2)) return 0;
  result = RayCastResult{};
  b2RayCastInput input{p1, p2, 1.0f};
  cIDRegistry<cSprite>& sprites = Sprites();
  for (cSprite* s = sprites.GetFirst(); s; s = sprites.GetNext()) {
    const b2Shape* main = MainShapeOf(*s);
    if (!main) continue;
    if (filter == SpriteRayFilter::Group && s->group != value) continue;
    // Only the low 16 bits of `value` are compared with the sprite's categories.
    if (filter == SpriteRayFilter::Category && (s->categories & value & 0xFFFF) == 0) continue;
    TryShape(*main, *s, nullptr, input);
  }
  return result.spriteId != 0 ? 1 : 0;
}

}  // namespace ZYR
