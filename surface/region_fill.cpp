// The line walk, the T key's triangle and the two region fills (tessellator and hull).
#include "surface/region_fill.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/rounding.h"
#include "surface/convex_hull.h"
#include "surface/coverage.h"

namespace orvalis {
namespace {

// True when (line, point) can start a walk: the line exists and its ends and the point
// name stored points.
bool IsWalkState(const TilingDocument& document, std::int32_t line, std::int32_t point) {
  if (!document.IsLineIndex(line) || !document.IsPointIndex(point)) return false;
  const TileLine& l = document.lines()[line];
  return document.IsPointIndex(l.end0) && document.IsPointIndex(l.end1);
}

// --- Tessellation ---------------------------------------------------------------------------

// One contour corner handed to the tessellator: its coordinates must stay put until
// gluTessEndPolygon returns.
struct TessCorner {
  GLdouble xyz[3];
  std::int32_t index;
};

struct TessTriangle {
  std::int32_t a, b, c;
};

// A simple contour of n corners gives n − 2 triangles; the room left over absorbs whatever
// a degenerate contour makes the tessellator report.
constexpr int kMaxTessTriangles = 4 * (kMaxTessellationSteps + 1);

// What the callbacks collect during one tessellation; handed to them as polygon data.
struct TessCollector {
  GLenum primitive = 0;
  std::int32_t a = NoIndex, b = NoIndex, c = NoIndex;
  int count = 0;
  int parity = 0;
  TessTriangle triangles[kMaxTessTriangles];
  int triangleCount = 0;
  bool overflow = false;

  void Add(std::int32_t p, std::int32_t q, std::int32_t r) {
    // A corner the tessellator made up (an intersection, reported without vertex data)
    // names no point: that triangle is left out.
    if (p == NoIndex || q == NoIndex || r == NoIndex) return;
    if (triangleCount == kMaxTessTriangles) {
      overflow = true;
      return;
    }
    triangles[triangleCount++] = {p, q, r};
  }
};

void GLAPIENTRY TessBegin(GLenum primitive, void* data) {
  auto* collector = static_cast<TessCollector*>(data);
  collector->primitive = primitive;
  collector->count = 0;
  collector->parity = 0;
}

// The tessellator's triangles run the way of the contour (clockwise seen from outside), so
// each is appended as (second, first, third).
void GLAPIENTRY TessVertex(void* vertexData, void* data) {
  auto* collector = static_cast<TessCollector*>(data);
  const auto* corner = static_cast<const TessCorner*>(vertexData);
  const std::int32_t index = corner != nullptr ? corner->index : NoIndex;
  switch (collector->count) {
    case 0:
      collector->a = index;
      break;
    case 1:
      collector->b = index;
      break;
    default:
      collector->c = index;
      break;
  }
  if (++collector->count < 3) return;
  switch (collector->primitive) {
    case GL_TRIANGLES:
      collector->Add(collector->b, collector->a, collector->c);
      collector->count = 0;
      break;
    case GL_TRIANGLE_STRIP:
      if (collector->parity == 0) {
        collector->Add(collector->b, collector->a, collector->c);
      } else {
        collector->Add(collector->a, collector->b, collector->c);
      }
      collector->a = collector->b;
      collector->b = collector->c;
      collector->parity = 1 - collector->parity;
      collector->count = 2;
      break;
    case GL_TRIANGLE_FAN:
      collector->Add(collector->b, collector->a, collector->c);
      collector->b = collector->c;
      collector->count = 2;
      break;
    default:  // no other primitive is reported without the boundary-only property
      collector->count = 0;
      break;
  }
}

void GLAPIENTRY TessEnd(void*) {}

// Errors are ignored: whatever triangles the tessellator still reports are kept.
void GLAPIENTRY TessError(GLenum, void*) {}

// --- Hull fill ------------------------------------------------------------------------------

bool HasCorner(const HullFace* f, std::int32_t vnum) {
  return f->vert[0]->vnum == vnum || f->vert[1]->vnum == vnum || f->vert[2]->vnum == vnum;
}

FillStatus FromHullStatus(HullStatus status) {
  switch (status) {
    case HullStatus::Collinear:
      return FillStatus::Collinear;
    case HullStatus::BadPoint:
      return FillStatus::BadPoint;
    case HullStatus::OutOfMemory:
      return FillStatus::OutOfMemory;
    default:
      return FillStatus::Coplanar;
  }
}

using Step = std::pair<std::int32_t, std::int32_t>;  // from, to

// The boundary steps of a contour: each step from one corner to the next, less the steps
// of a side walked out and back (into a dead end), which is no part of the boundary.
std::vector<Step> BoundarySteps(const RegionContour& contour) {
  std::vector<Step> steps;
  steps.reserve(contour.size());
  for (std::size_t j = 0; j < contour.size(); ++j)
    steps.emplace_back(contour[j], contour[(j + 1) % contour.size()]);
  for (std::size_t j = 0; j < steps.size();) {
    std::size_t k = j + 1;
    while (k < steps.size() && steps[k] != Step{steps[j].second, steps[j].first})
      ++k;
    if (k == steps.size()) {
      ++j;
      continue;
    }
    steps.erase(steps.begin() + std::ptrdiff_t(k));
    steps.erase(steps.begin() + std::ptrdiff_t(j));
  }
  return steps;
}

// Builds the hull of the contour's points and the centre and decides which faces to keep.
HullStatus BuildRegionHull(ConvexHull& hull, const TilingDocument& document,
                           const RegionContour& points, std::vector<Step> steps) {
  hull.Clear();
  for (std::int32_t p : points) {
    const Vector3& b = document.Point(p).base;
    HullStatus status = hull.AddPoint(p, b.x, b.y, b.z);
    if (status != HullStatus::Ok) return status;
  }
  HullStatus status = hull.AddPoint(NoIndex, 0.0, 0.0, 0.0);  // the sphere's centre
  if (status == HullStatus::Ok) status = hull.DoubleTriangle();
  if (status == HullStatus::Ok) status = hull.ConstructHull();
  if (status != HullStatus::Ok) return status;

  HullFace* const faces = hull.Faces();
  HullFace* f = faces;
  do {
    f->keep = HasCorner(f, NoIndex) ? HullKeep::Dropped : HullKeep::Undecided;
    f = f->next;
  } while (f != faces);

  // A boundary step d → e has the region on its right: a counter-clockwise face on that
  // side runs the edge as e → d and is kept, one on the other side runs it as d → e and is
  // dropped unless some other step keeps it. A face at the centre is never kept.
  std::sort(steps.begin(), steps.end());
  auto isStep = [&](std::int32_t d, std::int32_t e) {
    return std::binary_search(steps.begin(), steps.end(), std::make_pair(d, e));
  };
  f = faces;
  do {
    if (f->keep == HullKeep::Undecided) {
      bool kept = false, dropped = false;
      for (int i = 0; i < 3; ++i) {
        const std::int32_t d = f->vert[i]->vnum;
        kept = kept || isStep(d, f->vert[(i + 2) % 3]->vnum);
        dropped = dropped || isStep(d, f->vert[(i + 1) % 3]->vnum);
      }
      if (kept) {
        f->keep = HullKeep::Kept;
      } else if (dropped) {
        f->keep = HullKeep::Dropped;
      }
    }
    f = f->next;
  } while (f != faces);

  // Spread the decisions to undecided faces with neighbours of one kind only; a change is
  // seen by the faces visited after it in the same pass.
  bool changed = true;
  while (changed) {
    changed = false;
    f = faces;
    do {
      if (f->keep == HullKeep::Undecided) {
        HullKeep lo = HullKeep::Kept, hi = HullKeep::Dropped;
        for (const HullEdge* edge : f->edges) {
          const HullKeep k = OtherFace(edge, f)->keep;
          lo = std::min(lo, k);
          hi = std::max(hi, k);
        }
        if (lo >= HullKeep::Undecided && hi == HullKeep::Kept) {
          f->keep = HullKeep::Kept;
          changed = true;
        } else if (lo == HullKeep::Dropped && hi <= HullKeep::Undecided) {
          f->keep = HullKeep::Dropped;
          changed = true;
        }
      }
      f = f->next;
    } while (f != faces);
  }
  return HullStatus::Ok;
}

// One walk step: the candidates are the lines `lines` yields (each a line index, in
// ascending order, every line at the pivot among them).
template <typename ForEachCandidate>
std::int32_t WalkStep(const TilingDocument& document, std::int32_t& line, std::int32_t& point,
                      ForEachCandidate forEachCandidate) {
  if (!document.IsLineIndex(line) || !document.IsPointIndex(point)) return NoIndex;
  const TileLine& current = document.lines()[line];
  const std::int32_t pivot = point == current.end0 ? current.end1 : current.end0;
  if (!document.IsPointIndex(pivot)) return NoIndex;

  const Vector3 o = document.Point(pivot).base;
  const Vector3& back = document.Point(point).base;
  Vector3 u = SubtractInFloat(back, o);
  float bestAngle = kWalkFullTurn;
  std::int32_t best = NoIndex;
  // A way back of no length gives no angle to measure from: no candidate is taken then.
  if (u.Normalize() != 0.0) {
    forEachCandidate(pivot, [&](std::int32_t i) {
      if (i == line) return;
      const TileLine& candidate = document.lines()[i];
      std::int32_t far;
      if (candidate.end0 == pivot) {
        far = candidate.end1;
      } else if (candidate.end1 == pivot) {
        far = candidate.end0;
      } else {
        return;
      }
      if (!document.IsPointIndex(far)) return;
      // A copy of the line just walked: the same line, not a turn back.
      if (far == point || document.Point(far).base == back) return;
      Vector3 v = SubtractInFloat(document.Point(far).base, o);
      if (v.Normalize() == 0.0) return;  // far end on the pivot: no direction, no angle

      Vector3 w = u;
      w.Cross(v);
      float s = float(std::sqrt(w.Dot(w)));
      if (w.Dot(o) < 0.0) s = -s;  // o is the outward normal at the pivot
      float k = float(u.Dot(v));
      // Float rounding can carry |s| or k just past 1; asin and acos would give NaN there.
      s = std::clamp(s, -1.0f, 1.0f);
      k = std::clamp(k, -1.0f, 1.0f);
      double theta;
      if (s >= 0.0f) {
        theta = k >= 0.0f ? std::asin(double(s)) : std::acos(double(k));
      } else {
        theta = k < 0.0f ? kPi - std::asin(double(s)) : kTwoPi - std::acos(double(k));
      }
      // Compared as stored, so that an exact tie keeps the lower line index.
      const float angle = float(theta);
      if (angle < bestAngle) {
        bestAngle = angle;
        best = i;
      }
    });
  }
  point = pivot;
  if (best != NoIndex) line = best;
  return best;
}

}  // namespace

std::int32_t WalkNextLine(const TilingDocument& document, std::int32_t& line, std::int32_t& point) {
  return WalkStep(document, line, point, [&](std::int32_t, auto&& visit) {
    for (std::int32_t i = 0; i < document.lineCount(); ++i)
      visit(i);
  });
}

// A counting sort of the line ends by point: count each point's lines, turn the counts
// into bucket ends, then place the lines from the last down so each bucket ascends.
PointLines::PointLines(const TilingDocument& document) : first_(-document.meshPointCount()) {
  const std::size_t points = std::size_t(document.pointCount() - first_);
  start_.assign(points + 1, 0);
  const std::int32_t first = first_, last = document.pointCount();
  auto known = [first, last](std::int32_t p) { return p >= first && p < last; };
  std::int32_t* const count = start_.data() - first;
  for (std::int32_t i = 0; i < document.lineCount(); ++i) {
    const TileLine& l = document.lines()[i];
    if (known(l.end0)) ++count[l.end0];
    if (l.end1 != l.end0 && known(l.end1)) ++count[l.end1];
  }
  for (std::size_t p = 1; p <= points; ++p)
    start_[p] += start_[p - 1];
  lines_.resize(std::size_t(start_[points]));
  for (std::int32_t i = document.lineCount() - 1; i >= 0; --i) {
    const TileLine& l = document.lines()[i];
    if (known(l.end0)) lines_[--count[l.end0]] = i;
    if (l.end1 != l.end0 && known(l.end1)) lines_[--count[l.end1]] = i;
  }
}

std::span<const std::int32_t> PointLines::At(std::int32_t point) const {
  if (point < first_ || point - first_ >= std::int32_t(start_.size()) - 1) return {};
  const std::size_t p = std::size_t(point - first_);
  return std::span<const std::int32_t>(lines_.data() + start_[p], start_[p + 1] - start_[p]);
}

std::int32_t WalkNextLine(const TilingDocument& document, const PointLines& index,
                          std::int32_t& line, std::int32_t& point) {
  return WalkStep(document, line, point, [&](std::int32_t pivot, auto&& visit) {
    for (std::int32_t i : index.At(pivot))
      visit(i);
  });
}

bool WalkTriangleCorners(const TilingDocument& document, std::int32_t line, std::int32_t point,
                         std::int32_t corners[3]) {
  if (!IsWalkState(document, line, point)) return false;
  corners[0] = point;
  WalkNextLine(document, line, point);
  corners[2] = point;
  WalkNextLine(document, line, point);
  corners[1] = point;
  return true;
}

std::int32_t AppendWalkTriangle(TilingDocument& document, std::int32_t& line, std::int32_t& point) {
  std::int32_t corners[3];
  const bool valid = WalkTriangleCorners(document, line, point, corners);
  line = NoIndex;
  point = NoIndex;
  if (!valid) return NoIndex;
  return document.AppendTriangle(corners[0], corners[1], corners[2], 0);
}

const char* FillStatusMessage(FillStatus status) {
  switch (status) {
    case FillStatus::Collinear:
      return HullStatusMessage(HullStatus::Collinear);
    case FillStatus::Coplanar:
      return HullStatusMessage(HullStatus::Coplanar);
    case FillStatus::OutOfMemory:
      return HullStatusMessage(HullStatus::OutOfMemory);
    default:
      return nullptr;
  }
}

std::int32_t LowestCoincidentLine(const TilingDocument& document, const PointLines& index,
                                  std::int32_t line, std::int32_t point) {
  if (!IsWalkState(document, line, point)) return line;
  const TileLine& l = document.lines()[line];
  if (l.end0 != point && l.end1 != point) return line;
  const std::int32_t far = l.end0 == point ? l.end1 : l.end0;
  for (std::int32_t i : index.At(point)) {
    if (i >= line) break;  // ascending: nothing lower is left
    const TileLine& candidate = document.lines()[i];
    const std::int32_t other = candidate.end0 == point ? candidate.end1 : candidate.end0;
    if (!document.IsPointIndex(other)) continue;
    if (other == far || document.Point(other).base == document.Point(far).base) return i;
  }
  return line;
}

FillStatus WalkRegion(const TilingDocument& document, std::int32_t line, std::int32_t point,
                      int maxSteps, RegionContour& contour) {
  contour.clear();
  if (!IsWalkState(document, line, point)) return FillStatus::InvalidStart;
  const PointLines index(document);
  line = LowestCoincidentLine(document, index, line, point);
  std::int32_t l = line, p = point;
  do {
    if (int(contour.size()) == maxSteps) {
      contour.clear();
      return FillStatus::WalkNotClosed;
    }
    contour.push_back(p);
    WalkNextLine(document, index, l, p);
  } while (l != line || p != point);
  return FillStatus::Filled;
}

FillStatus FillRegionByTessellation(TilingDocument& document, std::int32_t line, std::int32_t point,
                                    std::int32_t face) {
  if (face < 0 || face >= kMaxFaces) return FillStatus::InvalidStart;
  RegionContour contour;
  const FillStatus walked = WalkRegion(document, line, point, kMaxTessellationSteps, contour);
  return walked == FillStatus::Filled ? TessellateContour(document, contour, face) : walked;
}

FillStatus TessellateContour(TilingDocument& document, const RegionContour& contour,
                             std::int32_t face) {
  if (face < 0 || face >= kMaxFaces || contour.empty()) return FillStatus::InvalidStart;
  if (int(contour.size()) > kMaxTessellationSteps) return FillStatus::WalkNotClosed;
  // The corners stay in place until the tessellator is done.
  std::vector<TessCorner> corners;
  corners.reserve(contour.size());
  for (std::int32_t p : contour) {
    if (!document.IsPointIndex(p)) return FillStatus::InvalidStart;
    const Vector3& b = document.Point(p).base;
    corners.push_back({{b.x, b.y, b.z}, p});
  }

  // The tessellator's sweep has no answer for coordinates that are not numbers.
  for (const TessCorner& corner : corners) {
    for (GLdouble c : corner.xyz) {
      if (!std::isfinite(c)) return FillStatus::BadPoint;
    }
  }

  GLUtesselator* tess = gluNewTess();
  if (tess == nullptr) return FillStatus::OutOfMemory;
  TessCollector collector;
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&TessBegin));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&TessVertex));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&TessEnd));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&TessError));
  gluTessBeginPolygon(tess, &collector);
  gluTessBeginContour(tess);
  for (TessCorner& corner : corners)
    gluTessVertex(tess, corner.xyz, &corner);
  gluTessEndContour(tess);
  gluTessEndPolygon(tess);  // the callbacks run here
  gluDeleteTess(tess);

  if (collector.overflow || collector.triangleCount > kMaxTriangles - document.triangleCount()) {
    return FillStatus::TableFull;
  }
  if (collector.triangleCount == 0) return FillStatus::NoArea;
  for (int i = 0; i < collector.triangleCount; ++i) {
    const TessTriangle& t = collector.triangles[i];
    document.AppendTriangle(t.a, t.b, t.c, face);
  }
  return FillStatus::Filled;
}

FillStatus FillRegionByHull(TilingDocument& document, std::int32_t line, std::int32_t point,
                            std::int32_t face) {
  ConvexHull hull;
  return FillRegionByHullWith(hull, document, line, point, face);
}

FillStatus FillRegionByHullWith(ConvexHull& hull, TilingDocument& document, std::int32_t line,
                                std::int32_t point, std::int32_t face) {
  if (face < 0 || face >= kMaxFaces) return FillStatus::InvalidStart;
  RegionContour contour;
  const FillStatus walked = WalkRegion(document, line, point, kMaxHullFillSteps, contour);
  return walked == FillStatus::Filled ? FillContourByHull(hull, document, contour, face) : walked;
}

FillStatus FillContourByHull(ConvexHull& hull, TilingDocument& document,
                             const RegionContour& contour, std::int32_t face) {
  if (face < 0 || face >= kMaxFaces || contour.empty()) return FillStatus::InvalidStart;
  if (int(contour.size()) > kMaxHullFillSteps) return FillStatus::WalkNotClosed;
  for (std::int32_t p : contour) {
    if (!document.IsPointIndex(p)) return FillStatus::InvalidStart;
  }
  const HullStatus status = BuildRegionHull(hull, document, contour, BoundarySteps(contour));
  if (status != HullStatus::Ok) {
    hull.Clear();
    return FromHullStatus(status);
  }

  HullFace* const faces = hull.Faces();
  int kept = 0;
  HullFace* f = faces;
  do {
    if (f->keep != HullKeep::Dropped) ++kept;
    f = f->next;
  } while (f != faces);
  if (kept > kMaxTriangles - document.triangleCount()) {
    hull.Clear();
    return FillStatus::TableFull;
  }
  // Kept and still undecided faces, in hull order; hull faces are counter-clockwise seen
  // from outside, and so are the triangles.
  f = faces;
  do {
    if (f->keep != HullKeep::Dropped) {
      document.AppendTriangle(f->vert[0]->vnum, f->vert[1]->vnum, f->vert[2]->vnum, face);
    }
    f = f->next;
  } while (f != faces);
  hull.Clear();
  return kept == 0 ? FillStatus::NoArea : FillStatus::Filled;
}

// --- Straight sides -------------------------------------------------------------------------

namespace {

// The contour's turning corners, and for each the straight corners on the side from it to
// the next turning corner.
struct ContourSides {
  RegionContour turning;
  std::vector<std::vector<std::int32_t>> straight;  // straight[k]: after turning[k]
};

ContourSides SplitSides(const TilingDocument& document, const RegionContour& contour) {
  const std::size_t n = contour.size();
  std::vector<bool> isStraight(n, false);
  std::size_t turningCount = n;
  for (std::size_t k = 0; k < n && n >= 3; ++k) {
    const std::int32_t before = contour[(k + n - 1) % n], after = contour[(k + 1) % n];
    if (before == after) continue;
    isStraight[k] = LiesOnArc(document.Point(before).base, document.Point(contour[k]).base,
                              document.Point(after).base);
    if (isStraight[k]) --turningCount;
  }
  ContourSides sides;
  if (turningCount < 3) {
    sides.turning = contour;
    sides.straight.assign(n, {});
    return sides;
  }
  // Start at a turning corner, so that each side's straight corners follow their own.
  std::size_t first = 0;
  while (isStraight[first])
    ++first;
  for (std::size_t j = 0; j < n; ++j) {
    const std::size_t k = (first + j) % n;
    if (isStraight[k]) {
      sides.straight.back().push_back(contour[k]);
    } else {
      sides.turning.push_back(contour[k]);
      sides.straight.emplace_back();
    }
  }
  return sides;
}

// In triangle t, the position i at which it runs from `from` to `to` (corner i is from,
// corner i + 1 is to); −1 when it has no such side.
int SidePosition(const TileTriangle& t, std::int32_t from, std::int32_t to) {
  const std::int32_t c[3] = {t.corner0, t.corner1, t.corner2};
  for (int i = 0; i < 3; ++i) {
    if (c[i] == from && c[(i + 1) % 3] == to) return i;
  }
  return -1;
}

// Puts the straight corners back: the triangle on the side a → b (running it either way)
// becomes a fan from its third corner through the side's straight corners, in its place.
std::vector<TileTriangle> InsertStraightCorners(std::vector<TileTriangle> triangles,
                                                const ContourSides& sides) {
  const std::size_t n = sides.turning.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (sides.straight[k].empty()) continue;
    const std::int32_t a = sides.turning[k], b = sides.turning[(k + 1) % n];
    std::vector<std::int32_t> run;  // the side from a to b, straight corners included
    run.push_back(a);
    run.insert(run.end(), sides.straight[k].begin(), sides.straight[k].end());
    run.push_back(b);
    for (std::size_t t = 0; t < triangles.size(); ++t) {
      // Facing outward the triangle runs the side as b → a, facing the centre as a → b.
      int i = SidePosition(triangles[t], b, a);
      const bool forward = i < 0;
      if (forward) i = SidePosition(triangles[t], a, b);
      if (i < 0) continue;
      const TileTriangle whole = triangles[t];
      const std::int32_t c[3] = {whole.corner0, whole.corner1, whole.corner2};
      const std::int32_t apex = c[(i + 2) % 3];
      std::vector<TileTriangle> fan;
      for (std::size_t r = 0; r + 1 < run.size(); ++r) {
        const std::int32_t p = run[r], q = run[r + 1];
        fan.push_back(forward ? TileTriangle{p, q, apex, whole.face}
                              : TileTriangle{q, p, apex, whole.face});
      }
      triangles.erase(triangles.begin() + std::ptrdiff_t(t));
      triangles.insert(triangles.begin() + std::ptrdiff_t(t), fan.begin(), fan.end());
      break;
    }
  }
  return triangles;
}

FillStatus FillBy(TilingDocument& document, const RegionContour& contour, std::int32_t face,
                  FillMethod method) {
  if (method == FillMethod::Tessellation) return TessellateContour(document, contour, face);
  ConvexHull hull;
  return FillContourByHull(hull, document, contour, face);
}

}  // namespace

FillStatus FillContour(TilingDocument& document, const RegionContour& contour, std::int32_t face,
                       FillMethod method, bool straightSides) {
  if (!straightSides) return FillBy(document, contour, face, method);
  for (std::int32_t p : contour) {
    if (!document.IsPointIndex(p)) return FillStatus::InvalidStart;
  }
  const ContourSides sides = SplitSides(document, contour);
  const std::int32_t first = document.triangleCount();
  const FillStatus status = FillBy(document, sides.turning, face, method);
  if (status != FillStatus::Filled || sides.turning.size() == contour.size()) return status;
  const std::vector<TileTriangle> filled(document.triangles().begin() + first,
                                         document.triangles().begin() + document.triangleCount());
  const std::vector<TileTriangle> triangles = InsertStraightCorners(filled, sides);
  document.TruncateTriangles(first);
  if (std::int32_t(triangles.size()) > kMaxTriangles - first) return FillStatus::TableFull;
  for (const TileTriangle& t : triangles)
    document.AppendTriangle(t.corner0, t.corner1, t.corner2, t.face);
  return FillStatus::Filled;
}

}  // namespace orvalis
