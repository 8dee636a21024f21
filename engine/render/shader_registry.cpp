// The registry of loaded shaders.
#include "engine/render/shader_registry.h"

namespace ZYR {

cIDRegistry<cShader>& Shaders() {
  static cIDRegistry<cShader> shaders(64);
  return shaders;
}

void DeleteAllShaders() {
  cIDRegistry<cShader>& shaders = Shaders();
  shaders.SetClearing(true);
  for (cShader* s = shaders.GetFirst(); s; s = shaders.GetNext()) delete s;
  shaders.ClearAll();
}

}  // namespace ZYR
