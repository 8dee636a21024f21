// Reads a QR Code from an RGBA picture with ZXing's QR reader over a global-histogram
// binarizer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ZYR {

// Grey level of one RGBA pixel as the reader sees it: the rounded mean of red, green and blue;
// a fully transparent pixel counts as white (the background it lets through), so a code drawn
// on a transparent background still reads.
uint8_t QRLuminance(const uint8_t* rgba);

// The content bytes of the first QR Code found in `rgba` (width * height pixels, top row
// first), or false when none decodes.
bool DecodeQR(const std::vector<uint8_t>& rgba, int width, int height, std::string& text);

}  // namespace ZYR
