// Plane geometry of the paper nets: points in millimetres, rectangles, the convex hull and the
// overlap test of convex shapes.
#pragma once

#include <cmath>
#include <span>
#include <vector>

namespace orvalis {

// A point of the paper in millimetres, in double.
struct Point2 {
  double x = 0.0;
  double y = 0.0;
};

inline Point2 operator+(Point2 a, Point2 b) {
  return {a.x + b.x, a.y + b.y};
}
inline Point2 operator-(Point2 a, Point2 b) {
  return {a.x - b.x, a.y - b.y};
}
inline Point2 operator*(double s, Point2 a) {
  return {s * a.x, s * a.y};
}
inline double Dot(Point2 a, Point2 b) {
  return a.x * b.x + a.y * b.y;
}
// The z component of a × b: positive when b turns counter-clockwise from a.
inline double Cross(Point2 a, Point2 b) {
  return a.x * b.y - a.y * b.x;
}
inline double Length(Point2 a) {
  return std::hypot(a.x, a.y);
}
inline double Distance(Point2 a, Point2 b) {
  return Length(b - a);
}

// A rectangle with sides along the axes; on a page y runs downwards, so top ≤ bottom.
struct Rect {
  double left, top, right, bottom;
  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
};

// The convex hull of the points, counter-clockwise (y up), without collinear corners; fewer
// than three points come back sorted by x, then y.
std::vector<Point2> PlaneHull(std::vector<Point2> points);

// True when the interiors of two convex polygons (corners in either order, at least two
// each) overlap by more than tolerance: along every edge normal of both, their extents
// overlap by more than tolerance. Shapes that share an edge or a corner only do not overlap.
bool ConvexOverlap(std::span<const Point2> a, std::span<const Point2> b, double tolerance);

}  // namespace orvalis
