// Helpers of the editing tests.
#include "edit_support.h"

#include <algorithm>
#include <cmath>

#include "model/document_invariants.h"

namespace orvalis::testing {

::testing::AssertionResult IsSound(const TilingDocument& document, bool wholeBlocks) {
  std::string problem = CheckDocumentInvariants(document);
  // Runs only if the first check found nothing, so the message reported is always that of the
  // earliest failing check.
  if (problem.empty() && wholeBlocks) problem = CheckLineBlocks(document);
  if (problem.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << problem;
}

namespace {

// Copies the raw memory of count elements, so comparison is bit by bit: 0.0f and -0.0f count as
// different.
template <typename T>
void AppendBytes(std::string& out, const T* data, std::int32_t count) {
  // A negative count would turn into a huge std::size_t in the multiplication below.
  if (count <= 0) return;
  out.append(reinterpret_cast<const char*>(data), sizeof(T) * std::size_t(count));
}

// Takes negative mesh indices as well as user points, since line ends and corners may be either.
void AppendPoint(std::vector<float>& out, const TilingDocument& d, std::int32_t p) {
  const TilePoint& point = d.Point(p);
  out.insert(out.end(), {point.base.x, point.base.y, point.base.z, point.weight});
}

}  // namespace

std::string Fingerprint(const TilingDocument& d) {
  std::string out;
  const std::int32_t counts[] = {d.Group().kind,     d.Group().order, d.pointCount(),
                                 d.meshPointCount(), d.lineCount(),   d.triangleCount(),
                                 d.faceCount()};
  // The 7 must match the number of entries in counts. Writing the counts first fixes where each
  // table ends in the string.
  AppendBytes(out, counts, 7);
  // The array holds the reserved slots besides the user points, so the length covers both and a
  // change in a reserved slot shows too.
  AppendBytes(out, d.points().data(), kReservedPointSlots + d.pointCount());
  AppendBytes(out, d.lines().data(), d.lineCount());
  AppendBytes(out, d.triangles().data(), d.triangleCount());
  AppendBytes(out, d.faceColors().data(), d.faceCount());
  return out;
}

Vector3 Unit(double x, double y, double z) {
  Vector3 v{float(x), float(y), float(z)};
  v.Normalize();
  return v;
}

// Before normalising, k = 0 gives (0.31, 0.52, 0.79) and k = 1 gives (0.38, 0.47, 0.82).
Vector3 GenericDirection(int k) {
  return Unit(0.31 + 0.07 * k, 0.52 - 0.05 * k, 0.79 + 0.03 * k);
}

std::vector<std::int32_t> AddOrbits(TilingDocument& document, int count) {
  std::vector<std::int32_t> starts;
  for (int k = 0; k < count; ++k) {
    starts.push_back(document.InsertPointOrbit(GenericDirection(k), 1.0f));
  }
  return starts;
}

// Eight floats a line, four for each end. The ends keep their order, so a line turned round gets
// another signature.
std::vector<std::vector<float>> LineSignatures(const TilingDocument& d) {
  std::vector<std::vector<float>> out;
  for (std::int32_t l = 0; l < d.lineCount(); ++l) {
    std::vector<float> s;
    AppendPoint(s, d, d.lines()[l].end0);
    AppendPoint(s, d, d.lines()[l].end1);
    out.push_back(s);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Thirteen floats a triangle: four for each corner, in stored order, then the face number.
std::vector<std::vector<float>> TriangleSignatures(const TilingDocument& d) {
  std::vector<std::vector<float>> out;
  for (std::int32_t t = 0; t < d.triangleCount(); ++t) {
    const TileTriangle& tri = d.triangles()[t];
    std::vector<float> s;
    for (std::int32_t c : {tri.corner0, tri.corner1, tri.corner2})
      AppendPoint(s, d, c);
    s.push_back(float(tri.face));
    out.push_back(s);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Subtracts in double. For (1, 2, 3) and (1.5, 2, 1) the differences are 0.5, 0 and 2, so the
// result is 2, not the Euclidean length.
double Distance(const Vector3& a, const Vector3& b) {
  return std::max(
      {std::fabs(double(a.x) - b.x), std::fabs(double(a.y) - b.y), std::fabs(double(a.z) - b.z)});
}

}  // namespace orvalis::testing
