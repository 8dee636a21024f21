// GIF decoding through giflib: the first frame drawn onto a transparent canvas of the logical
// screen size.
#include <gif_lib.h>

#include <cstring>

#include "engine/image/image_decode.h"

namespace ZYR::ImageDecode {

namespace {

// Read cursor over the caller's buffer; ReadFromMemory advances pos and never moves it past size.
struct Source {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

// Copies at most the bytes still left, so the last read may be short: with 10 bytes left and 16
// asked for, it copies 10 and returns 10. A non-positive length reads nothing.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
  Source* s = static_cast<Source*>(gif->UserData);
  if (length <= 0) return 0;
  size_t n = static_cast<size_t>(length);
  if (n > s->size - s->pos) n = s->size - s->pos;
  std::memcpy(out, s->data + s->pos, n);
  s->pos += n;
  return static_cast<int>(n);
}

// Draws the frame described by the last image descriptor. False when its data cannot be read.
bool DrawFrame(GifFileType* gif, int transparent, Picture& out) {
  const GifImageDesc& d = gif->Image;
  // A frame's own colour table wins over the global one; with neither, the frame cannot be drawn.
  const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
  if (!map || d.Width <= 0 || d.Height <= 0) return false;
  // A frame larger than any allowed picture cannot be real; reading it would only spin.
  if (!SizeAllowed(uint64_t(d.Width), uint64_t(d.Height))) return false;
  // One row of palette indices, reused for every row of the frame.
  std::vector<GifPixelType> line(static_cast<size_t>(d.Width));

  // Interlaced frames store rows in four passes: rows 0, 8, 16…, then 4, 12…, then 2, 6, 10…, then
  // all odd rows. Each DGifGetLine returns the next stored row, so row numbers follow these
  // tables.
  static constexpr int kStart[4] = {0, 4, 2, 1};
  static constexpr int kStep[4] = {8, 8, 4, 2};
  const int passes = d.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = d.Interlace ? kStart[pass] : 0;
    const int step = d.Interlace ? kStep[pass] : 1;
    for (int row = start; row < d.Height; row += step) {
      if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return false;
      const int64_t y = int64_t(d.Top) + row;
      // Rows outside the canvas are still read so the decoder keeps its place in the data.
      if (y < 0 || y >= int64_t(out.height)) continue;  // clipped to the canvas
      for (int col = 0; col < d.Width; ++col) {
        const int index = line[static_cast<size_t>(col)];
        // Transparent and out-of-table indices leave the canvas pixel at zero, so it stays
        // transparent.
        if (index == transparent || index >= map->ColorCount) continue;
        const int64_t x = int64_t(d.Left) + col;
        if (x < 0 || x >= int64_t(out.width)) continue;
        uint8_t* p = out.rgba.data() + (size_t(y) * out.width + size_t(x)) * 4;
        const GifColorType& c = map->Colors[index];
        p[0] = c.Red;
        p[1] = c.Green;
        p[2] = c.Blue;
        p[3] = 255;
      }
    }
  }
  return true;
}

// Sizes the canvas from the logical screen, then walks records until the first image descriptor,
// which alone is drawn. A terminator before any image gives NoImage.
GifResult Walk(GifFileType* gif, Picture& out) {
  if (!SizeAllowed(uint64_t(gif->SWidth), uint64_t(gif->SHeight))) return GifResult::NoImage;
  out.width = uint32_t(gif->SWidth);
  out.height = uint32_t(gif->SHeight);
  out.hasAlpha = true;
  out.rgba.assign(size_t(out.width) * out.height * 4, 0);

  // -1 matches no palette index, so nothing is transparent until a graphics control block says so.
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return GifResult::NoImage;
    if (type == TERMINATE_RECORD_TYPE) return GifResult::NoImage;
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) return GifResult::NoImage;
      return DrawFrame(gif, transparent, out) ? GifResult::Ok : GifResult::NoImage;
    }
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return GifResult::NoImage;
      // Graphics control: flags, delay (2 bytes), transparent index.
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
        transparent = (block[1] & 1) ? block[4] : -1;
      // The remaining sub-blocks of every extension are read and dropped to reach the next record.
      while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return GifResult::NoImage;
      }
    }
  }
}

}  // namespace

// The picture is reset first and cleared again on any failure, so callers never see a partial
// frame. OpenFailed comes only from DGifOpen; every later failure is NoImage.
GifResult DecodeGIF(const uint8_t* data, size_t size, Picture& out) {
  out = Picture{};
  Source src{data, size, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&src, &ReadFromMemory, &error);
  if (!gif) return GifResult::OpenFailed;
  GifResult result = Walk(gif, out);
  DGifCloseFile(gif, &error);
  if (result != GifResult::Ok) out = Picture{};
  return result;
}

}  // namespace ZYR::ImageDecode
