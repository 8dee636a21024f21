// Sprite shapes, bodies and fixtures, and the moves between a sprite and its body.
#include "engine/physics/sprite_physics.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/report.h"
#include "engine/physics/contact_queries.h"
#include "engine/physics/joints.h"
#include "engine/physics/outline.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/sprite_queries.h"
#include "engine/render/display_state.h"

namespace ZYR {

namespace {

// Each sprite's main shape; the sprite cannot hold a library type itself.
std::unordered_map<const cSprite*, std::unique_ptr<b2Shape>>& MainShapes() {
  // Keyed by sprite address. DestroyedHook removes the entry, and a clone gets its own copy of the
  // shape.
  static std::unordered_map<const cSprite*, std::unique_ptr<b2Shape>> shapes;
  return shapes;
}

// Read on every call, so shapes built after a scale change use the new scale.
float Scale() { return PhysicsConfig().scale; }
float Stretch() {
  const float s = Display().stretch;
  return s != 0 ? s : 1.0f;
}

void DeleteMainShape(const cSprite& s) { MainShapes().erase(&s); }

// Replaces the previous shape, and the unique_ptr frees it.
void SetMainShape(const cSprite& s, std::unique_ptr<b2Shape> shape) { MainShapes()[&s] = std::move(shape); }

// The fixture values a sprite's shape starts from.
b2FixtureDef DefaultFixture(const cSprite& s) {
  // Density 1, friction 0.3 and restitution 0.1. Only the low 16 bits of the categories and
  // collide bits are used, and the group is cut to int16.
  b2FixtureDef def;
  def.density = 1.0f;
  def.friction = 0.3f;
  def.restitution = 0.1f;
  def.isSensor = s.HasFlag(kSpriteSensorFlag);
  def.filter.categoryBits = static_cast<uint16>(s.categories & 0xFFFF);
  def.filter.maskBits = static_cast<uint16>(s.collideBits & 0xFFFF);
  def.filter.groupIndex = static_cast<int16>(s.group);
  return def;
}

// Copies everything except the shape, so a rebuilt fixture keeps the values commands gave the old
// one, its user data included.
void CopyFixtureValues(b2Fixture* f, b2FixtureDef& def) {
  def.density = f->GetDensity();
  def.friction = f->GetFriction();
  def.restitution = f->GetRestitution();
  def.isSensor = f->IsSensor();
  def.filter = f->GetFilterData();
  def.userData = f->GetUserData();
}

// The farthest point of a shape from the body origin.
float ShapeReach(const b2Shape* shape) {
  // A circle reaches its centre's distance plus its radius: centre (3, 4) with radius 1 gives 6. A
  // polygon reaches its farthest vertex. Any other shape type gives 0.
  if (shape->GetType() == b2Shape::e_circle) {
    const auto* circle = static_cast<const b2CircleShape*>(shape);
    return circle->m_p.Length() + circle->m_radius;
  }
  if (shape->GetType() != b2Shape::e_polygon) return 0;
  const auto* polygon = static_cast<const b2PolygonShape*>(shape);
  float reach = 0;
  for (int32 i = 0; i < polygon->m_count; ++i) reach = std::max(reach, polygon->m_vertices[i].Length());
  return reach;
}

// The hit radius is the largest reach over the main shape and every fixture, in physics units.
void RecomputeHitRadius(cSprite& s) {
  float reach = 0;
  if (const b2Shape* main = MainShapeOf(s)) reach = ShapeReach(main);
  if (b2Body* body = BodyOf(s)) {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) reach = std::max(reach, ShapeReach(f->GetShape()));
  }
  s.hitRadius = reach;
}

void RebuildFixtures(cSprite& s) {
  const b2Shape* main = MainShapeOf(s);
  // For a polygon this stores the library's skin radius.
  s.shapeRadius = main ? main->m_radius : 0;
  b2Body* body = BodyOf(s);
  if (!body) return;
  b2FixtureDef def = DefaultFixture(s);
  // Newest first: the new fixture takes the values of the oldest one.
  while (b2Fixture* f = body->GetFixtureList()) {
    CopyFixtureValues(f, def);
    body->DestroyFixture(f);
  }
  // With no main shape, the body is left with no fixtures.
  if (main) {
    def.shape = main;
    body->CreateFixture(&def);
  }
}

// The corners may come in any order. Example with scale 0.2 and stretch 1: (0,0)-(10,20) gives
// centre (1, 2) and half-extents (1, 2). The angle passes through unchanged.
std::unique_ptr<b2PolygonShape> BoxShape(float x1, float y1, float x2, float y2, float angle) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  auto box = std::make_unique<b2PolygonShape>();
  const float scale = Scale(), stretch = Stretch();
  const b2Vec2 centre((x1 + x2) / 2 * scale, (y1 + y2) / 2 * scale / stretch);
  box->SetAsBox((x2 - x1) / 2 * scale, (y2 - y1) / 2 * scale / stretch, centre, angle);
  return box;
}

std::unique_ptr<b2CircleShape> CircleShape(float x, float y, float radius) {
  auto circle = std::make_unique<b2CircleShape>();
  circle->m_p.Set(x * Scale(), y * Scale() / Stretch());
  // Taking the absolute value lets a negative radius work. The radius scales by `scale` only,
  // never by the stretch.
  circle->m_radius = std::fabs(radius) * Scale();
  return circle;
}

// A polygon of the given points (physics units), or null with a warning when the points do not
// span an area: the library would stop on an assertion or make a stand-in box of its own.
std::unique_ptr<b2PolygonShape> PolygonShape(const b2Vec2* points, int count, int spriteId, bool warn = true) {
  // A point counts as distinct when it lies more than half a linear slop from every earlier point.
  // `area2` is the largest doubled triangle area over all triples of points.
  float area2 = 0;
  int distinct = 0;
  for (int i = 0; i < count; ++i) {
    bool unique = true;
    for (int j = 0; j < i && unique; ++j) {
      unique = b2DistanceSquared(points[i], points[j]) > 0.5f * b2_linearSlop * 0.5f * b2_linearSlop;
    }
    distinct += unique;
    for (int j = i + 1; j < count; ++j) {
      for (int k = j + 1; k < count; ++k) {
        area2 = std::max(area2, std::fabs(b2Cross(points[j] - points[i], points[k] - points[i])));
      }
    }
  }
  if (distinct < 3 || area2 <= 2 * b2_epsilon) {
    if (warn) Warning("Physics polygon for sprite " + std::to_string(spriteId) +
            " needs at least 3 points that are not on one line; the shape was not changed");
    return nullptr;
  }
  auto polygon = std::make_unique<b2PolygonShape>();
  // Set builds the convex hull of the points, so their order does not matter and a concave input
  // becomes its hull.
  polygon->Set(points, count);
  return polygon;
}

// `xy` holds interleaved x, y pairs in world units, measured from the sprite's offset point.
std::unique_ptr<b2PolygonShape> PolygonFromWorldPoints(const float* xy, int count, int spriteId) {
  b2Vec2 points[b2_maxPolygonVertices];
  for (int i = 0; i < count; ++i) points[i].Set(xy[2 * i] * Scale(), xy[2 * i + 1] * Scale() / Stretch());
  return PolygonShape(points, count, spriteId);
}

// The outline of the picture on show (the current frame's rectangle, or the whole image),
// converted to physics units from the sprite's offset point.
std::vector<b2Vec2> SpriteOutline(const cSprite& s) {
  const cImage* image = s.image;
  float u0 = image->GetUMin(), v0 = image->GetVMin(), u1 = image->GetUMax(), v1 = image->GetVMax();
  float regionWidth = static_cast<float>(image->GetWidth()), regionHeight = static_cast<float>(image->GetHeight());
  // The frame is used only when the sprite has frames and `currentFrame` indexes one. Otherwise
  // the whole image and its size apply.
  if (s.frameCount > 0 && s.currentFrame >= 0 && s.currentFrame < static_cast<int>(s.frames.size())) {
    const cSpriteFrame& frame = s.frames[static_cast<size_t>(s.currentFrame)];
    // A frame without an image of its own takes its rectangle from the sprite's image.
    if (frame.frameImage) image = frame.frameImage;
    u0 = frame.uMin, v0 = frame.vMin, u1 = frame.uMax, v1 = frame.vMax;
    regionWidth = static_cast<float>(s.frameSizeW);
    regionHeight = static_cast<float>(s.frameSizeH);
  }
  std::vector<b2Vec2> points = ImageOutline(*image, u0, v0, u1, v1, PhysicsConfig().maxPolygonPoints);
  const float scale = Scale(), stretch = Stretch();
  for (b2Vec2& p : points) {
    // A region of zero size collapses the points to 0 instead of dividing. Example: region 64
    // wide, sprite 128 wide, offsetX 64: pixel 32 becomes 64, then 0 after the offset.
    const float px = regionWidth > 0 ? p.x * s.width / regionWidth : 0;
    const float py = regionHeight > 0 ? p.y * s.height / regionHeight : 0;
    p.Set((px - s.offsetX) * scale, (py - s.offsetY) * scale / stretch);
  }
  return points;
}

// The body must exist, which the callers check. The new fixture copies the values of the newest
// fixture, or the defaults when there is none. CreateFixture clones the shape, so a temporary
// shape may be passed.
void AddFixture(cSprite& s, const b2Shape& shape) {
  b2Body* body = BodyOf(s);
  b2FixtureDef def = DefaultFixture(s);
  if (b2Fixture* newest = body->GetFixtureList()) CopyFixtureValues(newest, def);
  def.shape = &shape;
  body->CreateFixture(&def);
  RecomputeHitRadius(s);
}

// The inertia about the body origin that keeps the inertia about the centre of mass positive.
// Keeping the origin's inertia is the rule; where it would leave nothing (or less) about the
// centre, the body would spin without bound or go NaN, so the centre's inertia is kept instead.
float SafeOriginInertia(cSprite& s, float mass, b2Vec2 centre, float originInertia, float centreInertia) {
  // Parallel axis: the inertia about the centre equals the origin's inertia minus mass times the
  // squared distance. Example: mass 2, centre (1, 0), origin inertia 1.5 gives -0.5, so the
  // warning is issued and the centre inertia is kept instead.
  const float aboutCentre = originInertia - mass * b2Dot(centre, centre);
  if (aboutCentre > b2_epsilon) return originInertia;
  Warning("Sprite " + std::to_string(s.id) +
          " would have no rotational inertia about its centre of mass; its inertia was kept");
  return std::max(centreInertia, b2_epsilon) + mass * b2Dot(centre, centre);
}

// A shape's points scaled by (fx, fy), mirrored when a factor is negative (the order reversed
// when exactly one is, to keep the winding), a circle's radius times `radiusFactor`. Null when
// a polygon would lose its area: the caller keeps the shape it had.
std::unique_ptr<b2Shape> TransformedShape(const b2Shape& shape, float fx, float fy, float radiusFactor) {
  // A circle keeps its centre; only its radius changes.
  if (shape.GetType() == b2Shape::e_circle) {
    auto circle = std::make_unique<b2CircleShape>(static_cast<const b2CircleShape&>(shape));
    circle->m_radius *= radiusFactor;
    return circle;
  }
  if (shape.GetType() != b2Shape::e_polygon) return nullptr;
  const auto& polygon = static_cast<const b2PolygonShape&>(shape);
  b2Vec2 points[b2_maxPolygonVertices];
  const int count = polygon.m_count;
  for (int i = 0; i < count; ++i) points[i].Set(polygon.m_vertices[i].x * fx, polygon.m_vertices[i].y * fy);
  if ((fx < 0) != (fy < 0)) std::reverse(points, points + count);
  // No warning here: null lets the caller keep its old shape silently.
  return PolygonShape(points, count, 0, false);
}

// Applies TransformedShape to the main shape and to every fixture, keeping each fixture's
// values and the fixtures' order.
void TransformSpriteShapes(cSprite& s, float fx, float fy, float mainRadius, float fixtureRadiusFactor) {
  if (const b2Shape* main = MainShapeOf(s)) {
    // The factor takes the main circle to `mainRadius`. A polygon, or a circle of radius 0, uses
    // 1.
    const float factor = main->GetType() == b2Shape::e_circle && main->m_radius > 0 ? mainRadius / main->m_radius : 1;
    if (std::unique_ptr<b2Shape> changed = TransformedShape(*main, fx, fy, factor)) SetMainShape(s, std::move(changed));
  }
  if (b2Body* body = BodyOf(s)) {
    std::vector<b2Fixture*> fixtures;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
    // The list runs newest first: rebuilding from its end keeps that order.
    for (auto it = fixtures.rbegin(); it != fixtures.rend(); ++it) {
      std::unique_ptr<b2Shape> changed = TransformedShape(*(*it)->GetShape(), fx, fy, fixtureRadiusFactor);
      // A fixture whose polygon would lose its area is left as it was.
      if (!changed) continue;
      b2FixtureDef def;
      CopyFixtureValues(*it, def);
      def.shape = changed.get();
      body->DestroyFixture(*it);
      body->CreateFixture(&def);
    }
  }
  RecomputeHitRadius(s);
}

// ---- hooks from the sprite object ----

// Polygons scale with the sprite's size; a main circle becomes its radius at the last rebuild
// times the larger scale factor, other circles follow the same change.
void ScaledHook(cSprite& s, float rx, float ry, float sx, float sy) {
  const b2Shape* main = MainShapeOf(s);
  // Example: shapeRadius 2 with sx 1.5 and sy 1 gives a main radius of 3. If the main circle
  // currently has radius 2.4, the other circles scale by 1.25.
  const float mainRadius = s.shapeRadius * std::max(sx, sy);
  float circleFactor = std::max(rx, ry);
  if (main && main->GetType() == b2Shape::e_circle && main->m_radius > 0) circleFactor = mainRadius / main->m_radius;
  TransformSpriteShapes(s, rx, ry, mainRadius, circleFactor);
}

void FlippedHook(cSprite& s, bool horizontal, bool vertical) {
  const b2Shape* main = MainShapeOf(s);
  // Flipping negates x or y. The main circle keeps its own radius, and fixture circles keep theirs
  // (factor 1).
  TransformSpriteShapes(s, horizontal ? -1.0f : 1.0f, vertical ? -1.0f : 1.0f, main ? main->m_radius : 0, 1.0f);
}

// Shape kinds as handled below: 0 none, 1 box, 2 circle, 3 image outline, 4 custom shape that is
// left alone.
void RebuildShapeHook(cSprite& s, int kind) { SetSpriteShapeKind(s, kind); }

void MovedHook(cSprite& s) {
  b2Body* body = BodyOf(s);
  if (!body) return;
  const bool wasEnabled = body->IsEnabled();
  // Disabling and re-enabling makes the library remove and recreate the body's broad-phase proxies
  // and contacts at the new place. A disabled body stays disabled.
  body->SetEnabled(false);
  body->SetTransform(ToPhysics(s.x, s.y), body->GetAngle());
  // The angle is kept, and the linear velocity is zeroed so the move does not carry momentum.
  body->SetLinearVelocity(b2Vec2(0, 0));
  if (wasEnabled) {
    body->SetEnabled(true);
    body->SetAwake(true);
  }
}

void RotatedHook(cSprite& s) {
  b2Body* body = BodyOf(s);
  if (!body) return;
  const bool wasEnabled = body->IsEnabled();
  body->SetEnabled(false);
  // The position is kept; only the angle changes, and the angular velocity is zeroed.
  body->SetTransform(body->GetPosition(), s.angle);
  body->SetAngularVelocity(0);
  if (wasEnabled) {
    body->SetEnabled(true);
    body->SetAwake(true);
  }
}

void SyncFromBodyHook(cSprite& s) {
  // The collision cache is dropped even when there is no body.
  ForgetSpriteCollision(s);
  const b2Body* body = BodyOf(s);
  if (!body) return;
  const b2Vec2 p = body->GetPosition();
  s.x = ToWorldX(p.x);
  s.y = ToWorldY(p.y);
  const b2Rot& q = body->GetTransform().q;
  // Taken from the rotation's sine and cosine, so the angle stays in -pi..pi rather than the
  // body's accumulated angle.
  s.angle = std::atan2(q.s, q.c);
}

// The clone gets its own copy of the main shape and the hit radius, but no body. Shape types other
// than circle and polygon are not copied.
void ClonedHook(const cSprite& source, cSprite& clone) {
  const b2Shape* main = MainShapeOf(source);
  if (!main) return;
  if (main->GetType() == b2Shape::e_circle) {
    SetMainShape(clone, std::make_unique<b2CircleShape>(*static_cast<const b2CircleShape*>(main)));
  } else if (main->GetType() == b2Shape::e_polygon) {
    SetMainShape(clone, std::make_unique<b2PolygonShape>(*static_cast<const b2PolygonShape*>(main)));
  }
  clone.hitRadius = source.hitRadius;
}

void DestroyedHook(cSprite& s) {
  // Queries are forgotten before the body goes, and DestroySpriteBody releases the joints first.
  ForgetSpriteContactQueries(s);
  ForgetSpriteDistanceOf(s);
  DestroySpriteBody(s);
  DeleteMainShape(s);
}

}  // namespace

b2Body* BodyOf(const cSprite& s) { return static_cast<b2Body*>(s.physicsBody); }

const b2Shape* MainShapeOf(const cSprite& s) {
  auto found = MainShapes().find(&s);
  return found == MainShapes().end() ? nullptr : found->second.get();
}

void SetSpriteShapeKind(cSprite& s, int kind) {
  // Kind 4 is a custom shape: rebuilding leaves it untouched.
  if (kind == 4) return;
  DeleteMainShape(s);
  // Kind 0 removes the main shape and every fixture but keeps the body.
  if (kind == 0) {
    if (b2Body* body = BodyOf(s)) {
      while (b2Fixture* f = body->GetFixtureList()) body->DestroyFixture(f);
    }
    s.shapeRadius = 0;
    return;
  }
  const float scale = Scale(), stretch = Stretch();
  const bool textured = s.image && s.image->GetTextureID() != 0;
  // An outline needs pixels, so kind 3 without a texture falls back to the box.
  if (kind == 3 && !textured) kind = 1;
  if (kind == 3) {
    std::vector<b2Vec2> points = SpriteOutline(s);
    const bool flipH = s.HasFlag(cSprite::kFlipH), flipV = s.HasFlag(cSprite::kFlipV);
    for (b2Vec2& p : points) {
      if (flipH) p.x = -p.x;
      if (flipV) p.y = -p.y;
    }
    // Mirroring one axis reverses the winding, and reversing the point order restores it.
    if (flipH != flipV) std::reverse(points.begin(), points.end());
    // An outline without area (one or two pixels, or pixels on one line) takes the box.
    std::unique_ptr<b2PolygonShape> polygon;
    if (points.size() >= 3) polygon = PolygonShape(points.data(), static_cast<int>(points.size()), s.id, false);
    if (polygon) {
      SetMainShape(s, std::move(polygon));
    } else {
      kind = 1;
    }
  }
  if (kind == 1) {
    auto box = std::make_unique<b2PolygonShape>();
    // The box covers the sprite's rectangle relative to its offset point. Example: 32x32 with
    // offset (16, 16) at scale 0.2 gives centre (0, 0) and half-extents 3.2.
    const b2Vec2 centre((s.width / 2 - s.offsetX) * scale, (s.height / 2 - s.offsetY) * scale / stretch);
    box->SetAsBox(s.width / 2 * scale, s.height / 2 * scale / stretch, centre, 0);
    SetMainShape(s, std::move(box));
  } else if (kind == 2) {
    auto circle = std::make_unique<b2CircleShape>();
    if (textured) {
      float farthest = 0;
      // The radius reaches the outline point farthest from the offset point.
      for (const b2Vec2& p : SpriteOutline(s)) farthest = std::max(farthest, p.LengthSquared());
      circle->m_radius = std::sqrt(farthest);
    } else {
      // The distance from the offset point to the farthest corner. Example: 40x20 with offset (10,
      // 10) gives cx 30 and cy 10, so the radius is sqrt(6² + 2²) ≈ 6.32 at scale 0.2 and stretch
      // 1.
      const float cx = s.offsetX < s.width / 2 ? s.width - s.offsetX : s.offsetX;
      const float cy = s.offsetY < s.height / 2 ? s.height - s.offsetY : s.offsetY;
      circle->m_radius = std::sqrt((cx * scale) * (cx * scale) + (cy * scale / stretch) * (cy * scale / stretch));
    }
    SetMainShape(s, std::move(circle));
  }
  // Recorded after the fallbacks, so an outline without area reports kind 1.
  s.shapeKind = kind;
  RebuildFixtures(s);
  RecomputeHitRadius(s);
}

void SetSpriteShapeBox(cSprite& s, float x1, float y1, float x2, float y2, float angle) {
  DeleteMainShape(s);
  SetMainShape(s, BoxShape(x1, y1, x2, y2, angle));
  // Kind 4 keeps this shape through later rebuilds by shape kind.
  s.shapeKind = 4;
  RebuildFixtures(s);
  RecomputeHitRadius(s);
}

void SetSpriteShapeCircle(cSprite& s, float x, float y, float radius) {
  DeleteMainShape(s);
  SetMainShape(s, CircleShape(x, y, radius));
  s.shapeKind = 4;
  RebuildFixtures(s);
  RecomputeHitRadius(s);
}

void SetSpriteShapePolygon(cSprite& s, int count, const float* points) {
  DeleteMainShape(s);
  if (!points || count <= 1) return;
  // Thirteen or more points are reported as an error.
  if (count >= 13) {
    Error("Too many points for a physics polygon");
    return;
  }
  std::unique_ptr<b2PolygonShape> polygon = PolygonFromWorldPoints(points, count, s.id);
  if (!polygon) return;
  SetMainShape(s, std::move(polygon));
  s.shapeKind = 4;
  RebuildFixtures(s);
  RecomputeHitRadius(s);
}

void AddSpriteShapeBox(cSprite& s, float x1, float y1, float x2, float y2, float angle) {
  // Adds a fixture beside the existing ones; the main shape is unchanged.
  if (!BodyOf(s)) {
    Error("Sprite not setup for physics in AddShapeBox()");
    return;
  }
  AddFixture(s, *BoxShape(x1, y1, x2, y2, angle));
}

void AddSpriteShapeCircle(cSprite& s, float x, float y, float radius) {
  if (!BodyOf(s)) {
    Error("Sprite not setup for physics in AddShapeCircle()");
    return;
  }
  AddFixture(s, *CircleShape(x, y, radius));
}

void AddSpriteShapePolygon(cSprite& s, int count, const float* points) {
  if (!BodyOf(s)) {
    Error("Sprite not setup for physics in AddShapePolygon()");
    return;
  }
  if (!points || count <= 1) return;
  if (count >= 13) {
    Error("Too many points for a physics polygon");
    return;
  }
  if (std::unique_ptr<b2PolygonShape> polygon = PolygonFromWorldPoints(points, count, s.id)) AddFixture(s, *polygon);
}

void ClearSpriteShapes(cSprite& s) {
  if (!BodyOf(s)) return;
  const float radius = s.shapeRadius;
  // Only the main shape's fixture remains, or none. shapeRadius is saved and restored because
  // RebuildFixtures overwrites it.
  RebuildFixtures(s);
  s.shapeRadius = radius;
  RecomputeHitRadius(s);
}

void SetSpritePhysicsOn(cSprite& s, int mode) {
  // An existing body is only re-enabled; `mode` is ignored in that case.
  if (b2Body* body = BodyOf(s)) {
    body->SetEnabled(true);
    return;
  }
  // A sprite without a main shape gets one first, and kind 0 becomes a box.
  if (!MainShapeOf(s)) SetSpriteShapeKind(s, s.shapeKind == 0 ? 1 : s.shapeKind);
  // Modes 0, 1 and 2 map to static, dynamic and kinematic bodies.
  static constexpr b2BodyType kTypes[] = {b2_staticBody, b2_dynamicBody, b2_kinematicBody};
  if (mode < 0 || mode > 2) {
    Error("Unrecognised physics mode for sprite in SetPhysicsOn()");
    return;
  }
  b2BodyDef def;
  def.type = kTypes[mode];
  def.position = ToPhysics(s.x, s.y);
  def.angle = s.angle;
  // This back pointer is what ray casts and DestroyPhysicsWorld use to reach the sprite.
  def.userData.pointer = reinterpret_cast<uintptr_t>(&s);
  b2Body* body = Physics().World().CreateBody(&def);
  s.physicsBody = body;
  if (const b2Shape* main = MainShapeOf(s)) {
    b2FixtureDef fixture = DefaultFixture(s);
    fixture.shape = main;
    body->CreateFixture(&fixture);
  }
  // The centre of mass starts at the offset point, with the inertia about that point.
  b2MassData mass;
  body->GetMassData(&mass);
  // The library's inertia is about the body origin, so moving the centre to the origin keeps that
  // inertia unchanged. For non-dynamic bodies the library ignores the mass data.
  mass.center.SetZero();
  body->SetMassData(&mass);
  RecomputeHitRadius(s);
}

void DestroySpriteBody(cSprite& s) {
  b2Body* body = BodyOf(s);
  if (!body) return;
  ForgetSpriteContactQueries(s);
  // Without a world, only the pointer is cleared.
  if (PhysicsWorldExists()) {
    // Gears on the body's joints would be left coupling freed joints: they go first.
    ReleaseJointsOfBody(body);
    Physics().World().DestroyBody(body);
  }
  s.physicsBody = nullptr;
}

void UpdateSpriteFilters(cSprite& s) {
  b2Body* body = BodyOf(s);
  if (!body) return;
  b2Filter filter;
  filter.categoryBits = static_cast<uint16>(s.categories & 0xFFFF);
  filter.maskBits = static_cast<uint16>(s.collideBits & 0xFFFF);
  filter.groupIndex = static_cast<int16>(s.group);
  // Every fixture gets the same filter, replacing any per-fixture filter.
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->SetFilterData(filter);
}

void SetSpriteBodyMass(cSprite& s, float mass) {
  b2Body* body = BodyOf(s);
  if (!body) return;
  b2MassData data;
  body->GetMassData(&data);
  const float oldMass = body->GetMass();
  // The inertia about the centre, found from the origin's inertia by the parallel axis rule.
  const float centreInertia = body->GetInertia() - oldMass * b2Dot(data.center, data.center);
  // The library takes a mass of 0 or less as 1.
  if (!(mass > 0)) mass = 1.0f;
  // The centre inertia scales with the mass: going from mass 2 to mass 4 doubles it. An old mass
  // of 0 keeps it as it was.
  const float scaledCentreInertia = oldMass > 0 ? centreInertia * (mass / oldMass) : centreInertia;
  data.I = SafeOriginInertia(s, mass, data.center, data.I, scaledCentreInertia);
  data.mass = mass;
  body->SetMassData(&data);
}

void SetSpriteBodyCentre(cSprite& s, b2Vec2 centre) {
  b2Body* body = BodyOf(s);
  if (!body) return;
  b2MassData data;
  body->GetMassData(&data);
  const float centreInertia = data.I - data.mass * b2Dot(data.center, data.center);
  // The origin's inertia is kept unless the new centre would leave no inertia about it. In that
  // case the old centre's inertia moves with the centre.
  data.I = SafeOriginInertia(s, data.mass, centre, data.I, centreInertia);
  data.center = centre;
  body->SetMassData(&data);
}

void InstallSpritePhysicsHooks() {
  SpritePhysicsHooks hooks;
  hooks.rebuildShape = &RebuildShapeHook;
  hooks.moved = &MovedHook;
  hooks.rotated = &RotatedHook;
  hooks.syncFromBody = &SyncFromBodyHook;
  hooks.destroyed = &DestroyedHook;
  hooks.scaled = &ScaledHook;
  hooks.flipped = &FlippedHook;
  hooks.cloned = &ClonedHook;
  // CreatePhysicsWorld calls this each time, and it replaces the whole set of hooks.
  SetSpritePhysicsHooks(hooks);
}

}  // namespace ZYR
