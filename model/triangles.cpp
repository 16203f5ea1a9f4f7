// Triangles: appending and deleting single triangles, or those of an orbit or a face.
#include "model/tiling_document.h"

namespace orvalis {

// Triangles fill the slots from 0 without gaps, so the new index is the old count. A refused
// triangle changes nothing.
std::int32_t TilingDocument::AppendTriangle(std::int32_t a, std::int32_t b, std::int32_t c,
                                            std::int32_t f) {
  if (triangleCount_ < 0 || triangleCount_ >= kMaxTriangles || !IsPointIndex(a) ||
      !IsPointIndex(b) || !IsPointIndex(c) || f < 0 || f >= kMaxFaces) {
    return NoIndex;
  }
  triangles_[triangleCount_] = {a, b, c, f};
  return triangleCount_++;
}

// The last triangle moves into the freed slot, so order is lost and its index changes: of five,
// deleting 1 puts triangle 4 at 1.
void TilingDocument::DeleteTriangle(std::int32_t t) {
  if (!IsTriangleIndex(t)) return;
  triangles_[t] = triangles_[triangleCount_ - 1];
  --triangleCount_;
}

void TilingDocument::DeleteTrianglesOfOrbit(std::int32_t p) {
  const std::int32_t start = OrbitStart(p);
  if (start == NoIndex) return;
  const int n = group_.order;
  // With n = 12 and start = 24, k is 2 and corners 24 to 35 match. Division truncates toward zero,
  // so without the sign test corner -3 would count as block 0.
  const std::int32_t k = start / n;
  // Reserved mesh points (negative) belong to no orbit.
  const auto inOrbit = [&](std::int32_t corner) { return corner >= 0 && corner / n == k; };
  std::int32_t i = 0;
  while (i < triangleCount_) {
    const TileTriangle& t = triangles_[i];
    if (inOrbit(t.corner0) || inOrbit(t.corner1) || inOrbit(t.corner2)) {
      // i stays put, since the slot now holds the former last triangle, still untested.
      DeleteTriangle(i);
    } else {
      ++i;
    }
  }
}

void TilingDocument::DeleteTrianglesOfFace(std::int32_t f) {
  std::int32_t i = 0;
  while (i < triangleCount_) {
    if (triangles_[i].face == f) {
      DeleteTriangle(i);
    } else {
      ++i;
    }
  }
}

void TilingDocument::TruncateTriangles(std::int32_t count) {
  if (count >= 0 && count <= triangleCount_) triangleCount_ = count;
}

// Corner first + i becomes target[i], and NoIndex keeps it: with first = 10 and target {4,
// NoIndex, 7}, 10 becomes 4 and 12 becomes 7.
void TilingDocument::RedirectTriangleCorners(std::int32_t count, std::int32_t exceptFace,
                                             std::int32_t first,
                                             std::span<const std::int32_t> target) {
  if (count < 0 || count > triangleCount_) return;
  // Checking every target before writing keeps a refused call from leaving triangles half
  // redirected.
  for (std::int32_t to : target) {
    if (to != NoIndex && !IsPointIndex(to)) return;
  }
  // Summed in 64 bits, as first plus the size could overflow int32.
  const std::int64_t end = std::int64_t(first) + std::int64_t(target.size());
  for (std::int32_t k = 0; k < count; ++k) {
    TileTriangle& t = triangles_[k];
    if (t.face == exceptFace) continue;
    for (std::int32_t* corner : {&t.corner0, &t.corner1, &t.corner2}) {
      if (*corner >= first && *corner < end && target[std::size_t(*corner - first)] != NoIndex) {
        *corner = target[std::size_t(*corner - first)];
      }
    }
  }
}

void TilingDocument::RedirectTriangleCorner(std::int32_t t, std::int32_t from, std::int32_t to) {
  if (!IsTriangleIndex(t) || !IsPointIndex(from) || !IsPointIndex(to)) return;
  for (std::int32_t* corner :
       {&triangles_[t].corner0, &triangles_[t].corner1, &triangles_[t].corner2}) {
    if (*corner == from) *corner = to;
  }
}

}  // namespace orvalis
