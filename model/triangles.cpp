// Triangles: appending and deleting single triangles, or those of an orbit or a face.
#include "model/tiling_document.h"

namespace orvalis {

std::int32_t TilingDocument::AppendTriangle(std::int32_t a, std::int32_t b, std::int32_t c,
                                            std::int32_t f) {
  if (triangleCount < 0 || triangleCount >= kMaxTriangles || !IsPointIndex(a) || !IsPointIndex(b) ||
      !IsPointIndex(c) || f < 0 || f >= kMaxFaces) {
    return NoIndex;
  }
  triangles[triangleCount] = {a, b, c, f};
  return triangleCount++;
}

void TilingDocument::DeleteTriangle(std::int32_t t) {
  if (!IsTriangleIndex(t)) return;
  triangles[t] = triangles[triangleCount - 1];
  --triangleCount;
}

void TilingDocument::DeleteTrianglesOfOrbit(std::int32_t p) {
  const std::int32_t start = OrbitStart(p);
  if (start == NoIndex) return;
  const int n = group_.order;
  const std::int32_t k = start / n;
  // Reserved mesh points (negative) belong to no orbit.
  const auto inOrbit = [&](std::int32_t corner) { return corner >= 0 && corner / n == k; };
  std::int32_t i = 0;
  while (i < triangleCount) {
    const TileTriangle& t = triangles[i];
    if (inOrbit(t.corner0) || inOrbit(t.corner1) || inOrbit(t.corner2)) {
      DeleteTriangle(i);
    } else {
      ++i;
    }
  }
}

void TilingDocument::DeleteTrianglesOfFace(std::int32_t f) {
  std::int32_t i = 0;
  while (i < triangleCount) {
    if (triangles[i].face == f) {
      DeleteTriangle(i);
    } else {
      ++i;
    }
  }
}

void TilingDocument::TruncateTriangles(std::int32_t count) {
  if (count >= 0 && count <= triangleCount) triangleCount = count;
}

}  // namespace orvalis
