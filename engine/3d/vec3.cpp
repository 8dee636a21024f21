/*
 * Implements quaternion rotation and the matrices built from it. Each conversion goes through
 * ToMatrix, which normalises first, so a stored non-unit rotation still rotates without scaling;
 * Rotate and RotateInverse multiply by that matrix and by its transpose. FromMatrix, FromEuler and
 * LookAlong build quaternions, and EulerDegrees reads angles back in the axis order FromEuler
 * uses. WorldMatrix and NormalMatrix combine the rotation with a scale for drawing.
 */
#include "engine/3d/vec3.h"

#include <algorithm>

namespace ZYR {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
}  // namespace

Quat Quat::Normalised() const {
  const float len = std::sqrt(w * w + x * x + y * y + z * z);
  // A zero, NaN or infinite length returns a default Quat instead of dividing by it.
  if (!(len > 0.0f) || !std::isfinite(len)) return Quat{};
  return {w / len, x / len, y / len, z / len};
}

// m is indexed [row][col] and applied to a column vector, as Rotate shows.
void Quat::ToMatrix(float m[3][3]) const {
  const Quat q = Normalised();
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  m[0][0] = 1 - 2 * (yy + zz);
  m[0][1] = 2 * (xy - wz);
  m[0][2] = 2 * (xz + wy);
  m[1][0] = 2 * (xy + wz);
  m[1][1] = 1 - 2 * (xx + zz);
  m[1][2] = 2 * (yz - wx);
  m[2][0] = 2 * (xz - wy);
  m[2][1] = 2 * (yz + wx);
  m[2][2] = 1 - 2 * (xx + yy);
}

Vec3 Quat::Rotate(const Vec3& v) const {
  float m[3][3];
  ToMatrix(m);
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

// Multiplies by the transpose, which is the inverse of a rotation matrix.
Vec3 Quat::RotateInverse(const Vec3& v) const {
  float m[3][3];
  ToMatrix(m);
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

// Uses the half angle and does not normalise the axis. 180 degrees about (0, 1, 0) gives {0, 0, 1,
// 0}.
Quat Quat::AxisAngle(const Vec3& a, float degrees) {
  const float h = degrees * kDegToRad * 0.5f;
  const float s = std::sin(h);
  return {std::cos(h), a.x * s, a.y * s, a.z * s};
}

Quat Quat::FromEuler(float xDegrees, float yDegrees, float zDegrees) {
  // The y, x, z factor order is the one EulerDegrees undoes: with it, -m[1][2] is the sine of the
  // x angle.
  return AxisAngle({0, 1, 0}, yDegrees) * AxisAngle({1, 0, 0}, xDegrees) * AxisAngle({0, 0, 1}, zDegrees);
}

Quat Quat::FromMatrix(const float m[3][3]) {
  Quat q;
  const float trace = m[0][0] + m[1][1] + m[2][2];
  // The branch uses the largest of the trace and the diagonal entries, so s is never a tiny
  // divisor. The identity matrix gives trace 3, s = 4 and w = 1.
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2;
    q = {0.25f * s, (m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s};
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2;
    q = {(m[2][1] - m[1][2]) / s, 0.25f * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s};
  } else if (m[1][1] > m[2][2]) {
    const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2;
    q = {(m[0][2] - m[2][0]) / s, (m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s};
  } else {
    const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2;
    q = {(m[1][0] - m[0][1]) / s, (m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s};
  }
  // Normalises away rounding in the matrix.
  return q.Normalised();
}

bool Quat::LookAlong(const Vec3& forward, float rollDegrees, Quat* out) {
  const float len = forward.Length();
  // A zero or non-finite direction returns false and leaves *out unchanged.
  if (!(len > 0.0f) || !std::isfinite(len)) return false;
  const Vec3 f = forward * (1.0f / len);
  // World up, unless the view points (almost) straight along it: then world z keeps the basis
  // from collapsing into a zero-length side axis.
  Vec3 up{0, 1, 0};
  if (std::fabs(f.y) > 0.9999f) up = {0, 0, f.y > 0 ? -1.0f : 1.0f};
  Vec3 side = up.Cross(f);
  // The fallback up keeps `side` non-zero, so this division is by a positive length.
  side = side * (1.0f / side.Length());
  const Vec3 top = f.Cross(side);
  // The columns are side, top and forward, so local +z maps to the view direction.
  const float m[3][3] = {{side.x, top.x, f.x}, {side.y, top.y, f.y}, {side.z, top.z, f.z}};
  *out = FromMatrix(m) * AxisAngle({0, 0, 1}, rollDegrees);
  return true;
}

Vec3 EulerDegrees(const Quat& q) {
  float m[3][3];
  q.ToMatrix(m);
  // The clamp keeps asin's argument inside [-1, 1] when rounding pushes it past.
  const float sx = std::clamp(-m[1][2], -1.0f, 1.0f);
  const float ax = std::asin(sx);
  float ay, az;
  if (std::fabs(sx) < 0.99999f) {
    ay = std::atan2(m[0][2], m[2][2]);
    az = std::atan2(m[1][0], m[1][1]);
  } else {
    ay = std::atan2(-m[2][0], m[0][0]);
    az = 0;
  }
  return {ax * kRadToDeg, ay * kRadToDeg, az * kRadToDeg};
}

Mat4 WorldMatrix(const Vec3& p, const Quat& rotation, const Vec3& s) {
  float r[3][3];
  rotation.ToMatrix(r);
  Mat4 w = Mat4::Identity();
  const float scale[3] = {s.x, s.y, s.z};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) w.at(row, col) = r[row][col] * scale[col];
  // The translation sits in the last column, matching column vectors.
  w.at(0, 3) = p.x;
  w.at(1, 3) = p.y;
  w.at(2, 3) = p.z;
  return w;
}

Mat3 NormalMatrix(const Quat& rotation, const Vec3& s) {
  float r[3][3];
  rotation.ToMatrix(r);
  // A zero scale component gives 0 instead of an infinite inverse.
  const float inv[3] = {s.x != 0 ? 1 / s.x : 0, s.y != 0 ? 1 / s.y : 0, s.z != 0 ? 1 / s.z : 0};
  Mat3 n{};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) n.m[col * 3 + row] = r[row][col] * inv[col];
  return n;
}

}  // namespace ZYR
