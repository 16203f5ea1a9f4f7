// Checks of a paper net against its tiling: the pages, the triangles' sizes and the seams.
#include "net_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "geometry/matrix.h"
#include "geometry/vector3d.h"
#include "make/tile_parts.h"

namespace orvalis::testing {
namespace {

// Recomputes from the tiling what a net has to show and reports each mismatch as a GoogleTest
// failure. ExpectNetSound turns each drawn page into shapes and tests that page alone for margins
// and overlaps, then pools the shapes of all pages to test side lengths and counts. The seam check
// reads the net's pieces instead of the pages: it turns every printed triangle by the group's
// rotations and looks up which copy lies across each cut side. Messages are capped at a few per
// kind.
Vector3d PositionOf(const TilingDocument& d, std::int32_t point) {
  return InDouble(d.Point(point).position);
}

// Shoelace sum, positive when the corners turn counter-clockwise with y up. The square (0,0),
// (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0, so its area is 1. On a page, where y runs down, the sign
// reads the other way round.
double SignedArea(const std::vector<Point2>& p) {
  double area = 0.0;
  for (std::size_t i = 0; i < p.size(); ++i)
    area += Cross(p[i], p[(i + 1) % p.size()]);
  return area / 2;
}

// Clipping keeps what lies left of each side, so both polygons need this direction first. A
// polygon of zero area has none and stays as it is.
std::vector<Point2> CounterClockwise(std::vector<Point2> p) {
  if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
  return p;
}

// Points in cells of 1e-3, for finding a point again after a rotation (within 1e-6).
class PointIndex {
 public:
  // The same point may be added many times, each time with its own value; Near then returns them
  // all.
  void Add(const Vector3d& p, std::int32_t value) {
    points_.push_back(p);
    values_.push_back(value);
    // The cell stores the index the point has just received, so this has to come after the
    // push_back above.
    cells_[Key(Cell(p, 0), Cell(p, 1), Cell(p, 2))].push_back(std::int32_t(points_.size() - 1));
  }
  // Every value stored at a point within 1e-6 of p.
  std::vector<std::int32_t> Near(const Vector3d& p) const {
    std::vector<std::int32_t> found;
    // A cell's neighbours are searched too, because two equal points can fall on either side of a
    // cell border: x = 0.0029999 lies in cell 2 and x = 0.0030001 in cell 3, although they are
    // only 2e-7 apart.
    for (long dx = -1; dx <= 1; ++dx) {
      for (long dy = -1; dy <= 1; ++dy) {
        for (long dz = -1; dz <= 1; ++dz) {
          const auto it = cells_.find(Key(Cell(p, 0) + dx, Cell(p, 1) + dy, Cell(p, 2) + dz));
          if (it == cells_.end()) continue;
          for (const std::int32_t i : it->second) {
            // Neighbouring cells reach a thousand times farther than the tolerance, so the true
            // distance decides.
            if (Distance(points_[std::size_t(i)], p) <= 1e-6)
              found.push_back(values_[std::size_t(i)]);
          }
        }
      }
    }
    return found;
  }

 private:
  static long Cell(const Vector3d& p, int axis) {
    const double v = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
    // Rounding down, not towards zero, keeps the cells equally wide across zero: −0.0005 goes to
    // cell −1 and 0.0005 to cell 0.
    return std::lround(std::floor(v * 1000));
  }
  static std::tuple<long, long, long> Key(long x, long y, long z) { return {x, y, z}; }
  // points_ and values_ grow together, entry for entry; cells_ holds indices that are valid in
  // both.
  std::vector<Vector3d> points_;
  std::vector<std::int32_t> values_;
  std::map<std::tuple<long, long, long>, std::vector<std::int32_t>> cells_;
};

// A drawn position as the surface welds it: its bits, −0 read as +0.
std::tuple<std::uint32_t, std::uint32_t, std::uint32_t> WeldKey(const Vector3& p) {
  // Both zeros compare equal to 0.0f but differ in their sign bit, which would split one vertex in
  // two. Any other difference, even in the last bit, keeps two positions apart.
  const auto bits = [](float v) { return v == 0.0f ? 0u : std::bit_cast<std::uint32_t>(v); };
  return {bits(p.x), bits(p.y), bits(p.z)};
}

// Any i other than 0 and 1 gives the third corner, so callers reduce their index modulo 3 first.
std::int32_t Corner(const TileTriangle& t, std::int32_t i) {
  return i == 0 ? t.corner0 : i == 1 ? t.corner1 : t.corner2;
}

}  // namespace

// Starts with the whole of a and cuts it down by the line through each side of b in turn. This
// holds only for a convex b, since each line removes everything beyond it.
double OverlapWidth(const std::vector<Point2>& a, const std::vector<Point2>& b) {
  std::vector<Point2> clipped = CounterClockwise(a);
  const std::vector<Point2> window = CounterClockwise(b);
  for (std::size_t i = 0; i < window.size() && !clipped.empty(); ++i) {
    const Point2 p = window[i], q = window[(i + 1) % window.size()];
    // A repeated corner gives a side without direction, which can cut nothing off.
    if (Distance(p, q) == 0.0) continue;
    std::vector<Point2> kept;
    for (std::size_t k = 0; k < clipped.size(); ++k) {
      const Point2 s = clipped[k], e = clipped[(k + 1) % clipped.size()];
      const double ds = Cross(q - p, s - p), de = Cross(q - p, e - p);
      // A corner exactly on the line counts as inside, so shapes that merely share a side can
      // leave a flat remainder here instead of nothing.
      if (ds >= 0) kept.push_back(s);
      // The side crosses the line, so ds and de differ and the division is defined. With ds = 3
      // and de = −1 the new corner lies 3/4 of the way from s to e. Adding it after s keeps the
      // corners in order.
      if ((ds >= 0) != (de >= 0)) kept.push_back(s + (ds / (ds - de)) * (e - s));
    }
    clipped = std::move(kept);
  }
  // A point or a single segment has no area to measure.
  if (clipped.size() < 3) return 0.0;
  // Measured from its first corner, so that page coordinates add no rounding to the area;
  // a common part smaller than the tolerance every way is only a shared corner.
  const Point2 origin = clipped[0];
  double perimeter = 0.0, extent = 0.0;
  for (std::size_t i = 0; i < clipped.size(); ++i) {
    perimeter += Distance(clipped[i], clipped[(i + 1) % clipped.size()]);
    extent = std::max(extent, Distance(clipped[i], origin));
    clipped[i] = clipped[i] - origin;
  }
  if (extent <= kOverlapTolerance) return 0.0;
  return 2.0 * std::fabs(SignedArea(clipped)) / perimeter;
}

std::vector<PrintedShape> ShapesOf(const DrawnPage& page) {
  // Scales are stored per piece while polygons name only their piece, so the map has to be filled
  // before the polygons are read. Every polygon's piece has to be listed on the page: an unknown
  // number would yield a scale of 0, by which ExpectTrianglesTrue divides.
  std::map<std::int32_t, double> scale;
  for (const DrawnPiece& piece : page.pieces)
    scale[piece.number] = piece.scale;
  std::vector<PrintedShape> shapes;
  for (const DrawnPolygon& polygon : page.polygons) {
    if (polygon.piece < 0) continue;  // a swatch of the parts list
    shapes.push_back({polygon.points, polygon.piece, polygon.triangle, scale[polygon.piece]});
  }
  return shapes;
}

// Compares bounding boxes first and clips only the pairs whose boxes meet, which spares most pairs
// on a crowded page the full clipping.
void ExpectPageSound(const std::vector<PrintedShape>& shapes, double width, double height,
                     double tolerance) {
  struct Box {
    double left, right, top, bottom;
    // Sorting reorders the boxes, so each one remembers which shape it came from.
    std::size_t shape;
  };
  std::vector<Box> boxes;
  int outside = 0;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    // Starts inside out so that the first point sets all four limits. A shape without points stays
    // that way and meets no other box.
    Box box{INFINITY, -INFINITY, INFINITY, -INFINITY, i};
    for (const Point2& p : shapes[i].points) {
      box.left = std::min(box.left, p.x);
      box.right = std::max(box.right, p.x);
      box.top = std::min(box.top, p.y);
      box.bottom = std::max(box.bottom, p.y);
    }
    // The 1e-9 allows for rounding in a shape laid exactly on the margin. Page y runs down, so top
    // is the smaller value.
    if (box.left < kPageMargin - 1e-9 || box.right > width - kPageMargin + 1e-9 ||
        box.top < kPageMargin - 1e-9 || box.bottom > height - kPageMargin + 1e-9) {
      if (++outside <= 3) {
        ADD_FAILURE() << "piece " << shapes[i].piece << " reaches into the margin: x " << box.left
                      << " … " << box.right << ", y " << box.top << " … " << box.bottom;
      }
    }
    boxes.push_back(box);
  }
  // With the boxes in order of their left edge, the inner loop can stop at the first one beyond
  // box i: if i spans x 10 to 20 and the next begins at 25, all later ones begin at 25 or more.
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.left < b.left; });
  int overlaps = 0;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (std::size_t j = i + 1; j < boxes.size() && boxes[j].left <= boxes[i].right; ++j) {
      // The sweep has only settled x; this drops pairs that are apart in y. Boxes that just touch
      // go on to the clipping.
      if (boxes[j].top > boxes[i].bottom || boxes[i].top > boxes[j].bottom) continue;
      const PrintedShape& a = shapes[boxes[i].shape];
      const PrintedShape& b = shapes[boxes[j].shape];
      const double width = OverlapWidth(a.points, b.points);
      // The counter rises for each pair over the tolerance, but only the first three are
      // described; the total appears in the expectation after the loop.
      if (width > tolerance && ++overlaps <= 3) {
        ADD_FAILURE() << "overlap " << width << " mm between piece " << a.piece << " ("
                      << (a.triangle >= 0 ? "triangle " + std::to_string(a.triangle) : "tab")
                      << ") and piece " << b.piece << " ("
                      << (b.triangle >= 0 ? "triangle " + std::to_string(b.triangle) : "tab")
                      << ")";
      }
    }
  }
  EXPECT_EQ(overlaps, 0) << "overlapping shapes";
}

bool IsPrinted(const TilingDocument& d, std::int32_t t) {
  const TileTriangle& tri = d.triangles()[std::size_t(t)];
  const Vector3d a = PositionOf(d, tri.corner0), b = PositionOf(d, tri.corner1),
                 c = PositionOf(d, tri.corner2);
  const Vector3d n = Cross(b - a, c - a);
  // The sum of the corners points the same way as the centroid, and only its direction matters
  // here.
  const Vector3d m = a + b + c;
  const double lengths = Length(n) * Length(m);
  // The quotient is the cosine between normal and centre direction. A wall standing radially has 0
  // and passes. A triangle without area, or one centred on the origin, has lengths 0 and counts as
  // not printed, which also avoids dividing by zero.
  return lengths > 0.0 && Dot(n, m) / lengths > -kMinFacing;
}

void ExpectTrianglesTrue(const TilingDocument& d, const PaperNet& net,
                         const std::vector<PrintedShape>& shapes, double tolerance) {
  std::map<std::int32_t, int> printed;
  int wrongLength = 0, mirrored = 0;
  for (const PrintedShape& shape : shapes) {
    if (shape.triangle < 0) continue;
    // Tabs were skipped above, so this counts triangles only. The counts cover all pages, since a
    // part's pieces may lie on several.
    ++printed[shape.triangle];
    const TileTriangle& t = d.triangles()[std::size_t(shape.triangle)];
    for (std::int32_t s = 0; s < 3; ++s) {
      // The tiling's unit is the ball's radius: a side 0.5 long at a diameter of 100 mm has to
      // measure 25 mm. Point s of a shape has to be corner s of its triangle for the sides to
      // correspond.
      const double expected =
          Distance(PositionOf(d, Corner(t, s)), PositionOf(d, Corner(t, (s + 1) % 3))) *
          net.diameter / 2;
      // Dividing by the scale undoes the shrinking of large parts, so 12.5 mm printed at scale 0.5
      // is compared as 25 mm, and the tolerance applies to the unscaled length.
      const double length =
          Distance(shape.points[std::size_t(s)], shape.points[std::size_t((s + 1) % 3)]) /
          shape.scale;
      if (std::fabs(length - expected) > tolerance && ++wrongLength <= 3) {
        ADD_FAILURE() << "triangle " << shape.triangle << " side " << s << " is " << length
                      << " mm, in 3-D " << expected << " mm";
      }
    }
    // Seen from the printed side (page y down), corners that turn counter-clockwise from
    // outside turn counter-clockwise on paper too: no piece is mirrored.
    if (SignedArea(shape.points) > 1e-9 && ++mirrored <= 3)
      ADD_FAILURE() << "triangle " << shape.triangle << " is printed mirrored";
  }
  EXPECT_EQ(wrongLength, 0);
  EXPECT_EQ(mirrored, 0);
  std::int64_t made = 0;
  std::set<std::int32_t> inParts;
  for (const NetPart& part : net.parts) {
    // A part is printed once and made count times: 4 triangles with count 30 stand for 120 of the
    // tiling.
    made += std::int64_t(part.count) * std::int64_t(part.triangles.size());
    for (const std::int32_t t : part.triangles) {
      EXPECT_TRUE(inParts.insert(t).second) << "triangle " << t << " in two parts";
      // Looking up a triangle that was never printed adds it with count 0, so it fails here and
      // still has an entry for the size comparison below.
      EXPECT_EQ(printed[t], 1) << "triangle " << t << " of part " << part.name;
    }
  }
  std::int64_t printable = 0;
  for (std::int32_t t = 0; t < d.triangleCount(); ++t)
    printable += IsPrinted(d, t);
  EXPECT_EQ(made, printable) << "the parts' copies make up the tiling's printed triangles";
  // By now printed holds every triangle of the parts, so a larger size can only come from printed
  // triangles that belong to no part.
  EXPECT_EQ(printed.size(), inParts.size()) << "only the parts' triangles are printed";
}

// Works in three steps: find the neighbour across every side of the welded surface, test each
// printed side against the printed side that lands there, then test that labels and seam orbits
// correspond one to one.
void ExpectSeamsSound(const TilingDocument& d, const PaperNet& net) {
  // The surface as the exports weld it: directed sides by the welded ends.
  std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, std::int32_t> vertexOf;
  const auto vertex = [&](std::int32_t point) {
    // The size is read before the insertion, so a new position gets the next free number and a
    // known one keeps its own.
    return vertexOf.try_emplace(WeldKey(d.Point(point).position), std::int32_t(vertexOf.size()))
        .first->second;
  };
  // A multimap, because a faulty or branching surface can have several triangles on one directed
  // side, and across has to count them.
  std::multimap<std::pair<std::int32_t, std::int32_t>, std::pair<std::int32_t, std::int32_t>> sides;
  for (std::int32_t t = 0; t < d.triangleCount(); ++t) {
    for (std::int32_t s = 0; s < 3; ++s) {
      const TileTriangle& tri = d.triangles()[std::size_t(t)];
      sides.insert({{vertex(Corner(tri, s)), vertex(Corner(tri, (s + 1) % 3))}, {t, s}});
    }
  }
  // The one triangle across a side, running the other way; −1 when the surface does not
  // go on there as a 2-manifold.
  const auto across = [&](std::int32_t t, std::int32_t s) -> std::pair<std::int32_t, std::int32_t> {
    const TileTriangle& tri = d.triangles()[std::size_t(t)];
    const std::int32_t a = vertex(Corner(tri, s)), b = vertex(Corner(tri, (s + 1) % 3));
    const auto back = sides.equal_range({b, a});
    const auto forth = sides.equal_range({a, b});
    // The forward side has to be t's alone and exactly one side may run back: none means the
    // surface ends there, two or more that it branches.
    if (std::distance(back.first, back.second) != 1 ||
        std::distance(forth.first, forth.second) != 1)
      return {-1, -1};
    // Side us of the neighbour runs from b to a, so its first corner is the last corner of side s.
    // The fold and seam tests below rely on this.
    return back.first->second;
  };
  const auto centre = [&](std::int32_t t) {
    const TileTriangle& tri = d.triangles()[std::size_t(t)];
    const Vector3d a = PositionOf(d, tri.corner0), b = PositionOf(d, tri.corner1),
                   c = PositionOf(d, tri.corner2);
    return Vector3d{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
  };

  // Where each printed triangle lies, and every rotated copy of it by its centre.
  struct Where {
    std::int32_t piece, index;
  };
  std::map<std::int32_t, Where> printedAt;
  for (std::size_t p = 0; p < net.pieces.size(); ++p) {
    for (std::size_t k = 0; k < net.pieces[p].triangles.size(); ++k)
      printedAt[net.pieces[p].triangles[k].triangle] = {std::int32_t(p), std::int32_t(k)};
  }
  const std::int32_t order = d.Group().order;
  PointIndex copies;
  for (const auto& [t, where] : printedAt) {
    for (std::int32_t g = 0; g < order; ++g) {
      // Paper is turned, never mirrored: a part's copies are its images under rotations.
      if (d.Group().IsImproper(g)) continue;
      // Packs triangle and rotation into one value: with order 60, triangle 7 under rotation 12 is
      // 432, and 432 / 60 gives 7, 432 % 60 gives 12 again.
      copies.Add(TransformInDouble(d.Group().rotations[std::size_t(g)], centre(t)), t * order + g);
    }
  }
  const auto sideAt = [&](std::int32_t t, std::int32_t s) -> const NetSide& {
    // Throws for a triangle that is not printed; the callers pass only triangles taken from
    // copies, which was filled from printedAt.
    const Where w = printedAt.at(t);
    return net.pieces[std::size_t(w.piece)].triangles[std::size_t(w.index)].sides[std::size_t(s)];
  };
  // Passes one full tab alone or two halves. No tab, two full ones, or a full one with a half
  // fail.
  const auto tabs = [](const NetSide& a, const NetSide& b) {
    const int full = (a.tab == NetTabKind::Full) + (b.tab == NetTabKind::Full);
    const int half = (a.tab == NetTabKind::Half) + (b.tab == NetTabKind::Half);
    return (full == 1 && half == 0) || (full == 0 && half == 2);
  };

  int faults = 0;
  const auto fault = [&](const std::string& what) {
    if (++faults <= 5) ADD_FAILURE() << what;
  };
  PointIndex midpoints;
  // Each printed cut side's seam as positions: the edge's middle, the corners off the edge
  // of the two triangles it joins; and the label.
  struct SeamAt {
    Vector3d middle, own, other;
    std::int32_t label;
  };
  std::vector<SeamAt> cutSides;
  for (const auto& [t, where] : printedAt) {
    const NetTriangle& nt =
        net.pieces[std::size_t(where.piece)].triangles[std::size_t(where.index)];
    const TileTriangle& tri = d.triangles()[std::size_t(t)];
    for (std::int32_t s = 0; s < 3; ++s) {
      const NetSide& side = nt.sides[std::size_t(s)];
      const auto [u, us] = across(t, s);
      const std::string name = "triangle " + std::to_string(t) + " side " + std::to_string(s);
      if (side.kind == NetSideKind::Open) {
        if (u >= 0 && IsPrinted(d, u)) fault(name + " is open where the tiles go on");
        continue;
      }
      // A neighbour that is not printed ends the paper just as the surface's rim does. Past this
      // test, u is a printable triangle.
      if (u < 0 || !IsPrinted(d, u)) {
        fault(name + " is not open where the tiles end");
        continue;
      }
      if (side.kind != NetSideKind::Cut) {
        // Looked up with find, because u may be made only as a copy of another triangle and then
        // has no place of its own in the net.
        const auto at = printedAt.find(u);
        const bool joined = at != printedAt.end() && at->second.piece == where.piece &&
                            Distance(net.pieces[std::size_t(where.piece)]
                                         .triangles[std::size_t(at->second.index)]
                                         .corners[std::size_t(us)],
                                     nt.corners[std::size_t((s + 1) % 3)]) <= kFoldSliver;
        if (!joined) fault(name + " folds onto no triangle of its piece");
        continue;
      }
      if (side.label <= 0) fault(name + " is cut without a label");
      // The printed side glued here: on some copy of a part, the side that lands on u's.
      const Vector3d q = PositionOf(d, Corner(d.triangles()[std::size_t(u)], us));
      bool matched = false;
      // Several printed triangles can land on u when a part maps onto itself; one that fits is
      // enough.
      for (const std::int32_t code : copies.Near(centre(u))) {
        const std::int32_t other = code / order, g = code % order;
        const TileTriangle& o = d.triangles()[std::size_t(other)];
        for (std::int32_t os = 0; os < 3 && !matched; ++os) {
          const Vector3d start =
              TransformInDouble(d.Group().rotations[std::size_t(g)], PositionOf(d, Corner(o, os)));
          // The printed triangle may number its corners differently from u, so its matching side
          // is found by where it starts.
          if (Distance(start, q) > 1e-6) continue;
          const NetSide& glued = sideAt(other, os);
          // When a half turn about the edge's middle swaps the two triangles, glued can be this
          // very side. Then only a half tab passes, counting as two halves; a full one would count
          // twice.
          matched =
              glued.kind == NetSideKind::Cut && glued.label == side.label && tabs(side, glued);
        }
      }
      if (!matched)
        fault(name + " (label " + std::to_string(side.label) +
              ") meets no side with its label and one tab");
      const Vector3d a = PositionOf(d, Corner(tri, s)), b = PositionOf(d, Corner(tri, (s + 1) % 3));
      const Vector3d m{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
      // The index is stored before the push_back, so the current size is the place the seam is
      // about to take.
      midpoints.Add(m, std::int32_t(cutSides.size()));
      cutSides.push_back({m, PositionOf(d, Corner(tri, (s + 2) % 3)),
                          PositionOf(d, Corner(d.triangles()[std::size_t(u)], (us + 2) % 3)),
                          side.label});
    }
  }
  // A label names one orbit of seams (an edge with the two triangles it joins): every image
  // of a labelled seam that is printed carries the same label, and every side with the
  // label lies on an image of the first one.
  std::map<std::int32_t, std::size_t> firstWith;
  for (std::size_t i = 0; i < cutSides.size(); ++i)
    firstWith.try_emplace(cutSides[i].label, i);
  // For each label, the cut sides on which the rotated images of its first seam land.
  std::map<std::int32_t, std::set<std::int32_t>> reached;
  for (std::size_t i = 0; i < cutSides.size(); ++i) {
    const SeamAt& seam = cutSides[i];
    for (std::int32_t g = 0; g < order; ++g) {
      // A mirrored seam is not an image here, so it needs a label of its own unless a rotation
      // reaches it too.
      if (d.Group().IsImproper(g)) continue;
      const Matrix& r = d.Group().rotations[std::size_t(g)];
      const Vector3d own = TransformInDouble(r, seam.own), other = TransformInDouble(r, seam.other);
      for (const std::int32_t j : midpoints.Near(TransformInDouble(r, seam.middle))) {
        const SeamAt& image = cutSides[std::size_t(j)];
        // The middle only proposes candidates; the corners off the edge confirm them. Both orders
        // are accepted, because the same seam may be recorded from either of its two triangles.
        const bool same =
            (Distance(own, image.own) <= 1e-6 && Distance(other, image.other) <= 1e-6) ||
            (Distance(own, image.other) <= 1e-6 && Distance(other, image.own) <= 1e-6);
        if (!same) continue;
        if (image.label != seam.label) {
          fault("labels " + std::to_string(seam.label) + " and " + std::to_string(image.label) +
                " name one orbit of seams");
        }
        if (firstWith[seam.label] == i) reached[seam.label].insert(j);
      }
    }
  }
  for (std::size_t i = 0; i < cutSides.size(); ++i) {
    // If sides 0, 4 and 9 carry one label and the images of side 0 reach only 0 and 4, side 9 is a
    // fault.
    if (!reached[cutSides[i].label].count(std::int32_t(i)))
      fault("label " + std::to_string(cutSides[i].label) + " names more than one orbit of seams");
  }
  EXPECT_EQ(faults, 0) << "seam faults";
}

void ExpectNetSound(const TilingDocument& d, const PaperNet& net,
                    const std::vector<DrawnPage>& pages) {
  std::vector<PrintedShape> all;
  for (const DrawnPage& page : pages) {
    SCOPED_TRACE("page " + std::to_string(page.number));
    // Each page is tested by itself, since shapes on different pages share coordinates without
    // touching.
    const std::vector<PrintedShape> shapes = ShapesOf(page);
    ExpectPageSound(shapes, page.width, page.height);
    all.insert(all.end(), shapes.begin(), shapes.end());
  }
  ExpectTrianglesTrue(d, net, all);
  ExpectSeamsSound(d, net);
}

}  // namespace orvalis::testing
