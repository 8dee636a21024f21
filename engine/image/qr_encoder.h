// QR Code symbol encoder (ISO/IEC 18004, model 2): text and error-correction level in, module
// matrix out. Pure computation, no images or GL.
//
// The whole text goes into one segment in the most compact mode that can hold all of it
// (numeric, then alphanumeric, then 8-bit bytes with no ECI header), in the smallest version
// 1..40 that fits at the level asked for; the level is never raised. The mask is the one of
// the eight with the lowest penalty score (ties go to the lower mask number).
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace ZYR {

enum class QRLevel : int { L = 0, M = 1, Q = 2, H = 3 };
enum class QRMode : int { Numeric, Alphanumeric, Byte };

struct QRSymbol {
  int version = 0;  // 1..40
  int size = 0;     // modules per side: version * 4 + 17
  int mask = 0;     // 0..7
  QRMode mode = QRMode::Byte;
  std::vector<uint8_t> modules;  // size * size, row-major, 1 = dark

  bool Dark(int x, int y) const { return modules[size_t(y) * size_t(size) + size_t(x)] != 0; }
};

// Encodes `data` (raw bytes) at `level`; false when it is empty or does not fit version 40.
bool EncodeQR(std::string_view data, QRLevel level, QRSymbol& out);

// The parts below are exposed for tests.

// Data bits a version holds at a level (data codewords times 8).
int QRDataCapacityBits(int version, QRLevel level);
// Reed-Solomon check bytes for `data` with a generator of the given degree over GF(256)
// (polynomial 0x11D, roots alpha^0 .. alpha^(degree-1)).
std::vector<uint8_t> QRReedSolomon(const std::vector<uint8_t>& data, int degree);
// The penalty score of a finished matrix (the four rules of the mask choice).
int QRPenalty(const QRSymbol& symbol);

}  // namespace ZYR
