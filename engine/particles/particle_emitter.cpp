// cParticleEmitter: settings, the slot ring and the update step.
#include "engine/particles/particle_emitter.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/random.h"
#include "engine/render/display_state.h"

namespace ZYR {

namespace {

constexpr float kTwoPi = 6.28318530717959f;

// Limits `v` to lo..hi; a value that is not a number takes the lower bound, so that no setting
// ever holds one.
float Bound(float v, float lo, float hi) {
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}

uint8_t Channel(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// A fresh value of the engine's generator scaled to 0..1.
float Fraction() { return static_cast<float>(Random::Next()) / 65535.0f; }

}  // namespace

cParticleEmitter::cParticleEmitter(uint32_t emitterId, float px, float py)
    : id(emitterId), x(px), y(py), particles(kInitialCapacity) {}

cParticleEmitter::~cParticleEmitter() {
  SetSpriteManager(nullptr);
  if (image) image->RemoveUser(this);
}

// ---- Settings -------------------------------------------------------------------------------

void cParticleEmitter::SetPosition(float px, float py) {
  x = px;
  y = py;
}

void cParticleEmitter::SetDepth(int value) {
  const float stored = static_cast<float>(value) / 10000.0f;
  if (stored != depth) depthChanged = true;
  depth = stored;
  if (!spriteMgr) return;
  if (value > 0 && !InSpriteList()) spriteMgr->AddItem(this);
  else if (value <= 0 && InSpriteList()) spriteMgr->RemoveItem(this);
}

int cParticleEmitter::GetDepth() const { return static_cast<int>(std::lround(depth * 10000.0f)); }

void cParticleEmitter::SetFrequency(float perSecond) {
  frequency = Bound(perSecond, kMinFrequency, kMaxFrequency);
  GrowSlots();
}

void cParticleEmitter::SetLife(float seconds) {
  life = Bound(seconds, kMinLife, kMaxLife);
  GrowSlots();
}

void cParticleEmitter::SetStartZone(float x1, float y1, float x2, float y2) {
  zoneX1 = std::min(x1, x2);
  zoneX2 = std::max(x1, x2);
  zoneY1 = std::min(y1, y2);
  zoneY2 = std::max(y1, y2);
}

void cParticleEmitter::GetStartZone(float out[4]) const {
  out[0] = zoneX1;
  out[1] = zoneY1;
  out[2] = zoneX2;
  out[3] = zoneY2;
}

void cParticleEmitter::SetDirection(float dx, float dy) {
  directionX = dx;
  directionY = dy;
}

void cParticleEmitter::SetVelocityRange(float speed1, float speed2) {
  speed1 = Bound(speed1, kMinSpeed, INFINITY);
  speed2 = Bound(speed2, kMinSpeed, INFINITY);
  velocityMin = std::min(speed1, speed2);
  velocityMax = std::max(speed1, speed2);
}

void cParticleEmitter::SetAngleRad(float radians) { angle = Bound(radians, 0, kTwoPi); }

void cParticleEmitter::SetSize(float value) { size = Bound(value, 0, INFINITY); }

void cParticleEmitter::SetMax(int value) { max = value < 0 ? -1 : value; }

void cParticleEmitter::SetImage(cImage* newImage) {
  if (newImage == image) return;
  if (image) image->RemoveUser(this);
  image = newImage;
  imageId = image ? static_cast<uint32_t>(image->GetID()) : 0;
  if (image) image->AddUser(this);
}

void cParticleEmitter::ImageDeleted(cImage* deleted) {
  if (deleted != image) return;
  image = nullptr;
  imageId = 0;
}

void cParticleEmitter::AddForce(float start, float end, float fx, float fy) {
  if (start < 0) start = 0;
  if (!(start < end)) return;
  forces.insert(forces.begin(), cParticleForce{start, end, fx, fy});
}

void cParticleEmitter::AddColorKey(float time, int r, int g, int b, int a) {
  if (!(time >= 0)) time = 0;
  // Channels below 0 are limited too: stored as bytes they would otherwise wrap to bright values.
  colorKeys.insert(colorKeys.begin(), cParticleColorKey{time, {Channel(r), Channel(g), Channel(b), Channel(a)}});
}

// ---- Sprite manager -------------------------------------------------------------------------

void cParticleEmitter::SetSpriteManager(cSpriteMgr* manager) {
  if (manager == spriteMgr) return;
  if (InSpriteList() && spriteMgr) spriteMgr->RemoveItem(this);
  spriteMgr = manager;
  if (spriteMgr && GetDepth() > 0) spriteMgr->AddItem(this);
}

bool cParticleEmitter::TakeDepthChanged() {
  const bool was = depthChanged;
  depthChanged = false;
  return was;
}

// ---- Slots ----------------------------------------------------------------------------------

void cParticleEmitter::GrowSlots() {
  const uint32_t needed = static_cast<uint32_t>(std::ceil(frequency * life)) + 2;
  const uint32_t capacity = Capacity();
  if (capacity >= needed) return;
  // The new empty slots go in at the next slot: they are written first, and the living
  // particles after them keep their order.
  particles.insert(particles.begin() + nextSlot, needed - capacity, cParticle{});
}

uint32_t cParticleEmitter::AliveCount() const {
  uint32_t n = 0;
  for (const cParticle& p : particles) n += p.alive ? 1 : 0;
  return n;
}

// ---- Update ---------------------------------------------------------------------------------

void cParticleEmitter::StartColor(uint8_t out[4]) const {
  const cParticleColorKey* first = nullptr;
  for (const cParticleColorKey& k : colorKeys)
    if (k.time < kKeyTimeLimit && (!first || k.time < first->time)) first = &k;
  const uint8_t white[4] = {255, 255, 255, 255};
  std::copy_n(first ? first->color : white, 4, out);
}

void cParticleEmitter::UpdateColor(cParticle& p) const {
  const cParticleColorKey* prev = nullptr;  // greatest time <= age
  const cParticleColorKey* next = nullptr;  // smallest time > age
  for (const cParticleColorKey& k : colorKeys) {
    if (!(k.time < kKeyTimeLimit)) continue;
    if (k.time <= p.age) {
      if (!prev || k.time > prev->time) prev = &k;
    } else if (!next || k.time < next->time) {
      next = &k;
    }
  }
  if (interpolate) {
    if (!prev || !next || !(next->time > prev->time)) return;
    const float f = (p.age - prev->time) / (next->time - prev->time);
    for (int c = 0; c < 4; ++c)
      p.color[c] = static_cast<uint8_t>(std::floor(f * next->color[c] + (1.0f - f) * prev->color[c]));
  } else if (prev) {
    std::copy_n(prev->color, 4, p.color);
  }
}

void cParticleEmitter::Emit() {
  cParticle& p = particles[nextSlot];
  float offsetX = zoneX1, offsetY = zoneY1;
  if (zoneX1 != zoneX2) offsetX = zoneX1 + Fraction() * (zoneX2 - zoneX1);
  if (zoneY1 != zoneY2) offsetY = zoneY1 + Fraction() * (zoneY2 - zoneY1);
  p.x = x + offsetX;
  p.y = y + offsetY;

  p.vx = directionX;
  p.vy = directionY;
  if (angle > 0) {
    // Rotated so that the spread looks the same on screen when virtual units are not square.
    const float theta = angle * (Fraction() - 0.5f);
    const float s = Display().stretch;
    const float c = std::cos(theta), sn = std::sin(theta);
    p.vx = directionX * c - directionY * sn / s;
    p.vy = s * directionX * sn + directionY * c;
  }
  if (velocityMin != 1 || velocityMax != 1) {
    const float factor = velocityMin + Fraction() * (velocityMax - velocityMin);
    p.vx *= factor;
    p.vy *= factor;
  }

  p.age = 0;
  StartColor(p.color);
  p.alive = true;
  if (++nextSlot >= Capacity()) nextSlot = 0;
  if (emitted < INT_MAX) ++emitted;
}

void cParticleEmitter::Update(float t) {
  if (!active || !(t > 0)) return;
  if (max < 0 || emitted < max) accumulator += t * frequency;

  // One step emits at most what the ring holds (more would only overwrite particles of this
  // same step) and never past the maximum; what is owed beyond that is dropped, so a huge step
  // ends at once.
  uint32_t limit = Capacity();
  if (max >= 0) limit = std::min(limit, static_cast<uint32_t>(max > emitted ? max - emitted : 0));
  for (uint32_t n = 0; accumulator >= 1 && n < limit; ++n) {
    Emit();
    accumulator -= 1;
  }
  if (accumulator >= 1) accumulator -= std::floor(accumulator);
  if (!std::isfinite(accumulator)) accumulator = 0;

  anyAlive = false;
  for (cParticle& p : particles) {
    if (!p.alive) continue;
    anyAlive = true;
    p.age += t;
    // A particle past its life still takes this whole step.
    if (p.age > life) p.alive = false;
    for (const cParticleForce& f : forces) {
      if (f.start <= p.age && p.age < f.end) {
        p.vx += t * f.x;
        p.vy += t * f.y;
      }
    }
    if (!colorKeys.empty()) UpdateColor(p);
    p.x += t * p.vx;
    p.y += t * p.vy;
  }
}

}  // namespace ZYR
