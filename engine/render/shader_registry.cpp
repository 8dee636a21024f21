// The registry of loaded shaders.
#include "engine/render/shader_registry.h"

namespace ZYR {

cIDRegistry<cShader>& Shaders() {
  static cIDRegistry<cShader> shaders(64);
  return shaders;
}

void DeleteAllShaders() { Shaders().DeleteAll(); }

}  // namespace ZYR
