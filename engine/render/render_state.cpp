// The render-state cache and the process-wide matrices.
#include "engine/render/render_state.h"

#include <vector>

#include "engine/render/gl_api.h"
#include "engine/render/shader.h"

namespace ZYR::Renderer {

namespace {

// Marks a cached value as not yet known. No real state equals -1, so after InvalidateCache the
// first request of each state differs from the cache and reaches OpenGL.
constexpr int kUnknown = -1;
constexpr int kTextureUnits = 8;

struct Cache {
  int blendEnabled = kUnknown;
  int blendSrc = kUnknown, blendDst = kUnknown, blendSrcAlpha = kUnknown, blendDstAlpha = kUnknown;
  int depthTest = kUnknown;
  int depthWrite = kUnknown;
  int depthFunc = kUnknown;
  int cullMode = kUnknown;
  int clipEnabled = kUnknown;
  int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
  // Held as long long so that every unsigned texture name stays distinct from kUnknown.
  // vertexBuffer below uses the same width for the same reason.
  long long textures[kTextureUnits] = {kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown};
  // The target each unit's texture was bound to; false is the 2D target.
  bool textureCube[kTextureUnits] = {};
  int activeUnit = kUnknown;
  long long vertexBuffer = kUnknown;
  int viewport[4] = {kUnknown, kUnknown, kUnknown, kUnknown};
};

// The one cache every setter here compares against; InvalidateCache replaces it whole.
Cache cache;
// One state per vertex attribute location the driver has; sized at InitRenderState, 16 before.
std::vector<uint8_t> attribStates(16, 0);
cShader* activeShader = nullptr;
Mat4 orthoMatrix = Mat4::Identity();
Mat4 projectionMatrix = Mat4::Identity();
Mat4 viewMatrix = Mat4::Identity();

// Indexed by SetDepthFunc's code, so code 3 sends GL_LEQUAL.
constexpr GLenum kDepthFuncs[8] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

// Once known, the cache holds 0 or 1. kUnknown matches neither, so the first call after
// invalidation always sends Enable or Disable.
void SetCapability(GLenum cap, int& cached, bool on) {
  if (cached == static_cast<int>(on)) return;
  cached = on;
  if (on) gl::Enable(cap); else gl::Disable(cap);
}

// Blend factors are compared and sent only while blending is on. Turning blending off leaves them
// cached, so re-enabling it with the same four factors costs just the Enable.
void SetBlend(bool on, GLenum src, GLenum dst, GLenum srcAlpha, GLenum dstAlpha) {
  SetCapability(GL_BLEND, cache.blendEnabled, on);
  if (!on) return;
  if (cache.blendSrc == int(src) && cache.blendDst == int(dst) && cache.blendSrcAlpha == int(srcAlpha) &&
      cache.blendDstAlpha == int(dstAlpha))
    return;
  cache.blendSrc = src;
  cache.blendDst = dst;
  cache.blendSrcAlpha = srcAlpha;
  cache.blendDstAlpha = dstAlpha;
  gl::BlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
}

}  // namespace

void InvalidateCache() {
  // Attribute array states stay: they record what is really enabled, which lazy disabling needs.
  cache = Cache{};
}

// The order matters: attribute states are reset to all disabled, the cache is forgotten, and then
// the Set* calls below run, so each of them reaches OpenGL.
void InitRenderState() {
  GLint maxAttribs = 16;
  gl::GetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxAttribs);
  // A count below 1 falls back to the 16 assumed before this call.
  if (maxAttribs < 1) maxAttribs = 16;
  attribStates.assign(static_cast<size_t>(maxAttribs), 0);
  activeShader = nullptr;
  InvalidateCache();
  gl::ClearColor(0, 0, 0, 0);
  gl::ClearDepth(1.0);
  // Depth writes must be on for the following Clear to reset the depth buffer, because glClear
  // obeys the depth mask.
  gl::DepthMask(GL_TRUE);
  // Records the direct DepthMask call so that a later SetDepthWrite(true) is skipped.
  cache.depthWrite = 1;
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SetDepthTest(true);
  SetBlendMode(1);
  SetCullMode(1);
  gl::FrontFace(GL_CCW);
}

// Only mode 0 touches depth state; modes 1 and 2 leave depth write and depth function as they
// were. Modes 1 and 2 share their alpha factors and differ only in the colour factors.
void SetBlendMode(int mode) {
  switch (mode) {
    case 0:
      SetDepthWrite(true);
      SetDepthFunc(1);
      SetBlend(false, 0, 0, 0, 0);
      break;
    case 1:
      SetBlend(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
      break;
    case 2:
      SetBlend(true, GL_ONE, GL_ONE, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
      break;
    default:
      break;
  }
}

void SetDepthTest(bool on) { SetCapability(GL_DEPTH_TEST, cache.depthTest, on); }

void SetDepthWrite(bool on) {
  if (cache.depthWrite == static_cast<int>(on)) return;
  cache.depthWrite = on;
  gl::DepthMask(on ? GL_TRUE : GL_FALSE);
}

void SetDepthFunc(int code) {
  // Out-of-range codes and repeats return before anything is sent.
  if (code < 0 || code > 7 || cache.depthFunc == code) return;
  cache.depthFunc = code;
  gl::DepthFunc(kDepthFuncs[code]);
}

void SetCullMode(int mode) {
  if (mode < 0 || mode > 2 || cache.cullMode == mode) return;
  // From unknown (-1) to mode 2, Enable and then CullFace(GL_FRONT) are sent. From mode 1 to mode
  // 2, only CullFace is sent.
  if (mode == 0) {
    gl::Disable(GL_CULL_FACE);
  } else {
    // Switching between back and front keeps culling on; only the face changes.
    if (cache.cullMode <= 0) gl::Enable(GL_CULL_FACE);
    gl::CullFace(mode == 1 ? GL_BACK : GL_FRONT);
  }
  cache.cullMode = mode;
}

void SetClip(int x, int y, int width, int height) {
  // The all-zero rectangle is the off signal. The cached rectangle survives while clipping is off,
  // so turning clipping back on with the same rectangle sends only the Enable.
  if (x == 0 && y == 0 && width == 0 && height == 0) {
    SetCapability(GL_SCISSOR_TEST, cache.clipEnabled, false);
    return;
  }
  SetCapability(GL_SCISSOR_TEST, cache.clipEnabled, true);
  if (cache.clipX == x && cache.clipY == y && cache.clipW == width && cache.clipH == height) return;
  cache.clipX = x;
  cache.clipY = y;
  cache.clipW = width;
  cache.clipH = height;
  // Negative sizes are sent as 0, but the cache keeps the values as given, so repeating the same
  // negative request is still skipped.
  gl::Scissor(x, y, width < 0 ? 0 : width, height < 0 ? 0 : height);
}

bool ClipEnabled() { return cache.clipEnabled == 1; }

void BindTexture(unsigned texture, int unit, bool cubeMap) {
  if (unit < 0 || unit >= kTextureUnits) return;
  if (cache.textures[unit] == static_cast<long long>(texture) && cache.textureCube[unit] == cubeMap) return;
  // The selected unit stays active after the call, so later binds to the same unit skip
  // ActiveTexture.
  if (cache.activeUnit != unit) {
    cache.activeUnit = unit;
    gl::ActiveTexture(GL_TEXTURE0 + unit);
  }
  // Suppose unit 2 holds 2D texture 5 and a cube map is requested: texture 0 is bound to
  // GL_TEXTURE_2D on unit 2 before the cube map goes on. A cached name of 0 or kUnknown skips this
  // step.
  if (cache.textureCube[unit] != cubeMap && cache.textures[unit] > 0) {
    // Leave nothing bound on the other target of this unit.
    gl::BindTexture(cache.textureCube[unit] ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, 0);
  }
  cache.textures[unit] = texture;
  cache.textureCube[unit] = cubeMap;
  gl::BindTexture(cubeMap ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, texture);
}

void BindVertexBuffer(unsigned buffer) {
  if (cache.vertexBuffer == static_cast<long long>(buffer)) return;
  cache.vertexBuffer = buffer;
  gl::BindBuffer(GL_ARRAY_BUFFER, buffer);
}

void SetViewport(int x, int y, int width, int height) {
  if (cache.viewport[0] == x && cache.viewport[1] == y && cache.viewport[2] == width && cache.viewport[3] == height) return;
  cache.viewport[0] = x;
  cache.viewport[1] = y;
  cache.viewport[2] = width;
  cache.viewport[3] = height;
  gl::Viewport(x, y, width, height);
}

// The same state as SetBlendMode(0), plus back-face culling.
void State2DOpaque() {
  SetDepthWrite(true);
  SetDepthFunc(1);
  SetBlend(false, 0, 0, 0, 0);
  SetCullMode(1);
}

void State2DAlpha() {
  SetBlendMode(1);
  SetCullMode(1);
}

int MaxVertexAttribs() { return static_cast<int>(attribStates.size()); }

int AttribState(int location) {
  if (location < 0 || location >= MaxVertexAttribs()) return 0;
  return attribStates[location];
}

// A location in state 2 returns to state 1 without any call. An array used by consecutive shaders
// therefore stays enabled instead of being disabled and enabled again.
void MarkAttribSet(int location) {
  if (location < 0 || location >= MaxVertexAttribs()) return;
  if (attribStates[location] == 0) gl::EnableVertexAttribArray(location);
  attribStates[location] = 1;
}

// Paired with DisableLeftOverAttribs. Arrays the new shader sets before its draw return to state
// 1, and the rest are disabled at that draw.
void MarkAttribsLeftOver() {
  for (uint8_t& s : attribStates)
    if (s == 1) s = 2;
}

void DisableLeftOverAttribs() {
  for (size_t i = 0; i < attribStates.size(); ++i)
    if (attribStates[i] == 2) {
      gl::DisableVertexAttribArray(static_cast<GLuint>(i));
      attribStates[i] = 0;
    }
}

// Unlike the lazy path, this also turns off arrays in state 1.
void DisableAllAttribs() {
  for (size_t i = 0; i < attribStates.size(); ++i)
    if (attribStates[i] != 0) {
      gl::DisableVertexAttribArray(static_cast<GLuint>(i));
      attribStates[i] = 0;
    }
}

cShader* ActiveShader() { return activeShader; }
void SetActiveShader(cShader* shader) { activeShader = shader; }

// The comparison keeps an unchanged matrix from marking every shader dirty. Shaders send the new
// value at their next draw, through PrepareDraw.
void SetOrthoMatrix(const Mat4& m) {
  if (m == orthoMatrix) return;
  orthoMatrix = m;
  cShader::MarkAllShaders(cShader::kDirtyOrtho);
}
const Mat4& OrthoMatrix() { return orthoMatrix; }

void SetProjectionMatrix(const Mat4& m) {
  if (m == projectionMatrix) return;
  projectionMatrix = m;
  cShader::MarkAllShaders(cShader::kDirtyProj);
}
const Mat4& ProjectionMatrix() { return projectionMatrix; }

// Marks nothing; each shader compares this matrix with its own copy when it prepares a draw.
void SetViewMatrix(const Mat4& m) { viewMatrix = m; }
const Mat4& ViewMatrix() { return viewMatrix; }

}  // namespace ZYR::Renderer
