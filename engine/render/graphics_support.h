// What the current GL context supports, recorded once when the engine starts on it.
#pragma once

namespace ZYR {

// Reads the context's version and extensions (engine start, after the GL entry points load).
void DetectGraphicsSupport();
// Textures of any size (not only powers of two).
bool GraphicsSupportAnySizeTextures();
// Point sprites.
bool GraphicsSupportPointSprites();

}  // namespace ZYR
