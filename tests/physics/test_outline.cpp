// Outlines of solid cells: corners of full grids, single pixels and lines, and round shapes
// reduced to the polygon point limit while staying convex and inside the solid cells' hull.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/outline.h"

namespace ZYR {
namespace {

// Builds a row-major grid with cell (c, r) at index r * columns + c, holding 1 where solid says so
// and 0 elsewhere; the size_t cast makes columns * rows multiply in size_t rather than int.
std::vector<uint8_t> Grid(int columns, int rows, bool (*solid)(int, int)) {
  std::vector<uint8_t> grid(static_cast<size_t>(columns) * rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) grid[static_cast<size_t>(r) * columns + c] = solid(c, r);
  return grid;
}

// Matches only exact coordinates, so a point off by any fraction counts as absent.
bool Contains(const std::vector<b2Vec2>& points, float x, float y) {
  return std::any_of(points.begin(), points.end(), [&](b2Vec2 p) { return p.x == x && p.y == y; });
}

// Every turn of the closed outline goes the same way.
bool Convex(const std::vector<b2Vec2>& points) {
  const size_t n = points.size();
  int positive = 0, negative = 0;
  for (size_t i = 0; i < n; ++i) {
    // Crosses each edge with the next one, wrapping indices with % n so the last two turns close
    // the loop; for the square (0,0),(9,0),(9,5),(0,5) the first turn is (9,0) x (0,5) = 45.
    const float turn = b2Cross(points[(i + 1) % n] - points[i], points[(i + 2) % n] - points[(i + 1) % n]);
    positive += turn > 0;
    negative += turn < 0;
  }
  // Straight runs give zero and count for neither side, and an empty list passes.
  return positive == 0 || negative == 0;
}

TEST(Outline, FullGridGivesItsFourCorners) {
  const std::vector<b2Vec2> outline = BuildOutline(Grid(10, 6, [](int, int) { return true; }), 10, 6, 8);
  ASSERT_EQ(outline.size(), 4u);
  // The corners are cell indices, so the 10 x 6 grid ends at 9 and 5, not at 10 and 6.
  for (auto [x, y] : {std::pair{0, 0}, {9, 0}, {9, 5}, {0, 5}}) EXPECT_TRUE(Contains(outline, x, y)) << x << "," << y;
  EXPECT_TRUE(Convex(outline));
}

TEST(Outline, FewSolidCellsGiveFewPoints) {
  struct Case {
    const char* name;
    bool (*solid)(int, int);
    size_t points;
  };
  const Case cases[] = {
      {"nothing", [](int, int) { return false; }, 0},
      {"one pixel", [](int c, int r) { return c == 3 && r == 4; }, 1},
      {"one row", [](int, int r) { return r == 2; }, 2},
      {"one diagonal", [](int c, int r) { return c == r; }, 2},
  };
  for (const Case& c : cases) {
    const std::vector<b2Vec2> outline = BuildOutline(Grid(8, 8, c.solid), 8, 8, 8);
    EXPECT_EQ(outline.size(), c.points) << c.name;
  }
  const std::vector<b2Vec2> row = BuildOutline(Grid(8, 8, [](int, int r) { return r == 2; }), 8, 8, 8);
  EXPECT_TRUE(Contains(row, 0, 2) && Contains(row, 7, 2)) << "a row keeps its two ends";
}

TEST(Outline, RoundShapeIsReducedToThePointLimit) {
  // A disk of radius 20 centred on (20, 20), which just fits the 41 x 41 grid.
  auto disk = [](int c, int r) { return (c - 20) * (c - 20) + (r - 20) * (r - 20) <= 400; };
  for (int limit : {12, 8, 3}) {
    const std::vector<b2Vec2> outline = BuildOutline(Grid(41, 41, disk), 41, 41, limit);
    EXPECT_LE(outline.size(), static_cast<size_t>(limit)) << limit;
    EXPECT_GE(outline.size(), 3u) << limit;
    EXPECT_TRUE(Convex(outline)) << limit;
    // Truncating each point to its cell and asking disk checks that every point lies on a solid
    // cell.
    for (b2Vec2 p : outline) EXPECT_TRUE(disk(static_cast<int>(p.x), static_cast<int>(p.y))) << limit;
  }
}

}  // namespace
}  // namespace ZYR
