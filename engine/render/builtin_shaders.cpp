// Sources and creation of the built-in shaders.
#include "engine/render/builtin_shaders.h"

#include "engine/render/shader.h"

namespace ZYR {

namespace {

// Sizes both tables from the enum. kSources and shaders are indexed by the enum value.
constexpr int kCount = static_cast<int>(BuiltInShader::Count);

// 2D: position in virtual units and depth, colour as normalised bytes.
const char kColor2DVertex[] =
    "attribute vec4 position;\n"
    "attribute vec4 color;\n"
    "uniform mat4 zyr_Ortho;\n"
    "varying vec4 colorVarying;\n"
    "void main()\n"
    "{\n"
    "  gl_Position = zyr_Ortho * position;\n"
    "  colorVarying = color;\n"
    "}\n";
// Writes the interpolated vertex colour unchanged.
const char kColor2DPixel[] =
    "varying vec4 colorVarying;\n"
    "void main()\n"
    "{\n"
    "  gl_FragColor = colorVarying;\n"
    "}\n";

// The texture sample is multiplied by the vertex colour, so a white vertex colour shows the
// texture as it is.
const char kTextured2DVertex[] =
    "attribute vec4 position;\n"
    "attribute vec4 color;\n"
    "attribute vec2 uv;\n"
    "uniform mat4 zyr_Ortho;\n"
    "varying vec4 colorVarying;\n"
    "varying vec2 uvVarying;\n"
    "void main()\n"
    "{\n"
    "  gl_Position = zyr_Ortho * position;\n"
    "  colorVarying = color;\n"
    "  uvVarying = uv;\n"
    "}\n";
const char kTextured2DPixel[] =
    "uniform sampler2D texture0;\n"
    "varying vec4 colorVarying;\n"
    "varying vec2 uvVarying;\n"
    "void main()\n"
    "{\n"
    "  gl_FragColor = texture2D(texture0, uvVarying) * colorVarying;\n"
    "}\n";

// Every pixel of the mesh gets the single colour zyr_ObjColor.
const char kColor3DVertex[] =
    "attribute vec3 position;\n"
    "attribute vec3 normal;\n"
    "attribute vec2 uv;\n"
    "uniform mat4 zyr_WorldViewProj;\n"
    "void main()\n"
    "{\n"
    "  gl_Position = zyr_WorldViewProj * vec4(position, 1.0);\n"
    "}\n";
const char kColor3DPixel[] =
    "uniform vec4 zyr_ObjColor;\n"
    "void main()\n"
    "{\n"
    "  gl_FragColor = zyr_ObjColor;\n"
    "}\n";

// The UV is scaled by uvBounds0.xy and then offset by uvBounds0.zw. For example, uv (1,1) with
// bounds (0.5,0.5,0.5,0) becomes (1.0,0.5).
const char kTextured3DVertex[] =
    "attribute vec3 position;\n"
    "attribute vec3 normal;\n"
    "attribute vec2 uv;\n"
    "uniform mat4 zyr_WorldViewProj;\n"
    "uniform vec4 uvBounds0;\n"
    "varying vec2 uvVarying;\n"
    "void main()\n"
    "{\n"
    "  gl_Position = zyr_WorldViewProj * vec4(position, 1.0);\n"
    "  uvVarying = uv * uvBounds0.xy + uvBounds0.zw;\n"
    "}\n";
const char kTextured3DPixel[] =
    "uniform sampler2D texture0;\n"
    "uniform vec4 zyr_ObjColor;\n"
    "varying vec2 uvVarying;\n"
    "void main()\n"
    "{\n"
    "  gl_FragColor = texture2D(texture0, uvVarying) * zyr_ObjColor;\n"
    "}\n";

// The normal is carried to the pixel shader through the 3x3 zyr_WorldNormal matrix.
const char kLit3DVertex[] =
    "attribute vec3 position;\n"
    "attribute vec3 normal;\n"
    "attribute vec2 uv;\n"
    "uniform mat4 zyr_WorldViewProj;\n"
    "uniform mat3 zyr_WorldNormal;\n"
    "varying vec3 normalVarying;\n"
    "void main()\n"
    "{\n"
    "  gl_Position = zyr_WorldViewProj * vec4(position, 1.0);\n"
    "  normalVarying = zyr_WorldNormal * normal;\n"
    "}\n";
// Light is the dot product of the negated light direction and the normal, times the light colour,
// clamped per channel to [0.2,1]. A face turned fully towards a white light gets 1. A face turned
// away still gets 0.2.
const char kLit3DPixel[] =
    "uniform vec4 zyr_ObjColor;\n"
    "uniform vec4 zyr_DLightDir;\n"
    "uniform vec4 zyr_DLightColor;\n"
    "varying vec3 normalVarying;\n"
    "void main()\n"
    "{\n"
    "  vec3 n = normalize(normalVarying);\n"
    "  vec3 light = clamp(dot(-zyr_DLightDir.xyz, n) * zyr_DLightColor.rgb, 0.2, 1.0);\n"
    "  gl_FragColor = vec4(light, 1.0) * zyr_ObjColor;\n"
    "}\n";

const char kLitTextured3DVertex[] =
    "attribute vec3 position;\n"
    "attribute vec3 normal;\n"
    "attribute vec2 uv;\n"
    "uniform mat4 zyr_WorldViewProj;\n"
    "uniform mat3 zyr_WorldNormal;\n"
    "uniform vec4 uvBounds0;\n"
    "varying vec3 normalVarying;\n"
    "varying vec2 uvVarying;\n"
    "void main()\n"
    "{\n"
    "  gl_Position = zyr_WorldViewProj * vec4(position, 1.0);\n"
    "  normalVarying = zyr_WorldNormal * normal;\n"
    "  uvVarying = uv * uvBounds0.xy + uvBounds0.zw;\n"
    "}\n";
const char kLitTextured3DPixel[] =
    "uniform sampler2D texture0;\n"
    "uniform vec4 zyr_ObjColor;\n"
    "uniform vec4 zyr_DLightDir;\n"
    "uniform vec4 zyr_DLightColor;\n"
    "varying vec3 normalVarying;\n"
    "varying vec2 uvVarying;\n"
    "void main()\n"
    "{\n"
    "  vec3 n = normalize(normalVarying);\n"
    "  vec3 light = clamp(dot(-zyr_DLightDir.xyz, n) * zyr_DLightColor.rgb, 0.2, 1.0);\n"
    "  gl_FragColor = texture2D(texture0, uvVarying) * vec4(light, 1.0) * zyr_ObjColor;\n"
    "}\n";

// The world position is output separately so the pixel shader can measure the distance to the
// point light.
const char kPointLit3DVertex[] =
    "attribute vec3 position;\n"
    "attribute vec3 normal;\n"
    "attribute vec2 uv;\n"
    "uniform mat4 zyr_World;\n"
    "uniform mat4 zyr_ViewProj;\n"
    "uniform mat3 zyr_WorldNormal;\n"
    "varying vec3 normalVarying;\n"
    "varying vec3 worldPosVarying;\n"
    "void main()\n"
    "{\n"
    "  vec4 worldPos = zyr_World * vec4(position, 1.0);\n"
    "  gl_Position = zyr_ViewProj * worldPos;\n"
    "  worldPosVarying = worldPos.xyz;\n"
    "  normalVarying = zyr_WorldNormal * normal;\n"
    "}\n";
// Attenuation is zyr_PLightPos.w divided by the squared distance, capped at 1. With w 200, a pixel
// 20 units away gets 200/400 = 0.5, and anything closer than about 14.1 units gets 1. The
// directional term is added afterwards, so the total per channel can go above 1.
const char kPointLit3DPixel[] =
    "uniform vec4 zyr_ObjColor;\n"
    "uniform vec4 zyr_DLightDir;\n"
    "uniform vec4 zyr_DLightColor;\n"
    "uniform vec4 zyr_PLightPos;\n"
    "uniform vec4 zyr_PLightColor;\n"
    "varying vec3 normalVarying;\n"
    "varying vec3 worldPosVarying;\n"
    "void main()\n"
    "{\n"
    "  vec3 n = normalize(normalVarying);\n"
    "  vec3 d = zyr_PLightPos.xyz - worldPosVarying;\n"
    "  float attenuation = clamp(zyr_PLightPos.w / dot(d, d), 0.0, 1.0);\n"
    "  float intensity = clamp(dot(normalize(d), n), 0.0, 1.0);\n"
    "  vec3 light = zyr_PLightColor.rgb * intensity * attenuation;\n"
    "  light += clamp(dot(-zyr_DLightDir.xyz, n) * zyr_DLightColor.rgb, 0.2, 1.0);\n"
    "  gl_FragColor = vec4(light, 1.0) * zyr_ObjColor;\n"
    "}\n";

// Combines the point-lit vertex path with the uvBounds0 scale and offset used by the other
// textured 3D shaders.
const char kPointLitTextured3DVertex[] =
    "attribute vec3 position;\n"
    "attribute vec3 normal;\n"
    "attribute vec2 uv;\n"
    "uniform mat4 zyr_World;\n"
    "uniform mat4 zyr_ViewProj;\n"
    "uniform mat3 zyr_WorldNormal;\n"
    "uniform vec4 uvBounds0;\n"
    "varying vec3 normalVarying;\n"
    "varying vec3 worldPosVarying;\n"
    "varying vec2 uvVarying;\n"
    "void main()\n"
    "{\n"
    "  vec4 worldPos = zyr_World * vec4(position, 1.0);\n"
    "  gl_Position = zyr_ViewProj * worldPos;\n"
    "  worldPosVarying = worldPos.xyz;\n"
    "  normalVarying = zyr_WorldNormal * normal;\n"
    "  uvVarying = uv * uvBounds0.xy + uvBounds0.zw;\n"
    "}\n";
// Computes the same point-light plus directional sum as the untextured version, then multiplies it
// by the texture sample.
const char kPointLitTextured3DPixel[] =
    "uniform sampler2D texture0;\n"
    "uniform vec4 zyr_ObjColor;\n"
    "uniform vec4 zyr_DLightDir;\n"
    "uniform vec4 zyr_DLightColor;\n"
    "uniform vec4 zyr_PLightPos;\n"
    "uniform vec4 zyr_PLightColor;\n"
    "varying vec3 normalVarying;\n"
    "varying vec3 worldPosVarying;\n"
    "varying vec2 uvVarying;\n"
    "void main()\n"
    "{\n"
    "  vec3 n = normalize(normalVarying);\n"
    "  vec3 d = zyr_PLightPos.xyz - worldPosVarying;\n"
    "  float attenuation = clamp(zyr_PLightPos.w / dot(d, d), 0.0, 1.0);\n"
    "  float intensity = clamp(dot(normalize(d), n), 0.0, 1.0);\n"
    "  vec3 light = zyr_PLightColor.rgb * intensity * attenuation;\n"
    "  light += clamp(dot(-zyr_DLightDir.xyz, n) * zyr_DLightColor.rgb, 0.2, 1.0);\n"
    "  gl_FragColor = texture2D(texture0, uvVarying) * vec4(light, 1.0) * zyr_ObjColor;\n"
    "}\n";

// Entries must follow the order of BuiltInShader, because BuiltInSource and CreateBuiltInShaders
// look them up by the enum value.
const BuiltInShaderSource kSources[kCount] = {
    {"colour 2D", kColor2DVertex, kColor2DPixel},
    {"textured 2D", kTextured2DVertex, kTextured2DPixel},
    {"3D colour", kColor3DVertex, kColor3DPixel},
    {"3D textured", kTextured3DVertex, kTextured3DPixel},
    {"3D lit", kLit3DVertex, kLit3DPixel},
    {"3D lit textured", kLitTextured3DVertex, kLitTextured3DPixel},
    {"3D point lit", kPointLit3DVertex, kPointLit3DPixel},
    {"3D point lit textured", kPointLitTextured3DVertex, kPointLitTextured3DPixel},
};

// Holds one shader per built-in kind, null until CreateBuiltInShaders fills it or after
// DeleteBuiltInShaders clears it.
cShader* shaders[kCount] = {};

}  // namespace

// Indexes kSources directly by the enum value.
const BuiltInShaderSource& BuiltInSource(BuiltInShader which) { return kSources[static_cast<int>(which)]; }

// Slots that already hold a shader are skipped, so repeated calls create no duplicates. The light
// constants below are written on every call, which resets them to these defaults.
void CreateBuiltInShaders() {
  for (int i = 0; i < kCount; ++i) {
    if (shaders[i]) continue;
    shaders[i] = new cShader;
    shaders[i]->LoadFromSource(kSources[i].vertex, kSources[i].pixel);
  }
  for (BuiltInShader lit : {BuiltInShader::Lit3D, BuiltInShader::LitTextured3D, BuiltInShader::PointLit3D,
                            BuiltInShader::PointLitTextured3D}) {
    cShader* s = shaders[static_cast<int>(lit)];
    // Each component is about 1/√3, so the direction vector has unit length.
    s->SetConstant("zyr_DLightDir", -0.57735f, -0.57735f, 0.57735f, 0.0f);
    s->SetConstant("zyr_DLightColor", 1, 1, 1, 1);
  }
  for (BuiltInShader pointLit : {BuiltInShader::PointLit3D, BuiltInShader::PointLitTextured3D}) {
    cShader* s = shaders[static_cast<int>(pointLit)];
    // The w of 200 is the numerator of the pixel shader's attenuation.
    s->SetConstant("zyr_PLightPos", 0, 0, 0, 200);
    s->SetConstant("zyr_PLightColor", 1, 1, 1, 1);
  }
}

// Nulling each slot lets a later CreateBuiltInShaders build all of them again.
void DeleteBuiltInShaders() {
  for (cShader*& s : shaders) {
    delete s;
    s = nullptr;
  }
}

// Gives nullptr for an out-of-range kind, and also for any kind before CreateBuiltInShaders has
// run.
cShader* GetBuiltInShader(BuiltInShader which) {
  int i = static_cast<int>(which);
  return i >= 0 && i < kCount ? shaders[i] : nullptr;
}

}  // namespace ZYR
