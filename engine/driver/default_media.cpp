// The default media: small images drawn by code at start and written as PNG files into the
// root of the write area when they are missing. Only files written by this process are deleted
// at exit, so an application's own "/Button.png" survives.
#include "engine/driver/default_media.h"

#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/files/file_paths.h"
#include "engine/image/builtin_fonts.h"
#include "platform/base/paths.h"

namespace ZYR {

namespace {

int mediaLevel = 1;
std::vector<std::string> writtenFiles;

struct Rgba {
  uint8_t r, g, b, a;
};

class Picture {
 public:
  Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, Rgba{0, 0, 0, 0}) {}
  Rgba& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  const int width, height;
  std::vector<Rgba> pixels;
};

void PutU32(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v >> 24));
  out.push_back(static_cast<char>(v >> 16));
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  PutU32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// An 8-bit RGBA PNG, every row with filter type 0.
std::string EncodePng(const Picture& p) {
  std::string raw;
  raw.reserve(static_cast<size_t>(p.height) * (p.width * 4 + 1));
  for (int y = 0; y < p.height; ++y) {
    raw.push_back(0);
    raw.append(reinterpret_cast<const char*>(&p.pixels[static_cast<size_t>(y) * p.width]), static_cast<size_t>(p.width) * 4);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);
  packed.resize(packedSize);

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutU32(header, static_cast<uint32_t>(p.width));
  PutU32(header, static_cast<uint32_t>(p.height));
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter choice, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", "");
  return png;
}

// Coverage of a pixel by the ring between radii inner and outer around the picture's centre,
// with a one-pixel soft edge.
float RingCoverage(float x, float y, float cx, float cy, float inner, float outer) {
  const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
  const float out = std::fmin(std::fmax(outer - d + 0.5f, 0.0f), 1.0f);
  const float in = inner <= 0 ? 1.0f : std::fmin(std::fmax(d - inner + 0.5f, 0.0f), 1.0f);
  return out * in;
}

void Disc(Picture& p, float inner, float outer, Rgba color) {
  const float cx = p.width / 2.0f, cy = p.height / 2.0f;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const float c = RingCoverage(static_cast<float>(x), static_cast<float>(y), cx, cy, inner, outer);
      if (c <= 0) continue;
      Rgba& px = p.at(x, y);
      const float a = c * color.a / 255.0f;
      const float keep = 1.0f - a;
      const float outA = a + px.a / 255.0f * keep;
      auto mix = [&](uint8_t src, uint8_t dst) {
        return static_cast<uint8_t>(outA > 0 ? std::lround((src * a + dst * (px.a / 255.0f) * keep) / outA) : 0);
      };
      px = Rgba{mix(color.r, px.r), mix(color.g, px.g), mix(color.b, px.b), static_cast<uint8_t>(std::lround(outA * 255))};
    }
}

// 128 x 128: a translucent ring with a faint fill.
Picture JoystickOuter() {
  Picture p(128, 128);
  Disc(p, 0, 62, {200, 200, 200, 60});
  Disc(p, 56, 63, {230, 230, 230, 220});
  return p;
}

// 64 x 64: a solid knob with a darker rim.
Picture JoystickInner() {
  Picture p(64, 64);
  Disc(p, 0, 31, {120, 120, 120, 230});
  Disc(p, 0, 26, {215, 215, 215, 240});
  return p;
}

// 128 x 128 each: the released button is light, the pressed one darker and with a thick rim.
Picture Button() {
  Picture p(128, 128);
  Disc(p, 0, 63, {90, 90, 90, 230});
  Disc(p, 0, 58, {225, 225, 225, 235});
  return p;
}

Picture ButtonDown() {
  Picture p(128, 128);
  Disc(p, 0, 63, {50, 50, 50, 240});
  Disc(p, 0, 54, {140, 140, 140, 240});
  return p;
}

// 64 x 64: magenta and white squares of 8 pixels, so a missing image is plainly visible.
Picture Missing() {
  Picture p(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) p.at(x, y) = ((x / 8 + y / 8) & 1) ? Rgba{255, 255, 255, 255} : Rgba{255, 0, 255, 255};
  return p;
}

// Standby artwork, 256 x 256 backdrop gradient.
Picture Backdrop() {
  Picture p(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      p.at(x, y) = Rgba{static_cast<uint8_t>(20 + y / 8), static_cast<uint8_t>(40 + y / 6), static_cast<uint8_t>(70 + y / 4), 255};
  return p;
}

// 128 x 128: a ring open at the top with a bar through the gap.
Picture Power() {
  Picture p(128, 128);
  Disc(p, 40, 52, {255, 255, 255, 255});
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float dx = x + 0.5f - 64, dy = y + 0.5f - 64;
      if (dy < 0 && std::fabs(dx) < 18 - dy * 0.1f && std::fabs(dx) < 18) p.at(x, y).a = 0;  // the gap
      if (std::fabs(dx) <= 6 && y >= 6 && y <= 64) p.at(x, y) = Rgba{255, 255, 255, 255};
    }
  return p;
}

// 256 x 64: three overlapping discs in the team's colours.
Picture Logo() {
  Picture p(256, 64);
  const Rgba colors[3] = {{230, 90, 60, 255}, {250, 190, 50, 255}, {70, 160, 220, 255}};
  for (int i = 0; i < 3; ++i) {
    const float cx = 64.0f + i * 64.0f, cy = 32.0f;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 256; ++x) {
        const float c = RingCoverage(static_cast<float>(x), static_cast<float>(y), cx, cy, 0, 28);
        if (c > 0) p.at(x, y) = Rgba{colors[i].r, colors[i].g, colors[i].b, static_cast<uint8_t>(std::lround(c * 255))};
      }
  }
  return p;
}

// 128 x 128: twelve spokes of rising brightness, drawn with alpha 16/255.
Picture Spinner() {
  Picture p(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float dx = x + 0.5f - 64, dy = y + 0.5f - 64;
      const float d = std::hypot(dx, dy);
      if (d < 30 || d > 60) continue;
      const float angle = std::atan2(dy, dx) + 3.14159265f;  // 0..2pi
      const int spoke = static_cast<int>(angle / (2 * 3.14159265f) * 12) % 12;
      const float centre = (spoke + 0.5f) * (2 * 3.14159265f) / 12;
      if (std::fabs(angle - centre) * d > 6) continue;
      const uint8_t v = static_cast<uint8_t>(80 + spoke * 14);
      p.at(x, y) = Rgba{v, v, v, 16};
    }
  return p;
}

struct MediaFile {
  const char* name;
  int level;
  std::string (*make)();
};

template <Picture (*F)()>
std::string Png() {
  return EncodePng(F());
}

// The proportional fonts are the pictures whose region tables the image loader carries.
std::string ArialPng() {
  uint32_t size = 0;
  const uint8_t* bytes = BuiltinFonts::ArialPNG(size);
  return std::string(reinterpret_cast<const char*>(bytes), size);
}
std::string AvenirPng() {
  uint32_t size = 0;
  const uint8_t* bytes = BuiltinFonts::AvenirPNG(size);
  return std::string(reinterpret_cast<const char*>(bytes), size);
}

const MediaFile kMedia[] = {
    {"/JoystickOuter.png", 1, &Png<JoystickOuter>},
    {"/JoystickInner.png", 1, &Png<JoystickInner>},
    {"/Button.png", 1, &Png<Button>},
    {"/ButtonDown.png", 1, &Png<ButtonDown>},
    {"/Arial.png", 1, &ArialPng},
    {"/Missing.png", 1, &Png<Missing>},
    {"/Avenir.png", 2, &AvenirPng},
    {"/interpreter-backdrop.png", 2, &Png<Backdrop>},
    {"/interpreter-power.png", 2, &Png<Power>},
    {"/interpreter-logo.png", 2, &Png<Logo>},
    {"/interpreter-spinner.png", 2, &Png<Spinner>},
};

void WriteUpToLevel(int level) {
  for (const MediaFile& m : kMedia) {
    if (m.level > level || Files::FileExistsInWriteArea(m.name)) continue;
    const std::string path = Files::MakeWritePath(m.name);
    if (path.empty()) continue;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) continue;
    const std::string bytes = m.make();
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok) {
      Platform::RemoveFile(path);
      continue;
    }
    Files::NoteFileWritten(path);
    writtenFiles.push_back(path);
  }
}

}  // namespace

void SetDefaultMediaLevel(int level) { mediaLevel = level < 0 ? 0 : (level > 2 ? 2 : level); }
int GetDefaultMediaLevel() { return mediaLevel; }

void WriteDefaultMedia() {
  Files::SetDefaultMediaWriter(&WriteLevel1DefaultMedia);
  WriteUpToLevel(mediaLevel);
}

void WriteLevel1DefaultMedia() { WriteUpToLevel(1); }

void DeleteWrittenDefaultMedia() {
  for (const std::string& path : writtenFiles) Platform::RemoveFile(path);
  writtenFiles.clear();
}

}  // namespace ZYR
