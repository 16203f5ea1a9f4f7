// Picking: the ray under a window pixel, ray tests, and the nearest point, line or triangle.
#pragma once

#include <array>
#include <cstdint>

#include "geometry/vector3.h"
#include "model/tiling_document.h"

namespace orvalis {

// The view as picking sees it: both matrices column by column, as glGetDoublev returns
// them, and the viewport (x, y, width, height) as glGetIntegerv returns it. Picking works
// from these values alone and needs no GL context.
struct PickView {
  double modelView[16] = {};
  double projection[16] = {};
  int viewport[4] = {};
};

// A click picks a point only when its screen distance |dx| + |dy| is below this (pixels).
inline constexpr double kPickPointRadius = 20.0;
// A click on the sphere picks a line only when its squared distance to the line's chord is
// below this (a distance of 0.05).
inline constexpr float kPickLineDistanceSquared = 0.0025f;
// A click snaps to a reserved mesh point (an axis of the group) when the dot drawn there lies
// within this screen distance (pixels, straight-line) of it: a few pixels, as the dot is.
inline constexpr double kSnapRadius = 6.0;
// A click picks a line drawn within this screen distance of it (pixels, straight-line).
inline constexpr double kPickLineRadius = 5.0;
// Triangles hit this far along the ray or farther are never picked.
inline constexpr double kPickTriangleDepth = 200.0;
// Smallest determinant of the ray/triangle test: anything less is a triangle seen edge-on
// or from behind.
inline constexpr double kRayTriangleMinDeterminant = 1e-6;

// The view of float matrices (as the program keeps them) over a viewport of width × height
// pixels at the origin; every float is widened exactly, as glGetDoublev widens GL's own.
PickView MakePickView(const std::array<float, 16>& modelView,
                      const std::array<float, 16>& projection, int width, int height);

// The ray under window pixel (x, y), y growing downwards: origin on the near plane and a
// unit direction towards the far plane, both rounded to float. False, and both
// out-parameters untouched, when the matrices cannot be inverted or the ray is not finite.
bool MouseRay(const PickView& view, std::int32_t x, std::int32_t y, Vector3& origin,
              Vector3& direction);

// Meets the ray (origin, unit direction) with the sphere about centre; every value is
// rounded to float. On a hit returns true with the first intersection at or after the
// origin and the direction reflected there; on a miss (or values that are not finite)
// returns false and leaves both out-parameters untouched.
bool IntersectRaySphere(Vector3 origin, Vector3 direction, Vector3 centre, float radius,
                        Vector3& hit, Vector3& reflected);

// Möller–Trumbore ray/triangle test that culls back faces: only a triangle whose corners
// c0, c1, c2 run counter-clockwise as seen along the ray can be hit. On a hit returns true
// with the ray parameter t (of either sign) and the barycentric u (towards c1) and v
// (towards c2); on a miss returns false and leaves t, u and v untouched.
bool IntersectRayTriangle(Vector3 origin, Vector3 direction, Vector3 c0, Vector3 c1, Vector3 c2,
                          double& t, double& u, double& v);

// The point (reserved mesh point or user point) whose drawn position lies nearest on the
// screen to window pixel (x, y), y growing downwards, by Manhattan distance below
// kPickPointRadius. Only points nearer to the viewer than the sphere centre count; of equally
// near points the lowest index wins, so a mesh point beats a user point at the same spot.
// Points whose position is not finite are skipped. NoIndex when none qualifies.
std::int32_t PickPoint(const TilingDocument& document, const PickView& view, std::int32_t x,
                       std::int32_t y);

// The line whose chord between its ends' bases lies nearest to p, by squared distance below
// kPickLineDistanceSquared; the lowest index wins a tie. A line whose ends share one base is
// measured to that point. Lines with an end that names no point or whose base is not finite
// are skipped. When end is given it receives the nearer end of the picked line (end1 on a
// tie) or NoIndex.
std::int32_t PickLine(const TilingDocument& document, Vector3 p, std::int32_t* end = nullptr);

// The reserved mesh point whose dot (drawn at its base) lies nearest on the screen to window
// pixel (x, y), y growing downwards, at a straight-line distance below kSnapRadius, among the
// mesh points on the side of the sphere that faces the viewer; the lowest index wins a tie.
// NoIndex when none qualifies or the view cannot project. The radius is multiplied by
// pixelRatio, the framebuffer pixels of a window unit, as the dots' sizes are.
std::int32_t PickMeshPoint(const TilingDocument& document, const PickView& view, std::int32_t x,
                           std::int32_t y, double pixelRatio = 1.0);

// The order of the rotation axis through reserved mesh point j: the number of rotations
// (proper elements) of the document's group that keep its base in place (5, 3 or 2 for the
// icosahedral axes; 1 for a point on no axis). 0 when j names no mesh point.
int AxisFold(const TilingDocument& document, std::int32_t j);

// The line drawn nearest on the screen to window pixel (x, y), y growing downwards: every
// line as the view draws it (the arc of geometry/arc.h between its ends' positions), measured
// by the straight-line distance in pixels to the pieces of it that face the viewer, below
// kPickLineRadius; the lowest index wins a tie. When end is given it receives the end of the
// picked line nearer along the arc to the nearest point (end1 at the middle), or NoIndex.
// Lines with an end that names no point or whose position is not finite are skipped. The
// radius is multiplied by pixelRatio, as the lines' widths are.
std::int32_t PickLineOnScreen(const TilingDocument& document, const PickView& view, std::int32_t x,
                              std::int32_t y, std::int32_t* end = nullptr, double pixelRatio = 1.0);

// A click in line mode: where the ray under (x, y) meets the sphere and PickLine picks a line
// there, that line and end; otherwise PickLineOnScreen. So a line is picked wherever it is
// drawn, and a click that the sphere rule decides keeps its line and end.
std::int32_t PickLineUnder(const TilingDocument& document, const PickView& view, std::int32_t x,
                           std::int32_t y, std::int32_t* end = nullptr, double pixelRatio = 1.0);

// The triangle first met along the ray (origin, unit direction): the front-facing one with
// the smallest t below kPickTriangleDepth, the lowest index on a tie. Triangles with a corner
// that names no point or whose position is not finite are skipped. NoIndex when none.
std::int32_t PickTriangleOnRay(const TilingDocument& document, Vector3 origin, Vector3 direction);

// PickTriangleOnRay along the MouseRay of window pixel (x, y); NoIndex when there is no ray.
std::int32_t PickTriangle(const TilingDocument& document, const PickView& view, std::int32_t x,
                          std::int32_t y);

}  // namespace orvalis
