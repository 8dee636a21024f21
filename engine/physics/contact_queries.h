// The contact queries of the commands: an iterator over the world's touching contacts, one over
// a sprite body's touching contacts, and the contact found by the last two-sprite collision
// test. All of them refer to the contacts of the current step: every step forgets them, and a
// contact the world destroys between steps (a body moved, switched off or deleted, a fixture
// rebuilt) is forgotten when it goes, so no query ever follows a freed contact.
#pragma once
#include "engine/physics/box2d.h"
#include "engine/sprite/sprite.h"

namespace ZYR {

// World contacts: 1 when a touching contact is current afterwards.
int FirstWorldContact();
int NextWorldContact();
b2Contact* CurrentWorldContact();

// The touching contacts of one sprite's body.
int FirstSpriteContact(const cSprite& s);
int NextSpriteContact();
// The current entry of the remembered sprite, or null.
const b2ContactEdge* CurrentSpriteContact();

// 1 when the bodies of a and b touch; remembers a and the contact found.
int FindPhysicsCollision(const cSprite& a, const cSprite& b);
// The remembered collision sprite's ID (0 when none) and its contact (null when none).
int CollisionSpriteId();
b2Contact* CollisionContact();

// The first point of a contact's world manifold, in physics units.
b2Vec2 ContactWorldPoint(b2Contact* contact);

// Every step starts without a current contact, sprite or collision.
void ForgetContactQueries();
// `s` goes, or its body does: nothing may refer to it afterwards.
void ForgetSpriteContactQueries(const cSprite& s);
// The sprite's per-frame update forgets its last collision.
void ForgetSpriteCollision(const cSprite& s);

// Installed on the world: forgets contacts as the world destroys them.
b2ContactListener& QueryContactListener();

}  // namespace ZYR
