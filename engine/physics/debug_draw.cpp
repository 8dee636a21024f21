// The physics debug picture through the colour shader.
#include "engine/physics/debug_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_system.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/display_state.h"
#include "engine/render/gl_api.h"
#include "engine/render/render_state.h"
#include "engine/render/shader.h"

namespace ZYR {

namespace {

// Each circle becomes a loop of 16 points.
constexpr int kCircleSegments = 16;

// Physics units go to world units, then world units go to the screen, one axis at a time.
b2Vec2 ToScreen(const b2Vec2& p) { return b2Vec2(WorldToScreenX(ToWorldX(p.x)), WorldToScreenY(ToWorldY(p.y))); }

// Library colour components run from 0 to 1; the product is clamped into a byte, so 0.9 at scale
// 128 gives 115 and 1.2 at scale 255 gives 255.
uint8_t Component(float c, float scale) { return static_cast<uint8_t>(std::clamp(c * scale, 0.0f, 255.0f)); }

void CirclePoints(const b2Vec2& center, float radius, b2Vec2* out) {
  for (int i = 0; i < kCircleSegments; ++i) {
    // Point i sits at angle 2πi/16, starting on the +x axis.
    const float a = 2.0f * b2_pi * static_cast<float>(i) / kCircleSegments;
    out[i] = center + radius * b2Vec2(std::cos(a), std::sin(a));
  }
}

}  // namespace

// Compares the points' bounding box with the screen bounds: true only when the box lies wholly
// past one edge, so a shape that is partly visible is kept. Reads points[0], so count must be at
// least 1.
bool cPhysicsDebugDraw::OffScreen(const b2Vec2* points, int count) const {
  float left = points[0].x, right = left, top = points[0].y, bottom = top;
  for (int i = 1; i < count; ++i) {
    left = std::min(left, points[i].x);
    right = std::max(right, points[i].x);
    top = std::min(top, points[i].y);
    bottom = std::max(bottom, points[i].y);
  }
  return right < GetScreenBoundsLeft() || left > GetScreenBoundsRight() || bottom < GetScreenBoundsTop() ||
         top > GetScreenBoundsBottom();
}

// Outlines take the colour at full strength; fills half of it, half transparent.
void cPhysicsDebugDraw::Add(int mode, const b2Vec2* points, int count, const b2Color& color, bool half) {
  const float scale = half ? 128.0f : 255.0f;
  const uint8_t alpha = half ? 127 : 255;
  // The primitive records the vertex index before its vertices are appended, so `first` indexes
  // the shared vertex array.
  primitives.push_back({mode, static_cast<int>(vertices.size()), count});
  for (int i = 0; i < count; ++i) {
    vertices.push_back({points[i].x, points[i].y, Component(color.r, scale), Component(color.g, scale),
                        Component(color.b, scale), alpha});
  }
}

// The polygon in screen units; false when it lies wholly off the screen.
bool cPhysicsDebugDraw::ToScreenPolygon(const b2Vec2* points, int32& count, b2Vec2* screen) const {
  // The count is capped so the points fit the caller's fixed array; any further vertices are
  // dropped.
  count = std::min(count, b2_maxPolygonVertices);
  for (int i = 0; i < count; ++i) screen[i] = ToScreen(points[i]);
  // The count is checked first because OffScreen reads the first point even when there are none.
  return count > 0 && !OffScreen(screen, count);
}

void cPhysicsDebugDraw::DrawPolygon(const b2Vec2* points, int32 count, const b2Color& color) {
  b2Vec2 screen[b2_maxPolygonVertices];
  if (ToScreenPolygon(points, count, screen)) Add(3, screen, count, color, false);
}

void cPhysicsDebugDraw::DrawSolidPolygon(const b2Vec2* points, int32 count, const b2Color& color) {
  b2Vec2 screen[b2_maxPolygonVertices];
  if (!ToScreenPolygon(points, count, screen)) return;
  // The fill goes first so that the full-strength outline is drawn over it.
  Add(2, screen, count, color, true);
  Add(3, screen, count, color, false);
}

void cPhysicsDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
  b2Vec2 points[kCircleSegments];
  CirclePoints(center, radius, points);
  // Unlike polygons, circles are not tested against the screen.
  for (b2Vec2& p : points) p = ToScreen(p);
  Add(3, points, kCircleSegments, color, false);
}

void cPhysicsDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) {
  b2Vec2 points[kCircleSegments];
  CirclePoints(center, radius, points);
  for (b2Vec2& p : points) p = ToScreen(p);
  Add(2, points, kCircleSegments, color, true);
  Add(3, points, kCircleSegments, color, false);
  // The radius line from the centre along `axis` shows the body's rotation.
  const b2Vec2 line[2] = {ToScreen(center), ToScreen(center + radius * axis)};
  Add(4, line, 2, color, false);
}

void cPhysicsDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
  const b2Vec2 line[2] = {ToScreen(p1), ToScreen(p2)};
  Add(4, line, 2, color, false);
}

void CollectPhysicsDebug(cPhysicsDebugDraw& picture) {
  picture.SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit | b2Draw::e_centerOfMassBit);
  b2World& world = Physics().World();
  // The picture is attached only for this call, so the world never keeps a pointer to the caller's
  // picture after it is gone.
  world.SetDebugDraw(&picture);
  world.DebugDraw();
  world.SetDebugDraw(nullptr);
}

void DrawPhysicsDebug() {
  // Draws nothing, and changes no render state, when debug drawing is off, there is no world, or
  // GL is not ready.
  if (!PhysicsConfig().debug || !PhysicsWorldExists() || !gl::Ready()) return;
  cShader* shader = GetBuiltInShader(BuiltInShader::Color2D);
  if (!shader || !shader->IsValid()) return;
  cPhysicsDebugDraw picture;
  CollectPhysicsDebug(picture);
  if (picture.vertices.empty()) return;
  Renderer::SetBlendMode(1);
  Renderer::SetDepthTest(false);
  // The library's polygons wind counter-clockwise with y downwards, which is clockwise on the
  // screen: with the default back-face culling every fill would be dropped.
  Renderer::SetCullMode(0);
  // With buffer 0 bound, the attribute pointers below address picture.vertices directly.
  Renderer::BindVertexBuffer(0);
  shader->Use();
  const int stride = static_cast<int>(sizeof(cPhysicsDebugDraw::Vertex));
  // Position and colour are interleaved in one Vertex, so both use the whole Vertex size as their
  // stride. The colour bytes are passed with normalising on, so 255 reads as 1.0.
  shader->SetAttribFloat(shader->GetAttribLocation("position"), 2, stride, &picture.vertices[0].x);
  shader->SetAttribBytes(shader->GetAttribLocation("color"), 4, stride, true, &picture.vertices[0].r);
  for (const cPhysicsDebugDraw::Primitive& p : picture.primitives) shader->DrawPrimitives(p.mode, p.first, p.count);
  // Culling and depth testing are switched back on for the rest of the frame.
  Renderer::SetCullMode(1);
  Renderer::SetDepthTest(true);
}

}  // namespace ZYR
