// The eight built-in shaders, created once at graphics start and kept for the life of the
// process. Their sources carry no version line: the loader puts "#version 120" in front.
#pragma once

namespace ZYR {

class cShader;

enum class BuiltInShader {
  Color2D,
  Textured2D,
  Color3D,
  Textured3D,
  Lit3D,
  LitTextured3D,
  PointLit3D,
  PointLitTextured3D,
  Count,
};

struct BuiltInShaderSource {
  const char* name;
  const char* vertex;
  const char* pixel;
};

// Sources of every built-in shader, in BuiltInShader order.
const BuiltInShaderSource& BuiltInSource(BuiltInShader which);
// Compiles all eight (needs a context) and sets the default light constants of the lit ones.
void CreateBuiltInShaders();
// Deletes them (at clean-up).
void DeleteBuiltInShaders();
// Null before CreateBuiltInShaders.
cShader* GetBuiltInShader(BuiltInShader which);

}  // namespace ZYR
