/*
 * Builds the built-in meshes as interleaved 32-byte vertices of position, normal and uv. Begin
 * sets the layout and zero-fills the vertex bytes, Vertices views them as Vertex records, and each
 * builder writes through that view. The box and sphere add an index list. The cone, cylinder and
 * plane leave the indices empty and store each triangle's three vertices in turn. The cone and
 * cylinder share the rim and centre helpers for their circular ends and rescale every normal to
 * unit length at the end.
 */
#include "engine/3d/primitives.h"

#include <cmath>
#include <cstring>

namespace ZYR {

namespace {

constexpr float kTwoPi = 6.28318530717959f;
constexpr char kLimitMessage[] = "ZYR has a limit of 1,048,560 vertices per object";

struct Vertex {
  float px, py, pz, nx, ny, nz, u, v;
};

// The attribute offsets 0, 12 and 24 bytes match px, nx and u in Vertex. Zero-filling means any
// field a builder does not write starts at 0.
void Begin(MeshSource* out, uint32_t vertexCount) {
  out->attribs = {{"position", 0, 3, 0, false}, {"normal", 0, 3, 12, false}, {"uv", 0, 2, 24, false}};
  out->stride = sizeof(Vertex);
  out->vertexCount = vertexCount;
  out->vertices.assign(static_cast<size_t>(vertexCount) * sizeof(Vertex), 0);
  out->indices.clear();
}

// Valid only after Begin has sized the buffer for vertexCount records.
Vertex* Vertices(MeshSource* out) { return reinterpret_cast<Vertex*>(out->vertices.data()); }

// Scales each normal to unit length and flips it when negate is set. A zero normal keeps its zero
// length, because len stays 0 and multiplies it by 0.
void NormaliseNormals(MeshSource* out, bool negate) {
  Vertex* v = Vertices(out);
  for (uint32_t i = 0; i < out->vertexCount; ++i) {
    float len = std::sqrt(v[i].nx * v[i].nx + v[i].ny * v[i].ny + v[i].nz * v[i].nz);
    if (len > 0) len = 1 / len;
    if (negate) len = -len;
    v[i].nx *= len, v[i].ny *= len, v[i].nz *= len;
  }
}

// The texture coordinate of a cap's rim point: the circle of the cap mapped into 0..1.
void Circular(Vertex& v, float theta) {
  // At theta 0 the rim point maps to (0.5, 1). At theta pi/2 it maps to (1, 0.5).
  v.u = std::sin(theta) * 0.5f + 0.5f;
  v.v = std::cos(theta) * 0.5f + 0.5f;
}

// The rim point sits on a circle of radius r in the plane at height y. Its normal stays zero until
// the caller sets it.
Vertex Rim(float r, float theta, float y) {
  Vertex v{r * std::sin(theta), y, r * std::cos(theta), 0, 0, 0, 0, 0};
  Circular(v, theta);
  return v;
}

Vertex Centre(float y, float ny) { return {0, y, 0, 0, ny, 0, 0.5f, 0.5f}; }

// A cap triangle at height y facing ny: the rim point at angle a, the centre, the rim point at
// angle b (bottom caps), or the centre first (top caps).
void CapTriangle(Vertex* t, float r, float a, float b, float y, float ny, bool centreFirst) {
  // Putting the centre in slot 0 or slot 1 reverses the winding, so the same helper serves top and
  // bottom caps.
  const int c = centreFirst ? 0 : 1;
  t[c] = Centre(y, ny);
  t[c == 0 ? 1 : 0] = Rim(r, a, y);
  t[2] = Rim(r, b, y);
  // Only ny is set on the rim points. nx and nz are already zero from Rim, so each cap normal is
  // (0, ny, 0).
  t[c == 0 ? 1 : 0].ny = t[2].ny = ny;
}

}  // namespace

void BuildBox(float w, float h, float d, MeshSource* out) {
  Begin(out, 24);
  // Half extents: a width of 2 gives x from -1 to 1.
  const float x = w / 2, y = h / 2, z = d / 2;
  // Per face: the normal and its corners top-left, bottom-left, top-right, bottom-right as seen
  // from outside.
  struct Face {
    float n[3];
    float c[4][3];
  };
  const Face faces[6] = {
      {{0, 0, -1}, {{-x, y, -z}, {-x, -y, -z}, {x, y, -z}, {x, -y, -z}}},  // front
      {{1, 0, 0}, {{x, y, -z}, {x, -y, -z}, {x, y, z}, {x, -y, z}}},      // right
      {{0, 1, 0}, {{-x, y, z}, {-x, y, -z}, {x, y, z}, {x, y, -z}}},      // top
      {{0, 0, 1}, {{x, y, z}, {x, -y, z}, {-x, y, z}, {-x, -y, z}}},      // back
      {{-1, 0, 0}, {{-x, y, z}, {-x, -y, z}, {-x, y, -z}, {-x, -y, -z}}},  // left
      {{0, -1, 0}, {{-x, -y, -z}, {-x, -y, z}, {x, -y, -z}, {x, -y, z}}},  // bottom
  };
  // Texture coordinates for the corner order top-left, bottom-left, top-right, bottom-right.
  const float uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  Vertex* v = Vertices(out);
  for (uint32_t f = 0; f < 6; ++f) {
    for (int c = 0; c < 4; ++c)
      v[f * 4 + c] = {faces[f].c[c][0], faces[f].c[c][1], faces[f].c[c][2], faces[f].n[0], faces[f].n[1], faces[f].n[2],
                      uv[c][0], uv[c][1]};
    const uint32_t k = f * 4;
    // Two triangles per face, (TL, BL, TR) and (TR, BL, BR). Face 1 gives 4, 5, 6, 6, 5, 7.
    for (uint32_t i : {k, k + 1, k + 2, k + 2, k + 1, k + 3}) out->indices.push_back(i);
  }
}

std::string BuildSphere(float diameter, int rows, int columns, MeshSource* out) {
  if (rows < 2) rows = 2;
  if (columns < 3) columns = 3;
  // There are rows + 1 rings of columns + 1 vertices, the last column repeating the first at u =
  // 1. For example, rows 2 and columns 3 give 12 vertices. 64-bit arithmetic keeps large counts
  // from wrapping before the limit check.
  const int64_t count = (static_cast<int64_t>(rows) + 1) * (static_cast<int64_t>(columns) + 1);
  // Returns before Begin, so `out` is untouched.
  if (count > cMesh3D::kVertexLimit) return kLimitMessage;
  Begin(out, static_cast<uint32_t>(count));
  const float r = diameter / 2;
  const uint32_t ringSize = static_cast<uint32_t>(columns) + 1;
  Vertex* v = Vertices(out);
  for (int j = 0; j <= rows; ++j) {
    // phi runs from 0 at the top pole (y = r) to pi at the bottom pole.
    const float phi = 3.14159265358979f * static_cast<float>(j) / static_cast<float>(rows);
    for (int k = 0; k <= columns; ++k) {
      // k = columns gives theta = -2 pi, the same point as k = 0, which closes the seam.
      const float theta = -kTwoPi * static_cast<float>(k) / static_cast<float>(columns);
      Vertex& p = v[static_cast<uint32_t>(j) * ringSize + static_cast<uint32_t>(k)];
      p.nx = std::sin(phi) * std::sin(theta);
      p.ny = std::cos(phi);
      p.nz = std::sin(phi) * std::cos(theta);
      p.px = r * p.nx, p.py = r * p.ny, p.pz = r * p.nz;
      // On the poles every vertex of the ring is one point: each serves the triangle of the
      // column to its right, so its u sits half a column on.
      const bool pole = j == 0 || j == rows;
      // With 4 columns, the pole vertex at k = 0 gets u = 0.125.
      p.u = (static_cast<float>(k) + (pole ? 0.5f : 0.0f)) / static_cast<float>(columns);
      p.v = static_cast<float>(j) / static_cast<float>(rows);
    }
  }
  auto at = [&](int j, int k) { return static_cast<uint32_t>(j) * ringSize + static_cast<uint32_t>(k); };
  // The exact index count: a top and a bottom fan of 3 per column plus rows - 2 bands of 6 per
  // column, that is columns * (rows - 1) * 6.
  out->indices.reserve(static_cast<size_t>(columns) * static_cast<size_t>(rows - 1) * 6);
  // Top fan: the pole vertex of each column joined to two neighbouring points of ring 1.
  for (int k = 0; k < columns; ++k)
    for (uint32_t i : {at(0, k), at(1, k), at(1, k + 1)}) out->indices.push_back(i);
  // The middle bands, two triangles per quad. With rows = 2 there are none.
  for (int j = 1; j < rows - 1; ++j)
    for (int k = 0; k < columns; ++k)
      for (uint32_t i : {at(j, k), at(j + 1, k), at(j, k + 1), at(j, k + 1), at(j + 1, k), at(j + 1, k + 1)})
        out->indices.push_back(i);
  // Bottom fan: two neighbouring points of ring rows - 1 joined to the bottom pole vertex.
  for (int k = 0; k < columns; ++k)
    for (uint32_t i : {at(rows - 1, k), at(rows, k), at(rows - 1, k + 1)}) out->indices.push_back(i);
  return "";
}

// There are n side triangles followed by n bottom-cap triangles, 6n vertices in all, without
// indices.
std::string BuildCone(float h, float diameter, int n, MeshSource* out) {
  if (n < 3) n = 3;
  if (static_cast<int64_t>(n) * 6 > cMesh3D::kVertexLimit) return kLimitMessage;
  Begin(out, static_cast<uint32_t>(n) * 6);
  // The absolute value makes a negative diameter give the same cone as a positive one.
  const float r = std::fabs(diameter) / 2;
  // i % n makes theta(n) exactly equal theta(0), so the last triangle meets the first.
  auto theta = [&](int i) { return -kTwoPi * static_cast<float>(i % n) / static_cast<float>(n); };
  // The slope's normal (sin, r / h, cos); a flat cone faces straight up.
  const float slope = h != 0 ? r / h : 1.0f;
  Vertex* v = Vertices(out);
  for (int i = 0; i < n; ++i) {
    Vertex* t = &v[i * 3];
    // The apex sits at h / 2 with an upward normal and uv (0.5, 0.5).
    t[0] = Centre(h / 2, 1);
    for (int e = 0; e < 2; ++e) {
      const float a = theta(i + e);
      t[1 + e] = Rim(r, a, -h / 2);
      // Replaces the zero normal from Rim with the slope normal.
      t[1 + e].nx = std::sin(a), t[1 + e].ny = slope, t[1 + e].nz = std::cos(a);
    }
  }
  // The cap triangles start after the 3n side vertices, at slot (n + k) * 3, and face down.
  for (int k = 0; k < n; ++k) CapTriangle(&v[(n + k) * 3], r, theta(k), theta(k + 1), -h / 2, -1, false);
  // A negative height turns every normal round, apex and cap included.
  NormaliseNormals(out, h < 0);
  return "";
}

// There are n top-cap triangles, n side quads of 6 vertices and n bottom-cap triangles, 12n
// vertices without indices.
std::string BuildCylinder(float h, float diameter, int n, MeshSource* out) {
  if (n < 3) n = 3;
  if (static_cast<int64_t>(n) * 12 > cMesh3D::kVertexLimit) return kLimitMessage;
  Begin(out, static_cast<uint32_t>(n) * 12);
  const float r = std::fabs(diameter) / 2;
  // s is 1 for a positive height and -1 otherwise, zero included.
  const float s = h > 0 ? 1.0f : -1.0f;
  auto theta = [&](int i) { return -kTwoPi * static_cast<float>(i % n) / static_cast<float>(n); };
  Vertex* v = Vertices(out);
  Vertex* t = v;
  // The top cap at h / 2 faces s, with the centre first.
  for (int i = 0; i < n; ++i, t += 3) CapTriangle(t, r, theta(i), theta(i + 1), h / 2, s, true);
  for (int k = 0; k < n; ++k, t += 6) {
    // u uses i unwrapped, so side(n) lands on theta(0) with u = 1 and the texture seam does not
    // wrap back to 0.
    auto side = [&](int i, bool top) {
      const float a = theta(i);
      Vertex p{r * std::sin(a), top ? h / 2 : -h / 2, r * std::cos(a), std::sin(a), 0, std::cos(a),
               static_cast<float>(i) / static_cast<float>(n), top ? 0.0f : 1.0f};
      return p;
    };
    // Each quad is (top k, bottom k, bottom k+1) and (top k, bottom k+1, top k+1). Top vertices
    // have v = 0 and bottom ones v = 1.
    t[0] = side(k, true);
    t[1] = side(k, false);
    t[2] = side(k + 1, false);
    t[3] = side(k, true);
    t[4] = side(k + 1, false);
    t[5] = side(k + 1, true);
  }
  // The bottom cap at -h / 2 faces -s, with the rim point first, so it winds opposite to the top
  // cap.
  for (int k = 0; k < n; ++k, t += 3) CapTriangle(t, r, theta(k), theta(k + 1), -h / 2, -s, false);
  NormaliseNormals(out, h < 0);
  return "";
}

void BuildPlane(float w, float h, MeshSource* out) {
  Begin(out, 12);
  const float x = w / 2, y = h / 2;
  // The first six corners form the side facing -z and the last six the side facing +z, with
  // reversed winding. Because uv repeats with i % 6, uv (0, 0) falls on the +x corner on the back
  // instead of the -x corner.
  const float corners[12][2] = {{-x, y}, {-x, -y}, {x, y},  {x, y},  {-x, -y}, {x, -y},
                                {x, y},  {x, -y},  {-x, y}, {-x, y}, {x, -y},  {-x, -y}};
  const float uv[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 1}};
  Vertex* v = Vertices(out);
  for (int i = 0; i < 12; ++i)
    v[i] = {corners[i][0], corners[i][1], 0, 0, 0, i < 6 ? -1.0f : 1.0f, uv[i % 6][0], uv[i % 6][1]};
}

}  // namespace ZYR
