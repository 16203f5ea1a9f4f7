// Welding the tiling's triangles into one mesh at their drawn positions.
#include "surface/surface_mesh.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "geometry/rounding.h"

namespace orvalis {
namespace {

// The bits of a drawn position, with −0 read as +0 so that the two zeros weld.
struct PositionKey {
  std::uint32_t x, y, z;
  bool operator==(const PositionKey&) const = default;
};

// Equality and the hash both see these bits, so 0.0f and -0.0f must become the same word here;
// every other value keeps its exact bits, and positions that differ in the last bit stay separate
// vertices.
std::uint32_t ZeroSignless(float v) {
  return v == 0.0f ? 0u : std::bit_cast<std::uint32_t>(v);
}

PositionKey KeyOf(const Vector3& p) {
  return {ZeroSignless(p.x), ZeroSignless(p.y), ZeroSignless(p.z)};
}

// Each coordinate is multiplied in 64 bits and stirred into the running value in turn, so swapping
// x and y gives a different sum. The last fold brings the high half down into the low bits. A
// collision costs only time, since operator== decides whether two points weld.
struct PositionKeyHash {
  std::size_t operator()(const PositionKey& k) const {
    std::uint64_t h = k.x * 0x9E3779B97F4A7C15ull;
    h ^= (h >> 29) + k.y * 0xBF58476D1CE4E5B9ull;
    h ^= (h >> 31) + k.z * 0x94D049BB133111EBull;
    return std::size_t(h ^ (h >> 32));
  }
};

// The radial direction the view shades a point with, as a unit vector.
Vector3 UnitNormal(const TilePoint& p) {
  Vector3 n = p.base;
  // A failed Normalize leaves nothing to rely on in n, so the fallback starts afresh from the
  // position, which vertexOf has already found finite.
  if (!IsFinite(n) || n.Normalize() == 0.0) {
    n = p.position;
    if (n.Normalize() == 0.0) n = Vector3{0.0f, 0.0f, 1.0f};
  }
  return n;
}

bool Drawable(const TilingDocument& d, const TileTriangle& t) {
  return d.IsPointIndex(t.corner0) && d.IsPointIndex(t.corner1) && d.IsPointIndex(t.corner2);
}

// The drawable triangles' indices, ordered by face and, within a face, by table order.
std::vector<std::int32_t> TrianglesByFace(const TilingDocument& d) {
  std::vector<std::int32_t> order;
  order.reserve(std::size_t(d.triangleCount()));
  for (std::int32_t t = 0; t < d.triangleCount(); ++t) {
    if (Drawable(d, d.triangles()[std::size_t(t)])) order.push_back(t);
  }
  // BuildSurfaceMesh opens a group whenever the face changes, so equal faces must lie together.
  // The stable sort keeps table order within a face: faces 2, 0, 2 at indices 0, 1, 2 give the
  // order 1, 0, 2.
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    return d.triangles()[std::size_t(a)].face < d.triangles()[std::size_t(b)].face;
  });
  return order;
}

}  // namespace

void ScaleSurfaceMesh(SurfaceMesh& mesh, double factor) {
  if (factor == 1.0) return;  // every coordinate would come back as it is
  for (Vector3& v : mesh.vertices)
    v = ScaleInDouble(v, factor);
}

std::int32_t LeaveOutRepeatedCorners(SurfaceMesh& mesh) {
  const auto repeats = [](const std::array<std::uint32_t, 3>& t) {
    return t[0] == t[1] || t[1] == t[2] || t[2] == t[0];
  };
  const auto left = std::count_if(mesh.triangles.begin(), mesh.triangles.end(), repeats);
  if (left == 0) return 0;
  SurfaceMesh kept;
  // UINT32_MAX marks a vertex that no kept triangle has used yet. With triangles (0,1,1) and
  // (2,1,3), the first is skipped and the second becomes (0,1,2), so old vertex 0 is dropped.
  std::vector<std::uint32_t> newIndex(mesh.vertices.size(), UINT32_MAX);
  for (const SurfaceFaceGroup& group : mesh.groups) {
    SurfaceFaceGroup run = group;
    run.first = std::uint32_t(kept.triangles.size());
    for (std::uint32_t t = group.first; t < group.first + group.count; ++t) {
      std::array<std::uint32_t, 3> tri = mesh.triangles[t];
      if (repeats(tri)) continue;
      for (std::uint32_t& v : tri) {
        if (newIndex[v] == UINT32_MAX) {
          newIndex[v] = std::uint32_t(kept.vertices.size());
          kept.vertices.push_back(mesh.vertices[v]);
          // Normals and source indices are copied only where the mesh has them, so a mesh without
          // these arrays is also accepted.
          if (v < mesh.normals.size()) kept.normals.push_back(mesh.normals[v]);
        }
        v = newIndex[v];
      }
      kept.triangles.push_back(tri);
      if (t < mesh.sourceTriangles.size()) kept.sourceTriangles.push_back(mesh.sourceTriangles[t]);
    }
    // run.first was taken before this run's triangles were appended, so the difference is the
    // number kept.
    run.count = std::uint32_t(kept.triangles.size()) - run.first;
    if (run.count > 0) kept.groups.push_back(run);
  }
  mesh = std::move(kept);
  return std::int32_t(left);
}

const FaceColor& DrawnFaceColor(const TilingDocument& document, std::int32_t face) {
  if (face < 0 || face >= kMaxFaces) return kDefaultFaceColor;
  return document.faceColors()[std::size_t(face)];
}

SurfaceMeshStatus BuildSurfaceMesh(const TilingDocument& d, SurfaceMesh& mesh) {
  mesh = SurfaceMesh{};
  const std::vector<std::int32_t> order = TrianglesByFace(d);

  // Vertex of each point, by point index + meshPointCount; −1 until the point is first used.
  std::vector<std::int32_t> vertexOfPoint(std::size_t(d.meshPointCount() + d.pointCount()), -1);
  std::unordered_map<PositionKey, std::uint32_t, PositionKeyHash> vertexAt;
  vertexAt.reserve(order.size() * 2);
  const auto vertexOf = [&](std::int32_t index) -> std::int32_t {
    // Mesh points have negative indices, so the shift makes them valid slots: with 12 mesh points,
    // index -12 uses slot 0 and index 0 uses slot 12.
    std::int32_t& known = vertexOfPoint[std::size_t(index + d.meshPointCount())];
    if (known >= 0) return known;
    const TilePoint& p = d.Point(index);
    if (!IsFinite(p.position)) return -1;
    // The size is the index the new vertex will get, so the push_back must follow at once. If the
    // position is already known, try_emplace leaves the entry alone and at->second is the earlier
    // vertex.
    const auto [at, added] =
        vertexAt.try_emplace(KeyOf(p.position), std::uint32_t(mesh.vertices.size()));
    if (added) {
      mesh.vertices.push_back(p.position);
      mesh.normals.push_back(UnitNormal(p));
    }
    known = std::int32_t(at->second);
    return known;
  };

  mesh.triangles.reserve(order.size());
  mesh.sourceTriangles.reserve(order.size());
  for (const std::int32_t t : order) {
    const TileTriangle& tri = d.triangles()[std::size_t(t)];
    // The declarators run from left to right, which numbers new vertices in corner order.
    const std::int32_t a = vertexOf(tri.corner0), b = vertexOf(tri.corner1),
                       c = vertexOf(tri.corner2);
    if (a < 0 || b < 0 || c < 0) {
      mesh = SurfaceMesh{};
      return SurfaceMeshStatus::NotFinite;
    }
    // The group starts with count 0 and the increment below counts this triangle too.
    if (mesh.groups.empty() || mesh.groups.back().face != tri.face) {
      mesh.groups.push_back(
          {tri.face, DrawnFaceColor(d, tri.face), std::uint32_t(mesh.triangles.size()), 0});
    }
    ++mesh.groups.back().count;
    mesh.triangles.push_back({std::uint32_t(a), std::uint32_t(b), std::uint32_t(c)});
    mesh.sourceTriangles.push_back(t);
  }
  return SurfaceMeshStatus::Built;
}

}  // namespace orvalis
