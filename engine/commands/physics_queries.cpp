// Ray-cast, contact and collision commands. Points go in and come out in world units.
#include <string>

#include "engine/commands/command_lists.h"
#include "engine/commands/physics_lookup.h"
#include "engine/core/report.h"
#include "engine/physics/contact_queries.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/ray_cast.h"
#include "engine/physics/sprite_physics.h"
#include "engine/sprite/sprite_commands.h"

namespace ZYR {

namespace {

// A body's user data holds its cSprite pointer. A body with none gives ID 0.
int SpriteIdOf(b2Body* body) {
  const auto* s = reinterpret_cast<const cSprite*>(body->GetUserData().pointer);
  return s ? s->id : 0;
}

// A contact's first world point in world units; 0 without a contact.
float ContactX(b2Contact* c) { return c ? ToWorldX(ContactWorldPoint(c).x) : 0.0f; }
float ContactY(b2Contact* c) { return c ? ToWorldY(ContactWorldPoint(c).y) : 0.0f; }
// This is the contact of the current edge in the sprite contact iteration, or null when there is
// none.
b2Contact* SpriteContact() {
  const b2ContactEdge* e = CurrentSpriteContact();
  return e ? e->contact : nullptr;
}

// The last ray cast's result, when it hit a sprite.
const RayCastResult* SpriteHit() {
  const RayCastResult& r = LastRayCast();
  // A spriteId of 0 marks a cast that hit no sprite, so every GetRayCast* getter then reads 0.
  return r.spriteId != 0 ? &r : nullptr;
}

// The plain cast passes group 0 and mask 0xFFFF. The group form changes only the group and the
// category form only the mask. A non-finite point returns 0 after the report.
int WorldRay(const char* command, int group, uint16 mask, float x1, float y1, float x2, float y2) {
  if (!PhysicsFinite(command, {x1, y1, x2, y2})) return 0;
  return CastWorldRay(ToPhysics(x1, y1), ToPhysics(x2, y2), group, mask);
}

int SpritesRay(const char* command, SpriteRayFilter filter, int value, float x1, float y1, float x2, float y2) {
  if (!PhysicsFinite(command, {x1, y1, x2, y2})) return 0;
  return CastSpritesRay(ToPhysics(x1, y1), ToPhysics(x2, y2), filter, value);
}

}  // namespace

// ---- ray casts ------------------------------------------------------------------------------

int PhysicsRayCast(float x1, float y1, float x2, float y2) {
  return WorldRay("PhysicsRayCast", 0, 0xFFFF, x1, y1, x2, y2);
}
int PhysicsRayCastGroup(int group, float x1, float y1, float x2, float y2) {
  return WorldRay("PhysicsRayCastGroup", group, 0xFFFF, x1, y1, x2, y2);
}
int PhysicsRayCastCategory(int category, float x1, float y1, float x2, float y2) {
  // Only the low 16 bits reach the mask: 0x10003 becomes 3.
  return WorldRay("PhysicsRayCastCategory", 0, static_cast<uint16>(category & 0xFFFF), x1, y1, x2, y2);
}
int SpriteRayCastSingle(int id, float x1, float y1, float x2, float y2) {
  // The sprite is checked before the points, and its body is not checked here; CastSpriteRay
  // receives the sprite itself.
  cSprite* s = FindPhysicsSprite(id);
  if (!s || !PhysicsFinite("SpriteRayCastSingle", {x1, y1, x2, y2})) return 0;
  return CastSpriteRay(*s, ToPhysics(x1, y1), ToPhysics(x2, y2));
}
int SpriteRayCast(float x1, float y1, float x2, float y2) {
  return SpritesRay("SpriteRayCast", SpriteRayFilter::All, 0, x1, y1, x2, y2);
}
int SpriteRayCastGroup(int group, float x1, float y1, float x2, float y2) {
  return SpritesRay("SpriteRayCastGroup", SpriteRayFilter::Group, group, x1, y1, x2, y2);
}
int SpriteRayCastCategory(int category, float x1, float y1, float x2, float y2) {
  return SpritesRay("SpriteRayCastCategory", SpriteRayFilter::Category, category, x1, y1, x2, y2);
}

// Each getter calls SpriteHit again, and so reads whatever LastRayCast holds at that moment.
int GetRayCastSpriteID() { return SpriteHit() ? SpriteHit()->spriteId : 0; }
float GetRayCastX() { return SpriteHit() ? ToWorldX(SpriteHit()->point.x) : 0.0f; }
float GetRayCastY() { return SpriteHit() ? ToWorldY(SpriteHit()->point.y) : 0.0f; }
// The unit normal is divided by the scale on both axes, with x multiplied by the stretch.
float GetRayCastNormalX() { return SpriteHit() ? ToWorldY(SpriteHit()->normal.x) : 0.0f; }
float GetRayCastNormalY() { return SpriteHit() ? ToWorldX(SpriteHit()->normal.y) : 0.0f; }
// The fraction is not converted: it is the share of the ray from its start (0) to its end (1).
float GetRayCastFraction() { return SpriteHit() ? SpriteHit()->fraction : 0.0f; }

// ---- world contacts -------------------------------------------------------------------------

int GetFirstContact() { return FirstWorldContact(); }
int GetNextContact() { return NextWorldContact(); }

// The contact's first point from its world manifold: the manifold's own local point belongs
// to body A or body B depending on which shape holds the reference face, so transforming it by
// body B alone would misplace half of the contacts.
float GetContactWorldX() { return ContactX(CurrentWorldContact()); }
float GetContactWorldY() { return ContactY(CurrentWorldContact()); }
int GetContactSpriteID1() {
  b2Contact* c = CurrentWorldContact();
  // ID1 is fixture A's sprite and ID2 is fixture B's. A body without a sprite reads 0.
  return c ? SpriteIdOf(c->GetFixtureA()->GetBody()) : 0;
}
int GetContactSpriteID2() {
  b2Contact* c = CurrentWorldContact();
  return c ? SpriteIdOf(c->GetFixtureB()->GetBody()) : 0;
}

// ---- sprite contacts ------------------------------------------------------------------------

int GetSpriteFirstContact(int id) {
  cSprite* s = FindPhysicsSprite(id);
  if (!s) return 0;
  // The sprite is kept rather than only its body, as FindSpriteBody would return, because
  // FirstSpriteContact takes the sprite. The message matches FindSpriteBody's.
  if (!BodyOf(*s)) {
    Error("Sprite " + std::to_string(id) + " is not setup for physics");
    return 0;
  }
  return FirstSpriteContact(*s);
}
int GetSpriteNextContact() { return NextSpriteContact(); }
float GetSpriteContactWorldX() { return ContactX(SpriteContact()); }
float GetSpriteContactWorldY() { return ContactY(SpriteContact()); }
int GetSpriteContactSpriteID2() {
  const b2ContactEdge* e = CurrentSpriteContact();
  // `other` is the body on the far side of the edge. The queried sprite itself has no ID1 getter,
  // since the caller already knows it.
  return e ? SpriteIdOf(e->other) : 0;
}

// ---- collision between two sprites ----------------------------------------------------------

int GetPhysicsCollision(int id1, int id2) {
  cSprite* a = FindPhysicsSprite(id1);
  if (!a) return 0;
  cSprite* b = FindPhysicsSprite(id2);
  if (!b) return 0;
  // Both sprites are found before either body is tested, and a missing body on A is reported
  // before one on B.
  for (const cSprite* s : {a, b}) {
    if (!BodyOf(*s)) {
      Error("Sprite " + std::to_string(s->id) + " not setup for physics");
      return 0;
    }
  }
  // The getters below read CollisionContact and CollisionSpriteId, whatever this call last left
  // there.
  return FindPhysicsCollision(*a, *b);
}
float GetPhysicsCollisionWorldX() { return ContactX(CollisionContact()); }
float GetPhysicsCollisionWorldY() { return ContactY(CollisionContact()); }
float GetPhysicsCollisionX() {
  b2Contact* c = CollisionContact();
  if (!c) return 0.0f;
  const b2Vec2 p = ContactWorldPoint(c);
  // The contact point is converted to world units and then into the local coordinates of the
  // sprite named by CollisionSpriteId.
  return GetSpriteXFromWorld(CollisionSpriteId(), ToWorldX(p.x), ToWorldY(p.y));
}
float GetPhysicsCollisionY() {
  b2Contact* c = CollisionContact();
  if (!c) return 0.0f;
  const b2Vec2 p = ContactWorldPoint(c);
  return GetSpriteYFromWorld(CollisionSpriteId(), ToWorldX(p.x), ToWorldY(p.y));
}

namespace {

const CommandInfo kPhysicsQueryCommands[] = {
    ZYR_COMMAND(443, PhysicsRayCast),
    ZYR_COMMAND(444, PhysicsRayCastGroup),
    ZYR_COMMAND(445, PhysicsRayCastCategory),
    ZYR_COMMAND(446, SpriteRayCastSingle),
    ZYR_COMMAND(447, SpriteRayCast),
    ZYR_COMMAND(448, SpriteRayCastGroup),
    ZYR_COMMAND(449, SpriteRayCastCategory),
    ZYR_COMMAND(450, GetRayCastSpriteID),
    ZYR_COMMAND(451, GetRayCastX),
    ZYR_COMMAND(452, GetRayCastY),
    ZYR_COMMAND(453, GetRayCastNormalX),
    ZYR_COMMAND(454, GetRayCastNormalY),
    ZYR_COMMAND(455, GetRayCastFraction),
    ZYR_COMMAND(464, GetFirstContact),
    ZYR_COMMAND(465, GetNextContact),
    ZYR_COMMAND(466, GetContactWorldX),
    ZYR_COMMAND(467, GetContactWorldY),
    ZYR_COMMAND(468, GetContactSpriteID1),
    ZYR_COMMAND(469, GetContactSpriteID2),
    ZYR_COMMAND(470, GetSpriteFirstContact),
    ZYR_COMMAND(471, GetSpriteNextContact),
    ZYR_COMMAND(472, GetSpriteContactWorldX),
    ZYR_COMMAND(473, GetSpriteContactWorldY),
    ZYR_COMMAND(474, GetSpriteContactSpriteID2),
    ZYR_COMMAND(475, GetPhysicsCollision),
    ZYR_COMMAND(476, GetPhysicsCollisionX),
    ZYR_COMMAND(477, GetPhysicsCollisionY),
    ZYR_COMMAND(478, GetPhysicsCollisionWorldX),
    ZYR_COMMAND(479, GetPhysicsCollisionWorldY),
};

}  // namespace

// The span views the static table, so it stays valid for the life of the program.
std::span<const CommandInfo> PhysicsQueryCommands() { return kPhysicsQueryCommands; }

}  // namespace ZYR
