// The separating-axis overlap test of convex shapes in the plane.
#include "make/plane_geometry.h"

#include <algorithm>
#include <limits>

namespace orvalis {
namespace {

// The extent of a shape along a unit axis.
void Extent(std::span<const Point2> shape, Point2 axis, double& low, double& high) {
  low = std::numeric_limits<double>::infinity();
  high = -low;
  for (const Point2& p : shape) {
    const double d = Dot(p, axis);
    low = std::min(low, d);
    high = std::max(high, d);
  }
}

// True when some edge normal of `edges` separates a from b to within tolerance.
bool Separated(std::span<const Point2> edges, std::span<const Point2> a, std::span<const Point2> b,
               double tolerance) {
  const std::size_t n = edges.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Point2 e = edges[(i + 1) % n] - edges[i];
    const double length = Length(e);
    if (length == 0.0) continue;
    const Point2 axis{-e.y / length, e.x / length};
    double aLow, aHigh, bLow, bHigh;
    Extent(a, axis, aLow, aHigh);
    Extent(b, axis, bLow, bHigh);
    if (std::min(aHigh, bHigh) - std::max(aLow, bLow) <= tolerance) return true;
  }
  return false;
}

}  // namespace

bool ConvexOverlap(std::span<const Point2> a, std::span<const Point2> b, double tolerance) {
  return !Separated(a, a, b, tolerance) && !Separated(b, a, b, tolerance);
}

}  // namespace orvalis
