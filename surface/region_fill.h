// Walking around a region of the line network and filling it with triangles.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/tiling_document.h"

namespace orvalis {

class ConvexHull;

// Longest closed walks the fills accept, in steps (one step per line walked).
inline constexpr int kMaxTessellationSteps = 100;
inline constexpr int kMaxHullFillSteps = 300;

// The walk's starting best angle: 2π rounded up to single precision, above every angle.
inline constexpr float kWalkFullTurn = 6.2831855f;

// The walk state (line, point): point is an end of line, and the next step goes from point
// along line to its other end, the pivot. At the pivot the walk turns into the line that
// makes the smallest counter-clockwise angle, seen from outside the sphere, from the way
// back; so it keeps the region on its right and runs round it clockwise. Ties go to the
// lower line index; a candidate whose direction from the pivot has no length is never
// taken, and neither is one that coincides with the line just walked (its far end is the
// point the walk came from, or lies exactly where that point lies): a line block whose
// line a rotation maps onto itself reversed holds every line twice, and the copy is the
// same line. Afterwards point is the pivot and line the chosen line, or the same line at a
// dead end. Returns the chosen line, or NoIndex at a dead end. A state that names no line
// or point is left as it is (NoIndex). Reads only the points' base positions.
std::int32_t WalkNextLine(const TilingDocument& document, std::int32_t& line, std::int32_t& point);

// The lines at each point of a document, in ascending line order, as they stand when it is
// built: a walk step then looks only at the lines of its pivot. A line with both ends at one
// point is listed once there; an end that names no point is not listed.
class PointLines {
 public:
  explicit PointLines(const TilingDocument& document);

  // The lines with an end at point; empty for an index that names no point.
  std::span<const std::int32_t> At(std::int32_t point) const;

 private:
  std::int32_t first_ = 0;           // the lowest point index (the first mesh point)
  std::vector<std::int32_t> start_;  // where each point's lines begin in lines_
  std::vector<std::int32_t> lines_;
};

// WalkNextLine with the candidates taken from an index of the document as it is.
std::int32_t WalkNextLine(const TilingDocument& document, const PointLines& index,
                          std::int32_t& line, std::int32_t& point);

// The triangle of three walk steps: with p0, p1, p2 the point before, between and after two
// steps, appends (p0, p2, p1) in face 0, counter-clockwise seen from outside when the region
// lies to the right of the walk. Both line and point become NoIndex. Returns the new
// triangle's index, or NoIndex when the state names nothing or the table is full.
std::int32_t AppendWalkTriangle(TilingDocument& document, std::int32_t& line, std::int32_t& point);

// The lowest line that leaves point towards the place where line's other end lies: the
// line a walk takes among coincident copies, and so the one a closed walk comes back on.
// line itself when it does not end at point or names nothing.
std::int32_t LowestCoincidentLine(const TilingDocument& document, const PointLines& index,
                                  std::int32_t line, std::int32_t point);

// The corners of T's triangle: with p0, p1, p2 the point before, between and after two walk
// steps from (line, point), (p0, p2, p1), counter-clockwise seen from outside when the
// region lies to the right of the walk. False when the state names nothing.
bool WalkTriangleCorners(const TilingDocument& document, std::int32_t line, std::int32_t point,
                         std::int32_t corners[3]);

enum class FillStatus {
  Filled,         // triangles were appended
  NoArea,         // the walk encloses no area: no triangle to append
  InvalidStart,   // the state or the face number names nothing
  WalkNotClosed,  // the walk did not come back to its start within the step limit
  Collinear,      // the region's points and the sphere's centre lie on one line
  Coplanar,       // ... or in one plane: no hull can be built
  BadPoint,       // a base is not finite, or too large for hull coordinates
  OutOfMemory,    // the hull could not allocate its records
  TableFull,      // the triangles would not fit in the triangle table
};

// The hull's own text for Collinear, Coplanar and OutOfMemory; null otherwise.
const char* FillStatusMessage(FillStatus status);

// The closed walk round a region: the point each step starts from, in walk order (clockwise
// round the region, seen from outside). A line walked out and back (into a dead end) puts
// its far end in once and its near end twice.
using RegionContour = std::vector<std::int32_t>;

// Walks from (line, point) until the walk is back at its start, a start on one of several
// coincident lines counting as on LowestCoincidentLine. InvalidStart when the state names
// nothing, WalkNotClosed when more than maxSteps steps do not close it; Filled otherwise
// (nothing is filled: the contour is ready for a fill).
FillStatus WalkRegion(const TilingDocument& document, std::int32_t line, std::int32_t point,
                      int maxSteps, RegionContour& contour);

// Both fills walk from (line, point) and append their triangles, each counter-clockwise
// seen from outside for a region lying to the right of the walk, in the given face. Only
// Filled changes the document; every other result leaves it exactly as it was.

// Hands the walk's points (a closed walk of at most kMaxTessellationSteps steps) to GLU's
// polygon tessellator as one contour and appends each triangle it reports, corners in the
// reverse of the tessellator's order.
FillStatus FillRegionByTessellation(TilingDocument& document, std::int32_t line, std::int32_t point,
                                    std::int32_t face);

// Builds the convex hull of the walk's points (a closed walk of at most kMaxHullFillSteps
// steps) and the sphere's centre, keeps the hull faces that lie inside the region (decided
// along the boundary lines, then spread to the neighbours) and appends them in the hull's
// face order. Lines walked out and back are not boundary lines.
FillStatus FillRegionByHull(TilingDocument& document, std::int32_t line, std::int32_t point,
                            std::int32_t face);
// The same with a hull the caller provides (cleared before and after use), for instance one
// with an allocation limit.
FillStatus FillRegionByHullWith(ConvexHull& hull, TilingDocument& document, std::int32_t line,
                                std::int32_t point, std::int32_t face);

// The two fills of a contour already walked (or mapped from a walked one), appending as
// above. A contour longer than the fill's step limit is WalkNotClosed.
FillStatus TessellateContour(TilingDocument& document, const RegionContour& contour,
                             std::int32_t face);
FillStatus FillContourByHull(ConvexHull& hull, TilingDocument& document,
                             const RegionContour& contour, std::int32_t face);

enum class FillMethod { Tessellation, Hull };

// The fill of a contour by either method. With straightSides, the corners at which the
// contour goes straight on (LiesOnArc of its neighbours) are left out of the method's
// polygon and put back on the side they lie on: the triangle on that side becomes a fan
// from its third corner through them. So no triangle runs along a side with its third
// corner on the side too (seen edge-on, it would make that side an edge of four triangles
// once the region beyond is filled), whatever the method makes of such a corner. Nothing
// is left out unless three corners remain.
FillStatus FillContour(TilingDocument& document, const RegionContour& contour, std::int32_t face,
                       FillMethod method, bool straightSides);

}  // namespace orvalis
