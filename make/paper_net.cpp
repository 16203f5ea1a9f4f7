// Unfolding the tile kit's parts into pieces of paper: placing, side kinds, seams and tabs.
#include "make/paper_net.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <unordered_map>

#include "geometry/model_size.h"
#include "geometry/vector3d.h"
#include "make/mesh_symmetry.h"
#include "make/tile_parts.h"
#include "surface/surface_mesh.h"

namespace orvalis {
namespace {

// Two sides of one edge whose placed ends lie this close (mm) stay joined by a fold. Where
// they do not meet exactly, a curved surface was opened flat nearby and left a sliver
// between them thinner than the paper, too thin for any tab: the paper bridges it.
constexpr double kJoinedGap = 0.2;
// A part of at most this many triangles that fell into several pieces is unfolded again
// from other first triangles, and the fewest pieces win.
constexpr std::size_t kRetriedPartSize = 400;
constexpr int kUnfoldAttempts = 6;

// Convex shapes of one piece in a uniform grid, for the overlap tests. A shape that would
// cover too many cells (one long triangle among many small ones) is kept aside and tested
// every time instead.
class ShapeGrid {
 public:
  explicit ShapeGrid(double cell) : cell_(cell) {}

  bool Overlaps(std::span<const Point2> shape) const {
    for (const std::int32_t i : large_) {
      if (ConvexOverlap(shapes_[std::size_t(i)], shape, kNetOverlapTolerance)) return true;
    }
    const Cells c = CellsOf(shape);
    if (c.Count() > kMaxCells) {
      for (const std::vector<Point2>& other : shapes_) {
        if (ConvexOverlap(other, shape, kNetOverlapTolerance)) return true;
      }
      return false;
    }
    for (std::int64_t x = c.x0; x <= c.x1; ++x) {
      for (std::int64_t y = c.y0; y <= c.y1; ++y) {
        const auto it = cells_.find(Key(x, y));
        if (it == cells_.end()) continue;
        for (const std::int32_t i : it->second) {
          if (ConvexOverlap(shapes_[std::size_t(i)], shape, kNetOverlapTolerance)) return true;
        }
      }
    }
    return false;
  }

  void Add(std::span<const Point2> shape) {
    const std::int32_t index = std::int32_t(shapes_.size());
    shapes_.emplace_back(shape.begin(), shape.end());
    const Cells c = CellsOf(shape);
    if (c.Count() > kMaxCells) {
      large_.push_back(index);
      return;
    }
    for (std::int64_t x = c.x0; x <= c.x1; ++x) {
      for (std::int64_t y = c.y0; y <= c.y1; ++y)
        cells_[Key(x, y)].push_back(index);
    }
  }

 private:
  static constexpr double kMaxCells = 4096;
  struct Cells {
    std::int64_t x0, y0, x1, y1;
    double Count() const { return double(x1 - x0 + 1) * double(y1 - y0 + 1); }
  };
  static std::uint64_t Key(std::int64_t x, std::int64_t y) {
    return (std::uint64_t(x) << 32) ^ std::uint64_t(std::uint32_t(y));
  }
  // The cells of the shape's bounding box; coordinates are far inside the int64 range, as
  // no piece is more than a few kilometres across.
  Cells CellsOf(std::span<const Point2> shape) const {
    double lx = shape[0].x, hx = lx, ly = shape[0].y, hy = ly;
    for (const Point2& p : shape) {
      lx = std::min(lx, p.x);
      hx = std::max(hx, p.x);
      ly = std::min(ly, p.y);
      hy = std::max(hy, p.y);
    }
    return {std::int64_t(std::floor(lx / cell_)), std::int64_t(std::floor(ly / cell_)),
            std::int64_t(std::floor(hx / cell_)), std::int64_t(std::floor(hy / cell_))};
  }

  double cell_;
  std::vector<std::vector<Point2>> shapes_;
  std::vector<std::int32_t> large_;
  std::unordered_map<std::uint64_t, std::vector<std::int32_t>> cells_;
};

// One triangle of the part being unfolded.
struct PartTriangle {
  std::int32_t mesh = 0;                 // index in the surface mesh
  std::array<Vector3d, 3> corners{};     // millimetres
  std::array<double, 3> lengths{};       // side s: from corner s to corner s + 1
  std::array<std::int32_t, 3> across{};  // the part triangle a fold could reach, or −1
  std::array<std::int32_t, 3> acrossSide{};
};

// The corner on the left of p0 → p1 at distance d0 from p0 and d1 from p1.
Point2 ThirdCorner(Point2 p0, Point2 p1, double d0, double d1) {
  const double length = Distance(p0, p1);
  if (length == 0.0) return p0 + Point2{0.0, d0};
  const Point2 u = (1.0 / length) * (p1 - p0);
  const Point2 left{-u.y, u.x};
  const double along = (length * length + d0 * d0 - d1 * d1) / (2.0 * length);
  const double height = std::sqrt(std::max(0.0, d0 * d0 - along * along));
  return p0 + along * u + height * left;
}

struct Placed {
  std::int32_t local = 0;  // index in the part's triangles
  std::array<Point2, 3> corners{};
};

// Pieces of one part as placed triangles, before their sides are decided.
using PartPieces = std::vector<std::vector<Placed>>;

class Unfolder {
 public:
  Unfolder(const std::vector<PartTriangle>& triangles, double cell)
      : triangles_(triangles), cell_(cell) {}

  // Unfolds every triangle, each piece grown breadth-first from its first triangle across
  // fold candidates, skipping a triangle wherever it would overlap the piece.
  PartPieces Unfold(std::int32_t seed) const {
    PartPieces pieces;
    std::vector<bool> placed(triangles_.size(), false);
    std::int32_t next = seed;
    std::size_t searchFrom = 0;
    while (next >= 0) {
      pieces.push_back(Grow(next, placed));
      next = -1;
      for (; searchFrom < placed.size(); ++searchFrom) {
        if (!placed[searchFrom]) {
          next = std::int32_t(searchFrom);
          break;
        }
      }
    }
    return pieces;
  }

 private:
  std::vector<Placed> Grow(std::int32_t seed, std::vector<bool>& placed) const {
    std::vector<Placed> piece;
    ShapeGrid grid(cell_);
    const PartTriangle& first = triangles_[std::size_t(seed)];
    Placed start{seed, {}};
    start.corners[0] = {0.0, 0.0};
    start.corners[1] = {first.lengths[0], 0.0};
    start.corners[2] =
        ThirdCorner(start.corners[0], start.corners[1], first.lengths[2], first.lengths[1]);
    placed[std::size_t(seed)] = true;
    grid.Add(start.corners);
    piece.push_back(start);

    std::deque<std::pair<std::size_t, std::int32_t>> frontier;  // (piece entry, side)
    for (std::int32_t s = 0; s < 3; ++s)
      frontier.push_back({0, s});
    while (!frontier.empty()) {
      const auto [entry, s] = frontier.front();
      frontier.pop_front();
      const Placed from = piece[entry];
      const PartTriangle& t = triangles_[std::size_t(from.local)];
      const std::int32_t u = t.across[std::size_t(s)];
      if (u < 0 || placed[std::size_t(u)]) continue;
      // u's side runs the other way: its start lies on this side's end.
      const PartTriangle& other = triangles_[std::size_t(u)];
      const std::int32_t us = t.acrossSide[std::size_t(s)];
      Placed next{u, {}};
      next.corners[std::size_t(us)] = from.corners[std::size_t((s + 1) % 3)];
      next.corners[std::size_t((us + 1) % 3)] = from.corners[std::size_t(s)];
      next.corners[std::size_t((us + 2) % 3)] = ThirdCorner(
          next.corners[std::size_t(us)], next.corners[std::size_t((us + 1) % 3)],
          other.lengths[std::size_t((us + 2) % 3)], other.lengths[std::size_t((us + 1) % 3)]);
      if (grid.Overlaps(next.corners)) continue;
      placed[std::size_t(u)] = true;
      grid.Add(next.corners);
      piece.push_back(next);
      for (std::int32_t k = 0; k < 3; ++k) {
        if (k != us) frontier.push_back({piece.size() - 1, k});
      }
    }
    return piece;
  }

  const std::vector<PartTriangle>& triangles_;
  double cell_;
};

// The triangle whose centre lies nearest the part's mean centre: pieces grown from the
// middle stay compact.
std::int32_t CentralTriangle(const std::vector<PartTriangle>& triangles) {
  Vector3d mean{0, 0, 0};
  std::vector<Vector3d> centres;
  for (const PartTriangle& t : triangles) {
    const Vector3d c{(t.corners[0].x + t.corners[1].x + t.corners[2].x) / 3,
                     (t.corners[0].y + t.corners[1].y + t.corners[2].y) / 3,
                     (t.corners[0].z + t.corners[1].z + t.corners[2].z) / 3};
    centres.push_back(c);
    mean = {mean.x + c.x, mean.y + c.y, mean.z + c.z};
  }
  std::int32_t best = 0;
  double bestDistance = INFINITY;
  for (std::size_t i = 0; i < centres.size(); ++i) {
    const Vector3d d{centres[i].x * triangles.size() - mean.x,
                     centres[i].y * triangles.size() - mean.y,
                     centres[i].z * triangles.size() - mean.z};
    const double distance = Dot(d, d);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = std::int32_t(i);
    }
  }
  return best;
}

PartPieces UnfoldPart(const std::vector<PartTriangle>& triangles) {
  double total = 0.0;
  for (const PartTriangle& t : triangles)
    total += t.lengths[0] + t.lengths[1] + t.lengths[2];
  const double cell = std::max(1e-3, 2.0 * total / (3.0 * double(triangles.size())));
  const Unfolder unfolder(triangles, cell);
  PartPieces best = unfolder.Unfold(CentralTriangle(triangles));
  if (best.size() == 1 || triangles.size() > kRetriedPartSize) return best;
  for (int attempt = 1; attempt < kUnfoldAttempts && best.size() > 1; ++attempt) {
    const std::int32_t seed =
        std::int32_t(triangles.size() * std::size_t(attempt) / std::size_t(kUnfoldAttempts));
    PartPieces pieces = unfolder.Unfold(seed);
    if (pieces.size() < best.size()) best = std::move(pieces);
  }
  return best;
}

// Everything the side, seam and tab steps share.
struct NetBuild {
  const SurfaceMesh& mesh;
  const MeshSymmetry& symmetry;
  double scale = 0.0;  // millimetres per unit of the tiling
  PaperNet& net;
  std::vector<char> inTile{};  // per mesh triangle: printed as part of a tile (in some copy)
  // For each mesh triangle printed in the net: its piece and place there.
  std::unordered_map<std::int32_t, std::pair<std::int32_t, std::int32_t>> printedAt{};
  std::vector<std::vector<std::int32_t>> pieceMesh{};  // per piece: each triangle's mesh index
  std::unordered_map<std::int32_t, std::int32_t> sideClass{};
  std::vector<ShapeGrid> grids{};  // per piece: its triangles and the tabs given so far
};

Vector3d ScaledVertex(const NetBuild& b, std::uint32_t v) {
  return b.scale * InDouble(b.mesh.vertices[v]);
}

std::vector<PartTriangle> PartTrianglesOf(const NetBuild& b, const NetPart& part,
                                          const std::vector<std::int32_t>& meshOfTriangle) {
  std::vector<PartTriangle> triangles;
  std::unordered_map<std::int32_t, std::int32_t> localOf;
  for (const std::int32_t t : part.triangles) {
    const std::int32_t m = meshOfTriangle[std::size_t(t)];
    if (m < 0) continue;
    PartTriangle pt;
    pt.mesh = m;
    for (std::size_t c = 0; c < 3; ++c)
      pt.corners[c] = ScaledVertex(b, b.mesh.triangles[std::size_t(m)][c]);
    for (std::size_t s = 0; s < 3; ++s)
      pt.lengths[s] = Length(pt.corners[(s + 1) % 3] - pt.corners[s]);
    localOf[m] = std::int32_t(triangles.size());
    triangles.push_back(pt);
  }
  for (PartTriangle& pt : triangles) {
    for (std::int32_t s = 0; s < 3; ++s) {
      pt.across[std::size_t(s)] = -1;
      const std::int32_t partner = b.symmetry.PartnerOf(SideOf(pt.mesh, s));
      if (partner < 0) continue;
      const auto it = localOf.find(partner / 3);
      if (it == localOf.end()) continue;
      pt.across[std::size_t(s)] = it->second;
      pt.acrossSide[std::size_t(s)] = partner % 3;
    }
  }
  return triangles;
}

// Mountain where the surface is convex across the side (the far triangle's free corner lies
// behind this triangle's plane) or flat; valley where it is concave. Flat is flat within the
// rounding of float corners (a sine of 1e-6), as in a raise's wall, whose two triangles
// share the plane through the centre and their base.
NetSideKind FoldKind(const NetBuild& b, std::int32_t side, std::int32_t partner) {
  const auto& t = b.mesh.triangles[std::size_t(side / 3)];
  const auto& u = b.mesh.triangles[std::size_t(partner / 3)];
  const std::size_t s = std::size_t(side % 3);
  const Vector3d a = ScaledVertex(b, t[s]);
  const Vector3d normal =
      Cross(ScaledVertex(b, t[(s + 1) % 3]) - a, ScaledVertex(b, t[(s + 2) % 3]) - a);
  const Vector3d far = ScaledVertex(b, u[std::size_t((partner % 3 + 2) % 3)]);
  const Vector3d out = far - a;
  return Dot(normal, out) <= 1e-6 * Length(normal) * Length(out) ? NetSideKind::Mountain
                                                                 : NetSideKind::Valley;
}

// The pieces of one part into the net, with every side's kind: a fold where the paper stays
// joined (the triangle across lies in the same piece with the side's corners on the same
// points), a cut where the surface goes on elsewhere, open where it ends.
void AddPieces(NetBuild& b, std::int32_t partIndex, const std::vector<PartTriangle>& triangles,
               const PartPieces& pieces) {
  for (const std::vector<Placed>& placed : pieces) {
    const std::int32_t pieceIndex = std::int32_t(b.net.pieces.size());
    NetPiece piece;
    piece.part = partIndex;
    std::vector<std::int32_t> mesh;
    for (const Placed& p : placed) {
      NetTriangle nt;
      nt.triangle = b.mesh.sourceTriangles[std::size_t(triangles[std::size_t(p.local)].mesh)];
      nt.corners = p.corners;
      b.printedAt[triangles[std::size_t(p.local)].mesh] = {pieceIndex,
                                                           std::int32_t(piece.triangles.size())};
      piece.triangles.push_back(nt);
      mesh.push_back(triangles[std::size_t(p.local)].mesh);
    }
    b.net.pieces.push_back(std::move(piece));
    b.pieceMesh.push_back(std::move(mesh));
    b.grids.emplace_back(1.0);
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::int32_t pieceIndex = std::int32_t(b.net.pieces.size() - pieces.size() + i);
    NetPiece& piece = b.net.pieces[std::size_t(pieceIndex)];
    double total = 0.0;
    for (const NetTriangle& nt : piece.triangles) {
      for (std::size_t s = 0; s < 3; ++s)
        total += Distance(nt.corners[s], nt.corners[(s + 1) % 3]);
    }
    b.grids[std::size_t(pieceIndex)] =
        ShapeGrid(std::max(1e-3, total / (3.0 * double(piece.triangles.size()))));
    for (std::size_t k = 0; k < piece.triangles.size(); ++k) {
      NetTriangle& nt = piece.triangles[k];
      b.grids[std::size_t(pieceIndex)].Add(nt.corners);
      const std::int32_t mesh = triangles[std::size_t(pieces[i][k].local)].mesh;
      for (std::int32_t s = 0; s < 3; ++s) {
        NetSide& side = nt.sides[std::size_t(s)];
        const std::int32_t partner = b.symmetry.PartnerOf(SideOf(mesh, s));
        if (partner < 0 || !b.inTile[std::size_t(partner / 3)]) {
          side.kind = NetSideKind::Open;
          continue;
        }
        side.kind = NetSideKind::Cut;
        const auto at = b.printedAt.find(partner / 3);
        if (at == b.printedAt.end() || at->second.first != pieceIndex) continue;
        const NetTriangle& other = piece.triangles[std::size_t(at->second.second)];
        const std::int32_t ps = partner % 3;
        if (Distance(other.corners[std::size_t(ps)], nt.corners[std::size_t((s + 1) % 3)]) <=
                kJoinedGap &&
            Distance(other.corners[std::size_t((ps + 1) % 3)], nt.corners[std::size_t(s)]) <=
                kJoinedGap) {
          side.kind = FoldKind(b, SideOf(mesh, s), partner);
          side.drawsLine = SideOf(mesh, s) < partner;
        }
      }
    }
  }
}

// The orbit of a side under the group, named by its least member.
std::int32_t SideClass(NetBuild& b, std::int32_t side) {
  const auto known = b.sideClass.find(side);
  if (known != b.sideClass.end()) return known->second;
  std::int32_t least = side;
  for (std::int32_t g = 0; g < b.symmetry.Order(); ++g) {
    if (!b.symmetry.IsRotation(g)) continue;
    const std::int32_t image = b.symmetry.ImageOfSide(side, g);
    if (image >= 0) least = std::min(least, image);
  }
  b.sideClass[side] = least;
  return least;
}

// A printed cut side: where it lies in the net.
struct PrintedSide {
  std::int32_t piece = 0;
  std::int32_t triangle = 0;  // place in the piece
  std::int32_t side = 0;      // 0, 1, 2
};

// The sides of one seam orbit: those of the lesser side class and those of the greater.
struct Seam {
  std::int32_t label = 0;
  bool selfGlued = false;  // both sides of the seam are in one side class
  std::vector<PrintedSide> lesser, greater;
};

// A trapezoid on the side from start to end, outside the triangle (on the side's right),
// its slanted edges rising at the given slopes (height over inset) from the side's ends.
std::array<Point2, 4> TabShape(Point2 start, Point2 end, double height, double startSlope,
                               double endSlope) {
  const double length = Distance(start, end);
  if (length == 0.0) return {start, end, end, start};
  const Point2 u = (1.0 / length) * (end - start);
  const Point2 out{u.y, -u.x};
  return {start, end, end + height * out - (height / endSlope) * u,
          start + height * out + (height / startSlope) * u};
}

// One try of a tab's shape: the stretch of the side it stands on (fractions of the side, or
// of its first half for a half tab), its height as a fraction of the full height, and the
// slopes of its ends.
struct TabStep {
  double from, to, size, startSlope, endSlope;
};

// The tab a printed side would get at a step. Its top keeps at least a fifth of its base.
std::array<Point2, 4> TabFor(const NetBuild& b, const PrintedSide& p, bool half,
                             const TabStep& step) {
  const NetTriangle& nt = b.net.pieces[std::size_t(p.piece)].triangles[std::size_t(p.triangle)];
  const Point2 start = nt.corners[std::size_t(p.side)];
  const Point2 end = nt.corners[std::size_t((p.side + 1) % 3)];
  const Point2 side = (half ? 0.5 : 1.0) * (end - start);
  // A tab that reaches a corner starts on that very point.
  const Point2 from = step.from == 0.0 ? start : start + step.from * side;
  const Point2 to = step.to == 1.0 && !half ? end : start + step.to * side;
  const double room = 0.8 * Distance(from, to) / (1.0 / step.startSlope + 1.0 / step.endSlope);
  return TabShape(from, to, std::min(kTabHeight, room) * step.size, step.startSlope, step.endSlope);
}

// Tries tabs on all of the given sides at one step: true, and they are given, when none of
// them overlaps its piece or another of them (or when forced).
bool TryTabs(NetBuild& b, const std::vector<PrintedSide>& sides, bool half, const TabStep& step,
             bool force) {
  std::vector<std::array<Point2, 4>> shapes;
  for (const PrintedSide& p : sides) {
    const auto shape = TabFor(b, p, half, step);
    if (!force) {
      if (b.grids[std::size_t(p.piece)].Overlaps(shape)) return false;
      for (std::size_t k = 0; k < shapes.size(); ++k) {
        if (sides[k].piece == p.piece && ConvexOverlap(shapes[k], shape, kNetOverlapTolerance))
          return false;
      }
    }
    shapes.push_back(shape);
  }
  for (std::size_t k = 0; k < sides.size(); ++k) {
    const PrintedSide& p = sides[k];
    NetSide& side = b.net.pieces[std::size_t(p.piece)]
                        .triangles[std::size_t(p.triangle)]
                        .sides[std::size_t(p.side)];
    side.tab = half ? NetTabKind::Half : NetTabKind::Full;
    side.tabCorners = shapes[k];
    b.grids[std::size_t(p.piece)].Add(shapes[k]);
  }
  return true;
}

// The steps tried in turn: lower tabs, steeper ends, and tabs on part of the side only,
// away from a corner where a curved surface opened flat leaves a narrow gap beside the side.
std::vector<TabStep> TabSteps() {
  static const double kSizes[] = {1.0, 0.5, 0.25, 0.1, 0.04, 0.01};
  static const double kSlopes[] = {1.0, 0.4, 0.15, 0.06, 0.02};
  static const std::pair<double, double> kStretches[] = {{0.0, 1.0}, {0.3, 1.0},  {0.0, 0.7},
                                                         {0.5, 1.0}, {0.0, 0.5},  {0.7, 1.0},
                                                         {0.0, 0.3}, {0.85, 1.0}, {0.0, 0.15}};
  std::vector<TabStep> steps;
  for (const double size : kSizes) {
    for (const auto& [from, to] : kStretches) {
      for (const double a : kSlopes) {
        for (const double b : kSlopes) {
          if (a >= b) steps.push_back({from, to, size, a, b});
          if (a > b) steps.push_back({from, to, size, b, a});
        }
      }
    }
  }
  return steps;
}

void GiveTabs(NetBuild& b, const Seam& seam) {
  static const std::vector<TabStep> kSteps = TabSteps();
  for (const TabStep& step : kSteps) {
    if (seam.selfGlued) {
      if (TryTabs(b, seam.lesser, true, step, false)) return;
    } else {
      if (TryTabs(b, seam.lesser, false, step, false)) return;
      if (TryTabs(b, seam.greater, false, step, false)) return;
    }
  }
  // Nowhere free: the smallest tab all the same, on the lesser sides.
  TryTabs(b, seam.lesser, seam.selfGlued, kSteps.back(), true);
}

// Labels and tabs: every cut side is glued to the side across it. Sides that the group
// maps onto each other are printed once for all their copies, so a seam is named by the
// pair of side orbits it joins; its label and its tab side follow from that pair alone, and
// every copy of a part agrees with every other.
void GiveSeams(NetBuild& b) {
  std::map<std::pair<std::int32_t, std::int32_t>, Seam> seams;
  std::vector<Seam*> order;
  for (std::size_t p = 0; p < b.net.pieces.size(); ++p) {
    NetPiece& piece = b.net.pieces[p];
    for (std::size_t k = 0; k < piece.triangles.size(); ++k) {
      for (std::int32_t s = 0; s < 3; ++s) {
        NetSide& side = piece.triangles[k].sides[std::size_t(s)];
        if (side.kind != NetSideKind::Cut) continue;
        const std::int32_t meshSide = SideOf(b.pieceMesh[p][k], s);
        const std::int32_t own = SideClass(b, meshSide);
        const std::int32_t across = SideClass(b, b.symmetry.PartnerOf(meshSide));
        const auto [it, added] =
            seams.try_emplace({std::min(own, across), std::max(own, across)}, Seam{});
        Seam& seam = it->second;
        if (added) {
          seam.label = ++b.net.labelCount;
          seam.selfGlued = own == across;
          order.push_back(&seam);
        }
        side.label = seam.label;
        const PrintedSide printed{std::int32_t(p), std::int32_t(k), s};
        (own <= across ? seam.lesser : seam.greater).push_back(printed);
      }
    }
  }
  for (const Seam* seam : order)
    GiveTabs(b, *seam);
}

// The net's parts from the kit's: each part's own tile (its first copy) and its count.
std::vector<NetPart> NetPartsOf(const TileParts& tiling) {
  std::vector<NetPart> parts;
  for (std::size_t p = 0; p < tiling.parts.size(); ++p) {
    const TilePart& part = tiling.parts[p];
    NetPart net;
    for (const std::uint32_t t : tiling.tiles[std::size_t(part.copies.front().tile)].triangles)
      net.triangles.push_back(tiling.mesh.sourceTriangles[t]);
    net.face = part.face;
    net.color = part.color;
    net.count = std::int32_t(part.copies.size());
    net.name = PartLetters(p);
    parts.push_back(std::move(net));
  }
  return parts;
}

}  // namespace

PaperNetStatus BuildPaperNet(const TilingDocument& document, double diameter, PaperNet& net) {
  net = PaperNet{};
  if (!IsValidDiameter(diameter)) return PaperNetStatus::BadDiameter;
  TileParts tiling;
  if (FindTileParts(document, tiling, TilePartOptions{.standing = true}) !=
      SurfaceMeshStatus::Built) {
    return PaperNetStatus::NotFinite;
  }
  if (tiling.mesh.Empty()) return PaperNetStatus::NoTriangles;
  if (tiling.tiles.empty()) return PaperNetStatus::NoTiles;
  net.diameter = diameter;
  net.inwardFaces = tiling.inwardFaces;
  net.parts = NetPartsOf(tiling);

  const SurfaceMesh& mesh = tiling.mesh;
  const MeshSymmetry symmetry(mesh, document.Group());
  NetBuild b{.mesh = mesh, .symmetry = symmetry, .scale = MillimetresPerUnit(diameter), .net = net};
  b.inTile.assign(mesh.triangles.size(), 0);
  for (const Tile& tile : tiling.tiles) {
    for (const std::uint32_t t : tile.triangles)
      b.inTile[t] = 1;
  }
  std::vector<std::int32_t> meshOfTriangle(std::size_t(document.triangleCount()), -1);
  for (std::size_t m = 0; m < mesh.sourceTriangles.size(); ++m)
    meshOfTriangle[std::size_t(mesh.sourceTriangles[m])] = std::int32_t(m);
  for (std::size_t p = 0; p < net.parts.size(); ++p) {
    const std::vector<PartTriangle> triangles = PartTrianglesOf(b, net.parts[p], meshOfTriangle);
    if (triangles.empty()) continue;
    AddPieces(b, std::int32_t(p), triangles, UnfoldPart(triangles));
  }
  GiveSeams(b);
  return PaperNetStatus::Built;
}

const char* PaperNetStatusText(PaperNetStatus status) {
  switch (status) {
    case PaperNetStatus::Built:
      return "built";
    case PaperNetStatus::NoTriangles:
      return "the tiling has no triangles to unfold";
    case PaperNetStatus::NoTiles:
      return "every triangle of the tiling faces the centre: nothing to unfold";
    case PaperNetStatus::NotFinite:
      return "a triangle has a corner whose position is not finite";
    case PaperNetStatus::BadDiameter:
      return "the diameter must be a number of millimetres above 0 and at most 1000000";
  }
  return "the net cannot be made";
}

}  // namespace orvalis
