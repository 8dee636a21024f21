// Counters of what the last frame drew.
#include "engine/core/draw_counters.h"

#include <cmath>

namespace ZYR::DrawCounters {

namespace {
// Unsigned so that a very long frame wraps instead of overflowing.
uint32_t gPixels = 0, gParticles = 0, gPolygons = 0, gVertices = 0;
SpriteManagerCounts gSprites;

// Round to nearest, ties to even (the default floating-point rounding mode).
inline int64_t RoundEven(float v) { return std::isfinite(v) ? int64_t(std::nearbyint(double(v))) : 0; }
}  // namespace

void BeginRender2DBack() { gPixels = gParticles = 0; }
void BeginRender3D() { gPolygons = gVertices = 0; }

void AddSpritePixels(float width, float height, int deviceWidth, int deviceHeight, int virtualWidth, int virtualHeight) {
  if (virtualWidth <= 0 || virtualHeight <= 0) return;
  int64_t w = RoundEven(width * float(deviceWidth) / float(virtualWidth));
  int64_t h = RoundEven(height * float(deviceHeight) / float(virtualHeight));
  gPixels += uint32_t(w * h);
}

void AddParticles(int quads) { gParticles += uint32_t(quads); }

void AddMesh(int indexCount, int vertexCount) {
  gPolygons += uint32_t((indexCount > 0 ? indexCount : vertexCount) / 3);
  gVertices += uint32_t(vertexCount);
}

int PixelsDrawn() { return int(gPixels); }
int ParticlesDrawn() { return int(gParticles); }
int PolygonsDrawn() { return int(gPolygons); }
int VerticesProcessed() { return int(gVertices); }

SpriteManagerCounts& SpriteManager() { return gSprites; }

void Reset() {
  gPixels = gParticles = gPolygons = gVertices = 0;
  gSprites = SpriteManagerCounts{};
}

}  // namespace ZYR::DrawCounters
