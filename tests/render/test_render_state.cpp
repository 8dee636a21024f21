// The render-state cache: repeated requests reach OpenGL once; out-of-range values never do.
// The GL table entries are replaced by counters, so no context is needed.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "engine/render/gl_api.h"
#include "engine/render/render_state.h"

namespace ZYR {
namespace {

// Counts each replaced GL entry by name. The replacement lambdas capture nothing, so they can
// stand in for GL function pointers, and they record into these globals instead. An entry appears
// here only once its lambda has run.
std::map<std::string, int> calls;
std::map<GLuint, int> disabledAt;
// Alpha factors of the latest BlendFuncSeparate call. SetUp does not reset them, so checks only
// mean something right after a counted call.
GLenum lastSrcAlpha = 0, lastDstAlpha = 0;

class RenderStateCache : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keeps the real entries so TearDown can put them back. The tuple order must match the
    // std::tie order in TearDown.
    saved = {gl::Enable, gl::Disable, gl::DepthMask, gl::DepthFunc, gl::CullFace, gl::Scissor, gl::BindTexture};
    savedBlend = gl::BlendFuncSeparate;
    savedActive = gl::ActiveTexture;
    savedEnableAttrib = gl::EnableVertexAttribArray;
    savedDisableAttrib = gl::DisableVertexAttribArray;
    calls.clear();
    disabledAt.clear();
    gl::Enable = [](GLenum) { ++calls["Enable"]; };
    gl::Disable = [](GLenum) { ++calls["Disable"]; };
    gl::DepthMask = [](GLboolean) { ++calls["DepthMask"]; };
    gl::DepthFunc = [](GLenum) { ++calls["DepthFunc"]; };
    gl::CullFace = [](GLenum) { ++calls["CullFace"]; };
    gl::Scissor = [](GLint, GLint, GLsizei, GLsizei) { ++calls["Scissor"]; };
    gl::BindTexture = [](GLenum, GLuint) { ++calls["BindTexture"]; };
    gl::BlendFuncSeparate = [](GLenum, GLenum, GLenum sa, GLenum da) {
      ++calls["BlendFuncSeparate"];
      lastSrcAlpha = sa;
      lastDstAlpha = da;
    };
    gl::ActiveTexture = [](GLenum) { ++calls["ActiveTexture"]; };
    gl::EnableVertexAttribArray = [](GLuint) { ++calls["EnableAttrib"]; };
    gl::DisableVertexAttribArray = [](GLuint location) { ++disabledAt[location]; };
    // Makes the cache forget what earlier tests sent. Otherwise a request equal to stale cached
    // state would be swallowed and leave the counters at zero.
    Renderer::InvalidateCache();
  }
  void TearDown() override {
    std::tie(gl::Enable, gl::Disable, gl::DepthMask, gl::DepthFunc, gl::CullFace, gl::Scissor, gl::BindTexture) = saved;
    gl::BlendFuncSeparate = savedBlend;
    gl::ActiveTexture = savedActive;
    gl::EnableVertexAttribArray = savedEnableAttrib;
    gl::DisableVertexAttribArray = savedDisableAttrib;
    // Whatever the counters swallowed must reach the real context next time.
    Renderer::InvalidateCache();
  }
  std::tuple<decltype(gl::Enable), decltype(gl::Disable), decltype(gl::DepthMask), decltype(gl::DepthFunc),
             decltype(gl::CullFace), decltype(gl::Scissor), decltype(gl::BindTexture)>
      saved;
  PFNGLBLENDFUNCSEPARATEPROC savedBlend;
  PFNGLACTIVETEXTUREPROC savedActive;
  PFNGLENABLEVERTEXATTRIBARRAYPROC savedEnableAttrib;
  PFNGLDISABLEVERTEXATTRIBARRAYPROC savedDisableAttrib;
};

TEST_F(RenderStateCache, RepeatedRequestsReachGLOnce) {
  Renderer::SetBlendMode(1);
  Renderer::SetBlendMode(1);
  Renderer::State2DAlpha();
  EXPECT_EQ(calls["BlendFuncSeparate"], 1);
  // Modes 1 and 2 both send ONE_MINUS_DST_ALPHA and ONE as the alpha factors. Only the colour part
  // tells them apart.
  EXPECT_EQ(lastSrcAlpha, GLenum(GL_ONE_MINUS_DST_ALPHA));
  EXPECT_EQ(lastDstAlpha, GLenum(GL_ONE));
  Renderer::SetBlendMode(2);
  EXPECT_EQ(calls["BlendFuncSeparate"], 2);
  EXPECT_EQ(lastSrcAlpha, GLenum(GL_ONE_MINUS_DST_ALPHA));

  Renderer::SetClip(1, 2, 3, 4);
  Renderer::SetClip(1, 2, 3, 4);
  EXPECT_EQ(calls["Scissor"], 1);
  Renderer::SetClip(0, 0, 0, 0);
  Renderer::SetClip(0, 0, 0, 0);
  // An all-zero rectangle turns the scissor off instead of storing an empty clip.
  EXPECT_FALSE(Renderer::ClipEnabled());

  Renderer::BindTexture(5, 3);
  Renderer::BindTexture(5, 3);
  EXPECT_EQ(calls["BindTexture"], 1);
  // The first bind also selects the texture unit once. The repeat sends neither call.
  EXPECT_EQ(calls["ActiveTexture"], 1);

  Renderer::SetDepthFunc(3);
  Renderer::SetDepthFunc(3);
  EXPECT_EQ(calls["DepthFunc"], 1);
  Renderer::SetDepthWrite(false);
  Renderer::SetDepthWrite(false);
  EXPECT_EQ(calls["DepthMask"], 1);
}

TEST_F(RenderStateCache, OutOfRangeRequestsAreIgnored) {
  Renderer::SetDepthFunc(8);
  Renderer::SetDepthFunc(-1);
  Renderer::SetCullMode(3);
  Renderer::BindTexture(7, 8);
  Renderer::BindTexture(7, -1);
  Renderer::SetBlendMode(3);
  // Attribute locations past the driver's count are never stored or enabled.
  Renderer::MarkAttribSet(Renderer::MaxVertexAttribs());
  Renderer::MarkAttribSet(-1);
  EXPECT_EQ(Renderer::AttribState(Renderer::MaxVertexAttribs()), 0);
  // Only entries whose lambda ran exist in the map. If every out-of-range request was dropped, the
  // map is empty and this loop checks nothing.
  for (const auto& [name, count] : calls) EXPECT_EQ(count, 0) << name;

  // Left-over arrays are disabled lazily, once. (Another test may have left real arrays on.)
  const bool wasOn = Renderer::AttribState(2) != 0;
  Renderer::MarkAttribSet(2);
  Renderer::MarkAttribsLeftOver();
  // A marked array that is then declared left-over reports state 2.
  EXPECT_EQ(Renderer::AttribState(2), 2);
  Renderer::DisableLeftOverAttribs();
  Renderer::DisableLeftOverAttribs();
  // Marking enables the array only if the cache did not already have it on.
  EXPECT_EQ(calls["EnableAttrib"], wasOn ? 0 : 1);
  // The second DisableLeftOverAttribs finds nothing left over, so location 2 is disabled once.
  EXPECT_EQ(disabledAt[2], 1);
}

}  // namespace
}  // namespace ZYR
