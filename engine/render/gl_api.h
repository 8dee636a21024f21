// The OpenGL entry points the renderer uses, reached through one table of function pointers.
//
// Shader, buffer and separate-blend entry points are looked up at graphics start through the
// platform's GL proc lookup (LoadGLEntryPoints); the OpenGL 1.1 ones come from the GL library
// itself, and mipmap building from GLU. Every call the engine makes goes through this table, so a
// test can watch or replace any of them; a subsystem that needs a call not listed here adds it
// here rather than calling OpenGL itself.
#pragma once
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <string>

namespace ZYR::gl {

// Looked up at start, in this order; the first missing one stops the start.
// (type, member, name looked up)
#define ZYR_GL_LOOKED_UP(X)                                                   \
  X(PFNGLCREATESHADERPROC, CreateShader, "glCreateShader")                    \
  X(PFNGLSHADERSOURCEPROC, ShaderSource, "glShaderSourceARB")                 \
  X(PFNGLCOMPILESHADERPROC, CompileShader, "glCompileShaderARB")              \
  X(PFNGLGETSHADERIVPROC, GetShaderiv, "glGetShaderiv")                       \
  X(PFNGLDELETESHADERPROC, DeleteShader, "glDeleteShader")                    \
  X(PFNGLATTACHSHADERPROC, AttachShader, "glAttachShader")                    \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation, "glBindAttribLocation")  \
  X(PFNGLLINKPROGRAMPROC, LinkProgram, "glLinkProgramARB")                    \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv, "glGetProgramiv")                    \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, "glGetUniformLocation")  \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray, "glDisableVertexAttribArray") \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, "glEnableVertexAttribArray")    \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, "glVertexAttribPointer")                \
  X(PFNGLVERTEXATTRIB4FVPROC, VertexAttrib4fv, "glVertexAttrib4fv")           \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram, "glCreateProgram")                 \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram, "glDeleteProgram")                 \
  X(PFNGLUSEPROGRAMPROC, UseProgram, "glUseProgram")                          \
  X(PFNGLUNIFORMMATRIX2FVPROC, UniformMatrix2fv, "glUniformMatrix2fv")        \
  X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv, "glUniformMatrix3fv")        \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, "glUniformMatrix4fv")        \
  X(PFNGLUNIFORM1IPROC, Uniform1i, "glUniform1i")                             \
  X(PFNGLUNIFORM1FPROC, Uniform1f, "glUniform1f")                             \
  X(PFNGLUNIFORM2FPROC, Uniform2f, "glUniform2f")                             \
  X(PFNGLUNIFORM3FPROC, Uniform3f, "glUniform3f")                             \
  X(PFNGLUNIFORM4FPROC, Uniform4f, "glUniform4f")                             \
  X(PFNGLUNIFORM1FVPROC, Uniform1fv, "glUniform1fv")                          \
  X(PFNGLUNIFORM2FVPROC, Uniform2fv, "glUniform2fv")                          \
  X(PFNGLUNIFORM3FVPROC, Uniform3fv, "glUniform3fv")                          \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv, "glUniform4fv")                          \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, "glGetShaderInfoLog")        \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, "glGetProgramInfoLog")     \
  X(PFNGLGETACTIVEUNIFORMPROC, GetActiveUniform, "glGetActiveUniform")        \
  X(PFNGLGETACTIVEATTRIBPROC, GetActiveAttrib, "glGetActiveAttrib")           \
  X(PFNGLGETATTRIBLOCATIONPROC, GetAttribLocation, "glGetAttribLocation")     \
  X(PFNGLGENBUFFERSPROC, GenBuffers, "glGenBuffers")                          \
  X(PFNGLBINDBUFFERPROC, BindBuffer, "glBindBuffer")                          \
  X(PFNGLBUFFERDATAPROC, BufferData, "glBufferData")                          \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, "glDeleteBuffers")                 \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData, "glBufferSubData")                 \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture, "glActiveTexture")

// Entry points of OpenGL 1.1 exported by the GL library, and GLU's mipmap builder.
#define ZYR_GL_LINKED(X)                                           \
  X(Enable, glEnable) X(Disable, glDisable)                        \
  X(BlendFunc, glBlendFunc) X(DepthMask, glDepthMask)              \
  X(DepthFunc, glDepthFunc) X(CullFace, glCullFace)                \
  X(FrontFace, glFrontFace) X(Scissor, glScissor)                  \
  X(Viewport, glViewport) X(Clear, glClear)                        \
  X(ClearColor, glClearColor) X(ClearDepth, glClearDepth)          \
  X(BindTexture, glBindTexture) X(DrawArrays, glDrawArrays)        \
  X(DrawElements, glDrawElements) X(Flush, glFlush)                \
  X(Finish, glFinish) X(ReadPixels, glReadPixels)                  \
  X(GetIntegerv, glGetIntegerv) X(GetString, glGetString)          \
  X(GetError, glGetError) X(PixelStorei, glPixelStorei)            \
  X(ReadBuffer, glReadBuffer)                                      \
  /* textures (bound with BindTexture above) */                    \
  X(GenTextures, glGenTextures) X(DeleteTextures, glDeleteTextures) \
  X(TexImage2D, glTexImage2D) X(TexSubImage2D, glTexSubImage2D)    \
  X(TexParameteri, glTexParameteri)                                \
  X(GetTexParameteriv, glGetTexParameteriv)                        \
  X(GetTexImage, glGetTexImage)                                    \
  X(Build2DMipmaps, gluBuild2DMipmaps)

#define ZYR_GL_DECLARE_LOOKED_UP(type, member, name) extern type member;
ZYR_GL_LOOKED_UP(ZYR_GL_DECLARE_LOOKED_UP)
#undef ZYR_GL_DECLARE_LOOKED_UP
extern PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate;
// Optional (null when the driver lacks them): writing a buffer range through a mapping that
// does not wait for earlier draws. Callers fall back to BufferSubData.
extern PFNGLMAPBUFFERRANGEPROC MapBufferRange;
extern PFNGLUNMAPBUFFERPROC UnmapBuffer;

#define ZYR_GL_DECLARE_LINKED(member, fn) extern decltype(&::fn) member;
ZYR_GL_LINKED(ZYR_GL_DECLARE_LINKED)
#undef ZYR_GL_DECLARE_LINKED

using ProcLookup = void* (*)(const char* name);

// Resolves every looked-up entry point through `lookup`, stopping at the first that is missing.
// Returns true when all are present; otherwise `missing` receives the user-facing name of the
// first missing one (without any "ARB" suffix) and the table is left incomplete.
bool LoadGLEntryPoints(ProcLookup lookup, std::string& missing);

// True once LoadGLEntryPoints succeeded (a context exists and the table is complete).
bool Ready();
// Forgets the looked-up table (at clean-up, or in tests).
void Unload();

}  // namespace ZYR::gl
