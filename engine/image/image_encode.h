// Encoding RGBA pictures (top row first) into PNG, JPEG or 32-bit BMP files in memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ZYR::ImageEncode {

bool EncodePNG(uint32_t width, uint32_t height, const uint8_t* rgba, std::vector<uint8_t>& out);
// Quality 1..100; alpha is dropped.
bool EncodeJPEG(uint32_t width, uint32_t height, const uint8_t* rgba, int quality, std::vector<uint8_t>& out);
// 32 bits per pixel with an alpha mask (version 4 header), rows bottom-up.
bool EncodeBMP(uint32_t width, uint32_t height, const uint8_t* rgba, std::vector<uint8_t>& out);

// By the file name's extension ("png", "jpg"/"jpeg", "bmp", any case); false for others.
bool EncodeByExtension(const std::string& fileName, uint32_t width, uint32_t height, const uint8_t* rgba,
                       std::vector<uint8_t>& out);

}  // namespace ZYR::ImageEncode
