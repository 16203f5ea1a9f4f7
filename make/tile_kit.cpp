// Building the tile kit: each part's solid (outer surface, base, walls, a magnet pocket), its
// own frame, and the placement of every copy.
#include "make/tile_kit.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

#include "geometry/grid_cell.h"
#include "geometry/rounding.h"
#include "geometry/vector3d.h"

namespace orvalis {
namespace {

// Where a tile meets itself at a corner (two fans of it round one vertex, joined elsewhere),
// its corners there are moved at least this far into their fans, so that its walls share no
// edge even with no clearance.
constexpr double kSelfMeetingPartingMm = 0.005;

// Corners of a part's solid closer than this are one corner: the pocket's cuts and the moved
// walls can leave a corner a rounding error (down to 1e-16 mm, up to 1e-6 mm on a large ball)
// from another, and the triangles between them would be slivers a slicer mends. A tenth of a
// micrometre: far below a printer's resolution, far above the rounding of the cuts.
constexpr double kCornerMergeMm = 1e-4;

bool Fail(std::string* reason, const std::string& text) {
  if (reason) *reason = text;
  return false;
}

std::string Millimetres(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g mm", v);
  return text;
}

// A border edge of a tile runs from a to b with the tile on its left (seen from outside);
// the corner at each end is the one it leaves from and the one it comes into.
struct BorderEdge {
  std::uint32_t a = 0, b = 0;
  std::uint32_t triangle = 0;
  std::int32_t startCorner = -1;  // the corner at a whose way out this edge is
};

// A corner of the tile's border: a vertex, the border edge coming in and the one going out,
// the tile's triangles between them round the vertex, and how far the corner moves.
struct Corner {
  std::uint32_t vertex = 0;
  std::uint32_t in = 0, out = 0;
  std::vector<std::uint32_t> fan;
  Vector3d offset;
};

std::uint64_t Key(std::uint32_t a, std::uint32_t b) {
  return std::uint64_t(a) << 32 | b;
}

enum class SolidStatus { Built, NotSimple, ClearanceTooWide };

// One part's solid in assembled coordinates (mm), from its tile.
class PartSolid {
 public:
  PartSolid(const TileParts& tiling, const Tile& tile, const TileKitOptions& options)
      : options_(options),
        radius_(MillimetresPerUnit(options.diameterMm)),
        innerRadius_(radius_ - options.thicknessMm) {
    Localize(tiling, tile);
  }

  SolidStatus Build() {
    if (!FindBorder()) return SolidStatus::NotSimple;
    if (!FindCorners()) return SolidStatus::NotSimple;
    if (!MoveCorners()) return SolidStatus::ClearanceTooWide;
    MakeVertices();
    MakeTriangles();
    if (!FacesStayOutward()) return SolidStatus::ClearanceTooWide;
    return SolidStatus::Built;
  }

  // The direction of the tile's centre: its triangles' centres weighted by their areas, on
  // the unit sphere; +z for a tile with no centre (a whole sphere).
  Vector3d Centre() const {
    Vector3d sum;
    for (const auto& t : triangles_) {
      const Vector3d a = unit_[t[0]], b = unit_[t[1]], c = unit_[t[2]];
      sum = sum + Length(Cross(b - a, c - a)) * (a + b + c);
    }
    return Length(sum) > 1e-12 ? Unit(sum) : Vector3d{0.0, 0.0, 1.0};
  }

  // Cuts a magnet pocket into the inner side round the axis; false (nothing changes) when
  // it does not fit.
  bool CutPocket(const Vector3d& axis, const Vector3d& xAxis, const Vector3d& yAxis);

  const std::vector<Vector3d>& Points() const { return points_; }
  const std::vector<std::array<std::uint32_t, 3>>& Faces() const { return faces_; }

 private:
  void Localize(const TileParts& tiling, const Tile& tile) {
    std::unordered_map<std::uint32_t, std::uint32_t> local;
    for (std::uint32_t t : tile.triangles) {
      std::array<std::uint32_t, 3> tri{};
      for (int k = 0; k < 3; ++k) {
        const std::uint32_t v = tiling.mesh.triangles[t][std::size_t(k)];
        const auto [at, added] = local.try_emplace(v, std::uint32_t(unit_.size()));
        if (added) unit_.push_back(InDouble(tiling.mesh.vertices[v]));
        tri[std::size_t(k)] = at->second;
      }
      triangles_.push_back(tri);
    }
  }

  // The border: directed sides whose reverse no triangle of the tile runs. False when a
  // directed side is run twice (an edge on more than two triangles, or turned triangles).
  bool FindBorder() {
    for (std::uint32_t t = 0; t < triangles_.size(); ++t) {
      for (int k = 0; k < 3; ++k) {
        const std::uint32_t a = triangles_[t][std::size_t(k)],
                            b = triangles_[t][std::size_t((k + 1) % 3)];
        if (!sides_.try_emplace(Key(a, b), t).second) return false;
      }
    }
    for (std::uint32_t t = 0; t < triangles_.size(); ++t) {
      for (int k = 0; k < 3; ++k) {
        const std::uint32_t a = triangles_[t][std::size_t(k)],
                            b = triangles_[t][std::size_t((k + 1) % 3)];
        if (sides_.count(Key(b, a))) continue;
        borderOf_[Key(a, b)] = std::uint32_t(border_.size());
        border_.push_back({a, b, t, -1});
      }
    }
    return true;
  }

  // One corner per border edge, at its end: from the edge's triangle round the vertex
  // through the tile's triangles to the border edge going out.
  bool FindCorners() {
    for (std::uint32_t e = 0; e < border_.size(); ++e) {
      Corner corner;
      corner.vertex = border_[e].b;
      corner.in = e;
      std::uint32_t t = border_[e].triangle;
      bool found = false;
      for (std::size_t step = 0; step <= triangles_.size() && !found; ++step) {
        corner.fan.push_back(t);
        const auto& tri = triangles_[t];
        const int at = tri[0] == corner.vertex ? 0 : tri[1] == corner.vertex ? 1 : 2;
        const std::uint32_t q = tri[std::size_t((at + 1) % 3)];
        const auto across = sides_.find(Key(q, corner.vertex));
        if (across != sides_.end()) {
          t = across->second;
          continue;
        }
        const auto out = borderOf_.find(Key(corner.vertex, q));
        if (out == borderOf_.end()) return false;
        corner.out = out->second;
        found = true;
      }
      if (!found) return false;
      border_[corner.out].startCorner = std::int32_t(corners_.size());
      for (std::uint32_t f : corner.fan)
        cornerAt_[Key(f, corner.vertex)] = std::uint32_t(corners_.size());
      corners_.push_back(std::move(corner));
    }
    return std::all_of(border_.begin(), border_.end(),
                       [](const BorderEdge& e) { return e.startCorner >= 0; });
  }

  // Each border edge's wall plane moves into the tile by half the clearance; a corner moves
  // to where its two planes meet: along the bisector, by c/2 · (n1 + n2) / (1 + n1 · n2) for
  // the planes' unit normals n1, n2 (both at right angles to the corner's direction, so the
  // corner keeps its distance along it). False when the corner's edges turn back on each
  // other (a spike, which no offset fits); FacesStayOutward checks the rest.
  bool MoveCorners() {
    std::unordered_map<std::uint32_t, int> cornersAtVertex;
    for (const Corner& c : corners_)
      ++cornersAtVertex[c.vertex];
    for (Corner& c : corners_) {
      double half = options_.clearanceMm / 2;
      if (cornersAtVertex[c.vertex] > 1) half = std::max(half, kSelfMeetingPartingMm);
      if (half == 0.0) continue;
      const BorderEdge& in = border_[c.in];
      const BorderEdge& out = border_[c.out];
      const Vector3d n1 = Unit(Cross(unit_[in.a], unit_[in.b]));
      const Vector3d n2 = Unit(Cross(unit_[out.a], unit_[out.b]));
      const double denominator = 1.0 + Dot(n1, n2);
      if (!(denominator > 1e-9)) return false;
      c.offset = (half / denominator) * (n1 + n2);
    }
    return true;
  }

  // Per tile vertex (on the border or not), and per corner: an outer and an inner point.
  void MakeVertices() {
    outerOf_.assign(unit_.size(), 0);
    for (std::uint32_t v = 0; v < unit_.size(); ++v) {
      outerOf_[v] = std::uint32_t(points_.size());
      points_.push_back(radius_ * unit_[v]);
      points_.push_back(innerRadius_ * Unit(unit_[v]));
    }
    cornerOuter_.assign(corners_.size(), 0);
    for (std::uint32_t c = 0; c < corners_.size(); ++c) {
      const std::uint32_t v = corners_[c].vertex;
      cornerOuter_[c] = std::uint32_t(points_.size());
      points_.push_back(radius_ * unit_[v] + corners_[c].offset);
      points_.push_back(innerRadius_ * Unit(unit_[v]) + corners_[c].offset);
    }
  }

  // The outer point of vertex v as triangle t uses it; the inner point is the next one.
  std::uint32_t OuterOf(std::uint32_t t, std::uint32_t v) const {
    const auto corner = cornerAt_.find(Key(t, v));
    return corner != cornerAt_.end() ? cornerOuter_[corner->second] : outerOf_[v];
  }

  void MakeTriangles() {
    for (std::uint32_t t = 0; t < triangles_.size(); ++t) {
      const std::uint32_t a = OuterOf(t, triangles_[t][0]), b = OuterOf(t, triangles_[t][1]),
                          c = OuterOf(t, triangles_[t][2]);
      faces_.push_back({a, b, c});
      inner_.push_back({a + 1, c + 1, b + 1});
    }
    // A border vertex's own pair of points goes unused (its corners stand in for it); the
    // solid drops unused points when it is made.
    for (std::size_t i = 0; i < border_.size(); ++i) {
      // Corner i is the one border edge i comes into.
      const std::uint32_t a = cornerOuter_[std::size_t(border_[i].startCorner)];
      const std::uint32_t b = cornerOuter_[i];
      // The wall runs along the edge against the outer triangle on it.
      walls_.push_back({b, a, a + 1});
      walls_.push_back({b, a + 1, b + 1});
    }
  }

  // Every outer triangle faces away from the centre, every inner one towards it, every wall
  // out of the tile, and every border edge keeps its direction at both radii: the moved
  // corners turned nothing over and passed no neighbour.
  bool FacesStayOutward() const {
    for (std::size_t i = 0; i < border_.size(); ++i) {
      const BorderEdge& e = border_[i];
      const std::uint32_t a = cornerOuter_[std::size_t(e.startCorner)], b = cornerOuter_[i];
      const Vector3d along = unit_[e.b] - unit_[e.a];
      if (!(Dot(points_[b] - points_[a], along) > 0.0) ||
          !(Dot(points_[b + 1] - points_[a + 1], along) > 0.0)) {
        return false;
      }
    }
    const auto normal = [&](const std::array<std::uint32_t, 3>& t) {
      return Cross(points_[t[1]] - points_[t[0]], points_[t[2]] - points_[t[0]]);
    };
    const auto centre = [&](const std::array<std::uint32_t, 3>& t) {
      return points_[t[0]] + points_[t[1]] + points_[t[2]];
    };
    for (const auto& t : faces_) {
      if (!(Dot(normal(t), centre(t)) > 0.0)) return false;
    }
    for (const auto& t : inner_) {
      if (!(Dot(normal(t), centre(t)) < 0.0)) return false;
    }
    for (std::size_t w = 0; w < walls_.size(); ++w) {
      const BorderEdge& e = border_[w / 2];
      const Vector3d inward = Cross(unit_[e.a], unit_[e.b]);
      if (!(Dot(normal(walls_[w]), inward) < 0.0)) return false;
    }
    return true;
  }

 public:
  // The triangles of the whole solid: outer, inner (or the pocketed inner side), walls.
  std::vector<std::array<std::uint32_t, 3>> Solid() const {
    std::vector<std::array<std::uint32_t, 3>> all = faces_;
    all.insert(all.end(), inner_.begin(), inner_.end());
    all.insert(all.end(), walls_.begin(), walls_.end());
    return all;
  }

 private:
  const TileKitOptions& options_;
  double radius_;
  double innerRadius_;
  std::vector<Vector3d> unit_;  // the tile's vertices on the unit sphere (drawn positions)
  std::vector<std::array<std::uint32_t, 3>> triangles_;
  std::unordered_map<std::uint64_t, std::uint32_t> sides_;     // directed side → triangle
  std::unordered_map<std::uint64_t, std::uint32_t> borderOf_;  // directed side → border edge
  std::vector<BorderEdge> border_;
  std::vector<Corner> corners_;
  std::unordered_map<std::uint64_t, std::uint32_t> cornerAt_;  // (triangle, vertex) → corner
  std::vector<std::uint32_t> outerOf_, cornerOuter_;
  std::vector<Vector3d> points_;
  std::vector<std::array<std::uint32_t, 3>> faces_, inner_, walls_;
};

// --- The magnet pocket ------------------------------------------------------------------
//
// The pocket is a prism along the tile's centre direction (the axis) over a polygon round
// the magnet's circle. Seen along the axis (an orthographic view: u, v across it, h along
// it), it cuts each inner triangle it covers: what is left of the triangle is tessellated by
// GLU, the cut points lie on the triangles' edges (shared with their neighbours), and the
// rim runs over the inner side through the polygon's corners and the cut points. Walls rise
// from the rim to a flat floor the depth above the rim's highest point.

// One corner handed to the tessellator; its coordinates stay put until the polygon ends.
struct PocketCorner {
  GLdouble xyz[3];
  std::uint32_t point;
};

struct PocketTessellation {
  std::vector<std::uint32_t> corners;        // three per triangle, as the tessellator runs them
  std::deque<PocketCorner>* cuts = nullptr;  // the cut points made so far (kept in place)
  std::uint32_t firstCut = 0;                // the point number of cuts->front()
  double tolerance = 0.0;                    // cut points this near are one
  bool failed = false;
};

void GLAPIENTRY PocketVertex(void* vertex, void* data) {
  static_cast<PocketTessellation*>(data)->corners.push_back(
      static_cast<const PocketCorner*>(vertex)->point);
}
void GLAPIENTRY PocketEdgeFlag(GLboolean, void*) {}  // asks for separate triangles
// Where an edge of the triangle crosses the polygon: one cut point for both triangles on the
// edge, however each tessellator rounds it.
void GLAPIENTRY PocketCombine(GLdouble xyz[3], void* [4], GLfloat[4], void** out, void* data) {
  auto* t = static_cast<PocketTessellation*>(data);
  for (PocketCorner& cut : *t->cuts) {
    if (std::hypot(cut.xyz[0] - xyz[0], cut.xyz[1] - xyz[1]) <= t->tolerance) {
      *out = &cut;
      return;
    }
  }
  t->cuts->push_back({{xyz[0], xyz[1], 0.0}, t->firstCut + std::uint32_t(t->cuts->size())});
  *out = &t->cuts->back();
}
void GLAPIENTRY PocketError(GLenum, void* data) {
  static_cast<PocketTessellation*>(data)->failed = true;
}

// The distance from the origin to the segment p q, in the plane.
double DistanceToSegment(double px, double py, double qx, double qy) {
  const double dx = qx - px, dy = qy - py;
  const double length2 = dx * dx + dy * dy;
  double s = length2 > 0.0 ? -(px * dx + py * dy) / length2 : 0.0;
  s = std::clamp(s, 0.0, 1.0);
  return std::hypot(px + s * dx, py + s * dy);
}

// Twice the signed area of the triangle p q r in the plane (positive counter-clockwise).
double Turn(const double* p, const double* q, const double* r) {
  return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
}

// The height along the axis at which the point (u, v) meets the plane of a b c, or NaN when
// the plane runs along the axis.
double HeightOn(const Vector3d& a, const Vector3d& b, const Vector3d& c, const Vector3d& axis,
                const Vector3d& xAxis, const Vector3d& yAxis, double u, double v) {
  const Vector3d n = Cross(b - a, c - a);
  const double along = Dot(n, axis);
  if (std::abs(along) < 1e-12 * Length(n)) return NAN;
  const Vector3d across = u * xAxis + v * yAxis;
  return (Dot(n, a) - Dot(n, across)) / along;
}

bool PartSolid::CutPocket(const Vector3d& axis, const Vector3d& xAxis, const Vector3d& yAxis) {
  const double ringRadius =
      options_.magnetDiameterMm / 2 / std::cos(kPi / kPocketSides);  // round the magnet
  const auto view = [&](const Vector3d& p, double* uv) {
    uv[0] = Dot(p, xAxis);
    uv[1] = Dot(p, yAxis);
    uv[2] = 0.0;
  };

  // The rim must keep the margin from the tile's walls: the inner border (the walls come no
  // nearer the axis than there) keeps its distance, and goes once round the axis.
  int winding = 0;
  for (const Corner& c : corners_) {
    const std::uint32_t end = std::uint32_t(&c - corners_.data());
    // From corner `end` along its way out to the corner that edge comes into.
    double from[3], to[3];
    view(points_[cornerOuter_[end] + 1], from);
    view(points_[cornerOuter_[c.out] + 1], to);
    if (Dot(points_[cornerOuter_[end] + 1], axis) <= 0.0) return false;
    if (!(DistanceToSegment(from[0], from[1], to[0], to[1]) >= ringRadius + kPocketMarginMm)) {
      return false;
    }
    if ((from[1] <= 0.0) != (to[1] <= 0.0) &&
        from[0] + (0.0 - from[1]) * (to[0] - from[0]) / (to[1] - from[1]) > 0.0) {
      winding += to[1] > from[1] ? 1 : -1;
    }
  }
  if (winding != 1) return false;  // the axis does not pass through the tile once

  // The polygon's corners, counter-clockwise seen from outside, and the inner triangles it
  // covers: each must face the centre as seen along the axis.
  std::deque<PocketCorner> ring;
  const std::uint32_t ringFirst = std::uint32_t(points_.size());
  for (int k = 0; k < kPocketSides; ++k) {
    const double angle = kTwoPi * k / kPocketSides;
    ring.push_back({{ringRadius * std::cos(angle), ringRadius * std::sin(angle), 0.0},
                    ringFirst + std::uint32_t(k)});
  }
  std::vector<char> covered(inner_.size(), 0);
  std::vector<Vector3d> ringPoints(kPocketSides);
  std::vector<char> ringLifted(kPocketSides, 0);
  for (std::size_t t = 0; t < inner_.size(); ++t) {
    double c[3][3];
    for (int k = 0; k < 3; ++k)
      view(points_[inner_[t][std::size_t(k)]], c[k]);
    bool inside = true;  // the axis inside the triangle (clockwise seen from outside)
    for (int k = 0; k < 3; ++k) {
      const double* p = c[k];
      const double* q = c[(k + 1) % 3];
      inside = inside && p[0] * q[1] - p[1] * q[0] <= 0.0;
    }
    bool near = inside;
    for (int k = 0; k < 3 && !near; ++k) {
      near =
          DistanceToSegment(c[k][0], c[k][1], c[(k + 1) % 3][0], c[(k + 1) % 3][1]) <= ringRadius;
    }
    if (!near) continue;
    if (!(Turn(c[0], c[1], c[2]) < 0.0)) return false;  // seen edge-on or from behind
    covered[t] = 1;
    const Vector3d &a = points_[inner_[t][0]], &b = points_[inner_[t][1]],
                   &e = points_[inner_[t][2]];
    for (int k = 0; k < kPocketSides; ++k) {
      const double* r = ring[std::size_t(k)].xyz;
      if (ringLifted[std::size_t(k)] || Turn(c[0], c[1], r) > 0.0 || Turn(c[1], c[2], r) > 0.0 ||
          Turn(c[2], c[0], r) > 0.0) {
        continue;
      }
      const double h = HeightOn(a, b, e, axis, xAxis, yAxis, r[0], r[1]);
      if (!std::isfinite(h)) return false;
      ringPoints[std::size_t(k)] = r[0] * xAxis + r[1] * yAxis + h * axis;
      ringLifted[std::size_t(k)] = 1;
    }
  }
  if (std::find(ringLifted.begin(), ringLifted.end(), 0) != ringLifted.end()) return false;

  // What is left of each covered triangle: the triangle (counter-clockwise seen from
  // outside) less the polygon (clockwise), by the positive winding rule.
  std::deque<PocketCorner> cuts;
  const std::uint32_t firstCut = ringFirst + kPocketSides;
  std::vector<std::array<std::uint32_t, 3>> inner;
  std::vector<Vector3d> cutPoints;
  for (std::size_t t = 0; t < inner_.size(); ++t) {
    if (!covered[t]) {
      inner.push_back(inner_[t]);
      continue;
    }
    PocketCorner corners[3];
    for (int k = 0; k < 3; ++k) {
      // Inner triangles run clockwise seen from outside: taken the other way round.
      const std::uint32_t v = inner_[t][std::size_t(2 - k)];
      view(points_[v], corners[k].xyz);
      corners[k].point = v;
    }
    PocketTessellation tessellation;
    tessellation.cuts = &cuts;
    tessellation.firstCut = firstCut;
    tessellation.tolerance = 1e-9 * (radius_ + 1.0);
    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr) return false;
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
    gluTessNormal(tess, 0.0, 0.0, 1.0);
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&PocketVertex));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&PocketEdgeFlag));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&PocketCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&PocketError));
    gluTessBeginPolygon(tess, &tessellation);
    gluTessBeginContour(tess);
    for (PocketCorner& corner : corners)
      gluTessVertex(tess, corner.xyz, &corner);
    gluTessEndContour(tess);
    gluTessBeginContour(tess);
    for (std::size_t k = kPocketSides; k-- > 0;)
      gluTessVertex(tess, ring[k].xyz, &ring[k]);
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    if (tessellation.failed || tessellation.corners.size() % 3 != 0) return false;
    // New cut points lie on this triangle's edges: lifted onto its plane.
    const Vector3d &a = points_[inner_[t][0]], &b = points_[inner_[t][1]],
                   &e = points_[inner_[t][2]];
    while (cutPoints.size() < cuts.size()) {
      const PocketCorner& cut = cuts[cutPoints.size()];
      const double h = HeightOn(a, b, e, axis, xAxis, yAxis, cut.xyz[0], cut.xyz[1]);
      if (!std::isfinite(h)) return false;
      cutPoints.push_back(cut.xyz[0] * xAxis + cut.xyz[1] * yAxis + h * axis);
    }
    for (std::size_t i = 0; i < tessellation.corners.size(); i += 3) {
      // Counter-clockwise seen from outside: the inner side runs the other way.
      inner.push_back(
          {tessellation.corners[i], tessellation.corners[i + 2], tessellation.corners[i + 1]});
    }
  }

  // The rim: the polygon's corners and the cut points on its sides, in turn round the axis.
  struct RimPoint {
    double angle;
    std::uint32_t point;
    Vector3d at;
  };
  std::vector<RimPoint> rim;
  for (int k = 0; k < kPocketSides; ++k) {
    rim.push_back({std::atan2(ring[std::size_t(k)].xyz[1], ring[std::size_t(k)].xyz[0]),
                   ringFirst + std::uint32_t(k), ringPoints[std::size_t(k)]});
  }
  for (std::size_t i = 0; i < cuts.size(); ++i)
    rim.push_back(
        {std::atan2(cuts[i].xyz[1], cuts[i].xyz[0]), firstCut + std::uint32_t(i), cutPoints[i]});
  std::sort(rim.begin(), rim.end(),
            [](const RimPoint& p, const RimPoint& q) { return p.angle < q.angle; });
  // The floor lies the depth above the highest point of the inner side inside the rim (a
  // corner of the rim, or a corner of a covered triangle), so the whole magnet goes in.
  double top = -INFINITY;
  for (const RimPoint& r : rim)
    top = std::max(top, Dot(r.at, axis));
  const double ringRadiusInside = ringRadius * std::cos(kPi / kPocketSides);
  for (std::size_t t = 0; t < inner_.size(); ++t) {
    if (!covered[t]) continue;
    for (std::uint32_t v : inner_[t]) {
      double at[3];
      view(points_[v], at);
      if (std::hypot(at[0], at[1]) <= ringRadiusInside) top = std::max(top, Dot(points_[v], axis));
    }
  }
  const double floor = top + options_.magnetDepthMm;

  // The floor must stay under the outer surface with the margin, seen along the axis.
  std::vector<Vector3d> floorPoints;
  for (const RimPoint& r : rim)
    floorPoints.push_back(r.at + (floor - Dot(r.at, axis)) * axis);
  floorPoints.push_back(floor * axis);
  for (const Vector3d& f : floorPoints) {
    double at[3];
    view(f, at);
    bool under = false;
    for (const auto& t : faces_) {
      double c[3][3];
      for (int k = 0; k < 3; ++k)
        view(points_[t[std::size_t(k)]], c[k]);
      if (Turn(c[0], c[1], at) < 0.0 || Turn(c[1], c[2], at) < 0.0 || Turn(c[2], c[0], at) < 0.0) {
        continue;
      }
      const double h =
          HeightOn(points_[t[0]], points_[t[1]], points_[t[2]], axis, xAxis, yAxis, at[0], at[1]);
      under = std::isfinite(h) && h >= floor + kPocketMarginMm;
      break;
    }
    if (!under) return false;
  }

  points_.insert(points_.end(), ringPoints.begin(), ringPoints.end());
  points_.insert(points_.end(), cutPoints.begin(), cutPoints.end());
  const std::uint32_t bottomFirst = std::uint32_t(points_.size());
  points_.insert(points_.end(), floorPoints.begin(), floorPoints.end());
  const std::uint32_t centre = std::uint32_t(points_.size()) - 1;
  const std::uint32_t n = std::uint32_t(rim.size());
  for (std::uint32_t k = 0; k < n; ++k) {
    const std::uint32_t next = (k + 1) % n;
    inner.push_back({rim[next].point, rim[k].point, bottomFirst + k});
    inner.push_back({rim[next].point, bottomFirst + k, bottomFirst + next});
    inner.push_back({centre, bottomFirst + next, bottomFirst + k});
  }
  inner_ = std::move(inner);
  return true;
}

// --- The kit ----------------------------------------------------------------------------

// A rotation taking the axis to +z: rows x, y, axis (right-handed), x the world axis least
// along the axis with its share of the axis taken out.
struct Frame {
  Vector3d x, y, z;
};

Frame FrameFor(const Vector3d& axis) {
  Vector3d least{1.0, 0.0, 0.0};
  if (std::abs(axis.y) < std::abs(axis.x) && std::abs(axis.y) <= std::abs(axis.z)) {
    least = {0.0, 1.0, 0.0};
  } else if (std::abs(axis.z) < std::abs(axis.x) && std::abs(axis.z) < std::abs(axis.y)) {
    least = {0.0, 0.0, 1.0};
  }
  const Vector3d x = Unit(least - Dot(least, axis) * axis);
  return {x, Cross(axis, x), axis};
}

// The part's solid in its own frame (rotated by the frame, then moved so that it rests on
// z = 0 centred over the origin), its unused points dropped, as floats; and the translation
// that was taken off.
Vector3d MakeSolid(const PartSolid& built, const Frame& frame, const FaceColor& color,
                   std::int32_t face, SurfaceMesh& solid) {
  const std::vector<std::array<std::uint32_t, 3>> faces = built.Solid();
  const std::vector<Vector3d>& points = built.Points();
  std::vector<std::int32_t> used(points.size(), -1);
  std::vector<Vector3d> turned;
  // Corners within kCornerMergeMm of an earlier one become that one (found through a grid of
  // cells that size: a match lies in a neighbouring cell).
  std::unordered_map<GridCell, std::vector<std::int32_t>, GridCellHash> cells;
  for (const auto& t : faces) {
    for (std::uint32_t v : t) {
      if (used[v] >= 0) continue;
      const Vector3d p{Dot(frame.x, points[v]), Dot(frame.y, points[v]), Dot(frame.z, points[v])};
      const GridCell cell = GridCellOf(p.x, p.y, p.z, kCornerMergeMm);
      for (std::int64_t dx = -1; dx <= 1 && used[v] < 0; ++dx) {
        for (std::int64_t dy = -1; dy <= 1 && used[v] < 0; ++dy) {
          for (std::int64_t dz = -1; dz <= 1 && used[v] < 0; ++dz) {
            const auto near = cells.find({cell.x + dx, cell.y + dy, cell.z + dz});
            if (near == cells.end()) continue;
            for (const std::int32_t earlier : near->second) {
              if (Length(turned[std::size_t(earlier)] - p) <= kCornerMergeMm) {
                used[v] = earlier;
                break;
              }
            }
          }
        }
      }
      if (used[v] >= 0) continue;
      used[v] = std::int32_t(turned.size());
      cells[cell].push_back(used[v]);
      turned.push_back(p);
    }
  }
  Vector3d low = turned.front(), high = turned.front();
  for (const Vector3d& p : turned) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  const Vector3d shift{(low.x + high.x) / 2, (low.y + high.y) / 2, low.z};
  solid = SurfaceMesh{};
  for (const Vector3d& p : turned) {
    const Vector3d q = p - shift;
    solid.vertices.push_back(Vector3{float(q.x), float(q.y), float(q.z)});
    solid.normals.push_back(Vector3{0.0f, 0.0f, 1.0f});
  }
  for (const auto& t : faces) {
    const std::array<std::uint32_t, 3> corners{std::uint32_t(used[t[0]]), std::uint32_t(used[t[1]]),
                                               std::uint32_t(used[t[2]])};
    // A sliver whose corners were merged is gone: its neighbours meet across it.
    if (corners[0] == corners[1] || corners[1] == corners[2] || corners[2] == corners[0]) continue;
    solid.triangles.push_back(corners);
  }
  solid.groups.push_back({face, color, 0, std::uint32_t(solid.triangles.size())});
  return shift;
}

// The volume the float coordinates enclose, in double.
double VolumeOf(const SurfaceMesh& solid) {
  double sum = 0.0;
  for (const auto& t : solid.triangles) {
    sum += Dot(InDouble(solid.vertices[t[0]]),
               Cross(InDouble(solid.vertices[t[1]]), InDouble(solid.vertices[t[2]])));
  }
  return sum / 6.0;
}

// G · Fᵀ · (p + shift): the part's frame undone, then the copy's rotation.
KitTransform Placement(const Matrix& g, const Frame& frame, const Vector3d& shift) {
  KitTransform m{};
  const Vector3d rows[3] = {frame.x, frame.y, frame.z};
  // Column c of G Fᵀ is G times F's row c, the frame's axis c.
  for (int c = 0; c < 3; ++c) {
    const Vector3d column = TransformInDouble(g, rows[c]);
    m[std::size_t(c)] = column.x;
    m[std::size_t(4 + c)] = column.y;
    m[std::size_t(8 + c)] = column.z;
  }
  for (int r = 0; r < 3; ++r) {
    m[std::size_t(4 * r + 3)] = m[std::size_t(4 * r)] * shift.x +
                                m[std::size_t(4 * r + 1)] * shift.y +
                                m[std::size_t(4 * r + 2)] * shift.z;
  }
  m[15] = 1.0;
  return m;
}

std::string PartName(std::size_t part, std::int32_t face) {
  return "part " + std::to_string(part + 1) + " (a tile of face " + std::to_string(face) + ")";
}

}  // namespace

std::string CheckTileKitOptions(const TileKitOptions& o) {
  if (!IsValidDiameter(o.diameterMm)) {
    return "the diameter must be a number of millimetres above 0 and at most 1000000";
  }
  const double radius = MillimetresPerUnit(o.diameterMm);
  if (!std::isfinite(o.thicknessMm) || !(o.thicknessMm > 0.0) || !(o.thicknessMm < radius)) {
    return "the thickness must be above 0 and below the radius (" + Millimetres(radius) + ")";
  }
  if (!std::isfinite(o.clearanceMm) || !(o.clearanceMm >= 0.0) ||
      !(o.clearanceMm < o.thicknessMm)) {
    return "the clearance must be 0 or more and below the thickness (" +
           Millimetres(o.thicknessMm) + ")";
  }
  if (o.Magnets()) {
    if (!std::isfinite(o.magnetDiameterMm) || !(o.magnetDiameterMm > 0.0) ||
        !std::isfinite(o.magnetDepthMm) || !(o.magnetDepthMm > 0.0)) {
      return "a magnet needs a diameter and a depth above 0";
    }
    if (!(o.magnetDiameterMm >= kMinMagnetDiameterMm) || !(o.magnetDepthMm >= kMinMagnetDepthMm)) {
      return "the magnet (" + Millimetres(o.magnetDiameterMm) + " across, " +
             Millimetres(o.magnetDepthMm) +
             " deep) is below the smallest pocket a printer makes (" +
             Millimetres(kMinMagnetDiameterMm) + " across, " + Millimetres(kMinMagnetDepthMm) +
             " deep)";
    }
    if (!(o.magnetDepthMm < o.thicknessMm)) {
      return "the magnet (" + Millimetres(o.magnetDepthMm) +
             " deep) must be less deep than the thickness (" + Millimetres(o.thicknessMm) + ")";
    }
    if (!(o.magnetDiameterMm < o.diameterMm)) return "the magnet must be narrower than the sphere";
  }
  return "";
}

bool BuildTileKit(const TilingDocument& document, const TileKitOptions& options, TileKit& kit,
                  std::string* reason) {
  kit = TileKit{};
  kit.options = options;
  const std::string problem = CheckTileKitOptions(options);
  if (!problem.empty()) return Fail(reason, problem);
  if (FindTileParts(document, kit.tiling) != SurfaceMeshStatus::Built) {
    kit = TileKit{};
    return Fail(reason, "a triangle has a corner whose position is not finite");
  }
  if (kit.tiling.tiles.empty()) {
    kit = TileKit{};
    return Fail(reason, "the tiling has no tiles (no triangle covers any of the sphere)");
  }
  const RotationGroup& group = document.Group();
  for (std::size_t p = 0; p < kit.tiling.parts.size(); ++p) {
    const TilePart& part = kit.tiling.parts[p];
    PartSolid built(kit.tiling, kit.tiling.tiles[std::size_t(part.copies.front().tile)], options);
    const SolidStatus status = built.Build();
    if (status != SolidStatus::Built) {
      const std::string name = PartName(p, part.face);
      kit = TileKit{};
      return Fail(reason, status == SolidStatus::NotSimple
                              ? name +
                                    " is no simple piece of surface: an edge lies on more "
                                    "than two of its triangles"
                              : "the clearance (" + Millimetres(options.clearanceMm) +
                                    ") is too wide for " + name +
                                    ": a corner would move past its neighbours");
    }
    const Vector3d axis = built.Centre();
    const Frame frame = FrameFor(axis);
    KitPart& out = kit.parts.emplace_back();
    out.face = part.face;
    out.color = part.color;
    if (options.Magnets()) {
      out.pocket = built.CutPocket(axis, frame.x, frame.y);
      if (!out.pocket) kit.pocketMisfits.push_back(std::int32_t(p));
    }
    const Vector3d shift = MakeSolid(built, frame, part.color, part.face, out.solid);
    out.volumeMm3 = VolumeOf(out.solid);
    for (const PartCopy& copy : part.copies) {
      out.tiles.push_back(copy.tile);
      out.placements.push_back(Placement(group.rotations[std::size_t(copy.element)], frame, shift));
    }
    kit.pieces += std::int32_t(part.copies.size());
  }
  return true;
}

}  // namespace orvalis
