// Particle emitter commands: creation, deletion, settings, forces, colour keys and the manual
// update step. Every command on an emitter reports a missing ID with its own text.
#include <cstdio>
#include <string>
#include <type_traits>

#include "engine/commands/command_lists.h"
#include "engine/core/report.h"
#include "engine/image/image_registry.h"
#include "engine/particles/particle_commands.h"
#include "engine/particles/particles.h"
#include "engine/sprite/sprite_manager.h"

namespace ZYR {

namespace {

// Used for the degree and radian conversions in SetParticlesAngle and GetParticlesAngle.
constexpr float kPi = 3.14159265358979f;

// Formats up to two ints into a 256-byte buffer, and snprintf cuts longer text short; b defaults
// to 0, so patterns with a single %d simply ignore it.
std::string Fmt(const char* pattern, int a, int b = 0) {
  char buf[256];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

// The emitter, or null after reporting `missing` (a pattern taking the ID).
cParticleEmitter* Find(int id, const char* missing) {
  // Every emitter command looks its ID up here, so a missing emitter reports its command's own
  // message and the command then does nothing.
  cParticleEmitter* e = ParticleEmitters().GetItem(id);
  if (!e) Error(Fmt(missing, id));
  return e;
}

// Calls `set` on the emitter, or reports `missing`.
template <class... Params, class... Args>
void Apply(int id, const char* missing, void (cParticleEmitter::*set)(Params...), Args... args) {
  // Params is deduced from the member pointer and Args from the call, so the arguments convert to
  // the setter's parameter types at the call; a missing emitter leaves nothing changed.
  if (cParticleEmitter* e = Find(id, missing)) (e->*set)(args...);
}

// What `get` reads from the emitter (a flag as 0 or 1), or 0 after reporting `missing`.
template <class T>
auto Read(int id, const char* missing, T (cParticleEmitter::*get)() const) {
  using Result = std::conditional_t<std::is_same_v<T, bool>, int, T>;
  // A bool getter returns int, so GetParticlesVisible gives 0 or 1; a missing emitter yields a
  // value-initialised Result, which is 0 or 0.0f.
  const cParticleEmitter* e = Find(id, missing);
  return e ? static_cast<Result>((e->*get)()) : Result{};
}

void Create(uint32_t id, float x, float y) {
  // The emitter is stored in the registry under id before its sprite manager is set; nothing in
  // this function deletes it.
  auto* e = new cParticleEmitter(id, x, y);
  ParticleEmitters().AddItem(e, static_cast<int>(id));
  e->SetSpriteManager(&SpriteMgr());
}

}  // namespace

// ---- Creation and deletion ----------------------------------------------------------------

void CreateParticles(int id, float x, float y) {
  // ID 0 is refused because the automatic overload below treats a free ID of 0 as failure.
  if (id == 0) {
    Error(Fmt("Failed to create particle emitter %d, ID must be greater than 0", id));
    return;
  }
  // An existing ID is reported rather than replaced, so the old emitter stays as it was.
  if (ParticleEmitters().GetItem(id)) {
    Error(Fmt("Failed to create particle emitter %d, ID already exists", id));
    return;
  }
  Create(static_cast<uint32_t>(id), x, y);
}

int CreateParticles(float x, float y) {
  // GetFreeID gives 0 when no ID is free, and this overload then returns 0 as its failure value.
  const uint32_t id = ParticleEmitters().GetFreeID();
  if (id == 0) {
    Error("Failed to create particle emitter, no free ID found");
    return 0;
  }
  Create(id, x, y);
  // The new ID is returned so that the caller can address the emitter in later commands.
  return static_cast<int>(id);
}

// Reports no error for a missing ID, unlike the other emitter commands.
int GetParticlesExists(int id) { return ParticleEmitters().GetItem(id) ? 1 : 0; }

// Deletion is delegated entirely; no text for a missing emitter is given here.
void DeleteParticles(int id) { DestroyParticlesByID(id); }

// ---- Settings -------------------------------------------------------------------------------

void SetParticlesPosition(int id, float x, float y) {
  Apply(id, "Failed to set particle emitter %d position, emitter does not exist", &cParticleEmitter::SetPosition, x, y);
}

void SetParticlesDepth(int id, int depth) {
  Apply(id, "Failed to set particle emitter %d depth, emitter does not exist", &cParticleEmitter::SetDepth, depth);
}

void SetParticlesFrequency(int id, float perSecond) {
  Apply(id, "Failed to set particle emitter %d frequency, emitter does not exist", &cParticleEmitter::SetFrequency,
        perSecond);
}

void SetParticlesStartZone(int id, float x1, float y1, float x2, float y2) {
  Apply(id, "Failed to set particle emitter %d start zone, emitter does not exist", &cParticleEmitter::SetStartZone,
        x1, y1, x2, y2);
}

void SetParticlesDirection(int id, float x, float y) {
  Apply(id, "Failed to set particle emitter %d direction, emitter does not exist", &cParticleEmitter::SetDirection, x,
        y);
}

void SetParticlesVelocityRange(int id, float speed1, float speed2) {
  Apply(id, "Failed to set particle emitter %d velocity range, emitter does not exist",
        &cParticleEmitter::SetVelocityRange, speed1, speed2);
}

void SetParticlesAngle(int id, float degrees) {
  // The negated test also catches NaN, so -30 or NaN become 0 and 400 becomes 360; then 90 degrees
  // gives 90 / 180 * pi, which is pi/2.
  if (!(degrees >= 0)) degrees = 0;
  if (degrees > 360) degrees = 360;
  // Divided first, so that 360 degrees gives exactly twice pi.
  SetParticlesAngleRad(id, degrees / 180.0f * kPi);
}

void SetParticlesAngleRad(int id, float radians) {
  // The radian form is passed on without any clamping.
  Apply(id, "Failed to set particle emitter %d angle, emitter does not exist", &cParticleEmitter::SetAngleRad, radians);
}

void SetParticlesSize(int id, float size) {
  Apply(id, "Failed to set particle emitter %d size, emitter does not exist", &cParticleEmitter::SetSize, size);
}

void SetParticlesLife(int id, float seconds) {
  Apply(id, "Failed to set particle emitter %d life, emitter does not exist", &cParticleEmitter::SetLife, seconds);
}

void SetParticlesMax(int id, int max) {
  Apply(id, "Failed to set particle emitter %d max, emitter does not exist", &cParticleEmitter::SetMax, max);
}

void ResetParticleCount(int id) {
  Apply(id, "Failed to reset particle emitter %d count, emitter does not exist", &cParticleEmitter::ResetCount);
}

void SetParticlesImage(int id, int imageId) {
  auto* e = Find(id, "Failed to set particle emitter %d image, emitter does not exist");
  // An unknown emitter stops here, before the image is looked up.
  if (!e) return;
  cImage* image = nullptr;
  // Image ID 0 clears the image by passing null; any other ID must exist, or the error is reported
  // and the emitter keeps its current image.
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
  // Any nonzero flag counts as true, so both 1 and -5 make the emitter visible.
  Apply(id, "Failed to set particle emitter %d visibility, emitter does not exist", &cParticleEmitter::SetVisible,
        flag != 0);
}

void SetParticlesActive(int id, int flag) {
  Apply(id, "Failed to set particle emitter %d active, emitter does not exist", &cParticleEmitter::SetActive, flag != 0);
}

void SetParticlesColorInterpolation(int id, int flag) {
  Apply(id, "Failed to set particle emitter %d color interpolation, emitter does not exist",
        &cParticleEmitter::SetColorInterpolation, flag != 0);
}

// ---- Queries --------------------------------------------------------------------------------

float GetParticlesX(int id) {
  return Read(id, "Failed to get particle emitter %d X, emitter does not exist", &cParticleEmitter::GetX);
}

float GetParticlesY(int id) {
  return Read(id, "Failed to get particle emitter %d Y, emitter does not exist", &cParticleEmitter::GetY);
}

int GetParticlesDepth(int id) {
  return Read(id, "Failed to get particle emitter %d depth, emitter does not exist", &cParticleEmitter::GetDepth);
}

int GetParticlesVisible(int id) {
  return Read(id, "Failed to get particle emitter %d visibility, emitter does not exist", &cParticleEmitter::GetVisible);
}

int GetParticlesActive(int id) {
  return Read(id, "Failed to get particle emitter %d active, emitter does not exist", &cParticleEmitter::GetActive);
}

float GetParticlesFrequency(int id) {
  return Read(id, "Failed to get particle emitter %d frequency, emitter does not exist",
              &cParticleEmitter::GetFrequency);
}

float GetParticlesDirectionX(int id) {
  return Read(id, "Failed to get particle emitter %d direction X, emitter does not exist",
              &cParticleEmitter::GetDirectionX);
}

float GetParticlesDirectionY(int id) {
  return Read(id, "Failed to get particle emitter %d direction Y, emitter does not exist",
              &cParticleEmitter::GetDirectionY);
}

float GetParticlesAngle(int id) {
  // Converts the stored radians back to degrees, so pi/2 gives 90; a missing emitter reads as 0,
  // which stays 0.
  return Read(id, "Failed to get particle emitter %d angle, emitter does not exist", &cParticleEmitter::GetAngleRad) /
         kPi * 180.0f;
}

float GetParticlesAngleRad(int id) {
  return Read(id, "Failed to get particle emitter %d angle (in radians), emitter does not exist",
              &cParticleEmitter::GetAngleRad);
}

float GetParticlesSize(int id) {
  return Read(id, "Failed to get particle emitter %d size, emitter does not exist", &cParticleEmitter::GetSize);
}

float GetParticlesLife(int id) {
  return Read(id, "Failed to get particle emitter %d life, emitter does not exist", &cParticleEmitter::GetLife);
}

int GetParticlesMaxReached(int id) {
  return Read(id, "Failed to get particle emitter %d max reached, emitter does not exist",
              &cParticleEmitter::GetMaxReached);
}

// ---- Forces, colours, screen, update ----------------------------------------------------------

void AddParticlesForce(int id, float start, float end, float x, float y) {
  // The four values are passed to AddForce unchanged and in order, and a force is added on every
  // call.
  Apply(id, "Failed to add particle emitter %d force, emitter does not exist", &cParticleEmitter::AddForce, start, end,
        x, y);
}

void ClearParticlesForces(int id) {
  Apply(id, "Failed to clear particle emitter %d forces, emitter does not exist", &cParticleEmitter::ClearForces);
}

void AddParticlesColorKeyFrame(int id, float time, int r, int g, int b, int a) {
  // The colour values are passed as ints without clamping, together with the key's time.
  Apply(id, "Failed to add particle emitter %d color, emitter does not exist", &cParticleEmitter::AddColorKey, time, r,
        g, b, a);
}

void ClearParticlesColors(int id) {
  Apply(id, "Failed to clear particle emitter %d colors, emitter does not exist", &cParticleEmitter::ClearColorKeys);
}

void FixParticlesToScreen(int id, int flag) {
  Apply(id, "Failed to fix particle emitter %d to screen, emitter does not exist", &cParticleEmitter::SetFixedToScreen,
        flag != 0);
}

void UpdateParticles(int id, float seconds) {
  // Advances the emitter by the time the caller gives.
  Apply(id, "Failed to update particle emitter %d, emitter does not exist", &cParticleEmitter::Update, seconds);
}

namespace {

// Both CreateParticles entries share a name, so the static_cast picks each overload, since the
// bare name alone would be ambiguous.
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
