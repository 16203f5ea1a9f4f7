// Splitting a tiling's orbits and line blocks into those of a subgroup.
#include "model/subgroup_tiling.h"

#include <algorithm>
#include <vector>

#include "geometry/subgroup.h"
#include "geometry/symmetry_kind.h"

namespace orvalis {
namespace {

// Slot q of a new block of the subgroup's orbits takes slot oldOf[q] of the group's block:
// the cosets of the subgroup one after another, each in the subgroup's element order. Empty
// when the elements do not split into cosets (they are not a subgroup).
std::vector<int> BlockOrder(const RotationGroup& group, const std::vector<int>& sub) {
  const int n = group.order;
  std::vector<int> oldOf;
  std::vector<bool> taken(std::size_t(n), false);
  for (int x = 0; x < n; ++x) {
    if (taken[std::size_t(x)]) continue;
    for (int s : sub) {
      const int member = group.Product(s, x);
      if (taken[std::size_t(member)]) return {};
      taken[std::size_t(member)] = true;
      oldOf.push_back(member);
    }
  }
  return oldOf;
}

}  // namespace

bool ChangeToSubgroup(TilingDocument& d, std::int32_t subKind) {
  const RotationGroup& group = d.Group();
  const SymmetryKind* kind = FindSymmetryKind(group.kind);
  const SymmetryKind* target = FindSymmetryKind(subKind);
  if (kind == nullptr || target == nullptr ||
      std::find(kind->subgroups.begin(), kind->subgroups.end(), subKind) == kind->subgroups.end() ||
      target->buildBaseMesh != kind->buildBaseMesh) {
    return false;
  }
  const std::vector<int> oldOf = BlockOrder(group, SubgroupElementsOfKind(group, subKind));
  const int n = group.order;
  if (oldOf.size() != std::size_t(n)) return false;

  // Points: each orbit's members in the new order; newIndex follows every user point.
  const TilePoint* user = d.UserPoints();
  std::vector<TilePoint> points(user, user + d.pointCount());
  std::vector<std::int32_t> newIndex(points.size());
  for (std::int32_t i = 0; i < d.pointCount(); ++i)
    newIndex[std::size_t(i)] = i;
  for (std::int32_t s = 0; s + n <= d.pointCount(); s += n) {
    if (d.OrbitStart(s) != s) continue;  // single points keep their slots
    for (int q = 0; q < n; ++q) {
      points[std::size_t(s + q)] = user[s + oldOf[std::size_t(q)]];
      newIndex[std::size_t(s + oldOf[std::size_t(q)])] = s + q;
    }
  }
  const auto moved = [&](std::int32_t p) { return p >= 0 ? newIndex[std::size_t(p)] : p; };

  // Lines: each full block in the new order, then the ends renumbered.
  std::vector<TileLine> lines(d.lines().begin(), d.lines().begin() + d.lineCount());
  for (std::int32_t s = 0; s + n <= d.lineCount(); s += n) {
    for (int q = 0; q < n; ++q)
      lines[std::size_t(s + q)] = d.lines()[std::size_t(s + oldOf[std::size_t(q)])];
  }
  for (TileLine& l : lines) {
    l.end0 = moved(l.end0);
    l.end1 = moved(l.end1);
  }
  std::vector<TileTriangle> triangles(d.triangles().begin(),
                                      d.triangles().begin() + d.triangleCount());
  for (TileTriangle& t : triangles) {
    t.corner0 = moved(t.corner0);
    t.corner1 = moved(t.corner1);
    t.corner2 = moved(t.corner2);
  }
  // The reserved mesh points are the same mesh's; a raise may have lifted them.
  std::vector<TilePoint> mesh;
  for (std::int32_t m = -d.meshPointCount(); m < 0; ++m)
    mesh.push_back(d.Point(m));

  if (!d.Init(subKind)) return false;
  d.ReplaceUserTables(points, lines, triangles);
  d.ReplaceMeshPoints(mesh);
  return true;
}

}  // namespace orvalis
