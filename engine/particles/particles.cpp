// The particle emitter registry, the per-frame update and the emitters drawn outside the sprite
// manager.
#include "engine/particles/particles.h"

#include <vector>

namespace ZYR {

// The registry is a function-local static, built with 64 buckets on first use and shared by every
// function in this file.
cIDRegistry<cParticleEmitter>& ParticleEmitters() {
  static cIDRegistry<cParticleEmitter> registry(64);
  return registry;
}

// Deleting runs the emitter's destructor, which takes it out of its sprite manager's lists and its
// image's user list.
void DestroyParticlesByID(int id) { delete ParticleEmitters().RemoveItem(id); }

void DestroyAllParticles() {
  ParticleEmitters().DeleteAll([](cParticleEmitter* e) { delete e; });
}

void UpdateAllParticles(float time) {
  cIDRegistry<cParticleEmitter>& registry = ParticleEmitters();
  for (cParticleEmitter* e = registry.GetFirst(); e; e = registry.GetNext()) e->Update(time);
}

int DrawParticlesOutsideManager(bool backPass, float threshold) {
  cIDRegistry<cParticleEmitter>& registry = ParticleEmitters();
  // The whole registry walk finishes before any Draw call, so drawing never runs inside the
  // GetFirst/GetNext iteration.
  std::vector<cParticleEmitter*> toDraw;
  for (cParticleEmitter* e = registry.GetFirst(); e; e = registry.GetNext()) {
    if (e->InSpriteList()) continue;
    // Stored depth is the whole depth divided by 10000: SetDepth(5000) stores 0.5, which is behind
    // a threshold of 0.4 and drawn in the back pass.
    const bool behind = e->ItemDepth() > threshold;
    if (behind == backPass) toDraw.push_back(e);
  }
  for (cParticleEmitter* e : toDraw) e->Draw();
  return static_cast<int>(toDraw.size());
}

void ResetParticles() { DestroyAllParticles(); }

}  // namespace ZYR
