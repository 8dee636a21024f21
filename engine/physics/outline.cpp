// Image outlines for sprite shapes.
#include "engine/physics/outline.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/report.h"
#include "engine/image/image.h"

namespace ZYR {

namespace {

constexpr float kOnLine = 0.000001f;

// Whether the edge a -> b sees p: p lies on its outer side, or on its line beyond its ends.
bool Sees(b2Vec2 a, b2Vec2 b, b2Vec2 p) {
  const float c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  if (c < -kOnLine) return true;
  if (c > kOnLine) return false;
  const float along = (b.x - a.x) * (p.x - a.x) + (b.y - a.y) * (p.y - a.y);
  return along < 0 || along > (b - a).LengthSquared();
}

void AddOutlinePoint(std::vector<b2Vec2>& points, b2Vec2 p) {
  const int n = static_cast<int>(points.size());
  if (n < 2) {
    points.push_back(p);
    return;
  }
  std::vector<bool> sees(n);
  int seeing = 0;
  for (int i = 0; i < n; ++i) {
    sees[i] = Sees(points[i], points[(i + 1) % n], p);
    seeing += sees[i];
  }
  if (seeing == 0) return;
  if (seeing == n) {
    // Only a two-point outline on p's line is seen from both sides: p extends it at the end
    // nearer to it.
    if (n == 2) {
      const int nearer = b2DistanceSquared(points[0], p) < b2DistanceSquared(points[1], p) ? 0 : 1;
      points[nearer] = p;
    }
    return;
  }
  // The run of seeing edges starts at an edge whose predecessor does not see p; edge i joins
  // point i to point i + 1, so the points strictly inside the run are first+1 .. last.
  int first = 0;
  while (!(sees[first] && !sees[(first + n - 1) % n])) ++first;
  int length = 0;
  while (sees[(first + length) % n]) ++length;
  std::vector<bool> inner(n, false);
  for (int k = 1; k < length; ++k) inner[(first + k) % n] = true;
  std::vector<b2Vec2> kept;
  kept.reserve(n + 1);
  for (int i = 0; i < n; ++i) {
    if (inner[i]) continue;
    kept.push_back(points[i]);
    if (i == first) kept.push_back(p);
  }
  points.swap(kept);
}

float DistanceFromLine(b2Vec2 a, b2Vec2 b, b2Vec2 c) { return std::fabs(b2Cross(c - a, b - a)) / (c - a).Length(); }

// The triples in the order the outline rules visit them: along the list, then the two that wrap.
template <typename Visit>
void ForEachTriple(int n, Visit visit) {
  for (int i = 0; i + 2 < n; ++i) visit(i, i + 1, i + 2);
  if (n >= 3) {
    visit(n - 2, n - 1, 0);
    visit(n - 1, 0, 1);
  }
}

void SimplifyOutline(std::vector<b2Vec2>& points, float tolerance) {
  size_t i = 0;
  while (points.size() >= 3 && i + 2 < points.size()) {
    const b2Vec2 a = points[i], b = points[i + 1], c = points[i + 2];
    if ((c - a).Length() > 0.0001f && DistanceFromLine(a, b, c) < tolerance) {
      points.erase(points.begin() + static_cast<long>(i) + 1);
    } else {
      ++i;
    }
  }
  for (int wrap = 0; wrap < 2 && points.size() >= 3; ++wrap) {
    const size_t n = points.size();
    const size_t ia = wrap == 0 ? n - 2 : n - 1, ib = wrap == 0 ? n - 1 : 0, ic = wrap == 0 ? 0 : 1;
    const b2Vec2 a = points[ia], b = points[ib], c = points[ic];
    if ((c - a).Length() > 0.0001f && DistanceFromLine(a, b, c) < tolerance) {
      points.erase(points.begin() + static_cast<long>(ib));
    }
  }
}

void ReduceOutline(std::vector<b2Vec2>& points, int maxPoints) {
  while (static_cast<int>(points.size()) > maxPoints) {
    float best = 1000000.0f;
    int worst = -1;
    ForEachTriple(static_cast<int>(points.size()), [&](int ia, int ib, int ic) {
      const b2Vec2 a = points[ia], b = points[ib], c = points[ic];
      if ((c - a).Length() <= 0.0001f) return;
      const float d = DistanceFromLine(a, b, c);
      if (d < best) {
        best = d;
        worst = ib;
      }
    });
    if (worst < 0) {
      Error("Failed to reduce the number of polygon points to less than 12");
      return;
    }
    points.erase(points.begin() + worst);
  }
}

}  // namespace

std::vector<b2Vec2> BuildOutline(const std::vector<uint8_t>& grid, int columns, int rows, int maxPoints) {
  std::vector<b2Vec2> points;
  auto offer = [&](int column, int row) {
    if (grid[static_cast<size_t>(row) * columns + column]) AddOutlinePoint(points, b2Vec2(float(column), float(row)));
  };
  for (int ring = 0; 2 * ring < columns && 2 * ring < rows; ++ring) {
    const int left = ring, right = columns - 1 - ring, top = ring, bottom = rows - 1 - ring;
    for (int c = left; c <= right; ++c) offer(c, top);
    for (int r = top + 1; r <= bottom; ++r) offer(right, r);
    if (bottom > top) {
      for (int c = right - 1; c >= left; --c) offer(c, bottom);
    }
    if (right > left) {
      for (int r = bottom - 1; r > top; --r) offer(left, r);
    }
  }
  if (points.size() < 3) return points;
  SimplifyOutline(points, 1.0f);
  if (points.size() >= 3) ReduceOutline(points, maxPoints);
  return points;
}

namespace {

// Each image's last outline. The cache is told when an image is destroyed, so an address
// reused by a new image never finds the old outline.
class OutlineCache final : public cImageUser {
 public:
  struct Entry {
    float u0, v0, u1, v1;
    int maxPoints;
    std::vector<b2Vec2> points;
  };

  Entry* Find(const cImage& image) {
    auto found = entries.find(&image);
    return found == entries.end() ? nullptr : &found->second;
  }
  Entry& Store(cImage& image, Entry entry) {
    image.AddUser(this);
    return entries[&image] = std::move(entry);
  }
  void ImageDeleted(cImage* image) override { entries.erase(image); }

  uint64_t built = 0;

 private:
  std::unordered_map<const cImage*, Entry> entries;
};

OutlineCache& Cache() {
  static OutlineCache* cache = new OutlineCache;  // outlives every image, never destroyed
  return *cache;
}

}  // namespace

std::vector<b2Vec2> ImageOutline(const cImage& image, float uLeft, float vTop, float uRight, float vBottom,
                                 int maxPoints) {
  if (uLeft > uRight) std::swap(uLeft, uRight);
  if (vTop > vBottom) std::swap(vTop, vBottom);
  uLeft = std::clamp(uLeft, image.GetUMin(), image.GetUMax());
  uRight = std::clamp(uRight, image.GetUMin(), image.GetUMax());
  vTop = std::clamp(vTop, image.GetVMin(), image.GetVMax());
  vBottom = std::clamp(vBottom, image.GetVMin(), image.GetVMax());
  if (const OutlineCache::Entry* e = Cache().Find(image)) {
    if (e->u0 == uLeft && e->v0 == vTop && e->u1 == uRight && e->v1 == vBottom && e->maxPoints == maxPoints) {
      return e->points;
    }
  }
  // Texture coordinates span the root's texture, so they count its pixels.
  const float tw = static_cast<float>(image.GetTextureWidth());
  const float th = static_cast<float>(image.GetTextureHeight());
  const int x0 = static_cast<int>(std::lround((uLeft - image.GetUMin()) * tw));
  const int y0 = static_cast<int>(std::lround((vTop - image.GetVMin()) * th));
  const int x1 = static_cast<int>(std::lround((uRight - image.GetUMin()) * tw));
  const int y1 = static_cast<int>(std::lround((vBottom - image.GetVMin()) * th));
  const int columns = x1 - x0, rows = y1 - y0;
  std::vector<b2Vec2> points;
  if (columns > 0 && rows > 0) {
    std::vector<uint8_t> grid(static_cast<size_t>(columns) * rows);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) grid[static_cast<size_t>(r) * columns + c] = image.GetAlphaBit(x0 + c, y0 + r) != 0;
    }
    points = BuildOutline(grid, columns, rows, maxPoints);
  }
  ++Cache().built;
  // The cache joins the image's users, which changes the user list and not the picture.
  return Cache().Store(const_cast<cImage&>(image), {uLeft, vTop, uRight, vBottom, maxPoints, std::move(points)}).points;
}

uint64_t OutlinesBuilt() { return Cache().built; }

}  // namespace ZYR
