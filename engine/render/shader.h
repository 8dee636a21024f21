// cShader: a linked vertex and pixel program with its reflected uniforms and attributes.
//
// Constants are stored per uniform and sent lazily: a changed value queues the uniform on the
// shader's pending list and it is sent at the shader's next Use(). The "zyr_" matrices are sent
// by PrepareDraw only when their inputs changed (dirtyFlags). Every shader is on one
// process-wide list so that a change of a global matrix can mark them all. Main thread only.
#pragma once
#include <cstdint>

#include "engine/core/cstring.h"
#include "engine/core/id_registry.h"
#include "engine/render/matrix.h"

namespace ZYR {

// Put in front of every vertex and pixel source before compiling, so sources carry no version
// line of their own (one that does fails to compile).
inline constexpr char kShaderVersionLine[] = "#version 120\n";

struct cShaderUniform {
  cString name;
  bool isMatrix = false;
  int location = -1;
  int components = 1;  // 1..4; for a matrix its row count 2..4
  int arraySize = 1;
  float* values = nullptr;  // components (or components squared) times arraySize floats
  bool pending = false;
  cShaderUniform* nextPending = nullptr;

  int ElementSize() const { return isMatrix ? components * components : components; }
  ~cShaderUniform() { delete[] values; }
};

struct cShaderAttribute {
  cString name;
  bool isMatrix = false;
  int location = -1;
  int components = 1;
};

// The part of an image a texture unit samples: its texture and its region in texture space.
struct cTextureRegion {
  unsigned texture = 0;
  bool cubeMap = false;
  float uMin = 0, vMin = 0, uMax = 1, vMax = 1;
};

class cShader {
 public:
  enum : uint32_t {
    kDirtyWorld = 1,
    kDirtyView = 2,
    kDirtyProj = 4,
    kDirtyWorldNormal = 8,
    kDirtyOrtho = 16,
    kDirtyEverything = 32,
  };
  static constexpr int kTextureUnits = 8;

  cShader();
  ~cShader();
  cShader(const cShader&) = delete;
  cShader& operator=(const cShader&) = delete;

  // Either path null: nothing. A file that cannot be opened gives a warning and leaves the
  // shader unchanged; otherwise both files are read whole and compiled.
  void LoadFromFiles(const char* vertexPath, const char* pixelPath);
  // Compiles and links (each source gets "#version 120" in front). Failures are reported
  // through Error and leave the shader invalid, with the logs readable.
  void LoadFromSource(const char* vertexSource, const char* pixelSource);

  void Use();
  int GetAttribLocation(const char* name) const;
  void SetAttribFloat(int location, int components, int stride, const float* data);
  void SetAttribBytes(int location, int components, int stride, bool normalise, const void* data);

  // Deferred: stored now, sent at the next Use() when a value changed.
  void SetConstant(const char* name, float x, float y, float z, float w);
  // Immediate: activates the shader and sends the value now.
  void SetConstantNow(const char* name, float x, float y, float z, float w);
  void SetConstantArray(const char* name, int index, float x, float y, float z, float w);
  // `values` holds components squared floats, column-major.
  void SetConstantMatrix(const char* name, const float* values);
  void SetConstantMatrixArray(const char* name, int index, const float* values);

  // Binds the region's texture to `unit` (null: unbinds) and notes the region for "uvBounds%d".
  void SetTextureRegion(int unit, const cTextureRegion* region);
  void SetWorldMatrix(const Mat4& m);
  void SetWorldNormalMatrix(const Mat3& m);

  void DrawTriangles(int first, int count);
  // 1 triangle strip, 2 triangle fan, 3 line loop, 4 lines, 5 points, other: triangle list.
  void DrawPrimitives(int type, int first, int count);
  void DrawIndices(int count, const uint16_t* indices);

  // Disables every enabled attribute array, selects no program and clears the active shader.
  static void ReleaseAll();
  // Ors `bits` into the dirty flags of every shader.
  static void MarkAllShaders(uint32_t bits);

  bool IsValid() const { return valid; }
  unsigned GetProgram() const { return program; }
  uint32_t GetDirtyFlags() const { return dirtyFlags; }
  const char* GetVertexLog() const { return vertexLog.GetStr(); }
  const char* GetPixelLog() const { return pixelLog.GetStr(); }
  const char* GetLinkLog() const { return linkLog.GetStr(); }
  const char* GetVertexFile() const { return vertexFile.GetStr(); }
  const char* GetPixelFile() const { return pixelFile.GetStr(); }
  void SetReloading(bool on) { reloading = on; }

  // Reflection, walked in registry order.
  int GetUniformCount() const { return uniformCount; }
  int GetAttributeCount() const { return attributeCount; }
  cShaderUniform* GetFirstUniform() { return uniforms.GetFirst(); }
  cShaderUniform* GetNextUniform() { return uniforms.GetNext(); }
  cShaderAttribute* GetFirstAttribute() { return attributes.GetFirst(); }
  cShaderAttribute* GetNextAttribute() { return attributes.GetNext(); }
  cShaderUniform* FindUniform(const char* name) const { return uniforms.GetItem(name); }
  bool HasUniform(const char* name) const { return uniforms.GetItem(name) != nullptr; }
  // True while the uniform waits for the next Use().
  bool IsPending(const char* name) const;

 private:
  enum BuiltIn { kWorld, kWorldNormal, kView, kOrtho, kProj, kViewProj, kWorldViewProj, kWorldOrtho, kBuiltInCount };

  bool CheckDraw();
  void PrepareDraw();
  void ClearReflection();
  void QueuePending(cShaderUniform* u);
  void SendUniform(const cShaderUniform* u, int elements) const;
  // Stores the first `n` of `values` into element `index`; true when any value changed.
  static bool StoreValues(cShaderUniform* u, int index, const float* values, int n);

  unsigned program = 0;
  cString vertexFile, pixelFile;
  bool valid = false;
  bool reloading = false;
  bool reportedInactiveDraw = false;
  int uniformCount = 0;
  int builtInLocations[kBuiltInCount];
  cStringIDRegistry<cShaderUniform> uniforms{1024};
  cShaderUniform* pendingUniforms = nullptr;
  int textureLocations[kTextureUnits];
  int cubeMapLocations[kTextureUnits];
  int uvBoundsLocations[kTextureUnits];
  float uvBounds[kTextureUnits][4];
  bool uvBoundsDirty[kTextureUnits];
  cStringIDRegistry<cShaderAttribute> attributes{32};
  int attributeCount = 0;
  uint32_t dirtyFlags = kDirtyOrtho | kDirtyEverything;
  Mat4 cachedView = Mat4::Identity();
  Mat4 worldMatrix = Mat4::Identity();
  Mat3 worldNormalMatrix = Mat3::Identity();
  cString vertexLog, pixelLog, linkLog;
  cShader* next = nullptr;
};

}  // namespace ZYR
