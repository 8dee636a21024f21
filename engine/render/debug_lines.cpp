// The debug line queue.
#include "engine/render/debug_lines.h"

#include <cstdint>
#include <vector>

#include "engine/render/builtin_shaders.h"
#include "engine/render/gl_api.h"
#include "engine/render/render_state.h"
#include "engine/render/shader.h"

namespace ZYR {

namespace {

// 12 bytes per vertex: 2 floats of position and 4 bytes of colour.
struct LineVertex {
  // Position in virtual units, followed directly by the colour bytes, so the colour attribute
  // starts 8 bytes into each vertex and both attributes share the 12-byte stride.
  float x, y;
  uint8_t r, g, b, a;
};
static_assert(sizeof(LineVertex) == 12);

// Two entries per queued line, start then end, so the line count is half the size.
std::vector<LineVertex> lineVertices;

uint8_t ClampComponent(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

}  // namespace

void DrawLine(float x1, float y1, float x2, float y2, int red, int green, int blue) {
  // At 2,000,000 vertices (1,000,000 lines) the call returns before clamping or pushing anything.
  if (lineVertices.size() >= static_cast<size_t>(kMaxDebugLines) * 2) return;
  const uint8_t r = ClampComponent(red), g = ClampComponent(green), b = ClampComponent(blue);
  lineVertices.push_back({x1, y1, r, g, b, 255});
  lineVertices.push_back({x2, y2, r, g, b, 255});
}

int QueuedDebugLineCount() { return static_cast<int>(lineVertices.size() / 2); }

void ClearDebugLines() { lineVertices.clear(); }

void DrawDebugLines() {
  if (lineVertices.empty()) return;
  cShader* shader = GetBuiltInShader(BuiltInShader::Color2D);
  if (shader && shader->IsValid() && gl::Ready()) {
    Renderer::SetBlendMode(0);
    Renderer::SetDepthTest(false);
    // The attribute pointers below are addresses in client memory, which only works with no vertex
    // buffer bound.
    Renderer::BindVertexBuffer(0);
    shader->Use();
    const int stride = static_cast<int>(sizeof(LineVertex));
    shader->SetAttribFloat(shader->GetAttribLocation("position"), 2, stride, &lineVertices[0].x);
    shader->SetAttribBytes(shader->GetAttribLocation("color"), 4, stride, true, &lineVertices[0].r);
    shader->DrawPrimitives(4, 0, static_cast<int>(lineVertices.size()));
    Renderer::SetDepthTest(true);
  }
  // Runs even when the shader or context is missing, so lines queued in one frame never carry into
  // the next.
  lineVertices.clear();
}

}  // namespace ZYR
