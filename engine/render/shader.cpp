// cShader: compile, link, reflection, constants and draws.
#include "engine/render/shader.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/report.h"
#include "engine/files/file_paths.h"
#include "engine/render/gl_api.h"
#include "engine/render/render_state.h"
#include "platform/base/file_read.h"
#include "platform/message_box.h"

namespace ZYR {

namespace {

// Head of an intrusive list of every live cShader, linked through next. Constructors push at the
// head and destructors unlink, so MarkAllShaders reaches every shader.
cShader* shaderList = nullptr;

// Looked up in this order into builtInLocations. PrepareDraw reads those locations through kWorld,
// kView and the other index constants, so the order here must match theirs.
const char* const kBuiltInNames[] = {"zyr_World", "zyr_WorldNormal", "zyr_View", "zyr_Ortho",
                                     "zyr_Proj", "zyr_ViewProj", "zyr_WorldViewProj", "zyr_WorldOrtho"};

// Shader sources longer than this are not sources anyone wrote.
constexpr uint64_t kMaxSourceSize = 16u << 20;

// Reads a program file (write area first, then read area) whole.
bool ReadShaderSource(const char* path, std::string& out) {
  std::string full;
  // Either a path that cannot be resolved or a read that is not Ok returns false, and
  // LoadFromFiles then reports which file could not be opened.
  if (!Files::FindFileToRead(path, &full)) return false;
  return Platform::ReadWholeFile(full, kMaxSourceSize, &out) == Platform::ReadStatus::Ok;
}

// A compiler or linker log is kept when longer than one character and not a "No errors" note.
void KeepLog(cString& log, const std::vector<char>& text) {
  const char* s = text.data();
  // The text always ends in a zero, so strlen stays in bounds. An empty log has length 0 and is
  // dropped, leaving the log as LoadFromSource reset it.
  if (std::strlen(s) > 1 && std::strncmp(s, "No errors", 9) != 0) log.SetStr(s);
}

std::vector<char> ShaderLog(GLuint shader) {
  GLint length = 0;
  gl::GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // One byte more than reported, zero-filled, so a zero or negative length still yields an empty,
  // terminated string.
  std::vector<char> text(static_cast<size_t>(length > 0 ? length : 0) + 1, 0);
  if (length > 0) gl::GetShaderInfoLog(shader, length, nullptr, text.data());
  return text;
}

std::vector<char> ProgramLog(GLuint program) {
  GLint length = 0;
  gl::GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<size_t>(length > 0 ? length : 0) + 1, 0);
  if (length > 0) gl::GetProgramInfoLog(program, length, nullptr, text.data());
  return text;
}

// Components and matrix flag of a uniform or attribute type; false for any other type.
bool TypeShape(GLenum type, int& components, bool& isMatrix) {
  isMatrix = false;
  // For matrices, components is the size of the square matrix (mat3 gives 3); SendUniform picks
  // the UniformMatrix call from it.
  switch (type) {
    case GL_FLOAT: components = 1; return true;
    case GL_FLOAT_VEC2: components = 2; return true;
    case GL_FLOAT_VEC3: components = 3; return true;
    case GL_FLOAT_VEC4: components = 4; return true;
    case GL_FLOAT_MAT2: components = 2; isMatrix = true; return true;
    case GL_FLOAT_MAT3: components = 3; isMatrix = true; return true;
    case GL_FLOAT_MAT4: components = 4; isMatrix = true; return true;
    default: return false;
  }
}

// GL reports an array uniform as "name[0]"; the table keys it by its plain name.
void StripArraySuffix(char* name) {
  size_t n = std::strlen(name);
  // "lights[0]" becomes "lights". GL resolves the plain array name to the location of element 0.
  if (n >= 3 && std::strcmp(name + n - 3, "[0]") == 0) name[n - 3] = 0;
}

GLuint CompileStage(GLenum stage, const char* source, cString& log) {
  // Every stage gets kShaderVersionLine in front of its source. The joined text lives in full
  // until the compile returns.
  std::string full = kShaderVersionLine;
  full += source;
  const char* text = full.c_str();
  GLuint shader = gl::CreateShader(stage);
  gl::ShaderSource(shader, 1, &text, nullptr);
  gl::CompileShader(shader);
  // The log is read before the status, so warnings from a successful compile are kept too.
  KeepLog(log, ShaderLog(shader));
  GLint ok = GL_FALSE;
  gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  // A failed stage is deleted here, and 0 tells the caller to stop.
  if (!ok) {
    gl::DeleteShader(shader);
    return 0;
  }
  return shader;
}

void SendMatrix4(int location, const Mat4& m) {
  // A negative location means the program lacks that built-in, so nothing is sent.
  if (location >= 0) gl::UniformMatrix4fv(location, 1, GL_FALSE, m.m);
}

}  // namespace

cShader::cShader() {
  // -1 marks locations not looked up. Each unit's uvBounds start as the whole texture, (0,0) to
  // (1,1), and dirty, so the first draw sends them.
  for (int i = 0; i < kBuiltInCount; ++i) builtInLocations[i] = -1;
  for (int i = 0; i < kTextureUnits; ++i) {
    textureLocations[i] = cubeMapLocations[i] = uvBoundsLocations[i] = -1;
    uvBounds[i][0] = 0;
    uvBounds[i][1] = 0;
    uvBounds[i][2] = 1;
    uvBounds[i][3] = 1;
    uvBoundsDirty[i] = true;
  }
  // Without a ready context, program stays 0 and LoadFromSource later fails with valid false.
  if (gl::Ready()) program = gl::CreateProgram();
  next = shaderList;
  shaderList = this;
}

cShader::~cShader() {
  // Walks the pointer to each link, so removing the head needs no special case.
  for (cShader** p = &shaderList; *p; p = &(*p)->next)
    if (*p == this) {
      *p = next;
      break;
    }
  // Keeps the renderer from holding a pointer to a destroyed shader.
  if (Renderer::ActiveShader() == this) Renderer::SetActiveShader(nullptr);
  ClearReflection();
  if (program && gl::Ready()) gl::DeleteProgram(program);
}

void cShader::MarkAllShaders(uint32_t bits) {
  for (cShader* s = shaderList; s; s = s->next) s->dirtyFlags |= bits;
}

void cShader::ClearReflection() {
  uniforms.DeleteAll();
  attributes.DeleteAll();
  // The pending list links uniforms owned by the table, so it is dropped together with them.
  pendingUniforms = nullptr;
  uniformCount = 0;
  attributeCount = 0;
}

void cShader::LoadFromFiles(const char* vertexPath, const char* pixelPath) {
  // File names are stored only after both reads succeed; the compile and link errors below name
  // them.
  if (!vertexPath || !pixelPath) return;
  std::string vertexSource, pixelSource;
  if (!ReadShaderSource(vertexPath, vertexSource)) {
    cString msg;
    msg.Format("Failed to open vertex shader file %s for reading", vertexPath);
    Warning(msg.GetStr());
    return;
  }
  if (!ReadShaderSource(pixelPath, pixelSource)) {
    cString msg;
    msg.Format("Failed to open pixel shader file %s for reading", pixelPath);
    Warning(msg.GetStr());
    return;
  }
  vertexFile.SetStr(vertexPath);
  pixelFile.SetStr(pixelPath);
  LoadFromSource(vertexSource.c_str(), pixelSource.c_str());
}

void cShader::LoadFromSource(const char* vertexSource, const char* pixelSource) {
  // The logs are reset first, so no attempt shows text left from an earlier one.
  vertexLog.SetStr("");
  pixelLog.SetStr("");
  linkLog.SetStr("");
  if (!gl::Ready() || !program) {
    valid = false;
    return;
  }
  // Null sources become empty strings before compiling.
  if (!vertexSource) vertexSource = "";
  if (!pixelSource) pixelSource = "";

  GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, vertexLog);
  if (!vs) {
    cString msg;
    msg.Format("Vertex shader %s failed to compile", vertexFile.GetStr());
    valid = false;
    Error(msg.GetStr());
    return;
  }
  GLuint ps = CompileStage(GL_FRAGMENT_SHADER, pixelSource, pixelLog);
  if (!ps) {
    // The vertex stage compiled, but it is deleted because the pixel stage failed.
    gl::DeleteShader(vs);
    cString msg;
    msg.Format("Pixel shader %s failed to compile", pixelFile.GetStr());
    valid = false;
    Error(msg.GetStr());
    return;
  }

  gl::AttachShader(program, vs);
  gl::AttachShader(program, ps);
  gl::LinkProgram(program);
  KeepLog(linkLog, ProgramLog(program));
  GLint linked = GL_FALSE;
  gl::GetProgramiv(program, GL_LINK_STATUS, &linked);
  // The program keeps the attached stages alive for as long as it needs them.
  gl::DeleteShader(vs);
  gl::DeleteShader(ps);
  if (!linked) {
    cString msg;
    msg.Format("Vertex shader %s and pixel shader %s failed to link, make sure any varying values used in the pixel "
               "shader are output in the vertex shader",
               vertexFile.GetStr(), pixelFile.GetStr());
    valid = false;
    Error(msg.GetStr());
    return;
  }
  // With reloading set, the tables and locations found at the first load stay as they are, and
  // only valid is set.
  if (reloading) {
    valid = true;
    return;
  }

  ClearReflection();
  for (int i = 0; i < kBuiltInCount; ++i) builtInLocations[i] = gl::GetUniformLocation(program, kBuiltInNames[i]);

  GLint count = 0, maxLength = 0;
  gl::GetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  gl::GetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
  // The buffer is larger than the longest reported name. name[0] is reset on each pass, so a
  // failed query leaves an empty name.
  std::vector<char> name(static_cast<size_t>(maxLength > 0 ? maxLength : 0) + 8, 0);
  for (GLint i = 0; i < count; ++i) {
    GLint size = 0;
    GLenum type = 0;
    name[0] = 0;
    gl::GetActiveUniform(program, i, static_cast<GLsizei>(name.size()), nullptr, &size, &type, name.data());
    int components;
    bool isMatrix;
    // Samplers fail TypeShape and stay out of the table; their units are set through textureN and
    // CubeMapN below.
    if (!TypeShape(type, components, isMatrix)) continue;  // samplers and other types
    StripArraySuffix(name.data());
    // A name already in the table is skipped.
    if (uniforms.GetItem(name.data())) continue;
    auto* u = new cShaderUniform;
    u->name.SetStr(name.data());
    u->isMatrix = isMatrix;
    u->components = components;
    // The array count is taken as reported, at least 1. Values start at zero, like the uniforms of
    // a newly linked program, so StoreValues queues only values that differ from what GL holds.
    u->arraySize = size > 0 ? size : 1;
    u->location = gl::GetUniformLocation(program, name.data());
    size_t floats = static_cast<size_t>(u->ElementSize()) * u->arraySize;
    u->values = new float[floats]();
    uniforms.AddItem(u, name.data());
    ++uniformCount;
  }

  // Optional per-unit uniforms. -1 means the program lacks that name, and PrepareDraw and the
  // uv-bounds send skip it.
  char buf[32];
  for (int i = 0; i < kTextureUnits; ++i) {
    std::snprintf(buf, sizeof(buf), "texture%d", i);
    textureLocations[i] = gl::GetUniformLocation(program, buf);
    std::snprintf(buf, sizeof(buf), "CubeMap%d", i);
    cubeMapLocations[i] = gl::GetUniformLocation(program, buf);
    std::snprintf(buf, sizeof(buf), "uvBounds%d", i);
    uvBoundsLocations[i] = gl::GetUniformLocation(program, buf);
    uvBoundsDirty[i] = true;
  }

  count = maxLength = 0;
  gl::GetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
  gl::GetProgramiv(program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
  name.assign(static_cast<size_t>(maxLength > 0 ? maxLength : 0) + 8, 0);
  for (GLint i = 0; i < count; ++i) {
    GLint size = 0;
    GLenum type = 0;
    name[0] = 0;
    gl::GetActiveAttrib(program, i, static_cast<GLsizei>(name.size()), nullptr, &size, &type, name.data());
    if (std::strncmp(name.data(), "gl_", 3) == 0) continue;  // fixed-function inputs have no location
    int components;
    bool isMatrix;
    // An unsupported type raises a box for that attribute only; the remaining attributes are still
    // reflected.
    if (!TypeShape(type, components, isMatrix)) {
      cString msg;
      msg.Format("Shader attribute \"%s\" is not supported. Non-square matrices are a likely cause", name.data());
      Platform::ShowMessageBox("Error", msg.GetStr());
      continue;
    }
    if (attributes.GetItem(name.data())) continue;
    auto* a = new cShaderAttribute;
    a->name.SetStr(name.data());
    a->isMatrix = isMatrix;
    a->components = components;
    a->location = gl::GetAttribLocation(program, name.data());
    attributes.AddItem(a, name.data());
    ++attributeCount;
  }

  // kDirtyEverything makes the next PrepareDraw send every matrix, every sampler unit and every
  // unit's uv bounds.
  dirtyFlags |= kDirtyEverything;
  valid = true;
}

void cShader::Use() {
  if (!gl::Ready()) return;
  // Switching programs first marks the previous shader's arrays as left over. This shader's
  // SetAttrib calls mark the ones it needs back to set, and CheckDraw disables the rest.
  if (Renderer::ActiveShader() != this) {
    Renderer::MarkAttribsLeftOver();
    gl::UseProgram(program);
    Renderer::SetActiveShader(this);
  }
  // Flushes pending uniforms, most recently queued first, each with all arraySize elements. nextU
  // is read before the links are cleared.
  for (cShaderUniform* u = pendingUniforms; u;) {
    cShaderUniform* nextU = u->nextPending;
    SendUniform(u, u->arraySize);
    u->pending = false;
    u->nextPending = nullptr;
    u = nextU;
  }
  pendingUniforms = nullptr;
}

void cShader::SendUniform(const cShaderUniform* u, int elements) const {
  if (u->location < 0) return;
  if (u->isMatrix) {
    switch (u->components) {
      case 2: gl::UniformMatrix2fv(u->location, elements, GL_FALSE, u->values); break;
      case 3: gl::UniformMatrix3fv(u->location, elements, GL_FALSE, u->values); break;
      case 4: gl::UniformMatrix4fv(u->location, elements, GL_FALSE, u->values); break;
    }
    return;
  }
  switch (u->components) {
    case 1: gl::Uniform1fv(u->location, elements, u->values); break;
    case 2: gl::Uniform2fv(u->location, elements, u->values); break;
    case 3: gl::Uniform3fv(u->location, elements, u->values); break;
    case 4: gl::Uniform4fv(u->location, elements, u->values); break;
  }
}

int cShader::GetAttribLocation(const char* name) const {
  if (!name) return -1;
  const cShaderAttribute* a = attributes.GetItem(name);
  return a ? a->location : -1;
}

void cShader::SetAttribFloat(int location, int components, int stride, const float* data) {
  if (location < 0 || !gl::Ready()) return;
  // Calls Use when another shader is active, which also flushes pending uniforms. data is passed
  // on as VertexAttribPointer takes it: client memory, or an offset into the bound array buffer.
  if (Renderer::ActiveShader() != this) Use();
  gl::VertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride, data);
  Renderer::MarkAttribSet(location);
}

void cShader::SetAttribBytes(int location, int components, int stride, bool normalise, const void* data) {
  if (location < 0 || !gl::Ready()) return;
  if (Renderer::ActiveShader() != this) Use();
  // With normalise set, bytes 0 to 255 reach the shader as 0 to 1.
  gl::VertexAttribPointer(location, components, GL_UNSIGNED_BYTE, normalise ? GL_TRUE : GL_FALSE, stride, data);
  Renderer::MarkAttribSet(location);
}

bool cShader::StoreValues(cShaderUniform* u, int index, const float* values, int n) {
  // Writes n floats starting at element index, but only where they differ. The result tells the
  // caller whether GL needs the value again.
  float* dst = u->values + static_cast<size_t>(index) * u->ElementSize();
  bool changed = false;
  for (int i = 0; i < n; ++i)
    if (dst[i] != values[i]) {
      dst[i] = values[i];
      changed = true;
    }
  return changed;
}

void cShader::QueuePending(cShaderUniform* u) {
  // The flag keeps a uniform in the list only once, however often it changes before the next Use.
  if (u->pending) return;
  u->pending = true;
  u->nextPending = pendingUniforms;
  pendingUniforms = u;
}

bool cShader::IsPending(const char* name) const {
  const cShaderUniform* u = uniforms.GetItem(name);
  return u && u->pending;
}

void cShader::SetConstant(const char* name, float x, float y, float z, float w) { SetConstantArray(name, 0, x, y, z, w); }

void cShader::SetConstantArray(const char* name, int index, float x, float y, float z, float w) {
  if (!name) return;
  cShaderUniform* u = uniforms.GetItem(name);
  if (!u) return;
  if (u->isMatrix) {
    Error("Failed to set shader constant - tried to set vector values on a matrix");
    return;
  }
  // Only components floats are stored. SetConstant("tint", 1, 0, 0, 1) on a vec3 stores 1, 0, 0;
  // repeating the call queues nothing.
  if (index < 0 || index >= u->arraySize) return;
  const float v[4] = {x, y, z, w};
  if (StoreValues(u, index, v, u->components)) QueuePending(u);
}

void cShader::SetConstantNow(const char* name, float x, float y, float z, float w) {
  if (!name) return;
  cShaderUniform* u = uniforms.GetItem(name);
  if (!u) return;
  if (u->isMatrix) {
    Error("Failed to set shader constant - tried to set vector values on a matrix");
    return;
  }
  const float v[4] = {x, y, z, w};
  // Writes element 0 only and sends that one element at once. The uniform is then queued as well,
  // so the whole array is sent again at the next Use.
  StoreValues(u, 0, v, u->components);
  if (!gl::Ready()) return;
  if (Renderer::ActiveShader() != this) Use();
  SendUniform(u, 1);
  QueuePending(u);
}

void cShader::SetConstantMatrix(const char* name, const float* values) { SetConstantMatrixArray(name, 0, values); }

void cShader::SetConstantMatrixArray(const char* name, int index, const float* values) {
  if (!name || !values) return;
  cShaderUniform* u = uniforms.GetItem(name);
  if (!u) return;
  if (!u->isMatrix) {
    Error("Failed to set shader constant - tried to set matrix values on a vector");
    return;
  }
  if (index < 0 || index >= u->arraySize) return;
  // values must hold a full element of the matrix; an unchanged element queues nothing.
  if (StoreValues(u, index, values, u->ElementSize())) QueuePending(u);
}

void cShader::SetTextureRegion(int unit, const cTextureRegion* region) {
  if (unit < 0 || unit >= kTextureUnits) return;
  if (!region) {
    // A null region clears the unit's 2D target and leaves its uvBounds unchanged.
    if (gl::Ready()) Renderer::BindTexture(0, unit);
    return;
  }
  if (gl::Ready()) Renderer::BindTexture(region->texture, unit, region->cubeMap);
  float* b = uvBounds[unit];
  // Stored as uMin, vMin, uMax, vMax and marked dirty only on change.
  if (b[0] != region->uMin || b[1] != region->vMin || b[2] != region->uMax || b[3] != region->vMax) {
    b[0] = region->uMin;
    b[1] = region->vMin;
    b[2] = region->uMax;
    b[3] = region->vMax;
    uvBoundsDirty[unit] = true;
  }
}

void cShader::SetWorldMatrix(const Mat4& m) {
  if (m == worldMatrix) return;
  worldMatrix = m;
  dirtyFlags |= kDirtyWorld;
}

void cShader::SetWorldNormalMatrix(const Mat3& m) {
  if (m == worldNormalMatrix) return;
  worldNormalMatrix = m;
  dirtyFlags |= kDirtyWorldNormal;
}

void cShader::PrepareDraw() {
  const Mat4& view = Renderer::ViewMatrix();
  // SetViewMatrix marks no shader, so each draw compares the renderer's view matrix with this
  // copy.
  if (view != cachedView) {
    cachedView = view;
    dirtyFlags |= kDirtyView;
  }
  if (dirtyFlags & kDirtyEverything) {
    // Expands to every matrix bit and re-sends the sampler units: textureN and CubeMapN of unit i
    // are both set to i.
    dirtyFlags |= kDirtyWorld | kDirtyView | kDirtyProj | kDirtyWorldNormal | kDirtyOrtho;
    for (int i = 0; i < kTextureUnits; ++i) {
      if (textureLocations[i] >= 0) gl::Uniform1i(textureLocations[i], i);
      if (cubeMapLocations[i] >= 0) gl::Uniform1i(cubeMapLocations[i], i);
      uvBoundsDirty[i] = true;
    }
  }
  for (int i = 0; i < kTextureUnits; ++i) {
    if (!uvBoundsDirty[i]) continue;
    uvBoundsDirty[i] = false;
    const float* b = uvBounds[i];
    // Sent as size, then origin. Bounds u 0.25 to 0.75 and v 0 to 0.5 give (0.5, 0.5, 0.25, 0);
    // the default bounds give (1, 1, 0, 0).
    if (uvBoundsLocations[i] >= 0) gl::Uniform4f(uvBoundsLocations[i], b[2] - b[0], b[3] - b[1], b[0], b[1]);
  }
  const uint32_t d = dirtyFlags;
  const Mat4& proj = Renderer::ProjectionMatrix();
  const Mat4& ortho = Renderer::OrthoMatrix();
  if (d & kDirtyWorld) SendMatrix4(builtInLocations[kWorld], worldMatrix);
  if (d & kDirtyView) SendMatrix4(builtInLocations[kView], cachedView);
  if (d & kDirtyProj) SendMatrix4(builtInLocations[kProj], proj);
  if (d & kDirtyOrtho) SendMatrix4(builtInLocations[kOrtho], ortho);
  if ((d & kDirtyWorldNormal) && builtInLocations[kWorldNormal] >= 0)
    gl::UniformMatrix3fv(builtInLocations[kWorldNormal], 1, GL_FALSE, worldNormalMatrix.m);
  // Products apply the right-hand matrix first: world, then view, then projection.
  if ((d & (kDirtyView | kDirtyProj)) && builtInLocations[kViewProj] >= 0)
    SendMatrix4(builtInLocations[kViewProj], proj * cachedView);
  if ((d & (kDirtyWorld | kDirtyView | kDirtyProj)) && builtInLocations[kWorldViewProj] >= 0)
    SendMatrix4(builtInLocations[kWorldViewProj], proj * cachedView * worldMatrix);
  if ((d & (kDirtyWorld | kDirtyOrtho)) && builtInLocations[kWorldOrtho] >= 0)
    SendMatrix4(builtInLocations[kWorldOrtho], ortho * worldMatrix);
  // Cleared only after everything is sent; a flag set afterwards waits for the next draw.
  dirtyFlags = 0;
}

bool cShader::CheckDraw() {
  if (!valid || !gl::Ready()) return false;
  if (Renderer::ActiveShader() != this) {
    // Raised once per shader: inside a draw loop a box or report per draw would stall every
    // frame.
    if (!reportedInactiveDraw) {
      reportedInactiveDraw = true;
      Platform::ShowMessageBox("Error", "Tried to draw a shader that is not active");
      Error("Tried to draw a shader that is not active");
    }
    return false;
  }
  // Uniforms are settled first and left-over arrays disabled next, all before the caller's draw
  // call reads them.
  PrepareDraw();
  Renderer::DisableLeftOverAttribs();
  return true;
}

void cShader::DrawTriangles(int first, int count) {
  if (!CheckDraw()) return;
  gl::DrawArrays(GL_TRIANGLES, first, count);
}

void cShader::DrawPrimitives(int type, int first, int count) {
  if (!CheckDraw()) return;
  GLenum mode;
  switch (type) {
    case 1: mode = GL_TRIANGLE_STRIP; break;
    case 2: mode = GL_TRIANGLE_FAN; break;
    case 3: mode = GL_LINE_LOOP; break;
    case 4: mode = GL_LINES; break;
    case 5: mode = GL_POINTS; break;
    // Type 0 and any unknown type draw triangles.
    default: mode = GL_TRIANGLES; break;
  }
  gl::DrawArrays(mode, first, count);
}

void cShader::DrawIndices(int count, const uint16_t* indices) {
  if (!CheckDraw()) return;
  // Draws count 16-bit indices, with indices passed on as DrawElements takes it.
  gl::DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, indices);
}

void cShader::ReleaseAll() {
  // Without a context, only the renderer's pointer is cleared; the attribute states keep their
  // values.
  if (!gl::Ready()) {
    Renderer::SetActiveShader(nullptr);
    return;
  }
  // Disables every array and unbinds the program. With no active shader recorded, the next Use of
  // any shader calls UseProgram.
  Renderer::DisableAllAttribs();
  gl::UseProgram(0);
  Renderer::SetActiveShader(nullptr);
}

}  // namespace ZYR
