// Random numbers, angles and maths functions (commands).
#pragma once

namespace ZYR {

// Each declaration matches a definition in maths.cpp; every angle function without the Rad suffix
// takes or returns degrees.
void SetRandomSeed(int seed);
int RandomInt();
// The top is capped at 65535, and a capped top below `from` makes the range start at 0; the result
// is inclusive.
int RandomIntRange(int from, int to);
int RandomSign(int value);
// Degrees run clockwise from up: (0, -1) gives 0 and (1, 0) gives 90.
float AngleOfVector(float x, float y);
float AngleOfVectorRadians(float x, float y);
// Like Floor and Ceil, this yields INT32_MIN for NaN and for out-of-range results.
int TruncFloat(float value);

float Sin(float degrees);
float Cos(float degrees);
float Tan(float degrees);
float SinRad(float radians);
float CosRad(float radians);
float TanRad(float radians);
float ASin(float value);
float ACos(float value);
float ATan(float value);
float ATan2(float y, float x);
float ASinRad(float value);
float ACosRad(float value);
float ATanRad(float value);
float ATan2Rad(float y, float x);
int Floor(float value);
int Ceil(float value);
// Zero, negative and NaN input all give 0.
float Sqrt(float value);
float Abs(float value);
// A divisor of 0 or -1 gives 0; otherwise the result is C++ %, whose sign follows `a`.
int Mod(int a, int b);
float FMod(float a, float b);

}  // namespace ZYR
