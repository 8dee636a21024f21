// The physics debug picture: the world's shapes, joints and centres of mass drawn over the
// frame in the library's colours, converted from physics units to world units and then to the
// screen. Polygons wholly off the screen are skipped.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/box2d.h"

namespace ZYR {

// Collects the primitives of one picture; DrawPhysicsDebug sends them to the colour shader.
class cPhysicsDebugDraw final : public b2Draw {
 public:
  struct Vertex {
    float x, y;
    uint8_t r, g, b, a;
  };
  // mode: 2 triangle fan, 3 line loop, 4 lines (the shader's primitive codes).
  struct Primitive {
    int mode, first, count;
  };

  void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) override;
  void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) override;
  void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
  void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
  void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
  void DrawTransform(const b2Transform&) override {}
  void DrawPoint(const b2Vec2&, float, const b2Color&) override {}

  std::vector<Vertex> vertices;
  std::vector<Primitive> primitives;

 private:
  void Add(int mode, const b2Vec2* points, int count, const b2Color& color, bool half);
  bool OffScreen(const b2Vec2* points, int count) const;
  bool ToScreenPolygon(const b2Vec2* points, int32& count, b2Vec2* screen) const;
};

// Fills `picture` with the world's shapes, joints and centres of mass.
void CollectPhysicsDebug(cPhysicsDebugDraw& picture);
// When debug drawing is on: collects and draws the picture.
void DrawPhysicsDebug();

}  // namespace ZYR
