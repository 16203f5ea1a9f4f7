// Plane geometry: the convex hull of points and the separating-axis overlap test of convex shapes.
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

// Andrew's monotone chain.
std::vector<Point2> PlaneHull(std::vector<Point2> points) {
  std::sort(points.begin(), points.end(),
            [](Point2 a, Point2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (points.size() < 3) return points;
  std::vector<Point2> hull(2 * points.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && Cross(hull[k - 1] - hull[k - 2], points[i] - hull[k - 2]) <= 0)
      --k;
    hull[k++] = points[i];
  }
  for (std::size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(hull[k - 1] - hull[k - 2], points[i - 1] - hull[k - 2]) <= 0)
      --k;
    hull[k++] = points[i - 1];
  }
  hull.resize(k - 1);
  return hull;
}

}  // namespace orvalis
