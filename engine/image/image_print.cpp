// Page layout, page composition and the print job.
#include "engine/image/image_print.h"

#include <algorithm>
#include <cmath>

#include "engine/image/image_encode.h"
#include "platform/base/temp_file.h"
#include "platform/printer.h"

namespace ZYR {

// Example: a 1240 x 1754 page gives a margin of lround(0.025 * 1240) = 31.
PrintLayout ComputePrintLayout(int pageWidth, int pageHeight, int imageWidth, int imageHeight, float size) {
  PrintLayout layout;
  if (pageWidth <= 0 || pageHeight <= 0) return layout;
  // The negated test also sends NaN to 0.
  if (!(size > 0)) size = 0;  // NaN too
  if (size > 100) size = 100;
  layout.margin = int(std::lround(0.025 * std::min(pageWidth, pageHeight)));
  layout.x = layout.y = layout.margin;
  // Without image sizes, the layout carries only the margin and position, with width and height 0.
  if (imageWidth <= 0 || imageHeight <= 0) return layout;
  // size 100 gives 0.95 of each page side.
  const double fraction = double(size) * 0.95 / 100.0;
  const double maxWidth = pageWidth * fraction, maxHeight = pageHeight * fraction;
  // The side whose ratio to the page is larger reaches its limit first.
  if (double(imageWidth) * maxHeight >= double(imageHeight) * maxWidth) {
    layout.width = int(std::lround(maxWidth));
    layout.height = int(std::lround(maxWidth * imageHeight / imageWidth));
  } else {
    layout.height = int(std::lround(maxHeight));
    layout.width = int(std::lround(maxHeight * imageWidth / imageHeight));
  }
  return layout;
}

std::vector<uint8_t> ComposePrintPage(int pageWidth, int pageHeight, const uint8_t* rgba, int imageWidth,
                                      int imageHeight, const PrintLayout& layout) {
  // Every byte is 255, giving an opaque white page. A negative page side gives an empty page.
  std::vector<uint8_t> page(size_t(std::max(pageWidth, 0)) * size_t(std::max(pageHeight, 0)) * 4, 255);
  // With nothing to draw, the page stays white.
  if (!rgba || imageWidth <= 0 || imageHeight <= 0 || layout.width <= 0 || layout.height <= 0) return page;
  // The drawn area is clipped to the page, so a layout reaching past an edge never writes outside
  // `page`.
  const int x0 = std::max(layout.x, 0), x1 = std::min(layout.x + layout.width, pageWidth);
  const int y0 = std::max(layout.y, 0), y1 = std::min(layout.y + layout.height, pageHeight);
  const double sx = double(imageWidth) / layout.width, sy = double(imageHeight) / layout.height;
  for (int py = y0; py < y1; ++py) {
    // Page pixel centres map to image pixel centres: (offset + 0.5) * scale - 0.5. The clamp makes
    // the edges reuse the border pixels. Example: a 2-pixel-wide image in a 4-pixel-wide layout
    // has sx = 0.5, and offset 0 gives -0.25, which clamps to 0.
    const double fy = std::clamp((py - layout.y + 0.5) * sy - 0.5, 0.0, double(imageHeight - 1));
    // On the last row, iy1 stays on that row.
    const int iy0 = int(fy), iy1 = std::min(iy0 + 1, imageHeight - 1);
    const double ty = fy - iy0;
    for (int px = x0; px < x1; ++px) {
      const double fx = std::clamp((px - layout.x + 0.5) * sx - 0.5, 0.0, double(imageWidth - 1));
      const int ix0 = int(fx), ix1 = std::min(ix0 + 1, imageWidth - 1);
      const double tx = fx - ix0;
      const uint8_t* p00 = rgba + (size_t(iy0) * imageWidth + ix0) * 4;
      const uint8_t* p01 = rgba + (size_t(iy0) * imageWidth + ix1) * 4;
      const uint8_t* p10 = rgba + (size_t(iy1) * imageWidth + ix0) * 4;
      const uint8_t* p11 = rgba + (size_t(iy1) * imageWidth + ix1) * 4;
      // Weighted by alpha, so the colour of a transparent pixel never bleeds into its neighbours.
      const double w00 = (1 - tx) * (1 - ty), w01 = tx * (1 - ty), w10 = (1 - tx) * ty, w11 = tx * ty;
      // a is the interpolated coverage, from 0 to 1.
      const double a = (p00[3] * w00 + p01[3] * w01 + p10[3] * w10 + p11[3] * w11) / 255.0;
      uint8_t* out = &page[(size_t(py) * pageWidth + px) * 4];
      for (int k = 0; k < 3; ++k) {
        const double premultiplied =
            (p00[k] * p00[3] * w00 + p01[k] * p01[3] * w01 + p10[k] * p10[3] * w10 + p11[k] * p11[3] * w11) / 255.0;
        // The picture is laid over white: premultiplied colour plus 255 * (1 - a). Example: pure
        // red at alpha 128 gives red 128 + 127 = 255 and green 0 + 127 = 127.
        out[k] = uint8_t(std::clamp(std::lround(premultiplied + 255.0 * (1 - a)), 0L, 255L));
      }
      // The composed page is always opaque.
      out[3] = 255;
    }
  }
  return page;
}

namespace {

// Hundredths of a millimetre to page pixels.
int PagePixels(int hundredthsOfMm) { return std::max(1, int(std::lround(hundredthsOfMm / 2540.0 * kPrintPageDpi))); }

}  // namespace

PrintOutcome PrintPicture(const uint8_t* rgba, int imageWidth, int imageHeight, float size, std::string* error) {
  Platform::PrinterInfo printer;
  if (!Platform::FindDefaultPrinter(&printer)) return PrintOutcome::NoPrinter;
  const int pageWidth = PagePixels(printer.pageWidth), pageHeight = PagePixels(printer.pageLength);
  const PrintLayout layout = ComputePrintLayout(pageWidth, pageHeight, imageWidth, imageHeight, size);
  const std::vector<uint8_t> page = ComposePrintPage(pageWidth, pageHeight, rgba, imageWidth, imageHeight, layout);
  std::vector<uint8_t> png;
  // The page is fully opaque, so the PNG holds exactly what is printed.
  if (!ImageEncode::EncodePNG(uint32_t(pageWidth), uint32_t(pageHeight), page.data(), png)) {
    if (error) *error = "the page could not be encoded";
    return PrintOutcome::Failed;
  }
  // The print service has its own copy once the job is accepted; the file goes when `pageFile` does.
  Platform::TempFile pageFile;
  const Platform::TempFile::Result written = pageFile.Write("zyr-print-", ".png", png.data(), png.size());
  // Only a file that could not be created is reported with its own text here.
  if (written == Platform::TempFile::Result::NotCreated) {
    if (error) *error = "no temporary file for the page";
    return PrintOutcome::Failed;
  }
  bool printed = false;
  // The job is sent only for a fully written file. Any other result leaves `printed` false and
  // sets the write error.
  if (written == Platform::TempFile::Result::Written) {
    printed = Platform::PrintFileOnPrinter(printer.name, pageFile.Path(), "Image", error);
  } else if (error) {
    *error = "the page could not be written";
  }
  // Failed also covers the print service refusing the job; `error` is then whatever
  // PrintFileOnPrinter left.
  return printed ? PrintOutcome::Printed : PrintOutcome::Failed;
}

}  // namespace ZYR
