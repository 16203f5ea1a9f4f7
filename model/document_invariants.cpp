// Soundness checks of a tiling document.
#include "model/document_invariants.h"

#include <cmath>

#include "geometry/symmetry_kind.h"

namespace orvalis {

namespace {

bool IsFinitePoint(const TilePoint& p) {
  return IsFinite(p.base) && std::isfinite(p.weight) && IsFinite(p.position);
}

// The index is the signed point number: negative for a mesh point, zero or above for a user point,
// so the message tells the two apart.
std::string NotFinite(std::int32_t index) {
  return "point " + std::to_string(index) + " has a coordinate or weight that is not finite";
}

// The block of an end for the block comparison: the orbit block of a user point, or the
// end itself for a reserved mesh point (each mesh point stands alone).
std::int32_t EndClass(std::int32_t end, int n) {
  // With n = 12, end 25 gives block 2. A negative end is returned undivided, because integer
  // division rounds toward zero and would turn -5 into 0, the block of user points 0 to 11. n must
  // not be zero.
  return end >= 0 ? end / n : end;
}

}  // namespace

std::string CheckCount(const char* what, std::int32_t count, int capacity) {
  // The capacity itself is allowed, so a full table passes.
  if (count >= 0 && count <= capacity) return "";
  return std::string(what) + " count " + std::to_string(count) + " is out of range (0 to " +
         std::to_string(capacity) + ")";
}

std::string CheckCounts(std::int32_t pointCount, std::int32_t lineCount, std::int32_t triangleCount,
                        std::int32_t faceCount) {
  // All four checks run before the loop starts, but only the first problem in this order is
  // reported.
  for (const std::string& problem :
       {CheckCount("point", pointCount, kMaxUserPoints), CheckCount("line", lineCount, kMaxLines),
        CheckCount("triangle", triangleCount, kMaxTriangles),
        CheckCount("face", faceCount, kMaxFaces)}) {
    if (!problem.empty()) return problem;
  }
  return "";
}

std::string CheckTableRecords(const TableRecords& t) {
  // Mesh points are numbered upward to -1: with 3 of them meshBase is -3, so i = 0 is reported as
  // point -3 and i = 2 as point -1.
  const std::int32_t meshBase = -std::int32_t(t.meshPoints.size());
  for (std::size_t i = 0; i < t.meshPoints.size(); ++i) {
    if (!IsFinitePoint(t.meshPoints[i])) return NotFinite(meshBase + std::int32_t(i));
  }
  for (std::size_t i = 0; i < t.points.size(); ++i) {
    if (!IsFinitePoint(t.points[i])) return NotFinite(std::int32_t(i));
  }

  // With 3 mesh points and 24 user points the range is -3 to 23. With no user points highest is
  // -1, which leaves only mesh points; with neither kind the range is empty and every index is
  // refused.
  const std::int32_t lowest = -t.meshPointCount;
  const std::int32_t highest = std::int32_t(t.points.size()) - 1;
  const std::string range =
      " (valid: " + std::to_string(lowest) + " to " + std::to_string(highest) + ")";
  auto namesPoint = [&](std::int32_t index) { return index >= lowest && index <= highest; };
  for (std::size_t l = 0; l < t.lines.size(); ++l) {
    const TileLine& line = t.lines[l];
    for (std::int32_t end : {line.end0, line.end1}) {
      if (!namesPoint(end)) {
        return "line " + std::to_string(l) + " has end " + std::to_string(end) +
               ", which names no point" + range;
      }
    }
  }
  for (std::size_t i = 0; i < t.triangles.size(); ++i) {
    const TileTriangle& triangle = t.triangles[i];
    for (std::int32_t corner : {triangle.corner0, triangle.corner1, triangle.corner2}) {
      if (!namesPoint(corner)) {
        return "triangle " + std::to_string(i) + " has corner " + std::to_string(corner) +
               ", which names no point" + range;
      }
    }
    // A face number may exceed the face count (its colour is then missing) but must fit
    // the colour table.
    if (triangle.face < 0 || triangle.face >= kMaxFaces) {
      return "triangle " + std::to_string(i) + " has face number " + std::to_string(triangle.face) +
             " (valid: 0 to " + std::to_string(kMaxFaces - 1) + ")";
    }
  }
  return "";
}

// Returns the first problem found, or "" when all checks pass. The order matters: the group and
// the counts are checked first, because the record check reads memory through spans sized by those
// counts.
std::string CheckDocumentInvariants(const TilingDocument& d) {
  const std::int32_t n = d.Group().order;
  const SymmetryKind* kind = FindSymmetryKind(d.Group().kind);
  if (kind == nullptr) return "group kind " + std::to_string(d.Group().kind) + " is unknown";
  if (n != kind->order) {
    return "group order " + std::to_string(n) + " is not the " + kind->symbol + " group's " +
           std::to_string(kind->order);
  }
  if (std::int32_t(d.Group().rotations.size()) != n ||
      std::int32_t(d.Group().inverses.size()) != n ||
      std::int32_t(d.Group().productTable.size()) != n * n) {
    return "group tables do not match the order";
  }
  // Must pass before the record check, which steps back meshPointCount slots from user point 0.
  if (d.meshPointCount() < 0 || d.meshPointCount() > kReservedPointSlots ||
      d.meshPointCount() != d.sphereMesh().VertexCount()) {
    return "meshPointCount " + std::to_string(d.meshPointCount()) + " does not match the mesh";
  }
  // A negative count has to be caught here, since the cast to std::size_t below would turn it into
  // a huge span length.
  std::string problem =
      CheckCounts(d.pointCount(), d.lineCount(), d.triangleCount(), d.faceCount());
  if (!problem.empty()) return problem;
  // Mesh points are read from the slots just before user point 0, so one pointer serves both
  // spans: with 3 mesh points the first span starts at user - 3.
  const TilePoint* user = &d.Point(0);
  return CheckTableRecords({d.meshPointCount(),
                            {user - d.meshPointCount(), std::size_t(d.meshPointCount())},
                            {user, std::size_t(d.pointCount())},
                            {d.lines().data(), std::size_t(d.lineCount())},
                            {d.triangles().data(), std::size_t(d.triangleCount())}});
}

// Takes the lines in consecutive blocks of n and requires each line to join the same two orbits as
// the first of its block. Only orbits are compared, not which of their points the ends are.
std::string CheckLineBlocks(const TilingDocument& d) {
  const std::int32_t n = d.Group().order;
  // Guards the remainder here and the divisions in EndClass against a zero order.
  if (n <= 0) return "no group";
  // Whole blocks keep s + i below lineCount in the loops below; 30 lines with n = 12 leave 6 over
  // and are refused.
  if (d.lineCount() % n != 0) {
    return "lineCount " + std::to_string(d.lineCount()) + " is not a multiple of " +
           std::to_string(n);
  }
  for (std::int32_t s = 0; s < d.lineCount(); s += n) {
    const TileLine& first = d.lines()[s];
    const std::int32_t a = EndClass(first.end0, n);
    const std::int32_t b = EndClass(first.end1, n);
    for (std::int32_t i = 1; i < n; ++i) {
      const TileLine& line = d.lines()[s + i];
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
