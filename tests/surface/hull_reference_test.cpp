// The convex hull against the plain reference construction (every face tested, whole-list
// clean-up after each point): the same status, and the same vertices, edges and faces in
// the same order with the same corners and neighbours, on random and degenerate inputs; and
// the hull fill against the fill built on the reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/tiling_document.h"
#include "support/test_support.h"
#include "surface/convex_hull.h"
#include "surface/reference_hull.h"
#include "surface/region_fill.h"

namespace orvalis {
namespace {

struct Point {
  double x, y, z;
};

// Everything a user of the hull can observe, in list order; faces and edges name each
// other by list position.
struct HullPicture {
  std::vector<HullStatus> statuses;
  std::vector<int> vertices;              // vnum
  std::vector<std::array<int, 2>> edges;  // endpoint vnums
  std::vector<std::array<int, 3>> faceCorners;
  std::vector<std::array<int, 3>> faceEdges;  // edge positions
  std::vector<std::array<int, 2>> edgeFaces;  // face positions (-1 for none)
};

// Names the first difference, if any.
template <typename T>
void FirstDifference(const char* what, const std::vector<T>& a, const std::vector<T>& b,
                     std::string& out) {
  if (!out.empty()) return;
  if (a.size() != b.size()) {
    out = std::string(what) + ": " + std::to_string(a.size()) + " against " +
          std::to_string(b.size()) + " in the reference";
    return;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i])) {
      out = std::string(what) + ": entry " + std::to_string(i) + " differs";
      return;
    }
  }
}

::testing::AssertionResult SameHull(const HullPicture& hull, const HullPicture& reference) {
  std::string difference;
  FirstDifference("statuses", hull.statuses, reference.statuses, difference);
  FirstDifference("vertices", hull.vertices, reference.vertices, difference);
  FirstDifference("edges", hull.edges, reference.edges, difference);
  FirstDifference("face corners", hull.faceCorners, reference.faceCorners, difference);
  FirstDifference("face edges", hull.faceEdges, reference.faceEdges, difference);
  FirstDifference("edge faces", hull.edgeFaces, reference.edgeFaces, difference);
  if (difference.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << difference;
}

template <typename Face, typename Edge, typename Vertex>
void Describe(HullPicture& picture, Vertex* vertices, Edge* edges, Face* faces) {
  std::unordered_map<const void*, int> facePosition, edgePosition;
  if (Vertex* v = vertices) {
    do {
      picture.vertices.push_back(v->vnum);
      v = v->next;
    } while (v != vertices);
  }
  if (Edge* e = edges) {
    do {
      edgePosition[e] = int(picture.edges.size());
      picture.edges.push_back({e->endpts[0]->vnum, e->endpts[1]->vnum});
      e = e->next;
    } while (e != edges);
  }
  if (Face* f = faces) {
    do {
      facePosition[f] = int(picture.faceCorners.size());
      picture.faceCorners.push_back({f->vert[0]->vnum, f->vert[1]->vnum, f->vert[2]->vnum});
      f = f->next;
    } while (f != faces);
  }
  auto position = [](const std::unordered_map<const void*, int>& map, const void* record) {
    const auto found = map.find(record);
    return found == map.end() ? -1 : found->second;
  };
  if (Face* f = faces) {
    do {
      picture.faceEdges.push_back({position(edgePosition, f->edges[0]),
                                   position(edgePosition, f->edges[1]),
                                   position(edgePosition, f->edges[2])});
      f = f->next;
    } while (f != faces);
  }
  if (Edge* e = edges) {
    do {
      picture.edgeFaces.push_back(
          {position(facePosition, e->adj[0]), position(facePosition, e->adj[1])});
      e = e->next;
    } while (e != edges);
  }
}

HullStatus FromReference(reference::HullStatus status) {
  return HullStatus(int(status));
}

// The steps as a fill runs them: add every point, start, construct; stop at a failure.
HullPicture Construct(const std::vector<Point>& points, std::int64_t limit = -1) {
  HullPicture picture;
  ConvexHull hull;
  hull.SetAllocationLimit(limit);
  HullStatus status = HullStatus::Ok;
  for (int i = 0; i < int(points.size()) && status == HullStatus::Ok; ++i)
    status = hull.AddPoint(i, points[i].x, points[i].y, points[i].z);
  picture.statuses.push_back(status);
  if (status == HullStatus::Ok) picture.statuses.push_back(status = hull.DoubleTriangle());
  if (status == HullStatus::Ok) picture.statuses.push_back(status = hull.ConstructHull());
  // After an allocation failure the lists are incomplete: only the status counts.
  if (status != HullStatus::OutOfMemory) {
    Describe(picture, hull.Vertices(), hull.Edges(), hull.Faces());
  }
  return picture;
}

HullPicture ConstructReference(const std::vector<Point>& points, std::int64_t limit = -1) {
  HullPicture picture;
  reference::ClearHull();
  reference::SetHullAllocationLimit(limit);
  HullStatus status = HullStatus::Ok;
  for (int i = 0; i < int(points.size()) && status == HullStatus::Ok; ++i)
    status = FromReference(reference::AddHullPoint(i, points[i].x, points[i].y, points[i].z));
  picture.statuses.push_back(status);
  if (status == HullStatus::Ok) {
    picture.statuses.push_back(status = FromReference(reference::DoubleTriangle()));
  }
  if (status == HullStatus::Ok) {
    picture.statuses.push_back(status = FromReference(reference::ConstructHull()));
  }
  if (status != HullStatus::OutOfMemory) {
    Describe(picture, reference::hullVertices, reference::hullEdges, reference::hullFaces);
  }
  reference::SetHullAllocationLimit(-1);
  reference::ClearHull();
  return picture;
}

// --- Inputs ---------------------------------------------------------------------------------

Point OnSphere(std::mt19937& random) {
  std::normal_distribution<double> normal;
  for (;;) {
    const double x = normal(random), y = normal(random), z = normal(random);
    const double r = std::sqrt(x * x + y * y + z * z);
    if (r > 1e-3) return {x / r, y / r, z / r};
  }
}

std::vector<Point> Sphere(std::mt19937& random, int count) {
  std::vector<Point> points;
  for (int i = 0; i < count; ++i)
    points.push_back(OnSphere(random));
  return points;
}

// Points of a small region of the sphere, walked round, then the centre: what a fill hands
// over.
std::vector<Point> RegionWithCentre(std::mt19937& random, int count) {
  std::vector<Point> points;
  std::uniform_real_distribution<double> jitter(0.8, 1.2);
  const double size = std::uniform_real_distribution<double>(0.05, 1.5)(random);
  for (int k = 0; k < count; ++k) {
    const double angle = -2.0 * 3.141592653589793 * k / count;
    const double u = size * jitter(random) * std::cos(angle);
    const double v = size * jitter(random) * std::sin(angle);
    const double r = std::sqrt(u * u + v * v + 1.0);
    points.push_back({u / r, v / r, 1.0 / r});
  }
  points.push_back({0, 0, 0});
  return points;
}

// A circle (all its points in one plane) with the centre, optionally a second circle.
std::vector<Point> RingsWithCentre(std::mt19937& random, int count) {
  std::vector<Point> points;
  const double height = std::uniform_real_distribution<double>(-0.9, 0.9)(random);
  const int rings = 1 + int(random() % 2);
  for (int k = 0; k < count; ++k) {
    const double angle = 2.0 * 3.141592653589793 * k / count;
    const double h = (k % rings == 0) ? height : -height;
    const double r = std::sqrt(1.0 - h * h);
    points.push_back({r * std::cos(angle), r * std::sin(angle), h});
  }
  points.insert(points.begin() + int(random() % (points.size() + 1)), Point{0, 0, 0});
  return points;
}

// Repeats drawn from a small pool: many points see no face.
std::vector<Point> Duplicates(std::mt19937& random, int count) {
  const std::vector<Point> pool = Sphere(random, std::max(4, count / 5));
  std::vector<Point> points;
  for (int i = 0; i < count; ++i)
    points.push_back(pool[random() % pool.size()]);
  return points;
}

// A third of the points in one plane through the sphere, the rest anywhere on it.
std::vector<Point> CoplanarThird(std::mt19937& random, int count) {
  std::vector<Point> points;
  const double h = std::uniform_real_distribution<double>(-0.5, 0.5)(random);
  for (int i = 0; i < count; ++i) {
    if (i % 3 == 0) {
      const double angle = std::uniform_real_distribution<double>(0, 6.283185307179586)(random);
      const double radius = std::uniform_real_distribution<double>(0.1, 0.8)(random);
      points.push_back({radius * std::cos(angle), radius * std::sin(angle), h});
    } else {
      points.push_back(OnSphere(random));
    }
  }
  return points;
}

// The first points on one line, so the start is found further on.
std::vector<Point> CollinearStart(std::mt19937& random, int count) {
  std::vector<Point> points;
  const Point a = OnSphere(random), b = OnSphere(random);
  const int line = std::min(count, 3 + int(random() % 6));
  for (int i = 0; i < line; ++i) {
    const double t = double(int(random() % 9) - 4) / 4.0;
    points.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)});
  }
  while (int(points.size()) < count)
    points.push_back(OnSphere(random));
  return points;
}

// Points of a coarse lattice: many lie on one line or in one plane, and cone faces of no
// area appear.
std::vector<Point> Lattice(std::mt19937& random, int count) {
  std::vector<Point> points;
  const int side = 2 + int(random() % 3);
  for (int i = 0; i < count; ++i) {
    auto c = [&] { return double(int(random() % (2 * side + 1)) - side) / side; };
    points.push_back({c(), c(), c()});
  }
  return points;
}

// Tiny coordinates: after scaling they are a few units, so degeneracies abound.
std::vector<Point> Tiny(std::mt19937& random, int count) {
  std::vector<Point> points;
  std::uniform_int_distribution<int> unit(-3, 3);
  for (int i = 0; i < count; ++i) {
    points.push_back(
        {unit(random) / kHullScale, unit(random) / kHullScale, unit(random) / kHullScale});
  }
  return points;
}

// Points anywhere in the ball: most end up inside the hull before their turn.
std::vector<Point> Ball(std::mt19937& random, int count) {
  std::vector<Point> points = Sphere(random, count);
  std::uniform_real_distribution<double> radius(0.0, 1.0);
  for (Point& p : points) {
    const double r = std::cbrt(radius(random));
    p = {p.x * r, p.y * r, p.z * r};
  }
  return points;
}

// Large coordinates: beyond the narrow range, so volumes need 128 bits.
std::vector<Point> Large(std::mt19937& random, int count) {
  std::vector<Point> points = Sphere(random, count);
  for (Point& p : points) {
    const double scale = (random() % 2) ? kMaxHullCoordinate : 3.0;
    p = {p.x * scale, p.y * scale, p.z * scale};
  }
  return points;
}

struct Family {
  const char* name;
  std::function<std::vector<Point>(std::mt19937&, int)> make;
};

const Family kFamilies[] = {
    {"sphere", Sphere},
    {"ball", Ball},
    {"region with centre", RegionWithCentre},
    {"rings with centre", RingsWithCentre},
    {"duplicates", Duplicates},
    {"coplanar third", CoplanarThird},
    {"collinear start", CollinearStart},
    {"lattice", Lattice},
    {"tiny", Tiny},
    {"large", Large},
};

TEST(HullReferenceTest, SameHullAsTheReference) {
  const int sizes[] = {3, 4, 5, 6, 8, 12, 20, 40, 100, 301};
  for (const Family& family : kFamilies) {
    std::mt19937 random(std::hash<std::string>{}(family.name) & 0xffffffffu);
    for (int size : sizes) {
      for (int round = 0; round < 12; ++round) {
        const std::vector<Point> points = family.make(random, size);
        SCOPED_TRACE(::testing::Message()
                     << family.name << ", " << size << " points, round " << round);
        ASSERT_TRUE(SameHull(Construct(points), ConstructReference(points)));
      }
    }
  }
}

// Large hulls: the reference's cost grows about as n^2.3 with the points on the hull, so
// the sphere and the coplanar third go to ORVALIS_HULL_REFERENCE_POINTS (2,000 by default;
// 10,000 takes the reference about ten seconds). In the ball most points end up inside.
TEST(HullReferenceTest, SameHullForLargeInputs) {
  const int largest = int(testing::EnvironmentNumber("ORVALIS_HULL_REFERENCE_POINTS", 2000));
  std::mt19937 random(17u);
  for (const Family& family : kFamilies) {
    const std::string name = family.name;
    int size = 1000;
    if (name == "sphere" || name == "coplanar third") size = largest;
    if (name == "ball") size = 10000;
    SCOPED_TRACE(::testing::Message() << family.name << ", " << size << " points");
    const std::vector<Point> points = family.make(random, size);
    ASSERT_TRUE(SameHull(Construct(points), ConstructReference(points)));
  }
}

// Points added after a construction, then built in by a second one.
TEST(HullReferenceTest, SameHullWhenPointsComeInTwoBatches) {
  std::mt19937 random(23u);
  for (const Family& family : kFamilies) {
    for (int size : {8, 60, 400}) {
      SCOPED_TRACE(::testing::Message() << family.name << ", " << size << " points");
      const std::vector<Point> points = family.make(random, size);
      const int half = size / 2;
      HullPicture hull, ref;
      ConvexHull h;
      reference::ClearHull();
      for (int i = 0; i < size; ++i) {
        h.AddPoint(i, points[i].x, points[i].y, points[i].z);
        reference::AddHullPoint(i, points[i].x, points[i].y, points[i].z);
        if (i + 1 == half) {
          hull.statuses.push_back(h.DoubleTriangle());
          ref.statuses.push_back(FromReference(reference::DoubleTriangle()));
          if (hull.statuses.back() != HullStatus::Ok) break;
          hull.statuses.push_back(h.ConstructHull());
          ref.statuses.push_back(FromReference(reference::ConstructHull()));
        }
      }
      if (hull.statuses.back() == HullStatus::Ok) {
        hull.statuses.push_back(h.ConstructHull());
        ref.statuses.push_back(FromReference(reference::ConstructHull()));
        Describe(hull, h.Vertices(), h.Edges(), h.Faces());
        Describe(ref, reference::hullVertices, reference::hullEdges, reference::hullFaces);
      }
      reference::ClearHull();
      ASSERT_TRUE(SameHull(hull, ref));
    }
  }
}

// Both count their records alike, so every allocation limit fails at the same step.
TEST(HullReferenceTest, SameStatusUnderEveryAllocationLimit) {
  std::mt19937 random(5u);
  for (const Family& family : kFamilies) {
    SCOPED_TRACE(family.name);
    const std::vector<Point> points = family.make(random, 14);
    for (int limit = 0; limit < 200; ++limit) {
      SCOPED_TRACE(limit);
      ASSERT_TRUE(SameHull(Construct(points, limit), ConstructReference(points, limit)));
    }
  }
}

// --- The hull fill -----------------------------------------------------------------------

// The hull fill as it was first written: two walks scanning every line, the reference hull,
// each boundary step tested against every face.
FillStatus ReferenceFillByHull(TilingDocument& document, std::int32_t line, std::int32_t point,
                               std::int32_t face) {
  int steps = 0;
  std::int32_t l = line, p = point;
  do {
    if (steps == kMaxHullFillSteps) return FillStatus::WalkNotClosed;
    WalkNextLine(document, l, p);
    ++steps;
  } while (l != line || p != point);
  std::vector<std::int32_t> stepLines(steps), stepReversed(steps), stepPoints(steps);
  for (int j = 0; j < steps; ++j) {
    stepLines[j] = l;
    stepReversed[j] = p != document.lines()[l].end0 ? 1 : 0;
    stepPoints[j] = p;
    WalkNextLine(document, l, p);
  }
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
      stepLines.erase(stepLines.begin() + m);
      stepReversed.erase(stepReversed.begin() + m);
      --boundarySteps;
    }
  }
  reference::ClearHull();
  reference::HullStatus status = reference::HullStatus::Ok;
  for (int i = 0; i < steps && status == reference::HullStatus::Ok; ++i) {
    const Vector3& b = document.Point(stepPoints[i]).base;
    status = reference::AddHullPoint(stepPoints[i], b.x, b.y, b.z);
  }
  if (status == reference::HullStatus::Ok) status = reference::AddHullPoint(NoIndex, 0.0, 0.0, 0.0);
  if (status == reference::HullStatus::Ok) status = reference::DoubleTriangle();
  if (status == reference::HullStatus::Ok) status = reference::ConstructHull();
  if (status != reference::HullStatus::Ok) {
    reference::ClearHull();
    switch (status) {
      case reference::HullStatus::Collinear:
        return FillStatus::Collinear;
      case reference::HullStatus::BadPoint:
        return FillStatus::BadPoint;
      default:
        return FillStatus::Coplanar;
    }
  }
  auto hasCentre = [](const reference::HullFace* f) {
    return f->vert[0]->vnum == NoIndex || f->vert[1]->vnum == NoIndex ||
           f->vert[2]->vnum == NoIndex;
  };
  reference::HullFace* f = reference::hullFaces;
  do {
    f->keep = hasCentre(f) ? 0 : 1;
    f = f->next;
  } while (f != reference::hullFaces);
  for (int j = 0; j < boundarySteps; ++j) {
    const TileLine& tl = document.lines()[stepLines[j]];
    const std::int32_t d = stepReversed[j] ? tl.end1 : tl.end0;
    const std::int32_t e = stepReversed[j] ? tl.end0 : tl.end1;
    f = reference::hullFaces;
    do {
      if (!hasCentre(f)) {
        for (int i = 0; i < 3; ++i) {
          if (f->vert[i]->vnum != d) continue;
          if (f->vert[(i + 2) % 3]->vnum == e) {
            f->keep = 2;
          } else if (f->vert[(i + 1) % 3]->vnum == e && f->keep == 1) {
            f->keep = 0;
          }
        }
      }
      f = f->next;
    } while (f != reference::hullFaces);
  }
  bool changed = true;
  while (changed) {
    changed = false;
    f = reference::hullFaces;
    do {
      if (f->keep == 1) {
        int lo = 2, hi = 0;
        for (const reference::HullEdge* edge : f->edges) {
          const int k = reference::OtherFace(edge, f)->keep;
          lo = std::min(lo, k);
          hi = std::max(hi, k);
        }
        if (lo >= 1 && hi == 2) {
          f->keep = 2;
          changed = true;
        } else if (lo == 0 && hi <= 1) {
          f->keep = 0;
          changed = true;
        }
      }
      f = f->next;
    } while (f != reference::hullFaces);
  }
  const std::int32_t before = document.triangleCount();
  f = reference::hullFaces;
  do {
    if (f->keep != 0) {
      document.AppendTriangle(f->vert[0]->vnum, f->vert[1]->vnum, f->vert[2]->vnum, face);
    }
    f = f->next;
  } while (f != reference::hullFaces);
  reference::ClearHull();
  // Written before fills that append nothing said so.
  return document.triangleCount() == before ? FillStatus::NoArea : FillStatus::Filled;
}

// A star-shaped region round a random point of the sphere, its corners joined in order,
// with dead ends into it, chords across it and lines elsewhere; walked either way round.
// Lines among the other points may cross the region's, so some walks never close.
void BuildRegion(TilingDocument& doc, std::mt19937 random, int corners) {
  const Point c = OnSphere(random);
  // Two tangent directions at c.
  Point t = std::fabs(c.x) < 0.9 ? Point{1, 0, 0} : Point{0, 1, 0};
  const double dot = t.x * c.x + t.y * c.y + t.z * c.z;
  t = {t.x - dot * c.x, t.y - dot * c.y, t.z - dot * c.z};
  const double tl = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
  t = {t.x / tl, t.y / tl, t.z / tl};
  const Point b{c.y * t.z - c.z * t.y, c.z * t.x - c.x * t.z, c.x * t.y - c.y * t.x};
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double size = 0.05 + 2.0 * unit(random);
  const bool round = unit(random) < 0.3;  // every corner at one distance: one plane
  auto place = [&](double u, double v) {
    const double x = c.x + u * t.x + v * b.x, y = c.y + u * t.y + v * b.y,
                 z = c.z + u * t.z + v * b.z;
    const double r = std::sqrt(x * x + y * y + z * z);
    return doc.AppendPoint(Vector3{float(x / r), float(y / r), float(z / r)}, 1.0f);
  };
  for (int k = 0; k < corners; ++k) {
    const double angle = -2.0 * 3.141592653589793 * k / corners;
    const double radius = size * (round ? 1.0 : 0.6 + 0.4 * unit(random));
    place(radius * std::cos(angle), radius * std::sin(angle));
  }
  for (int k = 0; k < corners; ++k)
    doc.AppendLine(k, (k + 1) % corners);
  for (int extra = int(random() % 4); extra > 0; --extra) {
    const int k = int(random() % corners);
    const double angle = -2.0 * 3.141592653589793 * k / corners;
    const std::int32_t inner = place(0.3 * size * std::cos(angle), 0.3 * size * std::sin(angle));
    doc.AppendLine(k, inner);  // a dead end into the region
  }
  if (corners > 4 && random() % 2) doc.AppendLine(0, corners / 2);  // a chord
  if (random() % 4 == 0) {  // a line across anywhere, which may cut the region
    doc.AppendLine(int(random() % doc.pointCount()), int(random() % doc.pointCount()));
  }
  // Lines among points of their own, anywhere on the sphere.
  const std::int32_t first = doc.pointCount();
  for (int k = 0; k < 20; ++k) {
    const Point p = OnSphere(random);
    doc.AppendPoint(Vector3{float(p.x), float(p.y), float(p.z)}, 1.0f);
  }
  for (int other = int(random() % 50); other > 0; --other) {
    doc.AppendLine(first + int(random() % 20), first + int(random() % 20));
  }
}

TEST(HullReferenceTest, SameFillAsTheReference) {
  std::mt19937 random(31u);
  for (int round = 0; round < 300; ++round) {
    const int corners = 3 + int(random() % (round % 10 == 0 ? 298 : 30));
    const std::uint32_t seed = random();
    const std::int32_t startPoint = random() % 2 ? 0 : 1;
    SCOPED_TRACE(::testing::Message() << "round " << round << ", " << corners << " corners");
    auto doc = std::make_unique<TilingDocument>();
    auto referenceDoc = std::make_unique<TilingDocument>();
    doc->InitOctahedral();
    referenceDoc->InitOctahedral();
    BuildRegion(*doc, std::mt19937(seed), corners);
    BuildRegion(*referenceDoc, std::mt19937(seed), corners);
    ASSERT_EQ(FillRegionByHull(*doc, 0, startPoint, 1),
              ReferenceFillByHull(*referenceDoc, 0, startPoint, 1));
    ASSERT_EQ(doc->triangleCount(), referenceDoc->triangleCount());
    for (std::int32_t i = 0; i < doc->triangleCount(); ++i) {
      const TileTriangle& a = doc->triangles()[i];
      const TileTriangle& b = referenceDoc->triangles()[i];
      ASSERT_TRUE(a.corner0 == b.corner0 && a.corner1 == b.corner1 && a.corner2 == b.corner2 &&
                  a.face == b.face)
          << "triangle " << i;
    }
  }
}

}  // namespace
}  // namespace orvalis
