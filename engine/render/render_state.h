// The render-state cache: every state change, texture bind, buffer bind and program switch is
// compared with the last value sent and reaches OpenGL only when it differs. Main thread only.
//
// Also holds the process-wide matrices the shaders read: the 2D orthographic projection, the 3D
// perspective projection and the camera's view matrix.
#pragma once
#include <cstdint>

#include "engine/render/matrix.h"

namespace ZYR {
class cShader;
}

namespace ZYR::Renderer {

// Sets the initial state on a fresh context: clear colour (0,0,0,0), clear depth 1, both buffers
// cleared, depth test on, blend mode 1, back faces culled, counter-clockwise front faces.
// Reads the number of vertex attribute locations.
void InitRenderState();
// Forgets every cached state value, so the next request of each reaches OpenGL.
void InvalidateCache();

// 0: depth writes on, depth "less", blending off. 1: alpha blending (colour SRC_ALPHA,
// ONE_MINUS_SRC_ALPHA; alpha ONE_MINUS_DST_ALPHA, ONE). 2: additive (colour ONE, ONE; alpha
// ONE_MINUS_DST_ALPHA, ONE). Other values are ignored.
void SetBlendMode(int mode);
void SetDepthTest(bool on);
void SetDepthWrite(bool on);
// 0 never, 1 less, 2 equal, 3 less or equal, 4 greater, 5 not equal, 6 greater or equal,
// 7 always; other codes are ignored.
void SetDepthFunc(int code);
// 0 off, 1 back faces, 2 front faces; other values are ignored.
void SetCullMode(int mode);
// All zero turns clipping off; anything else turns it on with that pixel rectangle (origin
// bottom-left).
void SetClip(int x, int y, int width, int height);
bool ClipEnabled();
// Unit 0 to 7 (others ignored). A cube map binds to the cube-map target.
void BindTexture(unsigned texture, int unit, bool cubeMap = false);
// Array-buffer binding; 0 unbinds.
void BindVertexBuffer(unsigned buffer);
void SetViewport(int x, int y, int width, int height);
// Depth writes on, depth "less", blending off, back faces culled.
void State2DOpaque();
// Blend mode 1, back faces culled.
void State2DAlpha();

// Vertex attribute arrays: 0 disabled, 1 enabled and set for the current draw, 2 enabled but
// left over from the previous shader. Locations at or past MaxVertexAttribs() are never stored.
int MaxVertexAttribs();
int AttribState(int location);
// Enables the array at `location` if it was disabled and marks it 1.
void MarkAttribSet(int location);
// Marks every array in state 1 as left over (a different shader becomes active).
void MarkAttribsLeftOver();
// Disables every array in state 2 (just before a draw).
void DisableLeftOverAttribs();
// Disables every enabled array.
void DisableAllAttribs();

cShader* ActiveShader();
void SetActiveShader(cShader* shader);

// Matrices read by every shader. Setting one marks it dirty in every shader when it changed.
void SetOrthoMatrix(const Mat4& m);
const Mat4& OrthoMatrix();
void SetProjectionMatrix(const Mat4& m);
const Mat4& ProjectionMatrix();
// The current camera's view matrix (identity until a camera sets it).
void SetViewMatrix(const Mat4& m);
const Mat4& ViewMatrix();

}  // namespace ZYR::Renderer
