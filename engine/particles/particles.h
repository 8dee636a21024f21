// The particle emitter registry and what the frame does with every emitter.
#pragma once
#include "engine/core/id_registry.h"
#include "engine/particles/particle_emitter.h"

namespace ZYR {

// The emitters registry (64 buckets).
cIDRegistry<cParticleEmitter>& ParticleEmitters();
// Destroys one registered emitter (out of the draw list first); an absent ID is ignored.
void DestroyParticlesByID(int id);
// Destroys every registered emitter.
void DestroyAllParticles();

// Every emitter's update step with the frame time, in registry order.
void UpdateAllParticles(float time);
// Emitters outside the sprite manager's lists: the back pass draws those deeper than
// `threshold` (stored depth > threshold), the front pass the others. Returns how many.
int DrawParticlesOutsideManager(bool backPass, float threshold);

// Engine reset and clean-up: every emitter destroyed (before the images they use go).
void ResetParticles();

}  // namespace ZYR
