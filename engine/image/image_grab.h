// Grabbing a rectangle of the frame being drawn (the back buffer, before it is presented) into
// an image, with the blend against the clear colour undone so that the picture keeps the
// colours and transparency that were drawn.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/display_state.h"

namespace ZYR {

class cImage;

// A rectangle of device pixels with the origin at the bottom-left, as the frame buffer counts
// rows.
struct GrabRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The device pixels under the virtual rectangle between the corners (x, y) and
// (x + width, y + height), in either order, through the letterbox mapping (y flipped as for
// clipping). The rectangle is cut to the window: there are no pixels outside it, and a huge or
// non-finite request must not become a huge read.
GrabRect ComputeGrabRect(const DisplayState& display, float x, float y, float width, float height);

// Undoes the blending of drawn pixels over a frame cleared to `clearColor` (0xRRGGBB) with
// alpha 0: for alpha a above 0 each colour channel c becomes c - (1 - a) * clear, at least 0,
// then, when a is below 1, that divided by a, at most 1. Pixels with alpha 0 stay as read.
void UnblendClearColor(uint8_t* rgba, size_t pixelCount, unsigned clearColor);

// Reads `rect` of the back buffer as RGBA with the top row first. False without a context.
bool ReadBackBuffer(const GrabRect& rect, std::vector<uint8_t>& rgba);

// The whole grab into `into` (an unregistered image): draws the queued debug lines first so
// they are part of the picture, reads the rectangle, undoes the blend and makes the picture an
// image with transparent padding. A rectangle without area gives an image without area (as a
// copy of an empty rectangle does). False, with `into` unchanged, when the frame cannot be read.
bool GrabFrameRect(float x, float y, float width, float height, cImage& into);

}  // namespace ZYR
