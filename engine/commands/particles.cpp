// Particle emitter commands: creation, deletion, settings, forces, colour keys and the manual
// update step. Every command on an emitter reports a missing ID with its own text.
#include <cstdio>
#include <string>

#include "engine/commands/command_lists.h"
#include "engine/core/report.h"
#include "engine/image/image_registry.h"
#include "engine/particles/particle_commands.h"
#include "engine/particles/particles.h"
#include "engine/sprite/sprite_manager.h"

namespace ZYR {

namespace {

constexpr float kPi = 3.14159265358979f;

std::string Fmt(const char* pattern, int a, int b = 0) {
  char buf[256];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

// The emitter, or null after reporting `missing` (a pattern taking the ID).
cParticleEmitter* Find(int id, const char* missing) {
  cParticleEmitter* e = ParticleEmitters().GetItem(id);
  if (!e) Error(Fmt(missing, id));
  return e;
}

void Create(uint32_t id, float x, float y) {
  auto* e = new cParticleEmitter(id, x, y);
  ParticleEmitters().AddItem(e, static_cast<int>(id));
  e->SetSpriteManager(&SpriteMgr());
}

}  // namespace

// ---- Creation and deletion ----------------------------------------------------------------

void CreateParticles(int id, float x, float y) {
  if (id == 0) {
    Error(Fmt("Failed to create particle emitter %d, ID must be greater than 0", id));
    return;
  }
  if (ParticleEmitters().GetItem(id)) {
    Error(Fmt("Failed to create particle emitter %d, ID already exists", id));
    return;
  }
  Create(static_cast<uint32_t>(id), x, y);
}

int CreateParticles(float x, float y) {
  const uint32_t id = ParticleEmitters().GetFreeID();
  if (id == 0) {
    Error("Failed to create particle emitter, no free ID found");
    return 0;
  }
  Create(id, x, y);
  return static_cast<int>(id);
}

int GetParticlesExists(int id) { return ParticleEmitters().GetItem(id) ? 1 : 0; }

void DeleteParticles(int id) { DestroyParticlesByID(id); }

// ---- Settings -------------------------------------------------------------------------------

void SetParticlesPosition(int id, float x, float y) {
  if (auto* e = Find(id, "Failed to set particle emitter %d position, emitter does not exist")) e->SetPosition(x, y);
}

void SetParticlesDepth(int id, int depth) {
  if (auto* e = Find(id, "Failed to set particle emitter %d depth, emitter does not exist")) e->SetDepth(depth);
}

void SetParticlesFrequency(int id, float perSecond) {
  if (auto* e = Find(id, "Failed to set particle emitter %d frequency, emitter does not exist"))
    e->SetFrequency(perSecond);
}

void SetParticlesStartZone(int id, float x1, float y1, float x2, float y2) {
  if (auto* e = Find(id, "Failed to set particle emitter %d start zone, emitter does not exist"))
    e->SetStartZone(x1, y1, x2, y2);
}

void SetParticlesDirection(int id, float x, float y) {
  if (auto* e = Find(id, "Failed to set particle emitter %d direction, emitter does not exist")) e->SetDirection(x, y);
}

void SetParticlesVelocityRange(int id, float speed1, float speed2) {
  if (auto* e = Find(id, "Failed to set particle emitter %d velocity range, emitter does not exist"))
    e->SetVelocityRange(speed1, speed2);
}

void SetParticlesAngle(int id, float degrees) {
  auto* e = Find(id, "Failed to set particle emitter %d angle, emitter does not exist");
  if (!e) return;
  if (!(degrees >= 0)) degrees = 0;
  if (degrees > 360) degrees = 360;
  // Divided first, so that 360 degrees gives exactly twice pi.
  e->SetAngleRad(degrees / 180.0f * kPi);
}

void SetParticlesAngleRad(int id, float radians) {
  if (auto* e = Find(id, "Failed to set particle emitter %d angle, emitter does not exist")) e->SetAngleRad(radians);
}

void SetParticlesSize(int id, float size) {
  if (auto* e = Find(id, "Failed to set particle emitter %d size, emitter does not exist")) e->SetSize(size);
}

void SetParticlesLife(int id, float seconds) {
  if (auto* e = Find(id, "Failed to set particle emitter %d life, emitter does not exist")) e->SetLife(seconds);
}

void SetParticlesMax(int id, int max) {
  if (auto* e = Find(id, "Failed to set particle emitter %d max, emitter does not exist")) e->SetMax(max);
}

void ResetParticleCount(int id) {
  if (auto* e = Find(id, "Failed to reset particle emitter %d count, emitter does not exist")) e->ResetCount();
}

void SetParticlesImage(int id, int imageId) {
  auto* e = Find(id, "Failed to set particle emitter %d image, emitter does not exist");
  if (!e) return;
  cImage* image = nullptr;
  if (imageId != 0) {
    image = Images().GetItem(imageId);
    if (!image) {
      Error(Fmt("Failed to set particle emitter %d image, image %d does not exist", id, imageId));
      return;
    }
  }
  e->SetImage(image);
}

void SetParticlesVisible(int id, int flag) {
  if (auto* e = Find(id, "Failed to set particle emitter %d visibility, emitter does not exist"))
    e->SetVisible(flag != 0);
}

void SetParticlesActive(int id, int flag) {
  if (auto* e = Find(id, "Failed to set particle emitter %d active, emitter does not exist")) e->SetActive(flag != 0);
}

void SetParticlesColorInterpolation(int id, int flag) {
  if (auto* e = Find(id, "Failed to set particle emitter %d color interpolation, emitter does not exist"))
    e->SetColorInterpolation(flag != 0);
}

// ---- Queries --------------------------------------------------------------------------------

float GetParticlesX(int id) {
  auto* e = Find(id, "Failed to get particle emitter %d X, emitter does not exist");
  return e ? e->GetX() : 0.0f;
}

float GetParticlesY(int id) {
  auto* e = Find(id, "Failed to get particle emitter %d Y, emitter does not exist");
  return e ? e->GetY() : 0.0f;
}

int GetParticlesDepth(int id) {
  auto* e = Find(id, "Failed to get particle emitter %d depth, emitter does not exist");
  return e ? e->GetDepth() : 0;
}

int GetParticlesVisible(int id) {
  auto* e = Find(id, "Failed to get particle emitter %d visibility, emitter does not exist");
  return e && e->GetVisible() ? 1 : 0;
}

int GetParticlesActive(int id) {
  auto* e = Find(id, "Failed to get particle emitter %d active, emitter does not exist");
  return e && e->GetActive() ? 1 : 0;
}

float GetParticlesFrequency(int id) {
  auto* e = Find(id, "Failed to get particle emitter %d frequency, emitter does not exist");
  return e ? e->GetFrequency() : 0.0f;
}

float GetParticlesDirectionX(int id) {
  auto* e = Find(id, "Failed to get particle emitter %d direction X, emitter does not exist");
  return e ? e->GetDirectionX() : 0.0f;
}

float GetParticlesDirectionY(int id) {
  auto* e = Find(id, "Failed to get particle emitter %d direction Y, emitter does not exist");
  return e ? e->GetDirectionY() : 0.0f;
}

float GetParticlesAngle(int id) {
  auto* e = Find(id, "Failed to get particle emitter %d angle, emitter does not exist");
  return e ? e->GetAngleRad() / kPi * 180.0f : 0.0f;
}

float GetParticlesAngleRad(int id) {
  auto* e = Find(id, "Failed to get particle emitter %d angle (in radians), emitter does not exist");
  return e ? e->GetAngleRad() : 0.0f;
}

float GetParticlesSize(int id) {
  auto* e = Find(id, "Failed to get particle emitter %d size, emitter does not exist");
  return e ? e->GetSize() : 0.0f;
}

float GetParticlesLife(int id) {
  auto* e = Find(id, "Failed to get particle emitter %d life, emitter does not exist");
  return e ? e->GetLife() : 0.0f;
}

int GetParticlesMaxReached(int id) {
  auto* e = Find(id, "Failed to get particle emitter %d max reached, emitter does not exist");
  return e && e->GetMaxReached() ? 1 : 0;
}

// ---- Forces, colours, screen, update ----------------------------------------------------------

void AddParticlesForce(int id, float start, float end, float x, float y) {
  if (auto* e = Find(id, "Failed to add particle emitter %d force, emitter does not exist")) e->AddForce(start, end, x, y);
}

void ClearParticlesForces(int id) {
  if (auto* e = Find(id, "Failed to clear particle emitter %d forces, emitter does not exist")) e->ClearForces();
}

void AddParticlesColorKeyFrame(int id, float time, int r, int g, int b, int a) {
  if (auto* e = Find(id, "Failed to add particle emitter %d color, emitter does not exist"))
    e->AddColorKey(time, r, g, b, a);
}

void ClearParticlesColors(int id) {
  if (auto* e = Find(id, "Failed to clear particle emitter %d colors, emitter does not exist")) e->ClearColorKeys();
}

void FixParticlesToScreen(int id, int flag) {
  if (auto* e = Find(id, "Failed to fix particle emitter %d to screen, emitter does not exist"))
    e->SetFixedToScreen(flag != 0);
}

void UpdateParticles(int id, float seconds) {
  if (auto* e = Find(id, "Failed to update particle emitter %d, emitter does not exist")) e->Update(seconds);
}

namespace {

const CommandInfo kParticleCommands[] = {
    ZYR_COMMAND_AS(480, "CreateParticles", static_cast<void (*)(int, float, float)>(&CreateParticles)),
    ZYR_COMMAND_AS(481, "CreateParticles", static_cast<int (*)(float, float)>(&CreateParticles)),
    ZYR_COMMAND(482, GetParticlesExists),
    ZYR_COMMAND(483, DeleteParticles),
    ZYR_COMMAND(484, SetParticlesPosition),
    ZYR_COMMAND(485, SetParticlesDepth),
    ZYR_COMMAND(486, SetParticlesFrequency),
    ZYR_COMMAND(487, SetParticlesStartZone),
    ZYR_COMMAND(488, SetParticlesDirection),
    ZYR_COMMAND(489, SetParticlesVelocityRange),
    ZYR_COMMAND(490, SetParticlesAngle),
    ZYR_COMMAND(491, SetParticlesAngleRad),
    ZYR_COMMAND(492, SetParticlesSize),
    ZYR_COMMAND(493, SetParticlesLife),
    ZYR_COMMAND(494, SetParticlesMax),
    ZYR_COMMAND(495, ResetParticleCount),
    ZYR_COMMAND(496, SetParticlesImage),
    ZYR_COMMAND(497, SetParticlesVisible),
    ZYR_COMMAND(498, SetParticlesColorInterpolation),
    ZYR_COMMAND(499, GetParticlesX),
    ZYR_COMMAND(500, GetParticlesY),
    ZYR_COMMAND(501, GetParticlesDepth),
    ZYR_COMMAND(502, GetParticlesVisible),
    ZYR_COMMAND(503, GetParticlesFrequency),
    ZYR_COMMAND(504, GetParticlesDirectionX),
    ZYR_COMMAND(505, GetParticlesDirectionY),
    ZYR_COMMAND(506, GetParticlesAngle),
    ZYR_COMMAND(507, GetParticlesAngleRad),
    ZYR_COMMAND(508, GetParticlesSize),
    ZYR_COMMAND(509, GetParticlesLife),
    ZYR_COMMAND(510, GetParticlesMaxReached),
    ZYR_COMMAND(511, AddParticlesForce),
    ZYR_COMMAND(512, ClearParticlesForces),
    ZYR_COMMAND(513, AddParticlesColorKeyFrame),
    ZYR_COMMAND(514, ClearParticlesColors),
    ZYR_COMMAND(515, FixParticlesToScreen),
    ZYR_COMMAND(873, SetParticlesActive),
    ZYR_COMMAND(874, GetParticlesActive),
    ZYR_COMMAND(875, UpdateParticles),
};

}  // namespace

std::span<const CommandInfo> ParticleCommands() { return kParticleCommands; }

}  // namespace ZYR
