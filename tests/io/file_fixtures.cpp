// Helpers of the file tests: scratch folders, file bytes, golden files, a sample tiling.
#include "file_fixtures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "geometry/matrix.h"
#include "support/test_support.h"
#include "surface/raise_face.h"

namespace orvalis::testing {

// Gives the file tests scratch space, raw file access, comparison with stored references and
// ready-made tilings. The tiling builders start from an initialised, cleared document and fill it
// either through the document's append calls or by editing a copy of its tables and loading that
// back in one step. Mesh points are addressed by negative indices, so mesh vertex v of m is point
// v - m, and user points count up from 0. Helpers that assert return nothing: a fatal failure ends
// the helper but not its caller.
ScratchFolder::ScratchFolder() {
  const char* root = std::getenv("TMPDIR");
  std::string pattern = std::string(root && *root ? root : "/tmp") + "/orvalis-test-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern must be writable and holds the real folder name
  // only after this call.
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot create a scratch folder from " << pattern;
  }
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // The error_code overload reports file system errors here instead of throwing, which a
  // destructor must not do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // The directory iterator promises no order, so sorting is what lets a test compare against a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Closing flushes the buffer, so a write error that shows up only then still fails the check
  // below.
  out.close();
  ASSERT_TRUE(out) << "cannot write " << path;
}

bool PathExists(const std::string& path) {
  std::error_code ignored;
  // symlink_status does not follow the last link, so a dangling symbolic link counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

std::string GoldenPath(const std::string& name) {
  return std::string(ORVALIS_GOLDEN_DIR "/") + name;
}

void ExpectMatchesGolden(const std::string& bytes, const std::string& name) {
  const std::string reference = GoldenPath(name);
  const char* regenerate = std::getenv("ORVALIS_REGENERATE_GOLDEN");
  if (regenerate && std::strcmp(regenerate, "1") == 0) {
    WriteFileBytes(reference, bytes);
    std::printf("regenerated %s\n", reference.c_str());
    return;
  }
  // A reference that cannot be read comes back empty, so any non-empty output is reported as
  // differing from byte 0.
  const std::string expected = ReadFileBytes(reference);
  if (bytes == expected) return;
  WriteFileBytes(reference + ".actual", bytes);
  // The four-iterator form stops at the shorter end. If 100 bytes match the start of a 120-byte
  // reference, the reported position is 100.
  const auto mismatch = std::mismatch(bytes.begin(), bytes.end(), expected.begin(), expected.end());
  ADD_FAILURE() << name << " differs from its reference (" << bytes.size() << " bytes, reference "
                << expected.size() << ") first at byte " << (mismatch.first - bytes.begin())
                << "; the actual bytes are in " << reference << ".actual";
}

namespace {

Vector3 Scaled(const Vector3& v, float weight) {
  return {v.x * weight, v.y * weight, v.z * weight};
}

// The reserved mesh point nearest to v, as snapping an orbit onto the mesh finds it.
std::int32_t NearestMeshPoint(const TilingDocument& d, const Vector3& v) {
  std::int32_t best = -d.meshPointCount();
  // The squared distance between two unit vectors is at most 4, so starting at 5 lets the first
  // mesh point win. The strict comparison below keeps the lowest index on a tie.
  double bestDistance = 5.0;
  for (std::int32_t j = -d.meshPointCount(); j < 0; ++j) {
    const Vector3& b = d.Point(j).base;
    const double dx = double(b.x) - v.x, dy = double(b.y) - v.y, dz = double(b.z) - v.z;
    const double distance = dx * dx + dy * dy + dz * dz;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = j;
    }
  }
  return best;
}

}  // namespace

void BuildSampleTiling(TilingDocument& d) {
  d.InitOctahedral();
  d.ClearTiling();
  const std::int32_t n = d.Group().order;
  DocumentTables t = TablesOf(d);
  // Unit length: 0.2304 + 0.36 + 0.4096 = 1, so the rotated members lie on the unit sphere too.
  const Vector3 p{0.48f, 0.6f, 0.64f};
  // Points 0 to n - 1 are the orbit; the two extra places, 24 and 25 for n = 24, take the
  // duplicates made below.
  t.points.resize(std::size_t(n) + 2);
  for (std::int32_t j = 0; j < n; ++j) {
    TilePoint& member = t.points[std::size_t(j)];
    member.base = Transform(d.Group().rotations[std::size_t(j)], p);
    member.weight = 1.0f;
    member.position = member.base;
  }
  // The line block from member 0 to the last mesh point, with the other end of line j at
  // the mesh point that R_j carries the last one to.
  const Vector3 meshEnd = d.Point(-1).base;
  for (std::int32_t j = 0; j < n; ++j) {
    t.lines.push_back(
        {d.Group().Product(j, 0),
         NearestMeshPoint(d, Transform(d.Group().rotations[std::size_t(j)], meshEnd))});
  }
  // Members 0 and 1 raised as a face is raised; their duplicates keep weight 1.
  for (std::int32_t j = 0; j < 2; ++j) {
    TilePoint& raised = t.points[std::size_t(j)];
    TilePoint& copy = t.points[std::size_t(n + j)];
    // The copy must come before the raise, or the duplicate would take over the raised weight and
    // position.
    copy = raised;
    // The sum is formed in double and rounded to float once, which gives 1.1f.
    raised.weight = float(1.0 * (0.1f + 1.0));
    raised.position = Scaled(raised.base, raised.weight);
  }
  TilePoint& mesh = t.meshPoints.back();  // point −1
  mesh.weight = 1.1f;
  mesh.position = Scaled(mesh.base, mesh.weight);

  // Triangle 0 joins raised members 0 and 1 to the last mesh point. Triangle 1 joins member 1 to
  // both duplicates, 25 and 24. In triangle 2, -26 is the first of the 26 mesh points. The fourth
  // number is the face.
  t.triangles = {{0, 1, -1, 1}, {1, n + 1, n, 0}, {2, 3, -26, 0}};
  t.faceColors.push_back({128, 0, 255, 7});
  LoadTables(d, t);
}

void BuildClosedTiling(TilingDocument& d, bool raise) {
  d.InitIcosahedral();
  d.ClearTiling();
  // The cleared document still has face 0, so the appended colour becomes face 1, which the loop
  // below relies on.
  ASSERT_EQ(d.AppendFaceColor(200, 40, 10, 255), 1);
  const std::int32_t m = d.meshPointCount();
  for (std::int32_t t = 0; t < d.sphereMesh().TriangleCount(); ++t) {
    const MeshTriangle& tri = d.sphereMesh().triangles[std::size_t(t)];
    // Subtracting m turns mesh vertex 0 into point -m and vertex m - 1 into point -1.
    ASSERT_NE(d.AppendTriangle(tri.corner0 - m, tri.corner1 - m, tri.corner2 - m, t < 60 ? 0 : 1),
              NoIndex);
  }
  if (!raise) return;
  ASSERT_EQ(d.AppendFaceColor(10, 200, 40, 255), 2);
  // Face 2 has to own triangle 0 before the raise, which works on a whole face. No other triangle
  // is in it, so just this one is lifted.
  EditTables(d, [](DocumentTables& t) { t.triangles[0].face = 2; });
  const TileTriangle first = d.triangles()[0];
  ASSERT_NE(d.AppendLine(first.corner0, first.corner1), NoIndex);
  ASSERT_NE(d.AppendLine(first.corner1, first.corner2), NoIndex);
  ASSERT_NE(d.AppendLine(first.corner2, first.corner0), NoIndex);
  // Faces 0, 1 and 2 exist by now, so 3 is the index of the new face that takes the walls.
  ASSERT_EQ(RaiseCurrentFace(d, 2), 3);
}

void BuildCheckerboard(TilingDocument& d, int kind, bool raise, bool userCorners) {
  if (kind == kOctahedral) {
    d.InitOctahedral();
  } else {
    d.InitIcosahedral();
  }
  d.ClearTiling();
  ASSERT_EQ(d.AppendFaceColor(240, 200, 40, 255), 1);
  const SphereMesh& mesh = d.sphereMesh();
  const std::int32_t m = d.meshPointCount();
  // Of a mesh triangle's corners, exactly one is a vertex of the base polyhedron (the most
  // triangles meet there) and one an edge's midpoint (four meet there); the triangles whose
  // corner after the vertex is the midpoint alternate with the others.
  std::vector<int> valence(std::size_t(mesh.VertexCount()), 0);
  // Counts how many mesh triangles meet at each vertex. On the icosahedral mesh that is 10 at a
  // polyhedron vertex, 6 at a face centre and 4 at an edge midpoint; on the octahedral mesh 8, 6
  // and 4.
  for (const MeshTriangle& t : mesh.triangles) {
    for (int c : {t.corner0, t.corner1, t.corner2})
      ++valence[std::size_t(c)];
  }
  const int most = *std::max_element(valence.begin(), valence.end());
  DocumentTables tables = TablesOf(d);
  // User point v becomes a copy of mesh point v - m, reset to weight 1. The copies go in mesh
  // order into an empty table, so a mesh vertex number is also its user point index and the offset
  // below is 0.
  if (userCorners) {
    for (std::int32_t v = 0; v < m; ++v) {
      TilePoint p = d.Point(v - m);
      p.weight = 1.0f;
      p.position = p.base;
      tables.points.push_back(p);
    }
  }
  const std::int32_t offset = userCorners ? 0 : -m;
  for (const MeshTriangle& t : mesh.triangles) {
    const int c[3] = {t.corner0, t.corner1, t.corner2};
    const int at = valence[std::size_t(c[0])] == most   ? 0
                   : valence[std::size_t(c[1])] == most ? 1
                                                        : 2;
    // Valences 6, 10, 4 put the vertex at position 1 with the midpoint after it, so face 0.
    // Valences 10, 6, 4 have the centre after the vertex, so face 1. The modulo wraps from the
    // last corner to the first.
    const std::int32_t face = valence[std::size_t(c[(at + 1) % 3])] == 4 ? 0 : 1;
    tables.triangles.push_back({c[0] + offset, c[1] + offset, c[2] + offset, face});
    if (face == 0) {
      // Two triangles of face 0 never share a side, so no side is entered twice.
      for (int k = 0; k < 3; ++k)
        tables.lines.push_back({c[k] + offset, c[(k + 1) % 3] + offset});
    }
  }
  LoadTables(d, tables);
  if (raise) {
    ASSERT_EQ(RaiseCurrentFace(d, 0), 2);
  }
}

void BuildOctants(TilingDocument& d) {
  d.InitOctahedral();
  d.ClearTiling();
  ASSERT_EQ(d.AppendFaceColor(30, 90, 220, 255), 1);
  const std::int32_t m = d.meshPointCount();
  const SphereMesh& mesh = d.sphereMesh();
  for (std::int32_t t = 0; t < mesh.TriangleCount(); ++t) {
    const MeshTriangle& tri = mesh.triangles[std::size_t(t)];
    // The octant of the base face the triangle came from: its first child's centre.
    const MeshTriangle& first = mesh.triangles[std::size_t(t / 6 * 6)];
    // The corner sum is not divided by 3, since only the signs of its coordinates matter.
    double centre[3] = {0.0, 0.0, 0.0};
    for (int c : {first.corner0, first.corner1, first.corner2}) {
      centre[0] += mesh.vertices[std::size_t(c)].x;
      centre[1] += mesh.vertices[std::size_t(c)].y;
      centre[2] += mesh.vertices[std::size_t(c)].z;
    }
    // Crossing into a neighbouring octant flips one sign and with it the product: (+, +, +) goes
    // to face 0 and (+, +, -) to face 1.
    const std::int32_t face = centre[0] * centre[1] * centre[2] > 0.0 ? 0 : 1;
    ASSERT_NE(d.AppendTriangle(tri.corner0 - m, tri.corner1 - m, tri.corner2 - m, face), NoIndex);
  }
}

const std::vector<TilingFixture>& ClosedFixtures() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The lambdas capture nothing, which lets them convert to the plain function pointers of
  // the fixture.
  static const std::vector<TilingFixture> fixtures = {
      {"icosahedral, two colours", [](TilingDocument& d) { BuildClosedTiling(d, false); }},
      {"octahedral octants", [](TilingDocument& d) { BuildOctants(d); }},
      {"raised face", [](TilingDocument& d) { BuildClosedTiling(d, true); }},
      {"raised checkerboard", [](TilingDocument& d) { BuildCheckerboard(d, kIcosahedral, true); }},
  };
  return fixtures;
}

::testing::AssertionResult SameTiling(const TilingDocument& a, const TilingDocument& b) {
  // The order of the checks matters: the byte comparisons take their lengths from a, so equal
  // counts must be settled first. Comparing bytes makes 0.0 and -0.0 differ. Only the first
  // difference found is reported.
  std::ostringstream why;
  if (a.Group().kind != b.Group().kind || a.Group().order != b.Group().order ||
      a.meshPointCount() != b.meshPointCount()) {
    why << "kind/order/mesh points " << a.Group().kind << "/" << a.Group().order << "/"
        << a.meshPointCount() << " vs " << b.Group().kind << "/" << b.Group().order << "/"
        << b.meshPointCount();
  } else if (a.pointCount() != b.pointCount() || a.lineCount() != b.lineCount() ||
             a.triangleCount() != b.triangleCount() || a.faceCount() != b.faceCount()) {
    why << "counts P/L/T/F " << a.pointCount() << "/" << a.lineCount() << "/" << a.triangleCount()
        << "/" << a.faceCount() << " vs " << b.pointCount() << "/" << b.lineCount() << "/"
        << b.triangleCount() << "/" << b.faceCount();
  } else if (std::memcmp(a.UserPoints(), b.UserPoints(), sizeof(TilePoint) * a.pointCount()) != 0) {
    why << "point records differ";
  } else if (std::memcmp(a.lines().data(), b.lines().data(), sizeof(TileLine) * a.lineCount()) !=
             0) {
    why << "line records differ";
  } else if (std::memcmp(a.triangles().data(), b.triangles().data(),
                         sizeof(TileTriangle) * a.triangleCount()) != 0) {
    why << "triangle records differ";
  } else if (!std::equal(a.faceColors().begin(), a.faceColors().begin() + a.faceCount(),
                         b.faceColors().begin())) {
    why << "face colours differ";
  } else {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << why.str();
}

}  // namespace orvalis::testing
