// Checks of a paper net against its tiling, reported through GoogleTest.
#pragma once

#include <vector>

#include "io/net_layout.h"
#include "make/paper_net.h"
#include "model/tiling_document.h"

namespace orvalis::testing {

// How far two printed shapes may overlap (the width of their common part) and still count
// as apart, in millimetres.
inline constexpr double kOverlapTolerance = 1e-6;
// How far apart the two sides of a fold may lie: a sliver the paper bridges.
inline constexpr double kFoldSliver = 0.2;
// How far a printed side's length may stray from its 3-D length at the diameter.
inline constexpr double kLengthTolerance = 1e-4;

// A convex shape printed on a page: a triangle (triangle >= 0) or a tab, in page millimetres.
struct PrintedShape {
  std::vector<Point2> points;
  std::int32_t piece = 0;
  std::int32_t triangle = -1;
  double scale = 1.0;  // the piece's scale
};

// The width of the common part of two convex polygons: twice its area over its perimeter
// (Sutherland–Hodgman clipping), 0 when they do not meet.
double OverlapWidth(const std::vector<Point2>& a, const std::vector<Point2>& b);

// True when the net prints triangle t: it does not face the centre (its normal makes an angle
// of less than about 96° with its centre's direction). That is every triangle of the tile
// kit's tiles and a raise's walls, which stand radially.
bool IsPrinted(const TilingDocument& document, std::int32_t t);

// On one page: no two shapes overlap by more than tolerance, every point lies within the
// margins.
void ExpectPageSound(const std::vector<PrintedShape>& shapes, double width, double height,
                     double tolerance = kOverlapTolerance);
// Every triangle of every part printed exactly once, each side as long as in 3-D at the
// diameter (times the piece's scale), and the parts' copies make up the whole tiling.
void ExpectTrianglesTrue(const TilingDocument& document, const PaperNet& net,
                         const std::vector<PrintedShape>& shapes,
                         double tolerance = kLengthTolerance);
// Glued as an assembler would: every cut side of every printed triangle meets, across its
// 3-D edge, a printed cut side (on the copy of a part there) with the same label, and the
// two carry one tab between them (or each half a tab); a label names one orbit of edges.
// Folds join triangles of one piece, and open sides lie only where the surface ends.
void ExpectSeamsSound(const TilingDocument& document, const PaperNet& net);

// The shapes of drawn pages.
std::vector<PrintedShape> ShapesOf(const DrawnPage& page);

// All of the above on the net laid out on pages.
void ExpectNetSound(const TilingDocument& document, const PaperNet& net,
                    const std::vector<DrawnPage>& pages);

}  // namespace orvalis::testing
