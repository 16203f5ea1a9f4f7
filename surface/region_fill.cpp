// The line walk, the T key's triangle and the two region fills (tessellator and hull).
#include "surface/region_fill.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/rounding.h"
#include "surface/convex_hull.h"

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

// Builds the hull of the walk's points and the centre and decides which faces to keep.
HullStatus BuildRegionHull(ConvexHull& hull, const TilingDocument& document,
                           const std::int32_t* points, int pointCount,
                           const std::int32_t* stepLines, const std::int32_t* stepReversed,
                           int stepCount) {
  hull.Clear();
  for (int i = 0; i < pointCount; ++i) {
    const Vector3& b = document.Point(points[i]).base;
    HullStatus status = hull.AddPoint(points[i], b.x, b.y, b.z);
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
  std::vector<std::pair<std::int32_t, std::int32_t>> steps;
  steps.reserve(std::size_t(stepCount));
  for (int j = 0; j < stepCount; ++j) {
    const TileLine& l = document.lines()[stepLines[j]];
    steps.emplace_back(stepReversed[j] ? l.end1 : l.end0, stepReversed[j] ? l.end0 : l.end1);
  }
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
  Vector3 u = SubtractInFloat(document.Point(point).base, o);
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

std::int32_t AppendWalkTriangle(TilingDocument& document, std::int32_t& line, std::int32_t& point) {
  const bool valid = IsWalkState(document, line, point);
  const std::int32_t p0 = point;
  if (valid) WalkNextLine(document, line, point);
  const std::int32_t p1 = point;
  if (valid) WalkNextLine(document, line, point);
  const std::int32_t p2 = point;
  line = NoIndex;
  point = NoIndex;
  if (!valid) return NoIndex;
  return document.AppendTriangle(p0, p2, p1, 0);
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

FillStatus FillRegionByTessellation(TilingDocument& document, std::int32_t line, std::int32_t point,
                                    std::int32_t face) {
  if (!IsWalkState(document, line, point) || face < 0 || face >= kMaxFaces) {
    return FillStatus::InvalidStart;
  }
  // The whole contour is walked before the tessellator starts, so an open walk never
  // reaches it; the corners stay in place until the tessellator is done.
  TessCorner corners[kMaxTessellationSteps + 1];
  int cornerCount = 0;
  const PointLines index(document);
  std::int32_t l = line, p = point;
  auto handOver = [&] {
    const Vector3& b = document.Point(p).base;
    corners[cornerCount++] = {{b.x, b.y, b.z}, p};
  };
  handOver();
  WalkNextLine(document, index, l, p);
  int steps = 1;
  while (l != line || p != point) {
    if (steps == kMaxTessellationSteps) return FillStatus::WalkNotClosed;
    handOver();
    WalkNextLine(document, index, l, p);
    ++steps;
  }

  // The tessellator's sweep has no answer for coordinates that are not numbers.
  for (int i = 0; i < cornerCount; ++i) {
    for (GLdouble c : corners[i].xyz) {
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
  for (int i = 0; i < cornerCount; ++i)
    gluTessVertex(tess, corners[i].xyz, &corners[i]);
  gluTessEndContour(tess);
  gluTessEndPolygon(tess);  // the callbacks run here
  gluDeleteTess(tess);

  FillStatus status = FillStatus::Filled;
  if (collector.overflow || collector.triangleCount > kMaxTriangles - document.triangleCount()) {
    status = FillStatus::TableFull;
  } else {
    for (int i = 0; i < collector.triangleCount; ++i) {
      const TessTriangle& t = collector.triangles[i];
      document.AppendTriangle(t.a, t.b, t.c, face);
    }
  }
  return status;
}

FillStatus FillRegionByHull(TilingDocument& document, std::int32_t line, std::int32_t point,
                            std::int32_t face) {
  ConvexHull hull;
  return FillRegionByHullWith(hull, document, line, point, face);
}

FillStatus FillRegionByHullWith(ConvexHull& hull, TilingDocument& document, std::int32_t line,
                                std::int32_t point, std::int32_t face) {
  if (!IsWalkState(document, line, point) || face < 0 || face >= kMaxFaces) {
    return FillStatus::InvalidStart;
  }
  // Each step's line, its direction (1: from end1 to end0) and its starting point, recorded
  // as the walk goes round.
  std::int32_t stepLines[kMaxHullFillSteps];
  std::int32_t stepReversed[kMaxHullFillSteps];
  std::int32_t stepPoints[kMaxHullFillSteps];
  const PointLines index(document);
  int steps = 0;
  std::int32_t l = line, p = point;
  do {
    if (steps == kMaxHullFillSteps) return FillStatus::WalkNotClosed;
    stepLines[steps] = l;
    stepReversed[steps] = p != document.lines()[l].end0 ? 1 : 0;
    stepPoints[steps] = p;
    WalkNextLine(document, index, l, p);
    ++steps;
  } while (l != line || p != point);

  // A line walked twice (out and back, into a dead end) is no part of the boundary.
  int boundarySteps = steps;
  for (int j = 0; j < boundarySteps;) {
    int k = j + 1;
    while (k < boundarySteps && stepLines[k] != stepLines[j])
      ++k;
    if (k == boundarySteps) {
      ++j;
      continue;
    }
    for (int m : {k, j}) {
      std::copy(stepLines + m + 1, stepLines + boundarySteps, stepLines + m);
      std::copy(stepReversed + m + 1, stepReversed + boundarySteps, stepReversed + m);
      --boundarySteps;
    }
  }

  const HullStatus status =
      BuildRegionHull(hull, document, stepPoints, steps, stepLines, stepReversed, boundarySteps);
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
  return FillStatus::Filled;
}

}  // namespace orvalis
