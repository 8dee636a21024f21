// Start-up lookup of the GL entry points, without a context.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/render/gl_api.h"
#include "platform/window.h"

namespace ZYR {
namespace {

const char* refused = nullptr;
const char* refused2 = nullptr;

void Dummy() {}

void* FakeLookup(const char* name) {
  if ((refused && std::strcmp(name, refused) == 0) || (refused2 && std::strcmp(name, refused2) == 0)) return nullptr;
  return reinterpret_cast<void*>(&Dummy);
}

TEST(GLEntryPoints, FirstMissingNameIsReportedWithoutArbSuffix) {
  struct Case {
    const char* refuse;
    const char* refuse2;
    const char* shown;  // "" = everything resolved
  } cases[] = {
      {"glLinkProgramARB", nullptr, "glLinkProgram"},
      {"glShaderSourceARB", "glActiveTexture", "glShaderSource"},  // the first missing one wins
      {"glActiveTexture", nullptr, "glActiveTexture"},
      {"glBlendFuncSeparate", "glBlendFuncSeparateEXT", "glBlendFuncSeparate"},
      {"glBlendFuncSeparate", nullptr, ""},  // the extension name stands in
  };
  for (const Case& c : cases) {
    refused = c.refuse;
    refused2 = c.refuse2;
    std::string missing;
    const bool ok = gl::LoadGLEntryPoints(&FakeLookup, missing);
    EXPECT_EQ(ok, c.shown[0] == 0) << c.refuse;
    EXPECT_EQ(missing, c.shown) << c.refuse;
    EXPECT_EQ(gl::Ready(), ok);
  }
  gl::Unload();
  EXPECT_FALSE(gl::Ready());
  // The screen tests of this binary share the process: give them their real entry points back.
  std::string missing;
  if (Platform::HasMainWindow()) gl::LoadGLEntryPoints(&Platform::GetGLProcAddress, missing);
}

}  // namespace
}  // namespace ZYR
