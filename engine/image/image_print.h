// Printing a picture on one page of the default printer: the page is laid out here (margins,
// aspect-keeping stretch), written as a temporary PNG and handed to the print service.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ZYR {

// Where the picture goes on the page, in page pixels from the top-left corner.
struct PrintLayout {
  int margin = 0;
  int x = 0, y = 0, width = 0, height = 0;
};

// Both margins are 2.5% of the smaller page side, rounded. The picture keeps its aspect ratio
// and is stretched to `size` * 0.95 percent (size 0..100) of the page's width or height,
// whichever limits, placed at the top-left margin.
PrintLayout ComputePrintLayout(int pageWidth, int pageHeight, int imageWidth, int imageHeight, float size);

// A white page of pageWidth x pageHeight RGBA pixels with the picture (imageWidth x
// imageHeight RGBA, top row first) stretched into `layout` with bilinear filtering and its
// transparency laid over the white.
std::vector<uint8_t> ComposePrintPage(int pageWidth, int pageHeight, const uint8_t* rgba, int imageWidth,
                                      int imageHeight, const PrintLayout& layout);

// Resolution of the composed page.
constexpr int kPrintPageDpi = 150;

enum class PrintOutcome { Printed, NoPrinter, Failed };

// Prints the picture on the default printer as the job "Image". `error` receives the reason
// of a failure.
PrintOutcome PrintPicture(const uint8_t* rgba, int imageWidth, int imageHeight, float size, std::string* error);

}  // namespace ZYR
