// The shaders a program loads, by ID (the built-in ones are not in it).
#pragma once
#include "engine/core/id_registry.h"
#include "engine/render/shader.h"

namespace ZYR {

cIDRegistry<cShader>& Shaders();
// Deletes every loaded shader and empties the registry (engine reset and clean-up).
void DeleteAllShaders();

}  // namespace ZYR
