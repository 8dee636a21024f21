// Counters of what the last frame drew, kept for the statistics commands. The drawing code adds
// to them as it submits work; the 2D counters restart at the beginning of every Render2DBack, the
// 3D counters at the beginning of every Render3D. Main thread only.
#pragma once
#include <cstdint>

namespace ZYR::DrawCounters {

// Render2DBack calls this first: pixels and particles drawn restart at 0.
void BeginRender2DBack();
// Render3D calls this first: polygons and vertices restart at 0.
void BeginRender3D();

// A sprite drawn: adds round(width * deviceWidth / virtualWidth) * round(height * deviceHeight /
// virtualHeight) device pixels, rounding to nearest with ties to even.
void AddSpritePixels(float width, float height, int deviceWidth, int deviceHeight, int virtualWidth, int virtualHeight);
// An emitter drawn: the number of quads it submitted.
void AddParticles(int quads);
// A mesh drawn: indexCount / 3 triangles (vertexCount / 3 without indices), vertexCount vertices.
void AddMesh(int indexCount, int vertexCount);

int PixelsDrawn();
int ParticlesDrawn();
int PolygonsDrawn();
int VerticesProcessed();

// The sprite manager's own counts, which it sets during its maintenance and its draw.
struct SpriteManagerCounts {
  int spriteCount = 0;      // sprites counted in the last maintenance
  int reinsertedCount = 0;  // sprites moved to another list in the last maintenance
  int quadCount = 0;        // quads submitted in the last draw
  int drawCalls = 0;        // draw calls of the last draw
};
SpriteManagerCounts& SpriteManager();

// All counters back to 0 (engine reset).
void Reset();

}  // namespace ZYR::DrawCounters
