// Random numbers, angles and maths functions, checked against python3's float rounding.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "engine/commands/maths.h"
#include "engine/core/random.h"
#include "oracle.h"

namespace ZYR {
namespace {

using TestSupport::Python;

// ResetSeed makes the seed 1. One step gives 1*214013+2531011 = 2745024, and 2745024 >> 16 = 41.
TEST(Random, SequenceFromResetSeed) {
  Random::ResetSeed();
  EXPECT_EQ(RandomInt(), 41);  // seed 1 advanced once
  // The generator as a plain recurrence, computed by python3.
  SetRandomSeed(-7);
  // The seed is kept as an unsigned 32-bit value, so -7 becomes 2^32-7. Each draw sets s =
  // s*214013+2531011 mod 2^32 and returns s >> 16, and the script repeats this recurrence six
  // times.
  auto expected = Python(
      "s = (-7) % 2**32\n"
      "for i in range(6):\n"
      "    s = (s * 214013 + 2531011) % 2**32\n"
      "    print(s >> 16)\n");
  ASSERT_EQ(expected.size(), 6u);
  for (const std::string& e : expected) EXPECT_EQ(RandomInt(), std::stoi(e));
}

// Each range is drawn 4000 times from seed 12345. For {5,3}, to is below from, so from becomes 0
// and draws fall in 0..3. For {-1,10}, -1 is huge as unsigned and above 10, so again from is 0.
// For {-5,-1}, to is capped at 65535 and from, still larger, becomes 0.
TEST(Random, RangeRules) {
  struct Case { int from, to, lo, hi; };
  // to below from makes from 0; negative ends are huge unsigned values; to is capped at 65535.
  const Case cases[] = {{5, 3, 0, 3}, {-1, 10, 0, 10}, {10, 20, 10, 20}, {7, 7, 7, 7}, {0, 100000, 0, 65535},
                        {-5, -1, 0, 65535}, {60000, 70000, 60000, 65535}};
  for (const Case& c : cases) {
    SetRandomSeed(12345);
    // lo starts high and hi starts at -1, so the first draw sets both.
    int lo = 1 << 30, hi = -1;
    for (int i = 0; i < 4000; ++i) {
      int r = RandomIntRange(c.from, c.to);
      lo = std::min(lo, r);
      hi = std::max(hi, r);
    }
    EXPECT_GE(lo, c.lo) << c.from << ".." << c.to;
    EXPECT_LE(hi, c.hi) << c.from << ".." << c.to;
    // Only for ranges under 100 wide are 4000 draws expected to reach both ends.
    if (c.hi - c.lo < 100) EXPECT_TRUE(lo == c.lo && hi == c.hi) << c.from << ".." << c.to;
  }
  // The draw itself: from + (seed >> 16) mod (to - from + 1).
  SetRandomSeed(1);
  // The first draw after seed 1 is 41, so the result is 100 + 41 % 101 = 141.
  EXPECT_EQ(RandomIntRange(100, 200), 100 + 41 % 101);
  SetRandomSeed(1);
  // The sign comes from the low bit of the draw: 41 is odd, so 9 becomes -9.
  EXPECT_EQ(RandomSign(9), -9);  // 41 is odd
  EXPECT_EQ(RandomSign(9), (Random::State() >> 16) & 1 ? -9 : 9);
}

// Angles are compass bearings, with 0 pointing up and growing clockwise while y grows downward. So
// (1,-1) is up-right at 45 and (1,1) is down-right at 135. The zero vector gives 0.
TEST(Angles, CompassDirectionsClockwiseFromUpWithYDown) {
  EXPECT_FLOAT_EQ(AngleOfVector(1, -1), 45);
  EXPECT_FLOAT_EQ(AngleOfVector(1, 1), 135);
  EXPECT_FLOAT_EQ(AngleOfVector(0, 5), 180);
  EXPECT_EQ(AngleOfVector(0, 0), 0);
  EXPECT_EQ(AngleOfVector(0, -3), 0);
  EXPECT_EQ(AngleOfVector(2, 0), 90);
  EXPECT_EQ(AngleOfVector(-2, 0), 270);
  EXPECT_FLOAT_EQ(AngleOfVectorRadians(0, 5), 3.1415927f);
  EXPECT_FLOAT_EQ(AngleOfVectorRadians(-2, 0), 3 * 3.1415927f / 2);
  // Every quadrant against the two-argument arc tangent of (x, -y).
  for (float x : {-3.5f, -1.0f, -0.01f, 0.25f, 1.0f, 7.0f})
    for (float y : {-9.0f, -1.0f, -0.3f, 0.3f, 2.0f, 50.0f}) {
      // atan2(x, -y) turns the bearing into a standard angle, and negative results are moved into
      // [0,360). For example x=-1, y=-1 gives atan2(-1,1) = -45, which becomes 315.
      double expected = std::atan2(double(x), double(-y)) * 180 / M_PI;
      if (expected < 0) expected += 360;
      float deg = AngleOfVector(x, y);
      EXPECT_NEAR(deg, expected, 1e-3) << x << "," << y;
      EXPECT_GE(deg, 0.0f);
      EXPECT_LT(deg, 360.0f);
      EXPECT_NEAR(AngleOfVectorRadians(x, y), expected * M_PI / 180, 1e-5) << x << "," << y;
    }
}

// Each result must match, bit for bit, python's double computation rounded to float: f() rounds to
// float and bits() returns the IEEE pattern. pi is the float 3.1415927, so degree and radian
// conversions use that rounded pi. Results outside a function's domain, such as asin of 30, only
// need to be NaN, because NaN bit patterns can differ.
TEST(Maths, FloatResultsMatchDoubleComputationRoundedToFloat) {
  const float inputs[] = {0.0f, 0.5f, -0.75f, 1.0f, 30.0f, 45.0f, -60.0f, 89.5f, 123.456f, 720.25f, -1e-3f};
  std::ostringstream script;
  script << "import math, struct\n"
            "def f(v): return struct.unpack('<f', struct.pack('<f', v))[0]\n"
            "def bits(v): return struct.unpack('<I', struct.pack('<f', f(v)))[0]\n"
            "def nan(g, x):\n"
            "    try: return g(x)\n"
            "    except ValueError: return float('nan')\n"
            "pi = f(3.1415927)\n"
            "deg = lambda r: f(r) * 180 / pi\n"
            "rad = lambda d: f(d * pi / 180)\n"
            "for x in [";
  // Hex float literals hand python exactly the float's value, with no decimal rounding in between.
  for (float x : inputs) script << "float.fromhex('" << std::hexfloat << double(x) << "'),";
  script << "]:\n"
            "    r = [math.sin(rad(x)), math.cos(rad(x)), math.tan(rad(x)), math.sin(x), math.cos(x), math.tan(x),\n"
            "         deg(nan(math.asin, x)), deg(nan(math.acos, x)), deg(math.atan(x)),\n"
            "         nan(math.asin, x), nan(math.acos, x), math.atan(x), deg(math.atan2(x, 0.5)), math.atan2(x, -2.0),\n"
            "         math.sqrt(x) if x > 0 else 0.0, abs(x), math.fmod(x, 7.0), math.fmod(x, f(-0.3))]\n"
            "    print(' '.join(str(bits(v)) for v in r))\n";
  auto lines = Python(script.str());
  ASSERT_EQ(lines.size(), std::size(inputs));
  for (size_t i = 0; i < lines.size(); ++i) {
    float x = inputs[i];
    // The order follows the script's columns: Sin, Cos and Tan take degrees, and the *Rad forms
    // take radians. Sqrt of a non-positive input is 0.
    const float got[] = {Sin(x),  Cos(x),  Tan(x),     SinRad(x), CosRad(x), TanRad(x),
                         ASin(x), ACos(x), ATan(x),    ASinRad(x), ACosRad(x), ATanRad(x),
                         ATan2(x, 0.5f), ATan2Rad(x, -2.0f), Sqrt(x), Abs(x), FMod(x, 7.0f), FMod(x, -0.3f)};
    std::istringstream expected(lines[i]);
    for (size_t k = 0; k < std::size(got); ++k) {
      uint32_t want = 0;
      expected >> want;
      float w = std::bit_cast<float>(want);
      if (std::isnan(w)) {
        EXPECT_TRUE(std::isnan(got[k])) << "function " << k << " of " << x;
      } else {
        EXPECT_EQ(std::bit_cast<uint32_t>(got[k]), want) << "function " << k << " of " << x << ": " << got[k] << " vs " << w;
      }
    }
  }
}

// Out-of-range values and NaN give INT32_MIN from Floor, Ceil and TruncFloat, and so does
// -2147483648.0f, which is exactly in range. 2147483520 is the largest float below 2^31 and
// converts exactly.
TEST(Maths, IntegerConversionsAndRemainders) {
  const float nan = std::nanf("");
  struct Case { float v; int floor, ceil, trunc; };
  const Case cases[] = {{2.5f, 2, 3, 2},       {-2.5f, -3, -2, -2},  {-0.0f, 0, 0, 0},
                        {1e10f, INT32_MIN, INT32_MIN, INT32_MIN}, {-1e10f, INT32_MIN, INT32_MIN, INT32_MIN},
                        {nan, INT32_MIN, INT32_MIN, INT32_MIN},   {-2147483648.0f, INT32_MIN, INT32_MIN, INT32_MIN},
                        {2147483520.0f, 2147483520, 2147483520, 2147483520}};
  for (const Case& c : cases) {
    EXPECT_EQ(Floor(c.v), c.floor) << c.v;
    EXPECT_EQ(Ceil(c.v), c.ceil) << c.v;
    EXPECT_EQ(TruncFloat(c.v), c.trunc) << c.v;
  }
  EXPECT_EQ(Sqrt(-4), 0);
  EXPECT_EQ(Sqrt(nan), 0);
  // Mod keeps the dividend's sign (-7 mod 3 is -1, 7 mod -3 is 1). A zero divisor and INT32_MIN
  // mod -1 both return 0.
  EXPECT_EQ(Mod(7, 3), 1);
  EXPECT_EQ(Mod(-7, 3), -1);
  EXPECT_EQ(Mod(7, -3), 1);
  EXPECT_EQ(Mod(7, 0), 0);
  EXPECT_EQ(Mod(INT32_MIN, -1), 0);
  EXPECT_FLOAT_EQ(FMod(-7.5f, 2), -1.5f);
}

}  // namespace
}  // namespace ZYR
