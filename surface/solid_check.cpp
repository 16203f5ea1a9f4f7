// The solid check: open, overshared and misoriented edges and degenerate triangles.
#include "surface/solid_check.h"

#include <algorithm>

namespace orvalis {
namespace {

// One side of a triangle, as it runs: the undirected key (low vertex, high vertex) and
// whether the triangle runs from low to high.
struct Side {
  std::uint64_t key;
  std::uint32_t triangle;
  bool upward;
};

bool RepeatsACorner(const std::array<std::uint32_t, 3>& t) {
  return t[0] == t[1] || t[1] == t[2] || t[2] == t[0];
}

// True when the cross product of two sides, in double from the float corners, is zero.
bool HasNoArea(const Vector3& a, const Vector3& b, const Vector3& c) {
  const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
  const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
  return uy * vz - uz * vy == 0.0 && uz * vx - ux * vz == 0.0 && ux * vy - uy * vx == 0.0;
}

double Triple(const Vector3& a, const Vector3& b, const Vector3& c) {
  return double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) +
         double(a.y) * (double(b.z) * c.x - double(b.x) * c.z) +
         double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
}

SolidEdge EdgeOf(const SurfaceMesh& mesh, std::uint64_t key, SolidEdgeKind kind) {
  return {mesh.vertices[std::size_t(key >> 32)], mesh.vertices[std::size_t(key & 0xFFFFFFFFu)],
          kind};
}

// Splits every patch (triangles joined across edges shared by exactly two) into the two
// classes of mutually consistent triangles and returns the sum of the smaller classes.
std::int32_t CountMisoriented(std::size_t triangleCount,
                              const std::vector<std::array<std::uint32_t, 3>>& links) {
  // links: (triangle, triangle, 1 when they run the same way along their shared edge).
  std::vector<std::uint32_t> start(triangleCount + 1, 0);
  for (const auto& l : links) {
    ++start[l[0] + 1];
    ++start[l[1] + 1];
  }
  for (std::size_t i = 0; i < triangleCount; ++i)
    start[i + 1] += start[i];
  std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
  std::vector<std::uint32_t> next(links.size() * 2);  // neighbour << 1 | flips
  for (const auto& l : links) {
    next[fill[l[0]]++] = l[1] << 1 | l[2];
    next[fill[l[1]]++] = l[0] << 1 | l[2];
  }
  std::vector<std::int8_t> side(triangleCount, -1);
  std::vector<std::uint32_t> stack;
  std::int32_t misoriented = 0;
  for (std::size_t seed = 0; seed < triangleCount; ++seed) {
    if (side[seed] >= 0) continue;
    std::int32_t count[2] = {0, 0};
    side[seed] = 0;
    stack.push_back(std::uint32_t(seed));
    while (!stack.empty()) {
      const std::uint32_t t = stack.back();
      stack.pop_back();
      ++count[side[t]];
      for (std::uint32_t k = start[t]; k < start[t + 1]; ++k) {
        const std::uint32_t u = next[k] >> 1;
        if (side[u] >= 0) continue;  // a patch that is not orientable keeps its first answer
        side[u] = std::int8_t(side[t] ^ std::int8_t(next[k] & 1));
        stack.push_back(u);
      }
    }
    misoriented += std::min(count[0], count[1]);
  }
  return misoriented;
}

}  // namespace

SolidCheck CheckSolid(const SurfaceMesh& mesh) {
  SolidCheck check;
  check.triangleCount = std::int32_t(mesh.triangles.size());
  check.vertexCount = std::int32_t(mesh.vertices.size());

  std::vector<Side> sides;
  sides.reserve(mesh.triangles.size() * 3);
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    const auto& tri = mesh.triangles[t];
    const Vector3& a = mesh.vertices[tri[0]];
    const Vector3& b = mesh.vertices[tri[1]];
    const Vector3& c = mesh.vertices[tri[2]];
    const bool repeats = RepeatsACorner(tri);
    if (repeats || HasNoArea(a, b, c)) {
      ++check.degenerateTriangles;
      check.edges.push_back({a, b, SolidEdgeKind::Degenerate});
      check.edges.push_back({b, c, SolidEdgeKind::Degenerate});
      check.edges.push_back({c, a, SolidEdgeKind::Degenerate});
    }
    if (repeats) continue;
    check.signedVolume6 += Triple(a, b, c);
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t from = tri[k], to = tri[(k + 1) % 3];
      const std::uint32_t low = std::min(from, to), high = std::max(from, to);
      sides.push_back({std::uint64_t(low) << 32 | high, std::uint32_t(t), from == low});
    }
  }
  std::sort(sides.begin(), sides.end(), [](const Side& p, const Side& q) {
    return p.key != q.key ? p.key < q.key : p.triangle < q.triangle;
  });

  std::vector<std::array<std::uint32_t, 3>> links;
  links.reserve(sides.size() / 2);
  for (std::size_t i = 0; i < sides.size();) {
    std::size_t j = i + 1;
    while (j < sides.size() && sides[j].key == sides[i].key)
      ++j;
    ++check.edgeCount;
    const std::size_t uses = j - i;
    if (uses == 1) {
      ++check.openEdges;
      check.edges.push_back(EdgeOf(mesh, sides[i].key, SolidEdgeKind::Open));
    } else if (uses > 2) {
      ++check.oversharedEdges;
      check.edges.push_back(EdgeOf(mesh, sides[i].key, SolidEdgeKind::Overshared));
    } else {
      const bool sameWay = sides[i].upward == sides[i + 1].upward;
      links.push_back({sides[i].triangle, sides[i + 1].triangle, sameWay ? 1u : 0u});
      if (sameWay) check.edges.push_back(EdgeOf(mesh, sides[i].key, SolidEdgeKind::Misoriented));
    }
    i = j;
  }
  check.misorientedTriangles = CountMisoriented(mesh.triangles.size(), links);
  return check;
}

SolidCheck CheckSolid(const TilingDocument& document, SurfaceMeshStatus& status) {
  SurfaceMesh mesh;
  status = BuildSurfaceMesh(document, mesh);
  return CheckSolid(mesh);
}

}  // namespace orvalis
