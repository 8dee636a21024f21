// QR Code reading through ZXing: a grey view of the picture, QR format only, global-histogram
// binarizer, the symbol's raw content bytes (no character set conversion).
#include "engine/image/qr_decoder.h"

// Text results as UTF-8 (only bytes() is used; this keeps the header quiet).
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace ZYR {

uint8_t QRLuminance(const uint8_t* rgba) {
  if (rgba[3] == 0) return 255;
  return uint8_t((int(rgba[0]) + int(rgba[1]) + int(rgba[2]) + 1) / 3);
}

bool DecodeQR(const std::vector<uint8_t>& rgba, int width, int height, std::string& text) {
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return false;
  std::vector<uint8_t> grey(size_t(width) * size_t(height));
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = QRLuminance(&rgba[i * 4]);
  ZXing::DecodeHints hints;
  hints.setBinarizer(ZXing::Binarizer::GlobalHistogram).setFormats(ZXing::BarcodeFormat::QRCode);
  try {
    const ZXing::Result result =
        ZXing::ReadBarcode(ZXing::ImageView(grey.data(), width, height, ZXing::ImageFormat::Lum), hints);
    if (!result.isValid()) return false;
    const ZXing::ByteArray& bytes = result.bytes();
    text.assign(bytes.begin(), bytes.end());
    return true;
  } catch (...) {
    // The reader reports failures in its result; an exception (bad allocation on a huge
    // picture) is a failed read as well.
    return false;
  }
}

}  // namespace ZYR
