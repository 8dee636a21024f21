// Vectors and quaternions of the 3D scene. The world is left-handed: x right, y up, z away from
// a camera with no rotation. Rotations are quaternions (w, x, y, z); Euler angles are in degrees
// and mean: turn about z, then about x, then about y (yaw Y, pitch X, roll Z), so the Euler
// setters and getters of objects and cameras round-trip within (-90, 90) of pitch.
#pragma once
#include <cmath>

#include "engine/render/matrix.h"

namespace ZYR {

struct Vec3 {
  float x = 0, y = 0, z = 0;
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  float Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
  Vec3 Cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  float Length() const { return std::sqrt(Dot(*this)); }
};

struct Quat {
  float w = 1, x = 0, y = 0, z = 0;

  Quat operator*(const Quat& b) const {
    return {w * b.w - x * b.x - y * b.y - z * b.z, w * b.x + x * b.w + y * b.z - z * b.y,
            w * b.y - x * b.z + y * b.w + z * b.x, w * b.z + x * b.y - y * b.x + z * b.w};
  }
  // A unit copy; a zero quaternion gives no rotation.
  Quat Normalised() const;
  // `v` turned by this rotation (normalised first, since rotations are stored as given).
  Vec3 Rotate(const Vec3& v) const;
  // The inverse rotation applied to `v`.
  Vec3 RotateInverse(const Vec3& v) const;
  // Rows and columns of the rotation matrix (normalised first).
  void ToMatrix(float m[3][3]) const;

  static Quat AxisAngle(const Vec3& unitAxis, float degrees);
  static Quat FromEuler(float xDegrees, float yDegrees, float zDegrees);
  // The rotation whose z axis points along `forward` (need not be unit length) with y as close
  // to world up as it can be, then turned by `rollDegrees` about the facing axis. False (and
  // nothing set) when `forward` has no length; straight up or down uses world z as the up guide.
  static bool LookAlong(const Vec3& forward, float rollDegrees, Quat* out);
  static Quat FromMatrix(const float m[3][3]);
};

// Euler angles in degrees of a rotation, in the order of Quat::FromEuler.
Vec3 EulerDegrees(const Quat& q);

// Column-major 4x4 world matrix: scale, then rotation, then translation.
Mat4 WorldMatrix(const Vec3& position, const Quat& rotation, const Vec3& scale);
// The matrix that turns normals: rotation times inverse scale (zero scale components give 0).
Mat3 NormalMatrix(const Quat& rotation, const Vec3& scale);

}  // namespace ZYR
