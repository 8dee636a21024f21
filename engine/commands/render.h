// Renderer commands: loaded shaders and their constants.
#pragma once

namespace ZYR {

void LoadShader(int id, const char* vertexFile, const char* pixelFile);
int LoadShader(const char* vertexFile, const char* pixelFile);
void SetShaderConstantByName(int id, const char* name, float x, float y, float z, float w);

}  // namespace ZYR
