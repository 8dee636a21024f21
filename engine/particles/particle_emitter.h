// cParticleEmitter: spawns square particles at a steady rate from a point or a rectangular zone,
// sends them off within an angle spread and a speed range, pushes them with timed forces,
// colours them along key frames and retires them after a fixed life. Drawn with sprites, in
// depth order, by the sprite manager.
//
// Invariants:
// - Particles live in a ring of `capacity` slots; `nextSlot` < capacity is where the next
//   particle is written. The ring only grows (when frequency x life needs more slots), by
//   inserting empty slots at `nextSlot`, so the living particles keep their ring order and the
//   new slots are written first. Emission never allocates.
// - Random numbers are drawn from the engine's generator only when a value is needed, in a
//   fixed order (zone x, zone y, spread, speed): a program's later random values depend on it.
// - One update never emits more particles than the ring holds, nor more than the remaining
//   maximum, so a huge time step cannot loop without end.
// - `image` is null or the live image registered under `imageId`: the emitter is a user of its
//   image and lets go of it when the image is destroyed.
// - The emitter is in its sprite manager's lists exactly while it has a manager and a depth
//   above 0.
// - Forces and colour keys are kept newest first; of colour keys at the same time the newest
//   is the one used.
// Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/image/image.h"
#include "engine/render/quad_batch.h"
#include "engine/sprite/sprite_manager.h"

namespace ZYR {

struct cParticle {
  float x = 0, y = 0;
  float vx = 0, vy = 0;
  float age = 0;
  uint8_t color[4] = {255, 255, 255, 255};
  bool alive = false;
};

struct cParticleForce {
  float start, end;  // particle age in seconds, start <= age < end
  float x, y;        // acceleration per second
};

struct cParticleColorKey {
  float time;  // particle age in seconds
  uint8_t color[4];
  float level[4];  // the same channels as floats, for blending without a conversion per particle
};

class cParticleEmitter final : public cSpriteMgrItem, public cImageUser {
 public:
  static constexpr float kMinFrequency = 0.1f;
  static constexpr float kMaxFrequency = 500.0f;
  static constexpr float kMinLife = 0.001f;
  static constexpr float kMaxLife = 120.0f;
  static constexpr float kMinSpeed = 0.001f;
  // Colour keys at or beyond this age are never used.
  static constexpr float kKeyTimeLimit = 10000.0f;
  static constexpr uint32_t kInitialCapacity = 12;

  cParticleEmitter(uint32_t id, float x, float y);
  ~cParticleEmitter();
  cParticleEmitter(const cParticleEmitter&) = delete;
  cParticleEmitter& operator=(const cParticleEmitter&) = delete;

  uint32_t GetID() const { return id; }

  // ---- Settings (clamps as the commands document them) ------------------------------------
  void SetPosition(float px, float py);
  float GetX() const { return x; }
  float GetY() const { return y; }
  // Whole depth; stored as depth / 10000. Above 0 the emitter is in the manager's lists.
  void SetDepth(int value);
  int GetDepth() const;
  void SetFrequency(float perSecond);
  float GetFrequency() const { return frequency; }
  void SetLife(float seconds);
  float GetLife() const { return life; }
  void SetStartZone(float x1, float y1, float x2, float y2);
  void GetStartZone(float out[4]) const;
  void SetDirection(float dx, float dy);
  float GetDirectionX() const { return directionX; }
  float GetDirectionY() const { return directionY; }
  void SetVelocityRange(float speed1, float speed2);
  float GetVelocityMin() const { return velocityMin; }
  float GetVelocityMax() const { return velocityMax; }
  void SetAngleRad(float radians);
  float GetAngleRad() const { return angle; }
  void SetSize(float value);
  float GetSize() const { return size; }
  // Negative: no limit.
  void SetMax(int value);
  int GetMax() const { return max; }
  void ResetCount() { emitted = 0; }
  int GetEmitted() const { return emitted; }
  bool GetMaxReached() const { return max >= 0 && !anyAlive && emitted >= max; }
  // Null removes the image.
  void SetImage(cImage* newImage);
  cImage* GetImage() const { return image; }
  void SetVisible(bool on) { visible = on; }
  bool GetVisible() const { return visible; }
  void SetActive(bool on) { active = on; }
  bool GetActive() const { return active; }
  void SetColorInterpolation(bool on) { interpolate = on; }
  bool GetColorInterpolation() const { return interpolate; }
  void SetFixedToScreen(bool on) { fixedToScreen = on; }
  bool GetFixedToScreen() const { return fixedToScreen; }

  // Ignored unless start < end (a negative start counts as 0).
  void AddForce(float start, float end, float fx, float fy);
  void ClearForces() { forces.clear(); }
  // Channels limited to 0..255, a negative time counts as 0.
  void AddColorKey(float time, int r, int g, int b, int a);
  void ClearColorKeys();

  // ---- Sprite manager -----------------------------------------------------------------------
  void SetSpriteManager(cSpriteMgr* manager);
  bool InSpriteList() const { return mgrNode != nullptr; }

  // ---- Update and drawing ---------------------------------------------------------------------
  // One step of `t` seconds: emission, then every living particle ages, takes its forces and
  // colour, and moves. Nothing while inactive or for t <= 0.
  void Update(float t);
  // Draws the living particles, newest first, in as few draw calls as 16-bit indices allow.
  void Draw();
  // Quads submitted and draw calls issued by the last Draw.
  uint32_t LastDrawnParticles() const { return lastDrawn; }
  int LastDrawCalls() const { return lastDrawCalls; }

  // ---- Inspection (tests, statistics) ---------------------------------------------------------
  uint32_t Capacity() const { return static_cast<uint32_t>(particles.size()); }
  uint32_t NextSlot() const { return nextSlot; }
  const cParticle& Slot(uint32_t index) const { return particles[index]; }
  uint32_t AliveCount() const;
  bool AnyAlive() const { return anyAlive; }
  float Accumulator() const { return accumulator; }

  // cSpriteMgrItem.
  Kind ItemKind() const override { return kParticles; }
  float ItemDepth() const override { return depth; }
  bool ItemBlended() const override { return true; }
  bool TakeDepthChanged() override;
  bool DepthChangePending() const override { return depthChanged; }
  void DrawItem() override { Draw(); }

  // cImageUser.
  void ImageDeleted(cImage* deleted) override;

 private:
  void GrowSlots();
  void Emit();
  void SortColorKeys();
  void StartColor(uint8_t out[4]) const;
  uint32_t WriteQuads(uint32_t& slot, uint32_t end, uint32_t quad, uint32_t room);

  uint32_t id;
  float x = 0, y = 0;
  float directionX = 0, directionY = 10;
  // Full width of the spread, in radians. The default lies outside what the setters allow.
  float angle = 10;
  float velocityMin = 1, velocityMax = 1;
  float size = 0;
  float depth = 0.001f;
  float life = 3;
  bool interpolate = true;
  float frequency = 10;
  float accumulator = 0;
  uint32_t nextSlot = 0;
  bool visible = true;
  bool active = true;
  int max = -1;
  int emitted = 0;
  bool anyAlive = false;
  float zoneX1 = 0, zoneY1 = 0, zoneX2 = 0, zoneY2 = 0;
  uint32_t imageId = 0;
  cImage* image = nullptr;
  std::vector<cParticle> particles;
  std::vector<cParticleForce> forces;       // newest first
  std::vector<cParticleColorKey> colorKeys;  // newest first
  // The keys that can be chosen, by rising time: those below kKeyTimeLimit, and of several keys
  // at one time only the newest (the one the newest-first search finds). Rebuilt on the next
  // update after a change.
  std::vector<cParticleColorKey> keysByTime;
  bool keysChanged = false;
  QuadBatch batch;
  bool depthChanged = false;
  bool fixedToScreen = false;
  cSpriteMgr* spriteMgr = nullptr;
  uint32_t lastDrawn = 0;
  int lastDrawCalls = 0;
};

}  // namespace ZYR
