// The table of OpenGL entry points and its start-up lookup.
#include "engine/render/gl_api.h"

#include <cstring>

namespace ZYR::gl {

#define ZYR_GL_DEFINE_LOOKED_UP(type, member, name) type member = nullptr;
ZYR_GL_LOOKED_UP(ZYR_GL_DEFINE_LOOKED_UP)
#undef ZYR_GL_DEFINE_LOOKED_UP
PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate = nullptr;
PFNGLMAPBUFFERRANGEPROC MapBufferRange = nullptr;
PFNGLUNMAPBUFFERPROC UnmapBuffer = nullptr;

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

// True when the current context has glMapBufferRange: OpenGL 3.0 or the ARB extension. No
// context (tests without one) reads as no.
bool MapsBufferRanges() {
  const auto* version = reinterpret_cast<const char*>(GetString(GL_VERSION));
  if (!version) return false;
  if (version[0] >= '3' && version[0] <= '9') return true;
  const auto* extensions = reinterpret_cast<const char*>(GetString(GL_EXTENSIONS));
  if (!extensions) return false;
  // Whole names only: the list is separated by spaces.
  constexpr const char kName[] = "GL_ARB_map_buffer_range";
  constexpr size_t kLength = sizeof kName - 1;
  for (const char* at = extensions; (at = std::strstr(at, kName)) != nullptr; at += kLength) {
    const bool starts = at == extensions || at[-1] == ' ';
    const bool ends = at[kLength] == ' ' || at[kLength] == '\0';
    if (starts && ends) return true;
  }
  return false;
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
  // A lookup answers for any name, so the context's version or extensions decide; both or
  // neither (a mapping that cannot be closed is never opened).
  if (MapsBufferRanges()) {
    MapBufferRange = reinterpret_cast<PFNGLMAPBUFFERRANGEPROC>(lookup("glMapBufferRange"));
    UnmapBuffer = reinterpret_cast<PFNGLUNMAPBUFFERPROC>(lookup("glUnmapBuffer"));
  }
  if (!MapBufferRange || !UnmapBuffer) MapBufferRange = nullptr, UnmapBuffer = nullptr;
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
  MapBufferRange = nullptr;
  UnmapBuffer = nullptr;
}

}  // namespace ZYR::gl
