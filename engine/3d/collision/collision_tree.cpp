// Building the box tree: faces from the mesh, then a top-down split of the face array.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/3d/collision/collision_tree.h"

namespace ZYR::collision {

namespace {

Vec3 Corner(const Face& face, int k) {
  return {face.corner[3 * k], face.corner[3 * k + 1], face.corner[3 * k + 2]};
}

// Averages the three corners on one axis in double; corner k's coordinate on `axis` sits at 3 * k
// + axis.
double Centroid(const Face& face, int axis) {
  return (static_cast<double>(face.corner[axis]) + face.corner[3 + axis] + face.corner[6 + axis]) / 3.0;
}

Face MakeFace(const float* a, const float* b, const float* c, uint32_t index) {
  Face face{};
  for (int k = 0; k < 3; ++k) {
    face.corner[k] = a[k];
    face.corner[3 + k] = b[k];
    face.corner[6 + k] = c[k];
  }
  const Vec3 pa = Corner(face, 0);
  const Vec3 normal = Normalized(Cross(Corner(face, 1) - pa, Corner(face, 2) - pa));
  face.nx = static_cast<float>(normal.x);
  face.ny = static_cast<float>(normal.y);
  face.nz = static_cast<float>(normal.z);
  // With d = -n . a, every point p of the face's plane satisfies n . p + d = 0.
  face.d = static_cast<float>(-Dot(normal, pa));
  face.index = index;
  return face;
}

// Axes ordered by extent, largest first; equal extents (and NaN ones, last) keep x, y, z order.
void RankAxes(const float* lo, const float* hi, int order[3]) {
  double extent[3];
  for (int axis = 0; axis < 3; ++axis) {
    const double e = static_cast<double>(hi[axis]) - lo[axis];
    // A NaN extent becomes -1, below every real extent, so that axis sorts last; for extents (2,
    // 5, 5) the order is y, z, x.
    extent[axis] = std::isnan(e) ? -1.0 : e;
    order[axis] = axis;
  }
  std::stable_sort(order, order + 3, [&](int p, int q) { return extent[p] > extent[q]; });
}

}  // namespace

void CollisionTree::Clear() {
  faces_.clear();
  nodes_.clear();
  boundingRadius_ = 0;
}

bool CollisionTree::Build(const MeshPositions& mesh) {
  Clear();
  // A mesh without vertices is a valid empty tree that is never hit.
  if (mesh.vertexCount == 0) return true;
  // The three position floats must fit inside one vertex: with an offset of 4, the stride must be
  // at least 16.
  if (!mesh.data || mesh.strideBytes % 4 != 0 || mesh.offsetBytes % 4 != 0 ||
      static_cast<uint64_t>(mesh.offsetBytes) + 12 > mesh.strideBytes ||
      (mesh.indexCount > 0 && !mesh.indices))
    return false;
  const size_t stride = mesh.strideBytes / 4;
  const size_t offset = mesh.offsetBytes / 4;
  auto position = [&](uint32_t vertex) { return mesh.data + vertex * stride + offset; };
  for (uint32_t i = 0; i < mesh.indexCount; ++i)
    if (mesh.indices[i] >= mesh.vertexCount) return false;

  // The radius covers every vertex, including vertices that no triangle uses.
  double radiusSquared = 0;
  for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
    const float* p = position(v);
    radiusSquared = std::max(radiusSquared, Dot(Vec3{p[0], p[1], p[2]}, Vec3{p[0], p[1], p[2]}));
  }
  boundingRadius_ = static_cast<float>(std::sqrt(radiusSquared));

  const bool indexed = mesh.indexCount > 0;
  // Leftover indices or vertices past a multiple of three are dropped: 7 unindexed vertices make 2
  // faces.
  const uint32_t triangles = indexed ? mesh.indexCount / 3 : mesh.vertexCount / 3;
  faces_.reserve(triangles);
  for (uint32_t t = 0; t < triangles; ++t) {
    const uint32_t a = indexed ? mesh.indices[3 * t] : 3 * t;
    const uint32_t b = indexed ? mesh.indices[3 * t + 1] : 3 * t + 1;
    const uint32_t c = indexed ? mesh.indices[3 * t + 2] : 3 * t + 2;
    faces_.push_back(MakeFace(position(a), position(b), position(c), t));
  }
  // Fewer than three indices or vertices give no faces and no nodes.
  if (faces_.empty()) return true;
  // Fewer than 2 * faces nodes are ever made, so the emplace_back calls in BuildNode never
  // reallocate this storage.
  nodes_.reserve(2 * faces_.size());
  nodes_.emplace_back();
  BuildNode(0, 0, static_cast<uint32_t>(faces_.size()));
  return true;
}

void CollisionTree::BuildNode(uint32_t node, uint32_t first, uint32_t count) {
  const auto begin = faces_.begin() + first;
  const auto end = begin + count;
  {
    TreeNode& box = nodes_[node];
    for (int axis = 0; axis < 3; ++axis) {
      // The box starts at the first face's first corner and grows until it covers every corner in
      // the range.
      box.lo[axis] = begin->corner[axis];
      box.hi[axis] = begin->corner[axis];
    }
    for (auto face = begin; face != end; ++face)
      for (int k = 0; k < 3; ++k)
        for (int axis = 0; axis < 3; ++axis) {
          box.lo[axis] = std::min(box.lo[axis], face->corner[3 * k + axis]);
          box.hi[axis] = std::max(box.hi[axis], face->corner[3 * k + axis]);
        }
    // With the default leaf size of 2, a range of 2 faces becomes a leaf and a range of 3 faces is
    // split.
    if (count <= static_cast<uint32_t>(leafSize_)) {
      box.first = first;
      box.count = count;
      return;
    }
  }

  const TreeNode& box = nodes_[node];
  int order[3];
  RankAxes(box.lo, box.hi, order);
  auto upperCount = [&](int axis, double split) {
    return static_cast<uint32_t>(
        std::count_if(begin, end, [&](const Face& f) { return Centroid(f, axis) >= split; }));
  };
  // Sides of `upper` and count - upper faces differ by more than `fraction` of the faces.
  auto unbalanced = [&](uint32_t upper, double fraction) {
    // For 20 faces, a fraction of 0.8 accepts 2 to 18 faces above the split, and 0.9 accepts 1 to
    // 19.
    return std::abs(static_cast<double>(count) - 2.0 * upper) > fraction * count;
  };

  int axis = -1;
  double split = 0;
  // Axes are tried largest first at the box midpoint; the first axis whose split is balanced
  // enough wins.
  for (int rank = 0; rank < 3 && axis < 0; ++rank) {
    const double middle = (static_cast<double>(box.lo[order[rank]]) + box.hi[order[rank]]) / 2.0;
    if (!unbalanced(upperCount(order[rank], middle), 0.8)) {
      axis = order[rank];
      split = middle;
    }
  }
  // When no midpoint works, the mean centroid on the largest axis is tried with the looser bound.
  if (axis < 0) {
    double sum = 0;
    for (auto face = begin; face != end; ++face) sum += Centroid(*face, order[0]);
    const double mean = sum / count;
    if (!unbalanced(upperCount(order[0], mean), 0.9)) {
      axis = order[0];
      split = mean;
    }
  }

  uint32_t lower = 0;
  if (axis >= 0) {
    // The same test as upperCount, so faces with a NaN centroid land on the side it counted.
    const auto middle =
        std::stable_partition(begin, end, [&](const Face& f) { return !(Centroid(f, axis) >= split); });
    lower = static_cast<uint32_t>(middle - begin);
  }
  // Reached only when no split was accepted, since an accepted split leaves at least one face on
  // each side; 5 faces deal positions 0, 2, 4 low and 1, 3 high, so lower is 3.
  if (lower == 0 || lower == count) {
    // Dealt alternately: even positions to the lower side, odd ones to the upper side.
    std::vector<Face> dealt;
    dealt.reserve(count);
    for (uint32_t i = 0; i < count; i += 2) dealt.push_back(begin[i]);
    for (uint32_t i = 1; i < count; i += 2) dealt.push_back(begin[i]);
    std::copy(dealt.begin(), dealt.end(), begin);
    lower = (count + 1) / 2;
  }

  // The two children take the next two slots, and a count of 0 marks this node as inner; each
  // child gets a non-empty range.
  const auto children = static_cast<uint32_t>(nodes_.size());
  nodes_.emplace_back();
  nodes_.emplace_back();
  nodes_[node].first = children;
  nodes_[node].count = 0;
  BuildNode(children, first, lower);
  BuildNode(children + 1, first + lower, count - lower);
}

}  // namespace ZYR::collision
