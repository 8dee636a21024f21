// The small vector and quaternion arithmetic of the collision library. Queries compute in double:
// the swept-sphere quadratics subtract products of squared lengths, which single precision
// cannot hold for scenes a few hundred units across. Meshes are stored in float.
#pragma once
#include <cmath>

namespace ZYR::collision {

struct Vec3 {
  double x = 0, y = 0, z = 0;

  Vec3() = default;
  constexpr Vec3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

  double& operator[](int axis) { return axis == 0 ? x : (axis == 1 ? y : z); }
  double operator[](int axis) const { return axis == 0 ? x : (axis == 1 ? y : z); }
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline Vec3 operator*(double k, Vec3 a) { return a * k; }
// Component-wise product: applies a per-axis scale.
inline Vec3 Mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
inline bool IsFinite(Vec3 a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }
// The unit vector along `a`, or the zero vector when `a` has no length.
inline Vec3 Normalized(Vec3 a) {
  const double len = Length(a);
  return len > 0 ? a * (1.0 / len) : Vec3{};
}

// A rotation quaternion w + xi + yj + zk, always unit length once made by Unit().
struct Quat {
  double w = 1, x = 0, y = 0, z = 0;

  // This rotation scaled to unit length; a zero or non-finite quaternion is the identity.
  Quat Unit() const {
    const double len = std::sqrt(w * w + x * x + y * y + z * z);
    if (!(len > 0) || !std::isfinite(len)) return {};
    return {w / len, x / len, y / len, z / len};
  }
  Quat Conjugate() const { return {w, -x, -y, -z}; }

  // v rotated by this (unit) quaternion: v + 2w(u x v) + 2u x (u x v) with u the vector part.
  Vec3 Rotate(Vec3 v) const {
    const Vec3 u{x, y, z};
    const Vec3 t = 2.0 * Cross(u, v);
    return v + w * t + Cross(u, t);
  }
};

}  // namespace ZYR::collision
