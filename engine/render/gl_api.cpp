// The table of OpenGL entry points and its start-up lookup.
#include "engine/render/gl_api.h"

#include <cstring>

namespace ZYR::gl {

#define ZYR_GL_DEFINE_LOOKED_UP(type, member, name) type member = nullptr;
ZYR_GL_LOOKED_UP(ZYR_GL_DEFINE_LOOKED_UP)
#undef ZYR_GL_DEFINE_LOOKED_UP
PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate = nullptr;

#define ZYR_GL_DEFINE_LINKED(member, fn) decltype(&::fn) member = &::fn;
ZYR_GL_LINKED(ZYR_GL_DEFINE_LINKED)
#undef ZYR_GL_DEFINE_LINKED

namespace {

bool ready = false;

// The name shown to the user: the looked-up name without a trailing "ARB".
std::string ShownName(const char* name) {
  std::string s = name;
  if (s.size() > 3 && s.compare(s.size() - 3, 3, "ARB") == 0) s.resize(s.size() - 3);
  return s;
}

}  // namespace

bool LoadGLEntryPoints(ProcLookup lookup, std::string& missing) {
  ready = false;
  missing.clear();
#define ZYR_GL_RESOLVE(type, member, name)                      \
  member = reinterpret_cast<type>(lookup(name));                \
  if (!member) {                                                \
    missing = ShownName(name);                                  \
    return false;                                               \
  }
  ZYR_GL_LOOKED_UP(ZYR_GL_RESOLVE)
#undef ZYR_GL_RESOLVE
  BlendFuncSeparate = reinterpret_cast<PFNGLBLENDFUNCSEPARATEPROC>(lookup("glBlendFuncSeparate"));
  if (!BlendFuncSeparate) BlendFuncSeparate = reinterpret_cast<PFNGLBLENDFUNCSEPARATEPROC>(lookup("glBlendFuncSeparateEXT"));
  if (!BlendFuncSeparate) {
    missing = "glBlendFuncSeparate";
    return false;
  }
  ready = true;
  return true;
}

bool Ready() { return ready; }

void Unload() {
  ready = false;
#define ZYR_GL_CLEAR(type, member, name) member = nullptr;
  ZYR_GL_LOOKED_UP(ZYR_GL_CLEAR)
#undef ZYR_GL_CLEAR
  BlendFuncSeparate = nullptr;
}

}  // namespace ZYR::gl
