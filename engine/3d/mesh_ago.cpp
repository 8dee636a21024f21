// The ".ago" reader. The text is first reduced to its meaningful characters: comments (from "#"
// outside quotes to the end of the line) and every space, tab, carriage return and line feed are
// dropped, so "1 2" reads as 12. What remains is parsed as chunks "Name{content}".
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/3d/mesh_files.h"

namespace ZYR {

namespace {

// Longest chunk name that ChunkName accepts. It is also the length of the name excerpt quoted in
// its error messages.
constexpr size_t kMaxChunkName = 30;

// Whitespace is dropped before quotes are tracked, so it disappears inside quoted strings too. A
// quoted name "my attr" becomes "myattr". A "#" inside quotes is kept, and a quote inside a
// comment toggles nothing because comment characters are skipped first. The line feed that ends a
// comment is dropped like any other.
std::string Compact(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool quoted = false, comment = false;
  for (char c : text) {
    if (comment) {
      if (c == '\n') comment = false;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '"') quoted = !quoted;
    if (c == '#' && !quoted) {
      comment = true;
      continue;
    }
    out.push_back(c);
  }
  return out;
}

// Lengths must match first, so "Float" matches "float" but "floats" does not. The unsigned char
// cast keeps tolower defined for bytes above 127.
bool EqualNoCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Holds the compacted text and one cursor `pos` that every reader advances. Parse reads the
// top-level chunk. ObjectContent collects counts, indices and attributes into the members, and
// Interleave writes them into out->mesh. Neither `pos` nor the collected state is ever reset, so a
// parser serves one text only.
class AgoParser {
 public:
  explicit AgoParser(std::string text) : s(std::move(text)) {}

  std::string Parse(AgoObject* out) {
    std::string name;
    // Text that was nothing but whitespace and comments ends up here.
    if (pos >= s.size()) return "no object data chunk found";
    std::string problem = ChunkName(&name);
    if (!problem.empty()) return problem;
    // Only the first top-level chunk is examined, and its name is case-sensitive. For any other
    // name the content is still skipped, so a bracket error in it is reported instead of the
    // missing-object message. Chunks after the first are never read.
    if (name != "Object") {
      problem = SkipContent();
      return problem.empty() ? "no object data chunk found" : problem;
    }
    problem = ObjectContent(out);
    if (!problem.empty()) return problem;
    return Interleave(out);
  }

 private:
  // `data` holds both types as floats. `valid` turns false on an unsupported Type or Components
  // value. `typed` and `sized` record that those chunks were seen, which Data needs in order to
  // know how many values to read.
  struct Attrib {
    VertexAttrib layout;
    bool valid = true, typed = false, sized = false;
    std::vector<float> data;
  };

  // Reads "Name{" and leaves pos after the brace.
  std::string ChunkName(std::string* name) {
    // The brace test in the loop condition comes before the length test, so a name of exactly 30
    // characters followed by "{" passes. The 31st character that is not a brace is refused.
    const size_t begin = pos;
    while (pos < s.size() && s[pos] != '{') {
      if (s[pos] == '}')
        return "file is incorrectly formatted, chunk name beginning \"" + s.substr(begin, std::min(pos - begin, kMaxChunkName)) +
               "\" contains an unexpected close bracket }";
      if (pos - begin >= kMaxChunkName)
        return "file is incorrectly formatted, chunk name beginning \"" + s.substr(begin, kMaxChunkName) +
               "\" is too long (max " + std::to_string(kMaxChunkName) + ")";
      ++pos;
    }
    // Reached when no "{" follows the name before the text ends.
    if (pos >= s.size()) return "unexpected end of file, perhaps a missing bracket?";
    *name = s.substr(begin, pos - begin);
    ++pos;
    return "";
  }

  // Skips to just after the "}" closing the current chunk, counting nested braces outside quotes.
  std::string SkipContent() {
    // Depth starts at 1 because ChunkName already consumed the opening brace. For "a{b}c}", depth
    // goes to 2 at "{", back to 1 at the first "}" and to 0 at the second, leaving pos just past
    // it. Braces between quotes are not counted.
    int depth = 1;
    bool quoted = false;
    for (; pos < s.size(); ++pos) {
      const char c = s[pos];
      if (c == '"') quoted = !quoted;
      if (quoted) continue;
      if (c == '{') ++depth;
      if (c == '}' && --depth == 0) {
        ++pos;
        return "";
      }
    }
    return kEndInChunk;
  }

  // The text of a value chunk up to its "}" (quoted braces kept), pos after the brace.
  std::string Value(std::string* value) {
    // A value chunk has no nested chunks, so the first "}" outside quotes ends it.
    const size_t begin = pos;
    bool quoted = false;
    for (; pos < s.size(); ++pos) {
      if (s[pos] == '"') quoted = !quoted;
      if (!quoted && s[pos] == '}') {
        *value = s.substr(begin, pos - begin);
        ++pos;
        return "";
      }
    }
    return kEndInChunk;
  }

  // Returns the text between the first pair of quotes. An unterminated quote gives everything
  // after it. Text without quotes gives "", so Name{position} yields an empty name.
  static std::string StringValue(const std::string& v) {
    const size_t a = v.find('"');
    if (a == std::string::npos) return "";
    const size_t b = v.find('"', a + 1);
    return v.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
  }

  // `count` comma-separated numbers. Counts larger than the text could hold are refused before
  // any memory is taken.
  static std::string Numbers(const std::string& v, uint64_t count, bool integer, const std::string& chunk, std::vector<double>* out) {
    const char* kind = integer ? "integer" : "float";
    const std::string tooFew = std::string("file format error, not enough ") + kind + " values in " + kind + " array \"" + chunk + "\"";
    const std::string tooMany = std::string("file format error, too many ") + kind + " values in " + kind + " array \"" + chunk + "\"";
    // Text of length L holds at most L + 1 comma-separated items, so a larger count cannot be met.
    // For example, count 1,000,000 against "1,2" fails here before reserve runs.
    if (count > v.size() + 1) return tooFew;
    out->clear();
    out->reserve(static_cast<size_t>(count));
    size_t i = 0;
    // There is one pass per item, including the empty item after a trailing comma, where i equals
    // the size. Empty text gives no items. With "1,2," and count 2, the third pass hits the
    // too-many check.
    while (i <= v.size() && !v.empty()) {
      size_t j = v.find(',', i);
      if (j == std::string::npos) j = v.size();
      // This check runs before each push, so `out` never grows past the reserved count.
      if (out->size() == count) return tooMany;
      const std::string item = v.substr(i, j - i);
      // Text that does not convert reads as 0, and trailing characters are ignored, so "3x" reads
      // as 3 and "" as 0.
      out->push_back(integer ? static_cast<double>(std::strtoll(item.c_str(), nullptr, 10)) : std::strtod(item.c_str(), nullptr));
      i = j + 1;
    }
    if (out->size() < count) return tooFew;
    return "";
  }

  // Sub-chunks are handled in file order, and each value is checked against the counts read so
  // far. VertexCount must therefore precede Indices and Data. Unknown chunk names are skipped
  // whole.
  std::string ObjectContent(AgoObject* out) {
    std::vector<double> values;
    while (true) {
      if (pos >= s.size()) return kEndInChunk;
      if (s[pos] == '}') {
        ++pos;
        return "";
      }
      std::string name, value, problem;
      problem = ChunkName(&name);
      if (!problem.empty()) return problem;
      if (name == "VertexAttrib") {
        problem = AttribContent();
      } else if (name == "VertexCount" || name == "IndexCount" || name == "Position" || name == "RotationQuat" ||
                 name == "Indices") {
        problem = Value(&value);
        if (problem.empty()) problem = ObjectValue(name, value, out);
      } else {
        problem = SkipContent();
      }
      if (!problem.empty()) return problem;
    }
  }

  std::string ObjectValue(const std::string& name, const std::string& value, AgoObject* out) {
    std::vector<double> values;
    if (name == "VertexCount") {
      // This check comes before any attribute Data is read, so it bounds the Data value count at
      // kVertexLimit * 4. A non-numeric value reads as 0 and fails the minimum.
      vertexCount = std::strtoll(value.c_str(), nullptr, 10);
      if (vertexCount < 3) return "vertex array must contain at least 3 vertices";
      if (vertexCount > cMesh3D::kVertexLimit) return "ZYR has a limit of 1,048,560 vertices per object";
    } else if (name == "IndexCount") {
      // Without an IndexCount the count stays 0, and any non-empty Indices text then fails as "too
      // many".
      indexCount = std::strtoll(value.c_str(), nullptr, 10);
      if (indexCount < 0) indexCount = 0;
    } else if (name == "Position") {
      std::string problem = Numbers(value, 3, false, name, &values);
      if (!problem.empty()) return problem;
      out->position = {static_cast<float>(values[0]), static_cast<float>(values[1]), static_cast<float>(values[2])};
      out->hasPosition = true;
    } else if (name == "RotationQuat") {
      std::string problem = Numbers(value, 4, false, name, &values);
      if (!problem.empty()) return problem;
      out->rotation = {static_cast<float>(values[0]), static_cast<float>(values[1]), static_cast<float>(values[2]),
                       static_cast<float>(values[3])};
      out->hasRotation = true;
    } else {  // Indices
      std::string problem = Numbers(value, static_cast<uint64_t>(indexCount), true, name, &values);
      if (!problem.empty()) return problem;
      indices.clear();
      indices.reserve(values.size());
      for (double v : values) {
        // Without an earlier VertexCount the bound is 0, so every index fails.
        if (v < 0 || v >= static_cast<double>(std::max<int64_t>(vertexCount, 0))) {
          char text[64];  // printed from the double: a huge index does not fit a long long
          std::snprintf(text, sizeof text, "%.0f", v);
          return std::string("index ") + text + " is beyond the vertex count";
        }
        indices.push_back(static_cast<uint32_t>(v));
      }
    }
    return "";
  }

  // Reads the sub-chunks of one VertexAttrib; unknown ones are skipped. The attribute is added
  // only if it stays valid and received Data.
  std::string AttribContent() {
    Attrib a;
    std::vector<double> values;
    while (true) {
      if (pos >= s.size()) return kEndInChunk;
      if (s[pos] == '}') {
        ++pos;
        break;
      }
      std::string name, value, problem;
      problem = ChunkName(&name);
      if (!problem.empty()) return problem;
      if (name != "Name" && name != "Type" && name != "Components" && name != "Normalize" && name != "Data") {
        problem = SkipContent();
        if (!problem.empty()) return problem;
        continue;
      }
      problem = Value(&value);
      if (!problem.empty()) return problem;
      if (name == "Name") {
        a.layout.name = StringValue(value);
      } else if (name == "Type") {
        const std::string type = StringValue(value);
        if (EqualNoCase(type, "float")) a.layout.type = 0;
        else if (EqualNoCase(type, "ubyte")) a.layout.type = 1;
        else a.valid = false;
        a.typed = true;
      } else if (name == "Components") {
        const long long c = std::strtoll(value.c_str(), nullptr, 10);
        if (c < 1 || c > 4) a.valid = false;
        else a.layout.components = static_cast<uint8_t>(c);
        a.sized = true;
      } else if (name == "Normalize") {
        a.layout.normalize = EqualNoCase(StringValue(value), "yes");
      } else {  // Data
        // The expected value count comes from the current vertexCount. A VertexCount chunk that
        // comes later leaves a mismatch, which Interleave reports.
        if (!a.typed || !a.sized)
          return "file format error, vertex attribute data given before its type and component count";
        const bool integer = a.layout.type == 1;
        // For example, 100 vertices with 3 components expect 300 values.
        const uint64_t count = static_cast<uint64_t>(std::max<int64_t>(vertexCount, 0)) * a.layout.components;
        problem = Numbers(value, count, integer, name, &values);
        if (!problem.empty()) return problem;
        a.data.assign(values.begin(), values.end());
        // Clamping keeps the later uint8_t cast in range: 300 becomes 255 and -5 becomes 0.
        if (integer)
          for (float& v : a.data) v = std::clamp(v, 0.0f, 255.0f);
      }
      // SkipContent consumes the rest of this attribute, including its closing brace, so the
      // parser resumes in the object chunk. Nothing is added to `attribs`.
      if (!a.valid) return SkipContent();  // the rest of this attribute is dropped with it
    }
    if (a.valid && !a.data.empty()) attribs.push_back(std::move(a));
    return "";
  }

  // Offsets pack the attributes back to back in file order. For example, float×3 position at 0 (12
  // bytes), ubyte×4 colour at 12 (4 bytes) and float×2 uv at 16 (8 bytes) give a stride of 24.
  std::string Interleave(AgoObject* out) {
    MeshSource& m = out->mesh;
    m.attribs.clear();
    uint32_t stride = 0;
    for (Attrib& a : attribs) {
      // Offsets past the 7-bit field are refused by the mesh check (stride above 128); keep the
      // true offset in range here so it cannot wrap.
      a.layout.offset = static_cast<uint8_t>(std::min<uint32_t>(stride, 255));
      stride += a.layout.Bytes();
      m.attribs.push_back(a.layout);
    }
    if (attribs.size() > cMesh3D::kMaxAttributes) return "a mesh can have at most 16 vertex attributes";
    if (stride > cMesh3D::kMaxStride) return "vertex stride must be between 4 and 128 bytes";
    m.stride = stride;
    m.vertexCount = static_cast<uint32_t>(std::max<int64_t>(vertexCount, 0));
    // Data read before a later VertexCount changed the count no longer fits the vertices.
    for (const Attrib& a : attribs) {
      // For example, VertexCount 4 given after Data for three 3-component vertices wants 12 values
      // but has 9, which gives "not enough".
      const size_t want = static_cast<size_t>(m.vertexCount) * a.layout.components;
      if (a.data.size() != want) {
        const char* kind = a.layout.type == 1 ? "integer" : "float";
        return std::string("file format error, ") + (a.data.size() < want ? "not enough " : "too many ") + kind +
               " values in " + kind + " array \"Data\"";
      }
    }
    // The zero fill matters for unsigned byte attributes. They always take a 4-byte slot, so with
    // fewer than 4 components the unused bytes stay 0. Floats are copied as raw 4-byte host-order
    // values.
    m.vertices.assign(static_cast<size_t>(m.vertexCount) * stride, 0);
    for (const Attrib& a : attribs)
      for (uint32_t v = 0; v < m.vertexCount; ++v) {
        uint8_t* dst = &m.vertices[static_cast<size_t>(v) * stride + a.layout.offset];
        for (uint32_t c = 0; c < a.layout.components; ++c) {
          const float value = a.data[static_cast<size_t>(v) * a.layout.components + c];
          if (a.layout.type == 0) std::memcpy(dst + 4 * c, &value, 4);
          else dst[c] = static_cast<uint8_t>(value);
        }
      }
    // If no Indices chunk was read, this list is empty and the mesh is unindexed triangles.
    m.indices = std::move(indices);
    return "";
  }

  static constexpr const char* kEndInChunk = "unexpected end of file reached, possibly missing a closing bracket }";
  std::string s;
  size_t pos = 0;
  int64_t vertexCount = 0, indexCount = 0;
  std::vector<uint32_t> indices;
  std::vector<Attrib> attribs;
};

}  // namespace

// A new parser per call, since parser state is never reset.
std::string ReadAgoMesh(const std::string& text, AgoObject* out) {
  AgoParser parser(Compact(text));
  return parser.Parse(out);
}

}  // namespace ZYR
