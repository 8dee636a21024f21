// Capabilities of the GL context, read from its version and extension strings.
#include "engine/render/graphics_support.h"

#include <string>

#include "engine/render/gl_api.h"

namespace ZYR {

namespace {

bool anySizeTextures = false;
bool pointSprites = false;

// Padding both the list and the name with spaces matches whole names only, so a name that is a
// prefix of a longer one does not count.
bool HasExtension(const char* name) {
  const char* extensions = reinterpret_cast<const char*>(gl::GetString(GL_EXTENSIONS));
  if (!extensions) return false;
  const std::string all = std::string(" ") + extensions + " ";
  return all.find(std::string(" ") + name + " ") != std::string::npos;
}

}  // namespace

void DetectGraphicsSupport() {
  const char* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
  // Any-size textures are taken as present unless the version starts with "1."; a null version
  // string also counts as present.
  anySizeTextures = HasExtension("GL_ARB_texture_non_power_of_two") || !(version && version[0] == '1' && version[1] == '.');
  pointSprites = HasExtension("GL_ARB_point_sprite");
}

bool GraphicsSupportAnySizeTextures() { return anySizeTextures; }
bool GraphicsSupportPointSprites() { return pointSprites; }

}  // namespace ZYR
