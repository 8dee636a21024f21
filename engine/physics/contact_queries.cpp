// Contact iterators and the two-sprite collision test.
#include "engine/physics/contact_queries.h"

#include "engine/physics/physics_system.h"
#include "engine/physics/sprite_physics.h"

namespace ZYR {

namespace {

// Holds one cursor for each query kind: the walk over the world's contacts, the walk over one
// sprite's contact edges, and the result of the last two-sprite test. Each sprite pointer records
// whose walk or test the contact pointers belong to.
struct ContactQueries {
  b2Contact* worldContact = nullptr;
  const cSprite* contactSprite = nullptr;
  b2ContactEdge* contactEdge = nullptr;
  const cSprite* collisionSprite = nullptr;
  b2Contact* collisionContact = nullptr;
};

// There is one instance per program, so only one walk of each kind is live at a time; a First call
// restarts it.
ContactQueries queries;

// Skips contacts that are not touching; returns null when none remain.
b2Contact* TouchingFrom(b2Contact* c) {
  while (c && !c->IsTouching()) c = c->GetNext();
  return c;
}

b2ContactEdge* TouchingFrom(b2ContactEdge* e) {
  while (e && !e->contact->IsTouching()) e = e->next;
  return e;
}

class Listener final : public b2ContactListener {
 public:
  // The world ends a touching contact before destroying it; whatever points at it lets go.
  void EndContact(b2Contact* contact) override {
    // Each cursor is cleared rather than advanced, so the next Next call on it returns 0 and that
    // walk ends.
    if (queries.worldContact == contact) queries.worldContact = nullptr;
    // An edge belongs to a body, so the test compares the contact it points to.
    if (queries.contactEdge && queries.contactEdge->contact == contact) queries.contactEdge = nullptr;
    if (queries.collisionContact == contact) queries.collisionContact = nullptr;
  }
};

}  // namespace

int FirstWorldContact() {
  queries.worldContact = TouchingFrom(Physics().World().GetContactList());
  return queries.worldContact ? 1 : 0;
}

int NextWorldContact() {
  // A walk that has ended, or whose contact has ended, keeps returning 0.
  if (!queries.worldContact) return 0;
  queries.worldContact = TouchingFrom(queries.worldContact->GetNext());
  return queries.worldContact ? 1 : 0;
}

b2Contact* CurrentWorldContact() { return queries.worldContact; }

int FirstSpriteContact(const cSprite& s) {
  // Both fields are cleared first, so a failed start leaves no walk from an earlier sprite.
  queries.contactSprite = nullptr;
  queries.contactEdge = nullptr;
  b2Body* body = BodyOf(s);
  if (!body) return 0;
  queries.contactEdge = TouchingFrom(body->GetContactList());
  if (!queries.contactEdge) return 0;
  queries.contactSprite = &s;
  return 1;
}

int NextSpriteContact() {
  if (!queries.contactSprite || !queries.contactEdge) return 0;
  queries.contactEdge = TouchingFrom(queries.contactEdge->next);
  return queries.contactEdge ? 1 : 0;
}

// With no sprite recorded, any edge left over is not reported.
const b2ContactEdge* CurrentSpriteContact() { return queries.contactSprite ? queries.contactEdge : nullptr; }

int FindPhysicsCollision(const cSprite& a, const cSprite& b) {
  queries.collisionSprite = &a;
  queries.collisionContact = nullptr;
  b2Body* other = BodyOf(b);
  // Only a's edges are searched; when b has no body, other is null and no edge matches.
  for (b2ContactEdge* e = BodyOf(a)->GetContactList(); e; e = e->next) {
    if (e->other == other && e->contact->IsTouching()) {
      queries.collisionContact = e->contact;
      return 1;
    }
  }
  return 0;
}

// Returns 0 when no test has been made or the tested sprite has been forgotten.
int CollisionSpriteId() { return queries.collisionSprite ? queries.collisionSprite->id : 0; }
b2Contact* CollisionContact() { return queries.collisionSprite ? queries.collisionContact : nullptr; }

b2Vec2 ContactWorldPoint(b2Contact* contact) {
  b2WorldManifold manifold;
  contact->GetWorldManifold(&manifold);
  // A touching contact with no manifold points yields the origin instead of an unset point.
  return contact->GetManifold()->pointCount > 0 ? manifold.points[0] : b2Vec2(0, 0);
}

void ForgetContactQueries() { queries = ContactQueries{}; }

void ForgetSpriteContactQueries(const cSprite& s) {
  if (queries.contactSprite == &s) {
    queries.contactSprite = nullptr;
    queries.contactEdge = nullptr;
  }
  if (queries.collisionSprite == &s) {
    queries.collisionSprite = nullptr;
    queries.collisionContact = nullptr;
  }
}

void ForgetSpriteCollision(const cSprite& s) {
  // The sprite is kept, so CollisionSpriteId still answers, but the contact pointer is dropped.
  if (queries.collisionSprite == &s) queries.collisionContact = nullptr;
}

b2ContactListener& QueryContactListener() {
  // The world calls EndContact only on a listener set on it, so this instance must be the one
  // registered.
  static Listener listener;
  return listener;
}

}  // namespace ZYR
