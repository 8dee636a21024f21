// QR Code symbol encoder: segment bits, Reed-Solomon blocks, function patterns, data placement
// and mask choice.
#include "engine/image/qr_encoder.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdlib>

namespace ZYR {

namespace {

// Check bytes per block and number of blocks, by level (L, M, Q, H) and version (index 0 unused).
constexpr int8_t kEccPerBlock[4][41] = {
    {-1, 7, 10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {-1, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};
constexpr int8_t kBlocks[4][41] = {
    {-1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {-1, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {-1, 1, 1, 2, 2, 4, 4, 6, 6, 8, 8, 8, 10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {-1, 1, 1, 2, 4, 4, 4, 5, 6, 8, 8, 11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};

// The two format bits of each level, in level order L, M, Q, H.
constexpr int kLevelFormatBits[4] = {1, 0, 3, 2};

constexpr std::string_view kAlphanumeric = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

// Modules left for codewords (and remainder bits) once the function patterns and the format
// and version areas are taken.
int RawDataModules(int version) {
  int result = (16 * version + 128) * version + 64;
  if (version >= 2) {
    const int align = version / 7 + 2;
    result -= (25 * align - 10) * align - 55;
    if (version >= 7) result -= 36;
  }
  return result;
}

int DataCodewords(int version, QRLevel level) {
  const int l = int(level);
  return RawDataModules(version) / 8 - kEccPerBlock[l][version] * kBlocks[l][version];
}

// Centres of the alignment patterns along one axis (also the timing row/column 6 first).
std::vector<int> AlignmentPositions(int version) {
  if (version == 1) return {};
  const int count = version / 7 + 2;
  const int step = version == 32 ? 26 : (version * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
  std::vector<int> result(static_cast<size_t>(count));
  result[0] = 6;
  for (int i = count - 1, pos = version * 4 + 17 - 7; i >= 1; --i, pos -= step) result[size_t(i)] = pos;
  return result;
}

// GF(256) with the field polynomial x^8 + x^4 + x^3 + x^2 + 1.
struct GaloisField {
  std::array<uint8_t, 512> exp{};
  std::array<int, 256> log{};
  GaloisField() {
    int x = 1;
    for (int i = 0; i < 255; ++i) {
      exp[size_t(i)] = uint8_t(x);
      log[size_t(x)] = i;
      x <<= 1;
      if (x & 0x100) x ^= 0x11D;
    }
    for (int i = 255; i < 512; ++i) exp[size_t(i)] = exp[size_t(i - 255)];
  }
  uint8_t Mul(uint8_t a, uint8_t b) const {
    if (a == 0 || b == 0) return 0;
    return exp[size_t(log[a] + log[b])];
  }
};

const GaloisField& Field() {
  static const GaloisField field;
  return field;
}

class BitWriter {
 public:
  void Put(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bits.push_back(((value >> i) & 1) != 0);
  }
  size_t Size() const { return bits.size(); }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out(bits.size() / 8, 0);
    for (size_t i = 0; i < out.size() * 8; ++i)
      if (bits[i]) out[i / 8] |= uint8_t(0x80 >> (i % 8));
    return out;
  }

 private:
  std::vector<bool> bits;
};

QRMode ChooseMode(std::string_view data) {
  if (std::all_of(data.begin(), data.end(), [](char c) { return c >= '0' && c <= '9'; })) return QRMode::Numeric;
  if (std::all_of(data.begin(), data.end(), [](char c) { return kAlphanumeric.find(c) != std::string_view::npos; }))
    return QRMode::Alphanumeric;
  return QRMode::Byte;
}

int CountBits(QRMode mode, int version) {
  static constexpr int kBits[3][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}};
  return kBits[int(mode)][version <= 9 ? 0 : version <= 26 ? 1 : 2];
}

int64_t PayloadBits(QRMode mode, size_t length) {
  const int64_t n = int64_t(length);
  switch (mode) {
    case QRMode::Numeric: return n / 3 * 10 + (n % 3 == 2 ? 7 : n % 3 == 1 ? 4 : 0);
    case QRMode::Alphanumeric: return n / 2 * 11 + (n % 2) * 6;
    case QRMode::Byte: break;
  }
  return n * 8;
}

void PutPayload(BitWriter& out, QRMode mode, std::string_view data) {
  switch (mode) {
    case QRMode::Numeric:
      for (size_t i = 0; i < data.size(); i += 3) {
        const size_t n = std::min<size_t>(3, data.size() - i);
        uint32_t value = 0;
        for (size_t k = 0; k < n; ++k) value = value * 10 + uint32_t(data[i + k] - '0');
        out.Put(value, n == 3 ? 10 : n == 2 ? 7 : 4);
      }
      break;
    case QRMode::Alphanumeric:
      for (size_t i = 0; i < data.size(); i += 2) {
        const uint32_t first = uint32_t(kAlphanumeric.find(data[i]));
        if (i + 1 < data.size())
          out.Put(first * 45 + uint32_t(kAlphanumeric.find(data[i + 1])), 11);
        else
          out.Put(first, 6);
      }
      break;
    case QRMode::Byte:
      for (char c : data) out.Put(uint8_t(c), 8);
      break;
  }
}

// Splits the data codewords into blocks, appends each block's check bytes and interleaves them:
// data bytes column by column (the longer blocks' last byte after the others), then check bytes.
std::vector<uint8_t> AddErrorCorrection(const std::vector<uint8_t>& data, int version, QRLevel level) {
  const int blocks = kBlocks[int(level)][version];
  const int ecc = kEccPerBlock[int(level)][version];
  const int raw = RawDataModules(version) / 8;
  const int shortBlocks = blocks - raw % blocks;
  const int shortLength = raw / blocks;  // data + check bytes of a short block
  std::vector<std::vector<uint8_t>> dataBlocks, eccBlocks;
  size_t at = 0;
  for (int i = 0; i < blocks; ++i) {
    const size_t length = size_t(shortLength - ecc + (i < shortBlocks ? 0 : 1));
    std::vector<uint8_t> block(data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + length));
    at += length;
    eccBlocks.push_back(QRReedSolomon(block, ecc));
    dataBlocks.push_back(std::move(block));
  }
  std::vector<uint8_t> out;
  out.reserve(size_t(raw));
  for (size_t i = 0; i <= size_t(shortLength - ecc); ++i)
    for (const auto& block : dataBlocks)
      if (i < block.size()) out.push_back(block[i]);
  for (size_t i = 0; i < size_t(ecc); ++i)
    for (const auto& block : eccBlocks) out.push_back(block[i]);
  return out;
}

bool MaskBit(int mask, int x, int y) {
  switch (mask) {
    case 0: return (x + y) % 2 == 0;
    case 1: return y % 2 == 0;
    case 2: return x % 3 == 0;
    case 3: return (x + y) % 3 == 0;
    case 4: return (x / 3 + y / 2) % 2 == 0;
    case 5: return x * y % 2 + x * y % 3 == 0;
    case 6: return (x * y % 2 + x * y % 3) % 2 == 0;
    default: return ((x + y) % 2 + x * y % 3) % 2 == 0;
  }
}

// Builds one symbol: function patterns first (marked so data skips them), then the data.
class Builder {
 public:
  Builder(int version, QRLevel level) : version(version), level(level), size(version * 4 + 17) {
    modules.assign(size_t(size) * size_t(size), 0);
    function.assign(modules.size(), 0);
    DrawFunctionPatterns();
  }

  void DrawCodewords(const std::vector<uint8_t>& codewords) {
    size_t i = 0;
    const size_t total = codewords.size() * 8;
    for (int right = size - 1; right >= 1; right -= 2) {
      if (right == 6) right = 5;  // the vertical timing column is skipped as a whole
      const bool upward = ((right + 1) & 2) == 0;
      for (int vert = 0; vert < size; ++vert) {
        const int y = upward ? size - 1 - vert : vert;
        for (int j = 0; j < 2; ++j) {
          const int x = right - j;
          if (function[Index(x, y)] || i >= total) continue;
          modules[Index(x, y)] = (codewords[i / 8] >> (7 - i % 8)) & 1;
          ++i;
        }
      }
    }
  }

  void ApplyMask(int mask) {
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if (!function[Index(x, y)] && MaskBit(mask, x, y)) modules[Index(x, y)] ^= 1;
  }

  void DrawFormatBits(int mask) {
    const int data = kLevelFormatBits[int(level)] << 3 | mask;
    int rem = data;
    for (int i = 0; i < 10; ++i) rem = (rem << 1) ^ ((rem >> 9) * 0x537);
    const int bits = (data << 10 | rem) ^ 0x5412;
    auto bit = [bits](int i) { return (bits >> i) & 1; };
    // Around the top-left finder.
    for (int i = 0; i <= 5; ++i) Set(8, i, bit(i));
    Set(8, 7, bit(6));
    Set(8, 8, bit(7));
    Set(7, 8, bit(8));
    for (int i = 9; i < 15; ++i) Set(14 - i, 8, bit(i));
    // The copy split between the other two finders, and the dark module.
    for (int i = 0; i < 8; ++i) Set(size - 1 - i, 8, bit(i));
    for (int i = 8; i < 15; ++i) Set(8, size - 15 + i, bit(i));
    Set(8, size - 8, 1);
  }

  QRSymbol Finish(int mask, QRMode mode) {
    QRSymbol s;
    s.version = version;
    s.size = size;
    s.mask = mask;
    s.mode = mode;
    s.modules = modules;
    return s;
  }

 private:
  size_t Index(int x, int y) const { return size_t(y) * size_t(size) + size_t(x); }
  void Set(int x, int y, int dark) {
    modules[Index(x, y)] = uint8_t(dark);
    function[Index(x, y)] = 1;
  }

  void DrawFunctionPatterns() {
    for (int i = 0; i < size; ++i) {
      Set(6, i, i % 2 == 0);
      Set(i, 6, i % 2 == 0);
    }
    DrawFinder(3, 3);
    DrawFinder(size - 4, 3);
    DrawFinder(3, size - 4);
    const std::vector<int> align = AlignmentPositions(version);
    const size_t n = align.size();
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j) {
        // The three corners already hold finders.
        if ((i == 0 && j == 0) || (i == 0 && j == n - 1) || (i == n - 1 && j == 0)) continue;
        DrawAlignment(align[i], align[j]);
      }
    DrawFormatBits(0);  // reserves the area; the real bits are drawn per mask
    DrawVersion();
  }

  // The 7x7 finder with its light separator, clipped at the symbol's edge.
  void DrawFinder(int cx, int cy) {
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx) {
        const int x = cx + dx, y = cy + dy;
        if (x < 0 || x >= size || y < 0 || y >= size) continue;
        const int dist = std::max(std::abs(dx), std::abs(dy));
        Set(x, y, dist != 2 && dist != 4);
      }
  }

  void DrawAlignment(int cx, int cy) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) Set(cx + dx, cy + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
  }

  // 18 bits (6 data, 12 BCH) in two 6x3 blocks beside the top-right and bottom-left finders.
  void DrawVersion() {
    if (version < 7) return;
    int rem = version;
    for (int i = 0; i < 12; ++i) rem = (rem << 1) ^ ((rem >> 11) * 0x1F25);
    const int bits = version << 12 | rem;
    for (int i = 0; i < 18; ++i) {
      const int bit = (bits >> i) & 1;
      const int a = size - 11 + i % 3, b = i / 3;
      Set(a, b, bit);
      Set(b, a, bit);
    }
  }

  int version;
  QRLevel level;
  int size;
  std::vector<uint8_t> modules;
  std::vector<uint8_t> function;
};

// Rule 1 (runs of five or more) and rule 3 (1:1:3:1:1 finder look-alikes with four light
// modules on one side; the quiet zone outside the symbol counts as light) for one line.
int LinePenalty(const std::vector<uint8_t>& line) {
  int score = 0;
  for (size_t i = 0; i < line.size();) {
    size_t j = i;
    while (j < line.size() && line[j] == line[i]) ++j;
    if (j - i >= 5) score += 3 + int(j - i - 5);
    i = j;
  }
  static constexpr uint8_t kBefore[11] = {0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1};
  static constexpr uint8_t kAfter[11] = {1, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0};
  std::vector<uint8_t> padded(line.size() + 8, 0);
  for (size_t i = 0; i < line.size(); ++i) padded[i + 4] = line[i];
  for (size_t i = 0; i + 11 <= padded.size(); ++i) {
    if (std::equal(kBefore, kBefore + 11, padded.begin() + std::ptrdiff_t(i))) score += 40;
    if (std::equal(kAfter, kAfter + 11, padded.begin() + std::ptrdiff_t(i))) score += 40;
  }
  return score;
}

}  // namespace

int QRDataCapacityBits(int version, QRLevel level) { return DataCodewords(version, level) * 8; }

std::vector<uint8_t> QRReedSolomon(const std::vector<uint8_t>& data, int degree) {
  const GaloisField& gf = Field();
  // Generator coefficients, highest power first without the leading 1.
  std::vector<uint8_t> generator(size_t(degree), 0);
  generator.back() = 1;
  uint8_t root = 1;
  for (int i = 0; i < degree; ++i) {
    for (size_t j = 0; j < generator.size(); ++j) {
      generator[j] = gf.Mul(generator[j], root);
      if (j + 1 < generator.size()) generator[j] ^= generator[j + 1];
    }
    root = gf.Mul(root, 2);
  }
  std::vector<uint8_t> remainder(size_t(degree), 0);
  for (uint8_t b : data) {
    const uint8_t factor = b ^ remainder.front();
    remainder.erase(remainder.begin());
    remainder.push_back(0);
    for (size_t j = 0; j < remainder.size(); ++j) remainder[j] ^= gf.Mul(generator[j], factor);
  }
  return remainder;
}

int QRPenalty(const QRSymbol& s) {
  const int n = s.size;
  int score = 0;
  std::vector<uint8_t> line(static_cast<size_t>(n));
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) line[size_t(x)] = s.Dark(x, y);
    score += LinePenalty(line);
  }
  for (int x = 0; x < n; ++x) {
    for (int y = 0; y < n; ++y) line[size_t(y)] = s.Dark(x, y);
    score += LinePenalty(line);
  }
  // Rule 2: every 2x2 block of one colour.
  for (int y = 0; y + 1 < n; ++y)
    for (int x = 0; x + 1 < n; ++x) {
      const bool c = s.Dark(x, y);
      if (s.Dark(x + 1, y) == c && s.Dark(x, y + 1) == c && s.Dark(x + 1, y + 1) == c) score += 3;
    }
  // Rule 4: 10 points for each full 5% step the dark share lies away from 50%.
  const int64_t total = int64_t(n) * n;
  const int64_t dark = std::count(s.modules.begin(), s.modules.end(), uint8_t(1));
  const int64_t k = (std::llabs(dark * 20 - total * 10) + total - 1) / total - 1;
  score += int(k) * 10;
  return score;
}

bool EncodeQR(std::string_view data, QRLevel level, QRSymbol& out) {
  if (data.empty()) return false;
  const int l = std::clamp(int(level), 0, 3);
  level = QRLevel(l);
  const QRMode mode = ChooseMode(data);
  const int64_t payload = PayloadBits(mode, data.size());
  int version = 0;
  for (int v = 1; v <= 40 && version == 0; ++v) {
    const int countBits = CountBits(mode, v);
    if (data.size() >= (size_t(1) << countBits)) continue;
    if (4 + countBits + payload <= QRDataCapacityBits(v, level)) version = v;
  }
  if (version == 0) return false;

  const size_t capacity = size_t(QRDataCapacityBits(version, level));
  BitWriter bits;
  bits.Put(mode == QRMode::Numeric ? 1 : mode == QRMode::Alphanumeric ? 2 : 4, 4);
  bits.Put(uint32_t(data.size()), CountBits(mode, version));
  PutPayload(bits, mode, data);
  bits.Put(0, int(std::min<size_t>(4, capacity - bits.Size())));
  bits.Put(0, int((8 - bits.Size() % 8) % 8));
  for (uint32_t pad = 0xEC; bits.Size() < capacity; pad ^= 0xEC ^ 0x11) bits.Put(pad, 8);

  Builder builder(version, level);
  builder.DrawCodewords(AddErrorCorrection(bits.Bytes(), version, level));
  int best = 0, bestScore = INT_MAX;
  for (int mask = 0; mask < 8; ++mask) {
    builder.ApplyMask(mask);
    builder.DrawFormatBits(mask);
    const int score = QRPenalty(builder.Finish(mask, mode));
    if (score < bestScore) {
      best = mask;
      bestScore = score;
    }
    builder.ApplyMask(mask);  // XOR again undoes it
  }
  builder.ApplyMask(best);
  builder.DrawFormatBits(best);
  out = builder.Finish(best, mode);
  return true;
}

}  // namespace ZYR
