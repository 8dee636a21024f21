// The ceiling for the 3D benchmark: the scene of scene.zasm (1,000 lit, textured boxes and a
// sphere of 100,000 triangles, same meshes, camera, light and window size) drawn by the least a
// plain OpenGL 2.1 program through SDL does: one shader, one vertex and index buffer per mesh,
// per object a world matrix and a draw call. Prints "frames seconds".
//   reference_gl WIDTH HEIGHT FRAMES WARMUP
#include <SDL2/SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/3d/primitives.h"
#include "engine/3d/vec3.h"

namespace {

// X-macro of the GL 2.x entry points this program calls through pointers. Each entry pairs a
// function-pointer type with the name after "gl". DECLARE below turns every entry into a null
// global, and LOOKUP in main fills it in. A new call of this kind needs an entry here, or its
// glXxx name does not exist.
#define GL_FUNCTIONS(X)                                                                                     \
  X(PFNGLCREATESHADERPROC, CreateShader) X(PFNGLSHADERSOURCEPROC, ShaderSource)                             \
  X(PFNGLCOMPILESHADERPROC, CompileShader) X(PFNGLCREATEPROGRAMPROC, CreateProgram)                         \
  X(PFNGLATTACHSHADERPROC, AttachShader) X(PFNGLLINKPROGRAMPROC, LinkProgram)                               \
  X(PFNGLUSEPROGRAMPROC, UseProgram) X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                     \
  X(PFNGLGETATTRIBLOCATIONPROC, GetAttribLocation) X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)           \
  X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv) X(PFNGLUNIFORM4FPROC, Uniform4f)                           \
  X(PFNGLUNIFORM1IPROC, Uniform1i) X(PFNGLGENBUFFERSPROC, GenBuffers) X(PFNGLBINDBUFFERPROC, BindBuffer)    \
  X(PFNGLBUFFERDATAPROC, BufferData) X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                   \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)
// Expands to, for example, "PFNGLCREATESHADERPROC glCreateShader = nullptr;". Each pointer stays
// null until main resolves it after the context exists, so no call through one may come before
// that.
#define DECLARE(type, name) type gl##name = nullptr;
GL_FUNCTIONS(DECLARE)

const char kVertex[] =
    "#version 120\n"
    "attribute vec3 position; attribute vec3 normal; attribute vec2 uv;\n"
    "uniform mat4 viewProj; uniform mat4 world; uniform mat3 worldNormal;\n"
    "varying vec3 n; varying vec2 t;\n"
    "void main() { gl_Position = viewProj * world * vec4(position, 1.0); n = worldNormal * normal; t = uv; }\n";
// Lambert shading: the factor is the dot of the reversed light direction with the normalized
// interpolated normal, clamped to [0.2, 1]. Faces turned away from the light therefore keep 20% of
// the texture colour. Only lightDir.xyz is read.
const char kPixel[] =
    "#version 120\n"
    "uniform sampler2D texture0; uniform vec4 lightDir;\n"
    "varying vec3 n; varying vec2 t;\n"
    "void main() { vec3 c = clamp(vec3(dot(-lightDir.xyz, normalize(n))), 0.2, 1.0);\n"
    "  gl_FragColor = texture2D(texture0, t) * vec4(c, 1.0); }\n";

// GPU buffer handles for one uploaded mesh; indices is the count later passed to glDrawElements.
struct Mesh {
  GLuint vbo = 0, ibo = 0;
  GLsizei indices = 0;
};

// Indices are narrowed to uint16_t to match the GL_UNSIGNED_SHORT draw calls, so every index must
// be below 65536. Both buffers are left bound on return; drawing rebinds them through bind, so the
// upload order does not matter.
Mesh Upload(const ZYR::MeshSource& m) {
  Mesh out;
  glGenBuffers(1, &out.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, out.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size()), m.vertices.data(), GL_STATIC_DRAW);
  std::vector<uint16_t> idx(m.indices.begin(), m.indices.end());
  glGenBuffers(1, &out.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.ibo);
  // Two bytes per 16-bit index: 1,000 indices take 2,000 bytes.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
  out.indices = static_cast<GLsizei>(idx.size());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: reference_gl WIDTH HEIGHT FRAMES WARMUP\n");
    return 2;
  }
  // atoi parses the sizes and counts. WARMUP frames are drawn but not timed.
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]), frames = std::atoi(argv[3]), warmup = std::atoi(argv[4]);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  // Context attributes only take effect if set before the window and context are created.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("reference", 0, 0, width, height, SDL_WINDOW_OPENGL);
  // The new context is current from here on, which the function-pointer lookup below requires.
  if (!window || !SDL_GL_CreateContext(window)) return 1;
  // Interval 0 turns vsync off, so the swap does not wait for the display refresh.
  SDL_GL_SetSwapInterval(0);
// "gl" #name forms the string "glCreateShader" and so on for SDL_GL_GetProcAddress.
#define LOOKUP(type, name) gl##name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));
  GL_FUNCTIONS(LOOKUP)

  const GLuint program = glCreateProgram();
  // glShaderSource takes an array of string pointers, hence the local text; the nullptr length
  // array means each string is null-terminated.
  for (auto [kind, source] : {std::pair{GL_VERTEX_SHADER, kVertex}, std::pair{GL_FRAGMENT_SHADER, kPixel}}) {
    const GLuint s = glCreateShader(kind);
    const char* text = source;
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    glAttachShader(program, s);
  }
  glLinkProgram(program);
  // The program stays in use for the whole run, so every uniform set below goes to it.
  glUseProgram(program);

  ZYR::MeshSource boxSource, sphereSource;
  ZYR::BuildBox(2, 2, 2, &boxSource);
  ZYR::BuildSphere(30, 251, 200, &sphereSource);
  const Mesh box = Upload(boxSource), sphere = Upload(sphereSource);

  // Fills the 64 x 64 RGBA texture with i * 7 truncated to a byte; for example byte 40 holds 280
  // mod 256 = 24.
  std::vector<uint8_t> pixels(64 * 64 * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
  GLuint texture;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The default minification filter samples mipmaps, which this texture lacks; GL_LINEAR keeps it
  // complete without them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Texture unit 0 stays bound, matching texture0 = 0 below.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

  ZYR::Quat look;
  // (0, -30, 60) is the vector from the eye at (0, 30, -60) to the origin.
  ZYR::Quat::LookAlong(ZYR::Vec3{0, -30, 60}, 0, &look);
  float r[3][3];
  look.ToMatrix(r);
  ZYR::Mat4 view = ZYR::Mat4::Identity();
  const ZYR::Vec3 eye{0, 30, -60};
  // Inverse of the camera's rigid transform. The rotation is transposed by reading r[col][row],
  // and the translation is -Rᵀ·eye. Row 3 keeps the identity's (0, 0, 0, 1).
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) view.at(row, col) = r[col][row];
    view.at(row, 3) = -(r[0][row] * eye.x + r[1][row] * eye.y + r[2][row] * eye.z);
  }
  // The camera never moves, so viewProj is computed and uploaded once, with near plane 1 and far
  // plane 1000.
  const ZYR::Mat4 viewProj = ZYR::Mat4::Perspective(45, static_cast<float>(width) / static_cast<float>(height), 1, 1000) * view;
  glUniformMatrix4fv(glGetUniformLocation(program, "viewProj"), 1, GL_FALSE, viewProj.m);
  // |(-1, -2, 1)| = √(1 + 4 + 1) = √6, so the light direction has unit length.
  const float len = std::sqrt(6.0f);
  glUniform4f(glGetUniformLocation(program, "lightDir"), -1 / len, -2 / len, 1 / len, 0);
  glUniform1i(glGetUniformLocation(program, "texture0"), 0);
  const GLint world = glGetUniformLocation(program, "world"), worldNormal = glGetUniformLocation(program, "worldNormal");
  const GLint attribs[3] = {glGetAttribLocation(program, "position"), glGetAttribLocation(program, "normal"),
                            glGetAttribLocation(program, "uv")};
  // A location of -1 means the linked program has no such active attribute, so that array is left
  // alone here and in bind.
  for (GLint a : attribs)
    if (a >= 0) glEnableVertexAttribArray(static_cast<GLuint>(a));

  // 10 × 10 × 10 = 1,000 boxes spaced 4 apart: x and y run from -18 to 18 and z from 0 to 36. Each
  // box is 2 wide, which leaves gaps of 2.
  std::vector<ZYR::Mat4> boxes;
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 10; ++y)
      for (int z = 0; z < 10; ++z)
        boxes.push_back(ZYR::WorldMatrix({x * 4.0f - 18, y * 4.0f - 18, z * 4.0f}, ZYR::Quat{}, {1, 1, 1}));
  // The sphere sits at z = -20, between the camera at z = -60 and the boxes.
  const ZYR::Mat4 sphereWorld = ZYR::WorldMatrix({0, 0, -20}, ZYR::Quat{}, {1, 1, 1});
  // With no rotation and unit scale, one normal matrix serves every object.
  const ZYR::Mat3 normal = ZYR::NormalMatrix(ZYR::Quat{}, {1, 1, 1});

  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glViewport(0, 0, width, height);
  // Interleaved 32-byte vertices: position uses 3 floats at byte 0, normal 3 floats at byte 12 and
  // uv 2 floats at byte 24, so 8 × 4 = 32. The offsets refer to the buffer bound to
  // GL_ARRAY_BUFFER, so that bind must come first.
  auto bind = [&](const Mesh& m) {
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    const int offsets[3] = {0, 12, 24}, sizes[3] = {3, 3, 2};
    for (int i = 0; i < 3; ++i)
      if (attribs[i] >= 0)
        glVertexAttribPointer(static_cast<GLuint>(attribs[i]), sizes[i], GL_FLOAT, GL_FALSE, 32,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(offsets[i])));
  };
  Uint64 start = 0;
  for (int f = 0; f < warmup + frames; ++f) {
    // Timing starts at the first measured frame; with WARMUP 0 that is frame 0.
    if (f == warmup) start = SDL_GetPerformanceCounter();
    // Events are drained and ignored; only the FRAMES count ends the loop.
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    bind(box);
    for (const ZYR::Mat4& m : boxes) {
      glUniformMatrix4fv(world, 1, GL_FALSE, m.m);
      glUniformMatrix3fv(worldNormal, 1, GL_FALSE, normal.m);
      glDrawElements(GL_TRIANGLES, box.indices, GL_UNSIGNED_SHORT, nullptr);
    }
    // worldNormal keeps the last box's value, the same matrix the sphere needs.
    bind(sphere);
    glUniformMatrix4fv(world, 1, GL_FALSE, sphereWorld.m);
    glDrawElements(GL_TRIANGLES, sphere.indices, GL_UNSIGNED_SHORT, nullptr);
    SDL_GL_SwapWindow(window);
  }
  // The elapsed time covers FRAMES frames including their swaps, and the output is "frames
  // seconds".
  const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
  std::printf("%d %f\n", frames, seconds);
  SDL_Quit();
  return 0;
}
