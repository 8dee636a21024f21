// The convex outline of an image's solid pixels, from which sprites get polygon and circle
// shapes. Points are (column, row) of solid pixels in the region's pixel grid.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/box2d.h"

namespace ZYR {

class cImage;

// The closed convex outline of the solid cells of a columns x rows grid (row-major, non-zero =
// solid): cells are offered ring by ring from the border inwards, the outline is simplified with
// a tolerance of one cell and then reduced to at most `maxPoints` points.
std::vector<b2Vec2> BuildOutline(const std::vector<uint8_t>& grid, int columns, int rows, int maxPoints);

// The outline of the texture rectangle (uLeft, vTop)-(uRight, vBottom) of `image`, in pixels
// from the rectangle's top-left; a pixel is solid when its alpha bit is set. Each image keeps
// its last outline, reused while the rectangle and the point limit stay the same (and dropped
// with the image).
std::vector<b2Vec2> ImageOutline(const cImage& image, float uLeft, float vTop, float uRight, float vBottom,
                                 int maxPoints);

// How many outlines were built from pixels since start (the cache's misses).
uint64_t OutlinesBuilt();

}  // namespace ZYR
