// cParticleEmitter: drawing the living particles as quads through the emitter's quad batch.
#include <algorithm>

#include "engine/core/draw_counters.h"
#include "engine/image/image_registry.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/display_state.h"
#include "engine/render/gl_api.h"
#include "engine/render/render_state.h"
#include "engine/render/shader.h"

namespace ZYR {

namespace {

// What every quad of one draw shares: half sizes, depth, texture rectangle, the view transform
// and the visible area in screen units.
struct QuadFrame {
  float halfX, halfY, z;
  float u0, v0, u1, v1;
  bool world;  // positions go through the view transform
  float zoom, offsetX, offsetY, halfWidth, halfHeight;
  bool centredZoom;
  float left, top, right, bottom;

  // The same arithmetic as WorldToScreenX / WorldToScreenY, without a call per particle.
  float ScreenX(float x) const {
    if (!world) return x;
    return centredZoom ? halfWidth + zoom * (x - offsetX - halfWidth) : (x - offsetX) * zoom;
  }
  float ScreenY(float y) const {
    if (!world) return y;
    return centredZoom ? halfHeight + zoom * (y - offsetY - halfHeight) : (y - offsetY) * zoom;
  }
  // Entirely outside the visible area; written so that a position that is not a number is drawn.
  bool Outside(float sx, float sy) const {
    return left - halfX > sx || top - halfX > sy || sx > right + halfX || sy > bottom + halfX;
  }
};

}  // namespace

void cParticleEmitter::Draw() {
  lastDrawn = 0;
  lastDrawCalls = 0;
  if (!visible || !anyAlive) return;
  // An image deleted behind the emitter's back no longer answers to its ID: draw without it.
  if (image && Images().GetItem(static_cast<int>(imageId)) != image) SetImage(nullptr);
  if (!gl::Ready()) return;
  cShader* shader = GetBuiltInShader(image ? BuiltInShader::Textured2D : BuiltInShader::Color2D);
  if (!shader) return;

  const DisplayState& d = Display();
  QuadFrame q{};
  q.world = !fixedToScreen;
  q.halfX = size / 2;
  if (q.world) q.halfX *= d.viewZoom;
  q.halfY = q.halfX * d.stretch;
  q.z = depth;
  if (image) {
    q.u0 = image->GetUMin();
    q.v0 = image->GetVMin();
    q.u1 = image->GetUMax();
    q.v1 = image->GetVMax();
  } else {
    q.u0 = q.v0 = 0;
    q.u1 = q.v1 = 1;
  }
  q.zoom = d.viewZoom;
  q.offsetX = d.viewOffsetX;
  q.offsetY = d.viewOffsetY;
  q.centredZoom = d.viewZoomMode != 0;
  q.halfWidth = d.virtualWidth / 2.0f;
  q.halfHeight = d.virtualHeight / 2.0f;
  q.left = GetScreenBoundsLeft();
  q.right = GetScreenBoundsRight();
  q.top = GetScreenBoundsTop();
  q.bottom = GetScreenBoundsBottom();

  batch.Reserve(Capacity());
  const uint32_t room = batch.Capacity();
  if (room == 0) return;
  Renderer::State2DAlpha();
  Renderer::SetDepthTest(true);
  Renderer::SetDepthWrite(true);
  Renderer::SetDepthFunc(1);
  Renderer::BindTexture(image ? image->GetTextureID() : 0, 0);
  batch.Bind(shader);

  // Newest first: from the slot before the next one down to 0, then from the last slot down to
  // the next one. Beyond one batch's worth of quads (16-bit indices) the batch is drawn and
  // filled again.
  uint32_t count = 0;
  auto visit = [&](const cParticle& p) {
    if (!p.alive) return;
    const float sx = q.ScreenX(p.x), sy = q.ScreenY(p.y);
    if (q.Outside(sx, sy)) return;
    float* pos = batch.Positions(count);
    const float xs[4] = {sx - q.halfX, sx - q.halfX, sx + q.halfX, sx + q.halfX};
    const float ys[4] = {sy - q.halfY, sy + q.halfY, sy - q.halfY, sy + q.halfY};
    for (int c = 0; c < 4; ++c) {
      pos[c * 3] = xs[c];
      pos[c * 3 + 1] = ys[c];
      pos[c * 3 + 2] = q.z;
    }
    float* uv = batch.UVs(count);
    uv[0] = q.u0, uv[1] = q.v0;
    uv[2] = q.u0, uv[3] = q.v1;
    uv[4] = q.u1, uv[5] = q.v0;
    uv[6] = q.u1, uv[7] = q.v1;
    uint8_t* col = batch.Colours(count);
    for (int c = 0; c < 4; ++c) std::copy_n(p.color, 4, col + c * 4);
    if (++count == room) {
      batch.Draw(shader, count);
      lastDrawn += count;
      ++lastDrawCalls;
      count = 0;
    }
  };
  for (uint32_t i = nextSlot; i-- > 0;) visit(particles[i]);
  for (uint32_t i = Capacity(); i-- > nextSlot;) visit(particles[i]);
  if (count > 0) {
    batch.Draw(shader, count);
    lastDrawn += count;
    ++lastDrawCalls;
  }
  DrawCounters::AddParticles(static_cast<int>(lastDrawn));
}

}  // namespace ZYR
