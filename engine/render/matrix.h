// Small column-major matrices as OpenGL takes them: element (row r, column c) is m[c * n + r],
// and a shader computes M * v. A product A * B applies B first.
#pragma once
#include <cmath>
#include <cstring>

namespace ZYR {

struct Mat4 {
  float m[16];

  static Mat4 Identity() {
    Mat4 r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
  }
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  bool operator==(const Mat4& o) const { return std::memcmp(m, o.m, sizeof(m)) == 0; }
  bool operator!=(const Mat4& o) const { return !(*this == o); }
  Mat4 operator*(const Mat4& b) const {
    Mat4 r{};
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0.0f;
        for (int k = 0; k < 4; ++k) s += at(row, k) * b.at(k, c);
        r.at(row, c) = s;
      }
    return r;
  }

  // Maps x from left..right to -1..1, y from top..bottom to 1..-1 (top can be the smaller
  // value, giving a y-down space) and z from zNear..zFar to -1..1, so a smaller z is nearer.
  static Mat4 Ortho(float left, float right, float top, float bottom, float zNear, float zFar) {
    Mat4 r = Identity();
    r.at(0, 0) = 2.0f / (right - left);
    r.at(0, 3) = -(right + left) / (right - left);
    r.at(1, 1) = 2.0f / (top - bottom);
    r.at(1, 3) = -(top + bottom) / (top - bottom);
    r.at(2, 2) = 2.0f / (zFar - zNear);
    r.at(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
  }

  // Left-handed perspective (the camera looks along +z), vertical field of view in degrees;
  // depth maps zNear..zFar to -1..1.
  static Mat4 Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    Mat4 r{};
    float f = 1.0f / std::tan(fovDegrees * 3.14159265358979f / 360.0f);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (zFar + zNear) / (zFar - zNear);
    r.at(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
    r.at(3, 2) = 1.0f;
    return r;
  }
};

struct Mat3 {
  float m[9];

  static Mat3 Identity() {
    Mat3 r{};
    r.m[0] = r.m[4] = r.m[8] = 1.0f;
    return r;
  }
  bool operator==(const Mat3& o) const { return std::memcmp(m, o.m, sizeof(m)) == 0; }
};

}  // namespace ZYR
