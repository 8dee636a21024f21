// Renderer commands: debug lines and loaded shaders.
#include "engine/commands/render.h"

#include <string>

#include "engine/commands/command_lists.h"
#include "engine/core/report.h"
#include "engine/render/debug_lines.h"
#include "engine/render/shader_registry.h"

namespace ZYR {

// Takes a caller-chosen ID. Zero is refused, and an ID already in the registry is reported rather
// than replaced, so the shader registered there keeps working.
void LoadShader(int id, const char* vertexFile, const char* pixelFile) {
  if (id == 0) {
    Error("Failed to load shader 0, ID must be greater than 0");
    return;
  }
  if (Shaders().GetItem(id)) {
    Error("Failed to load shader " + std::to_string(id) + " - ID already exists");
    return;
  }
  // Registered even when loading failed: it then stays invalid and draws nothing.
  auto* shader = new cShader;
  Shaders().AddItem(shader, id);
  shader->LoadFromFiles(vertexFile, pixelFile);
}

int LoadShader(const char* vertexFile, const char* pixelFile) {
  const uint32_t id = Shaders().GetFreeID(0x7fffffff);
  // Zero from GetFreeID means no ID was free. A nonzero ID goes through the ID-taking overload
  // below, which runs the same zero and duplicate checks before registering.
  if (id == 0) {
    Error("Failed to load shader - No free IDs found");
    return 0;
  }
  LoadShader(static_cast<int>(id), vertexFile, pixelFile);
  // The new ID is returned even when the shader files failed to load, because the shader is
  // registered in either case.
  return static_cast<int>(id);
}

void SetShaderConstantByName(int id, const char* name, float x, float y, float z, float w) {
  cShader* shader = Shaders().GetItem(id);
  if (!shader) {
    Error("Failed to set constant for shader " + std::to_string(id) + " - shader does not exist");
    return;
  }
  shader->SetConstant(name, x, y, z, w);
}

namespace {
// Both LoadShader overloads share one command name. Each static_cast binds one entry to one exact
// signature, since a bare &LoadShader would be ambiguous.
const CommandInfo kRender[] = {
    ZYR_COMMAND(1067, DrawLine),
    ZYR_COMMAND_AS(1169, "LoadShader", static_cast<int (*)(const char*, const char*)>(&LoadShader)),
    ZYR_COMMAND_AS(1170, "LoadShader", static_cast<void (*)(int, const char*, const char*)>(&LoadShader)),
    ZYR_COMMAND(1171, SetShaderConstantByName),
};
}  // namespace

// The span views a static table, so it stays valid for as long as the program runs.
std::span<const CommandInfo> RenderCommands() { return kRender; }

}  // namespace ZYR
