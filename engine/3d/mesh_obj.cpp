// The ".obj" reader.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/3d/mesh_files.h"

namespace ZYR {

namespace {

// Tabs are not trimmed here; Words treats them as separators.
std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  auto junk = [](char c) { return c == '\r' || c == '\n' || c == ' '; };
  while (a < b && junk(s[a])) ++a;
  while (b > a && junk(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// Runs of spaces and tabs separate words, so empty words are never produced.
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// A 1-based index into a list of `size` entries, as a 0-based one; -1 when out of range.
long Resolve(const std::string& field, size_t size) {
  // strtol reads only the leading digits, so "3abc" resolves as 3. Text with no digits fails the
  // end check. With size 5, "2" gives 1, while "6", "0" and "-1" give -1.
  char* end = nullptr;
  const long value = std::strtol(field.c_str(), &end, 10);
  if (end == field.c_str() || value < 1 || static_cast<size_t>(value) > size) return -1;
  return value - 1;
}

}  // namespace

std::string ReadObjMesh(const std::string& text, float height, MeshSource* out) {
  if (text.empty()) return "file contains no data";
  std::vector<float> positions, normals, uvs, uv1s;
  bool hasUV1 = false;
  std::vector<std::vector<std::string>> faces;
  size_t start = 0;
  // The `<=` bound also reads a last line that has no line feed. A trailing line feed yields one
  // empty line, which is skipped.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(start, end - start));
    start = end + 1;
    std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    // Missing numbers become 0 and extra ones are ignored, so "v 1 2" adds 1, 2, 0.
    auto values = [&](std::vector<float>& into, size_t n) {
      for (size_t k = 0; k < n; ++k) into.push_back(k + 1 < w.size() ? std::strtof(w[k + 1].c_str(), nullptr) : 0.0f);
    };
    if (w[0] == "v") values(positions, 3);
    else if (w[0] == "vn") values(normals, 3);
    else if (w[0] == "vt") {
      // uv1s grows by two floats for every vt line, so one texture index addresses both lists. "vt
      // 0.1 0.2 0.3 0.4" gives uv (0.1, 0.2) and uv1 (0.3, 0.4).
      values(uvs, 2);
      const bool second = w.size() >= 5;
      hasUV1 |= second;
      uv1s.push_back(second ? std::strtof(w[3].c_str(), nullptr) : 0.0f);
      uv1s.push_back(second ? std::strtof(w[4].c_str(), nullptr) : 0.0f);
    } else if (w[0] == "f") {
      // Faces are kept as tokens and resolved after all lines are read, so a face may use v lines
      // that appear later in the file.
      faces.emplace_back(w.begin() + 1, w.end());
    }
  }
  if (positions.empty()) return "no vertex position data found";
  if (faces.empty()) return "no polygon data found";

  const bool hasNormals = !normals.empty(), hasUVs = !uvs.empty();
  // Position is at offset 0, and the other attributes are appended only if present. With all four,
  // the stride is 12 + 12 + 8 + 8 = 40 bytes and floatsPerVertex is 10.
  std::vector<VertexAttrib> attribs = {{"position", 0, 3, 0, false}};
  uint8_t offset = 12;
  auto addAttrib = [&](const char* name, uint8_t components) {
    attribs.push_back({name, 0, components, offset, false});
    offset = static_cast<uint8_t>(offset + 4 * components);
  };
  if (hasNormals) addAttrib("normal", 3);
  if (hasUVs) addAttrib("uv", 2);
  if (hasUV1) addAttrib("uv1", 2);
  const size_t floatsPerVertex = offset / 4;

  std::vector<float> vertices;
  std::vector<uint32_t> indices;
  // The key is the token text. "1//3" typed twice shares a vertex, but a differently spelled token
  // with the same indices makes a separate one.
  std::unordered_map<std::string, uint32_t> shared;  // corner token -> vertex
  auto corner = [&](const std::string& token, uint32_t* vertex) -> std::string {
    auto found = shared.find(token);
    if (found != shared.end()) {
      *vertex = found->second;
      return "";
    }
    const size_t slash1 = token.find('/');
    const std::string p = token.substr(0, slash1);
    std::string t, n;
    if (slash1 != std::string::npos) {
      const size_t slash2 = token.find('/', slash1 + 1);
      // "p/t/n" gives all three parts, "p//n" an empty t, and "p/t" no normal.
      t = token.substr(slash1 + 1, slash2 == std::string::npos ? std::string::npos : slash2 - slash1 - 1);
      if (slash2 != std::string::npos) n = token.substr(slash2 + 1);
    }
    if (p.empty()) return "unexpected blank token in face list";
    const long pi = Resolve(p, positions.size() / 3);
    if (pi < 0) return "position index out of range";
    long ti = -1, ni = -1;
    if (!t.empty() && (ti = Resolve(t, uvs.size() / 2)) < 0) return "texture coordinate index out of range";
    if (!n.empty() && (ni = Resolve(n, normals.size() / 3)) < 0) return "normal index out of range";
    // The limit is tested only when a new vertex is made; reused corners add nothing.
    if (vertices.size() / floatsPerVertex >= cMesh3D::kVertexLimit) return "ZYR has a limit of 1,048,560 vertices per object";
    const size_t at = vertices.size();
    // The zero fill stands in for a normal or uv that this corner does not name.
    vertices.resize(at + floatsPerVertex, 0.0f);
    std::memcpy(&vertices[at], &positions[static_cast<size_t>(pi) * 3], 3 * sizeof(float));
    size_t o = at + 3;
    if (hasNormals) {
      if (ni >= 0) std::memcpy(&vertices[o], &normals[static_cast<size_t>(ni) * 3], 3 * sizeof(float));
      o += 3;
    }
    if (hasUVs) {
      if (ti >= 0) std::memcpy(&vertices[o], &uvs[static_cast<size_t>(ti) * 2], 2 * sizeof(float));
      o += 2;
    }
    if (hasUV1 && ti >= 0) std::memcpy(&vertices[o], &uv1s[static_cast<size_t>(ti) * 2], 2 * sizeof(float));
    *vertex = static_cast<uint32_t>(at / floatsPerVertex);
    shared.emplace(token, *vertex);
    return "";
  };
  for (const std::vector<std::string>& face : faces) {
    // Faces of one or two corners are skipped without error, and their tokens are never resolved.
    if (face.size() < 3) continue;
    uint32_t first = 0, previous = 0, current = 0;
    for (size_t c = 0; c < face.size(); ++c) {
      std::string problem = corner(face[c], &current);
      if (!problem.empty()) return problem;
      if (c == 0) first = current;
      // This forms a fan: corners a, b, c, d give triangles (a, b, c) and (a, c, d).
      if (c >= 2) indices.insert(indices.end(), {first, previous, current});
      previous = current;
    }
  }

  const uint32_t count = static_cast<uint32_t>(vertices.size() / floatsPerVertex);
  // x, y and z are scaled by the same factor, while normals and uvs stay as they are. With y from
  // -1 to 3 and height 2, scale is 0.5. A mesh with no y extent is left unscaled. The count check
  // guards vertices[1] when every face was skipped.
  if (height > 0 && count > 0) {
    float minY = vertices[1], maxY = vertices[1];
    for (uint32_t v = 0; v < count; ++v) {
      minY = std::min(minY, vertices[v * floatsPerVertex + 1]);
      maxY = std::max(maxY, vertices[v * floatsPerVertex + 1]);
    }
    if (maxY - minY > 0) {
      const float scale = height / (maxY - minY);
      for (uint32_t v = 0; v < count; ++v)
        for (int k = 0; k < 3; ++k) vertices[v * floatsPerVertex + static_cast<size_t>(k)] *= scale;
    }
  }
  out->attribs = std::move(attribs);
  // `offset` is already the stride in bytes.
  out->stride = offset;
  out->vertexCount = count;
  out->vertices.resize(vertices.size() * sizeof(float));
  if (!vertices.empty()) std::memcpy(out->vertices.data(), vertices.data(), out->vertices.size());
  out->indices = std::move(indices);
  return "";
}

}  // namespace ZYR
