// Random numbers, angles and maths functions.
//
// Every maths function computes in double precision and rounds its result to a float; angles in
// degrees are converted with the float pi (3.1415927), the conversion itself rounded to a float.
// Screen angles run clockwise from "up", with y growing downwards.
#include "engine/commands/maths.h"

#include <cmath>
#include <cstdint>

#include "engine/commands/command_lists.h"
#include "engine/core/random.h"

namespace ZYR {

namespace {

constexpr float kPi = 3.1415927f;

inline float ToRadians(float degrees) { return float(double(degrees) * double(kPi) / 180.0); }
inline float ToDegrees(float radians) { return float(double(radians) * 180.0 / double(kPi)); }
inline float AtanDegrees(float v) { return ToDegrees(float(std::atan(double(v)))); }

// A float converted to a 32-bit integer: -2147483648 for NaN and anything outside the range
// (what the processor's own conversion yields).
inline int ToInt32(double v) {
  if (!(v >= -2147483648.0 && v < 2147483648.0)) return INT32_MIN;
  return int(v);
}

}  // namespace

void SetRandomSeed(int seed) { Random::Seed(uint32_t(seed)); }

int RandomInt() { return int(Random::Next()); }

int RandomIntRange(int from, int to) {
  uint32_t lo = uint32_t(from), hi = uint32_t(to);
  if (hi > 65535) hi = 65535;
  if (hi < lo) lo = 0;
  uint32_t r = Random::Next();
  return int(lo + r % (hi - lo + 1));
}

int RandomSign(int value) {
  // Negating INT32_MIN wraps to itself, as two's complement arithmetic does.
  return (Random::Next() & 1) ? int(0u - uint32_t(value)) : value;
}

float AngleOfVector(float x, float y) {
  if (x == 0) return y <= 0 ? 0.0f : 180.0f;
  if (y == 0) return x >= 0 ? 90.0f : 270.0f;
  if (x > 0) return y < 0 ? AtanDegrees(-x / y) : AtanDegrees(y / x) + 90.0f;
  return y > 0 ? AtanDegrees(-x / y) + 180.0f : AtanDegrees(y / x) + 270.0f;
}

float AngleOfVectorRadians(float x, float y) {
  auto atanf32 = [](float v) { return float(std::atan(double(v))); };
  if (x == 0) return y <= 0 ? 0.0f : kPi;
  if (y == 0) return x >= 0 ? kPi / 2 : 3 * kPi / 2;
  if (x > 0) return y < 0 ? atanf32(-x / y) : atanf32(y / x) + kPi / 2;
  return y > 0 ? atanf32(-x / y) + kPi : atanf32(y / x) + 3 * kPi / 2;
}

int TruncFloat(float value) { return ToInt32(std::trunc(double(value))); }

float Sin(float degrees) { return float(std::sin(double(ToRadians(degrees)))); }
float Cos(float degrees) { return float(std::cos(double(ToRadians(degrees)))); }
float Tan(float degrees) { return float(std::tan(double(ToRadians(degrees)))); }
float SinRad(float radians) { return float(std::sin(double(radians))); }
float CosRad(float radians) { return float(std::cos(double(radians))); }
float TanRad(float radians) { return float(std::tan(double(radians))); }
float ASinRad(float value) { return float(std::asin(double(value))); }
float ACosRad(float value) { return float(std::acos(double(value))); }
float ATanRad(float value) { return float(std::atan(double(value))); }
float ATan2Rad(float y, float x) { return float(std::atan2(double(y), double(x))); }
float ASin(float value) { return ToDegrees(ASinRad(value)); }
float ACos(float value) { return ToDegrees(ACosRad(value)); }
float ATan(float value) { return ToDegrees(ATanRad(value)); }
float ATan2(float y, float x) { return ToDegrees(ATan2Rad(y, x)); }

int Floor(float value) { return ToInt32(std::floor(double(value))); }
int Ceil(float value) { return ToInt32(std::ceil(double(value))); }
float Sqrt(float value) { return value > 0 ? float(std::sqrt(double(value))) : 0.0f; }
float Abs(float value) { return std::fabs(value); }

int Mod(int a, int b) {
  if (b == 0 || (b == -1)) return 0;  // x % -1 is always 0; this also avoids INT_MIN % -1
  return a % b;
}

float FMod(float a, float b) { return float(std::fmod(double(a), double(b))); }

namespace {
const CommandInfo kMaths[] = {
    ZYR_COMMAND(264, SetRandomSeed),
    ZYR_COMMAND(266, RandomInt),
    ZYR_COMMAND(267, RandomIntRange),
    ZYR_COMMAND(268, RandomSign),
    ZYR_COMMAND(269, AngleOfVector),
    ZYR_COMMAND(270, AngleOfVectorRadians),
    ZYR_COMMAND(808, Sin),
    ZYR_COMMAND(809, Cos),
    ZYR_COMMAND(810, Tan),
    ZYR_COMMAND(811, SinRad),
    ZYR_COMMAND(812, CosRad),
    ZYR_COMMAND(813, TanRad),
    ZYR_COMMAND(814, ASin),
    ZYR_COMMAND(815, ACos),
    ZYR_COMMAND(816, ATan),
    ZYR_COMMAND(817, ASinRad),
    ZYR_COMMAND(818, ACosRad),
    ZYR_COMMAND(819, ATanRad),
    ZYR_COMMAND(820, TruncFloat),
    ZYR_COMMAND(821, Floor),
    ZYR_COMMAND(822, Ceil),
    ZYR_COMMAND(824, Sqrt),
    ZYR_COMMAND(825, Abs),
    ZYR_COMMAND(826, Mod),
    ZYR_COMMAND(827, FMod),
    ZYR_COMMAND(1216, ATan2),
    ZYR_COMMAND(1217, ATan2Rad),
};
}  // namespace

std::span<const CommandInfo> MathsCommands() { return kMaths; }

}  // namespace ZYR
