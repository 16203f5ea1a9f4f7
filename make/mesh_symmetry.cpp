// Images of mesh vertices and sides under the rotation group, found by position.
#include "make/mesh_symmetry.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "geometry/grid_cell.h"
#include "geometry/matrix.h"
#include "geometry/vector3d.h"

namespace orvalis {
namespace {

// Grid cells a hundred times the tolerance: the ball an image may lie in mostly falls into
// one cell, whose few vertices are then compared.
constexpr double kCell = 100 * kImageTolerance;

GridCell CellOf(const Vector3d& p) {
  return GridCellOf(p.x, p.y, p.z, kCell);
}

// Ordering the ends first gives both directions of an edge the same key: (7, 3) and (3, 7) both
// become 3 in the high half and 7 in the low half.
std::uint64_t EdgeKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (std::uint64_t(a) << 32) | b;
}

}  // namespace

// Orders by cell first and by vertex number within a cell, so the vertices of one cell form a
// single run that FindImage can reach by binary search.
bool MeshSymmetry::CellBefore(const std::pair<GridCell, std::int32_t>& a,
                              const std::pair<GridCell, std::int32_t>& b) {
  return std::tie(a.first.x, a.first.y, a.first.z, a.second) <
         std::tie(b.first.x, b.first.y, b.first.z, b.second);
}

MeshSymmetry::MeshSymmetry(const SurfaceMesh& mesh, const RotationGroup& group)
    : mesh_(mesh), group_(group) {
  for (std::int32_t g = 0; g < group.order; ++g)
    rotation_.push_back(!group.IsImproper(g));
  vertexCells_.reserve(mesh.vertices.size());
  for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
    const Vector3& p = mesh.vertices[v];
    vertexCells_.push_back({CellOf({p.x, p.y, p.z}), std::int32_t(v)});
  }
  // FindImage's lower_bound relies on this order, so it must use the same comparison.
  std::sort(vertexCells_.begin(), vertexCells_.end(), CellBefore);

  std::vector<std::pair<std::uint64_t, std::int32_t>> sides;
  sides.reserve(mesh.triangles.size() * 3);
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    const auto& c = mesh.triangles[t];
    for (std::int32_t s = 0; s < 3; ++s)
      sides.push_back(
          {EdgeKey(c[std::size_t(s)], c[std::size_t((s + 1) % 3)]), SideOf(std::int32_t(t), s)});
  }
  // Pairs sort by edge key and then by side number, which gives SidesOn its side order. Splitting
  // them into two parallel arrays afterwards lets a position found among the keys index the sides
  // directly.
  std::sort(sides.begin(), sides.end());
  edgeKeys_.reserve(sides.size());
  edgeSides_.reserve(sides.size());
  for (const auto& [key, side] : sides) {
    edgeKeys_.push_back(key);
    edgeSides_.push_back(side);
  }
}

std::int32_t MeshSymmetry::ImageOfVertex(std::int32_t v, std::int32_t g) const {
  if (g < 0 || g >= group_.order) return -1;
  // The table is allocated on the first lookup, with one entry per vertex and element. This const
  // method writes to it, so threads sharing one object must take turns.
  if (images_.empty())
    images_.assign(mesh_.vertices.size() * std::size_t(group_.order), kNotLookedUp);
  // With a group of order 60, vertex 2 under element 5 is entry 2 * 60 + 5 = 125. A failed search
  // is stored as −1, which differs from kNotLookedUp, so it is not repeated.
  std::int32_t& image = images_[std::size_t(v) * std::size_t(group_.order) + std::size_t(g)];
  if (image == kNotLookedUp) image = FindImage(v, g);
  return image;
}

std::int32_t MeshSymmetry::FindImage(std::int32_t v, std::int32_t g) const {
  const Vector3d p =
      TransformInDouble(group_.rotations[std::size_t(g)], InDouble(mesh_.vertices[std::size_t(v)]));
  // The cells the ball of radius kImageTolerance around p touches: at most two per axis.
  const GridCell low =
      CellOf({p.x - kImageTolerance, p.y - kImageTolerance, p.z - kImageTolerance});
  const GridCell high =
      CellOf({p.x + kImageTolerance, p.y + kImageTolerance, p.z + kImageTolerance});
  std::int32_t best = -1;
  // Starting at the squared tolerance rejects vertices farther away without a separate test, and
  // best stays −1 if none is near enough.
  double bestDistance = kImageTolerance * kImageTolerance;
  GridCell near;
  for (near.x = low.x; near.x <= high.x; ++near.x) {
    for (near.y = low.y; near.y <= high.y; ++near.y) {
      for (near.z = low.z; near.z <= high.z; ++near.z) {
        // The number −1 sorts before every vertex number, so the search lands on the cell's first
        // vertex. For an empty cell it lands on a later cell or the end, and the loop below stops
        // at once.
        auto it = std::lower_bound(vertexCells_.begin(), vertexCells_.end(),
                                   std::pair<GridCell, std::int32_t>{near, -1}, CellBefore);
        for (; it != vertexCells_.end() && it->first == near; ++it) {
          const Vector3& q = mesh_.vertices[std::size_t(it->second)];
          const Vector3d e = InDouble(q) - p;
          const double distance = Dot(e, e);
          if (distance <= bestDistance) {
            bestDistance = distance;
            best = it->second;
          }
        }
      }
    }
  }
  return best;
}

// The span points into edgeSides_, so it is valid only while this object lives. An edge that no
// triangle has gives an empty span.
std::span<const std::int32_t> MeshSymmetry::SidesOn(std::uint32_t a, std::uint32_t b) const {
  const std::uint64_t key = EdgeKey(a, b);
  const auto range = std::equal_range(edgeKeys_.begin(), edgeKeys_.end(), key);
  const std::size_t first = std::size_t(range.first - edgeKeys_.begin());
  return {edgeSides_.data() + first, std::size_t(range.second - range.first)};
}

std::pair<std::uint32_t, std::uint32_t> MeshSymmetry::EndsOf(std::int32_t side) const {
  // Side 7 belongs to triangle 2 as its side 1, and so runs from corner 1 to corner 2.
  const auto& c = mesh_.triangles[std::size_t(side / 3)];
  const std::int32_t s = side % 3;
  return {c[std::size_t(s)], c[std::size_t((s + 1) % 3)]};
}

std::int32_t MeshSymmetry::ImageOfSide(std::int32_t side, std::int32_t g) const {
  const auto& c = mesh_.triangles[std::size_t(side / 3)];
  const std::int32_t s = side % 3;
  const std::int32_t a = ImageOfVertex(std::int32_t(c[std::size_t(s)]), g);
  // A missing image must be caught before the casts below, where −1 would turn into a huge vertex
  // number.
  if (a < 0) return -1;
  const std::int32_t b = ImageOfVertex(std::int32_t(c[std::size_t((s + 1) % 3)]), g);
  if (b < 0) return -1;
  const std::int32_t opposite = ImageOfVertex(std::int32_t(c[std::size_t((s + 2) % 3)]), g);
  if (opposite < 0) return -1;
  for (const std::int32_t candidate : SidesOn(std::uint32_t(a), std::uint32_t(b))) {
    const auto [from, to] = EndsOf(candidate);
    const auto& d = mesh_.triangles[std::size_t(candidate / 3)];
    // SidesOn ignores direction, so the direction is tested here, and the third corner tells apart
    // triangles sharing the edge. For side 2, which runs from corner 2 to corner 0, the third
    // corner is (2 + 2) % 3 = 1.
    if (from == std::uint32_t(a) && to == std::uint32_t(b) &&
        d[std::size_t((candidate % 3 + 2) % 3)] == std::uint32_t(opposite)) {
      return candidate;
    }
  }
  return -1;
}

std::int32_t MeshSymmetry::PartnerOf(std::int32_t side) const {
  const auto [a, b] = EndsOf(side);
  const std::span<const std::int32_t> on = SidesOn(a, b);
  // The sides found include the given one, so a count of 1 means a border edge and 3 or more a
  // branching one; neither has a single partner.
  if (on.size() != 2) return -1;
  const std::int32_t other = on[0] == side ? on[1] : on[0];
  const auto [c, d] = EndsOf(other);
  return c == b && d == a ? other : -1;
}

}  // namespace orvalis
