/*
 * Gives 3D objects their mesh, settings and drawing. SetMesh builds a new shared cMesh3D and
 * installs it only on success, so a failed build keeps the old mesh. Draw picks a shader (a custom
 * one by id, or a built-in one chosen by texture and lights) and uploads the mesh on first use. It
 * then sets constants, textures and render state, and issues one draw per mesh buffer. A
 * file-level flag limits the no-vertices warning to once, until ResetObjectDrawWarnings clears it.
 */
#include "engine/3d/object3d.h"

#include <algorithm>
#include <cstdint>

#include "engine/3d/scene.h"
#include "engine/core/draw_counters.h"
#include "engine/core/report.h"
#include "engine/image/image_registry.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/gl_api.h"
#include "engine/render/render_state.h"
#include "engine/render/shader.h"
#include "engine/render/shader_registry.h"

namespace ZYR {

namespace {

bool warnedNoVertices = false;

// Vertex attribute pointers are byte offsets into the bound buffer, so the offset is passed as a
// pointer value.
const void* BufferOffset(uint32_t bytes) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes)); }

}  // namespace

void ResetObjectDrawWarnings() { warnedNoVertices = false; }

std::string cObject3D::SetMesh(MeshSource source) {
  auto fresh = std::make_shared<cMesh3D>();
  std::string problem = fresh->Build(std::move(source));
  if (!problem.empty()) return problem;
  // The collision tree is built from fresh->CollisionTriangles(); a mesh that cannot give
  // triangles has no collision data.
  const VertexAttrib* p = fresh->FindAttrib("position");
  // These are only warnings; the mesh is still installed and SetMesh returns "".
  if (!p) Warning("No vertex position attribute found to build collision data");
  else if (p->components < 3) Warning("Not enough vertex position components to build collision data");
  mesh = std::move(fresh);
  isInstance = false;
  return "";
}

// Copies transform, appearance and shader settings; the mesh and isInstance are left as they are.
void cObject3D::CopySettings(const cObject3D& from) {
  position = from.position;
  rotation = from.rotation;
  scale = from.scale;
  maxScale = from.maxScale;
  flags = from.flags;
  std::copy(std::begin(from.color), std::end(from.color), color);
  transparency = from.transparency;
  depthReadMode = from.depthReadMode;
  cullMode = from.cullMode;
  std::copy(std::begin(from.images), std::end(from.images), images);
  shaderId = from.shaderId;
  collisionMode = from.collisionMode;
}

void cObject3D::SetScale(float x, float y, float z) {
  scale = {x, y, z};
  // For example, (1, 3, 2) gives maxScale 3. The uniform flag is set only when all three are
  // equal.
  maxScale = std::max({x, y, z});
  if (x == y && y == z) flags |= kUniformScale;
  else flags &= ~kUniformScale;
  TransformChanged();
}

void cObject3D::SetTransparency(int mode) {
  // Clamped to 0 or 1: 5 becomes 1 and -2 becomes 0. kTransparencyChanged is set only on an actual
  // change, and transparent objects stop writing depth.
  const uint8_t m = mode > 1 ? 1 : (mode < 0 ? 0 : static_cast<uint8_t>(mode));
  if (m != transparency) flags |= kTransparencyChanged;
  transparency = m;
  if (m == 1) flags &= ~kDepthWrite;
  else flags |= kDepthWrite;
}

cShader* ChooseBuiltInShader(const cObject3D& o) {
  // Point-light shaders need light mode, directional light 1 and point light 1. A missing
  // directional light falls back to the unlit shaders.
  const bool textured = o.images[0] != 0 && Images().GetItem(o.images[0]) != nullptr;
  const bool lit = (o.flags & cObject3D::kLightMode) && DirectionalLights().GetItem(1);
  const bool pointLit = lit && PointLights().GetItem(1);
  BuiltInShader which;
  if (pointLit) which = textured ? BuiltInShader::PointLitTextured3D : BuiltInShader::PointLit3D;
  else if (lit) which = textured ? BuiltInShader::LitTextured3D : BuiltInShader::Lit3D;
  else which = textured ? BuiltInShader::Textured3D : BuiltInShader::Color3D;
  return GetBuiltInShader(which);
}

bool cObject3D::Draw() {
  if (!Visible()) return false;
  // A custom shader id that no longer resolves means the object is not drawn.
  cShader* shader = (flags & kCustomShader) ? Shaders().GetItem(shaderId) : ChooseBuiltInShader(*this);
  if (!shader || !shader->IsValid()) return false;
  if (!mesh || mesh->Empty()) {
    if (!warnedNoVertices) Warning("Tried to draw an object that has no vertices");
    warnedNoVertices = true;
    return false;
  }
  mesh->Upload();

  // Colour bytes map to 0..1, so 128 becomes about 0.502.
  shader->SetConstant("zyr_ObjColor", color[0] / 255.0f, color[1] / 255.0f, color[2] / 255.0f, color[3] / 255.0f);
  if (flags & kLightMode) {
    if (const cPointLight* p = PointLights().GetItem(1)) {
      shader->SetConstant("zyr_PLightPos", p->position.x, p->position.y, p->position.z, p->radius);
      shader->SetConstant("zyr_PLightColor", p->r, p->g, p->b, 1);
    }
    if (const cDirectionalLight* d = DirectionalLights().GetItem(1)) {
      shader->SetConstant("zyr_DLightDir", d->direction.x, d->direction.y, d->direction.z, 0);
      shader->SetConstant("zyr_DLightColor", d->r, d->g, d->b, 1);
    }
  }
  shader->SetWorldMatrix(WorldMatrix(position, rotation, scale));
  shader->SetWorldNormalMatrix(NormalMatrix(rotation, scale));
  // Stages without an image get a null region, so no texture set by an earlier draw is used for
  // them.
  for (int stage = 0; stage < kStages; ++stage) {
    cImage* image = images[stage] ? Images().GetItem(images[stage]) : nullptr;
    if (!image) {
      shader->SetTextureRegion(stage, nullptr);
      continue;
    }
    cTextureRegion region;
    region.texture = image->GetTextureID();
    region.cubeMap = image->IsCubeMap();
    region.uMin = image->GetUMin(), region.vMin = image->GetVMin();
    region.uMax = image->GetUMax(), region.vMax = image->GetVMax();
    shader->SetTextureRegion(stage, &region);
  }

  Renderer::SetBlendMode(transparency ? 1 : 0);
  // Depth read mode 8 has no comparison of its own: it draws without the depth test, so the
  // result never depends on the function another object left behind.
  Renderer::SetDepthTest(depthReadMode < 8);
  if (depthReadMode < 8) Renderer::SetDepthFunc(depthReadMode);
  Renderer::SetDepthWrite(flags & kDepthWrite);
  Renderer::SetCullMode(cullMode);
  shader->Use();

  const MeshSource& layout = mesh->Source();
  for (const MeshBuffer& b : mesh->Buffers()) {
    Renderer::BindVertexBuffer(b.vertexBufferGL);
    // Arrays the previous draw left on point into its buffer: any this mesh does not set again
    // are turned off before the draw instead of being read past this buffer's end.
    Renderer::MarkAttribsLeftOver();
    for (const VertexAttrib& a : layout.attribs) {
      const int location = shader->GetAttribLocation(a.name.c_str());
      if (location < 0) continue;
      if (a.type == 0)
        shader->SetAttribFloat(location, a.components, static_cast<int>(layout.stride),
                               static_cast<const float*>(BufferOffset(a.offset)));
      else
        shader->SetAttribBytes(location, a.components, static_cast<int>(layout.stride), a.normalize, BufferOffset(a.offset));
    }
    // The index buffer is bound only for this draw, and nullptr means offset 0 into it. It is
    // unbound afterwards.
    if (!b.indices.empty()) {
      gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indexBufferGL);
      shader->DrawIndices(static_cast<int>(b.indices.size()), nullptr);
      gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    } else {
      shader->DrawTriangles(0, static_cast<int>(b.vertexCount));
    }
    // Counted once per buffer, so a mesh split into three buffers adds three entries.
    DrawCounters::AddMesh(static_cast<int>(b.indices.size()), static_cast<int>(b.vertexCount));
  }
  return true;
}

}  // namespace ZYR
