// Soundness checks of a tiling document.
#include "model/document_invariants.h"

#include <cmath>

namespace orvalis {

namespace {

bool IsFinitePoint(const TilePoint& p) {
  return IsFinite(p.base) && std::isfinite(p.weight) && IsFinite(p.position);
}

std::string CountProblem(const char* name, std::int32_t count, int capacity) {
  if (count >= 0 && count <= capacity) return "";
  return std::string(name) + " " + std::to_string(count) + " outside 0.." +
         std::to_string(capacity);
}

// The block of an end for the block comparison: the orbit block of a user point, or the
// end itself for a reserved mesh point (each mesh point stands alone).
std::int32_t EndClass(std::int32_t end, int n) {
  return end >= 0 ? end / n : end;
}

}  // namespace

std::string CheckDocumentInvariants(const TilingDocument& d) {
  const std::int32_t n = d.order;
  if (n != 60 && n != 24) return "group order " + std::to_string(n) + " is not 60 or 24";
  if (std::int32_t(d.rotations.size()) != n || std::int32_t(d.inverses.size()) != n ||
      std::int32_t(d.productTable.size()) != n * n) {
    return "group tables do not match the order";
  }
  if (d.meshPointCount < 0 || d.meshPointCount > kReservedPointSlots ||
      d.meshPointCount != d.sphereMesh.VertexCount()) {
    return "meshPointCount " + std::to_string(d.meshPointCount) + " does not match the mesh";
  }
  for (const std::string& problem : {CountProblem("pointCount", d.pointCount, kMaxUserPoints),
                                     CountProblem("lineCount", d.lineCount, kMaxLines),
                                     CountProblem("triangleCount", d.triangleCount, kMaxTriangles),
                                     CountProblem("faceCount", d.faceCount, kMaxFaces)}) {
    if (!problem.empty()) return problem;
  }
  for (std::int32_t i = -d.meshPointCount; i < d.pointCount; ++i) {
    if (!IsFinitePoint(d.Point(i))) return "point " + std::to_string(i) + " is not finite";
  }
  for (std::int32_t l = 0; l < d.lineCount; ++l) {
    const TileLine& line = d.lines[l];
    if (!d.IsPointIndex(line.end0) || !d.IsPointIndex(line.end1)) {
      return "line " + std::to_string(l) + " (" + std::to_string(line.end0) + ", " +
             std::to_string(line.end1) + ") names no stored point";
    }
  }
  for (std::int32_t t = 0; t < d.triangleCount; ++t) {
    const TileTriangle& tri = d.triangles[t];
    if (!d.IsPointIndex(tri.corner0) || !d.IsPointIndex(tri.corner1) ||
        !d.IsPointIndex(tri.corner2)) {
      return "triangle " + std::to_string(t) + " names no stored point";
    }
    if (tri.face < 0 || tri.face >= kMaxFaces) {
      return "triangle " + std::to_string(t) + " has face " + std::to_string(tri.face);
    }
  }
  return "";
}

std::string CheckLineBlocks(const TilingDocument& d) {
  const std::int32_t n = d.order;
  if (n <= 0) return "no group";
  if (d.lineCount % n != 0) {
    return "lineCount " + std::to_string(d.lineCount) + " is not a multiple of " +
           std::to_string(n);
  }
  for (std::int32_t s = 0; s < d.lineCount; s += n) {
    const TileLine& first = d.lines[s];
    const std::int32_t a = EndClass(first.end0, n);
    const std::int32_t b = EndClass(first.end1, n);
    for (std::int32_t i = 1; i < n; ++i) {
      const TileLine& line = d.lines[s + i];
      const std::int32_t c = EndClass(line.end0, n);
      const std::int32_t e = EndClass(line.end1, n);
      // Mesh ends move to other mesh points under the group, so any two mesh ends match.
      const auto same = [](std::int32_t x, std::int32_t y) { return x == y || (x < 0 && y < 0); };
      if (!(same(a, c) && same(b, e)) && !(same(a, e) && same(b, c))) {
        return "line " + std::to_string(s + i) + " does not join the orbits of its block";
      }
    }
  }
  return "";
}

}  // namespace orvalis
