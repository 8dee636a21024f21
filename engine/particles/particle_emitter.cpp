// cParticleEmitter: settings, the slot ring and the update step.
#include "engine/particles/particle_emitter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// out[c] = floor(f * a[c] + (1 - f) * b[c]) for the four channels. The blend of two levels in
// 0..255 is never negative, so truncation is the floor. With SSE2 the four lanes are computed
// at once with the same single-precision operations (multiply, multiply, add, truncate) as the
// scalar form, so both give the same bytes.
void BlendChannels(float f, const float a[4], const float b[4], uint8_t out[4]) {
  const float g = 1.0f - f;
#if defined(__SSE2__)
  const __m128 mixed = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(f), _mm_loadu_ps(a)), _mm_mul_ps(_mm_set1_ps(g), _mm_loadu_ps(b)));
  const __m128i whole = _mm_cvttps_epi32(mixed);
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(whole, whole), _mm_setzero_si128());
  const int packed = _mm_cvtsi128_si32(bytes);
  std::memcpy(out, &packed, 4);
#else
  for (int c = 0; c < 4; ++c) out[c] = static_cast<uint8_t>(static_cast<int>(f * a[c] + g * b[c]));
#endif
}

// A particle's colour at its age from the keys by rising time: prev is the key with the greatest
// time <= age, next the one with the smallest time > age. Interpolated: blended between the two
// when both exist, else unchanged; not interpolated: prev's colour when there is one.
inline void ColourAtAge(const cParticleColorKey* keys, size_t count, bool interpolate, cParticle& p) {
  size_t i = 0;
  while (i < count && keys[i].time <= p.age) ++i;
  const cParticleColorKey* prev = i > 0 ? &keys[i - 1] : nullptr;
  const cParticleColorKey* next = i < count ? &keys[i] : nullptr;
  if (interpolate) {
    if (prev && next) BlendChannels((p.age - prev->time) / (next->time - prev->time), next->level, prev->level, p.color);
  } else if (prev) {
    std::copy_n(prev->color, 4, p.color);
  }
}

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
  cParticleColorKey key{time, {Channel(r), Channel(g), Channel(b), Channel(a)}, {}};
  for (int c = 0; c < 4; ++c) key.level[c] = key.color[c];
  colorKeys.insert(colorKeys.begin(), key);
  keysChanged = true;
}

void cParticleEmitter::ClearColorKeys() {
  colorKeys.clear();
  keysChanged = true;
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

void cParticleEmitter::SortColorKeys() {
  keysByTime.clear();
  for (const cParticleColorKey& k : colorKeys)
    if (k.time < kKeyTimeLimit) keysByTime.push_back(k);
  // Stable: at one time the newest stays first, and only it is kept.
  std::stable_sort(keysByTime.begin(), keysByTime.end(),
                   [](const cParticleColorKey& a, const cParticleColorKey& b) { return a.time < b.time; });
  keysByTime.erase(std::unique(keysByTime.begin(), keysByTime.end(),
                               [](const cParticleColorKey& a, const cParticleColorKey& b) { return a.time == b.time; }),
                   keysByTime.end());
  keysChanged = false;
}

void cParticleEmitter::StartColor(uint8_t out[4]) const {
  // The key with the smallest time, or white.
  const uint8_t white[4] = {255, 255, 255, 255};
  std::copy_n(keysByTime.empty() ? white : keysByTime.front().color, 4, out);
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
  if (keysChanged) SortColorKeys();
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

  // Settings read into locals: the particles' floats could otherwise alias them and be reloaded
  // for every particle.
  const float lifetime = life;
  const cParticleForce* const forceBegin = forces.data();
  const cParticleForce* const forceEnd = forceBegin + forces.size();
  const cParticleColorKey* const keys = keysByTime.data();
  const size_t keyCount = keysByTime.size();
  const bool blend = interpolate;
  bool alive = false;
  for (cParticle& p : particles) {
    if (!p.alive) continue;
    alive = true;
    p.age += t;
    // A particle past its life still takes this whole step.
    if (p.age > lifetime) p.alive = false;
    for (const cParticleForce* f = forceBegin; f != forceEnd; ++f) {
      if (f->start <= p.age && p.age < f->end) {
        p.vx += t * f->x;
        p.vy += t * f->y;
      }
    }
    if (keyCount > 0) ColourAtAge(keys, keyCount, blend, p);
    p.x += t * p.vx;
    p.y += t * p.vy;
  }
  anyAlive = alive;
}

}  // namespace ZYR
