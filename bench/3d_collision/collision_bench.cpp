// Collision benchmark: a closed ball of 100,352 triangles (radius 50), hit by 10,000 casts from a
// shell of radius 100 towards points within 40 of its centre (most of them hit). Reports the
// time per cast; one benchmark iteration is the whole batch.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/3d/collision/collision_query.h"

namespace {

using namespace ZYR::collision;

constexpr int kRings = 224;
constexpr int kSegments = 224;
constexpr int kCasts = 10000;

struct BallMesh {
  std::vector<float> positions;
  std::vector<uint32_t> indices;
};

// Rings of vertices from pole to pole; quads between rings, split into two triangles each,
// counter-clockwise seen from outside.
BallMesh MakeBall(double radius) {
  BallMesh m;
  const double pi = std::acos(-1.0);
  for (int i = 0; i <= kRings; ++i)
    for (int j = 0; j <= kSegments; ++j) {
      const double phi = pi * i / kRings, theta = 2 * pi * j / kSegments;
      m.positions.push_back(static_cast<float>(radius * std::sin(phi) * std::cos(theta)));
      m.positions.push_back(static_cast<float>(radius * std::cos(phi)));
      m.positions.push_back(static_cast<float>(radius * std::sin(phi) * std::sin(theta)));
    }
  auto at = [](int i, int j) { return static_cast<uint32_t>(i * (kSegments + 1) + j); };
  for (int i = 0; i < kRings; ++i)
    for (int j = 0; j < kSegments; ++j) {
      for (uint32_t v : {at(i, j), at(i, j + 1), at(i + 1, j + 1)}) m.indices.push_back(v);
      for (uint32_t v : {at(i, j), at(i + 1, j + 1), at(i + 1, j)}) m.indices.push_back(v);
    }
  return m;
}

const BallMesh& Ball() {
  static const BallMesh ball = MakeBall(50);
  return ball;
}

MeshPositions View(const BallMesh& m) {
  return {m.positions.data(), static_cast<uint32_t>(m.positions.size() / 3), 12, 0, m.indices.data(),
          static_cast<uint32_t>(m.indices.size())};
}

struct Cast {
  Vec3 start, end;
};

std::vector<Cast> MakeCasts() {
  std::mt19937 random(1);
  std::normal_distribution<double> gauss;
  std::uniform_real_distribution<double> inside(-40, 40);
  std::vector<Cast> casts;
  for (int i = 0; i < kCasts; ++i) {
    const Vec3 direction = Normalized({gauss(random), gauss(random), gauss(random)});
    casts.push_back({direction * 100.0, {inside(random), inside(random), inside(random)}});
  }
  return casts;
}

void BM_BuildTree(benchmark::State& state) {
  for (auto _ : state) {
    CollisionTree tree;
    benchmark::DoNotOptimize(tree.Build(View(Ball())));
  }
  state.counters["triangles"] = static_cast<double>(Ball().indices.size() / 3);
}

template <bool kSphere>
void BM_Casts(benchmark::State& state) {
  CollisionTree tree;
  tree.Build(View(Ball()));
  const std::vector<Cast> casts = MakeCasts();
  CollisionTarget target;
  target.tree = &tree;
  target.objectId = 1;
  target.transform.x = 3;  // an object away from the origin, turned a little, to include the frame change
  target.transform.qw = 0.995f;
  target.transform.qy = 0.0998f;
  CollisionResults results;
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const Cast& c : casts)
      hits += (kSphere ? SphereCast({&target, 1}, c.start, c.end, 1.0f, results)
                       : RayCast({&target, 1}, c.start, c.end, results)) != 0;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hit_share"] = static_cast<double>(hits) / kCasts;
  state.counters["us_per_cast"] = benchmark::Counter(static_cast<double>(kCasts) * 1e-6,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Casts<false>)->Name("BM_RayCasts10000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Casts<true>)->Name("BM_SphereCasts10000")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
