// The export table, the byte layouts of the formats, empty tilings and failed exports.
#include "io/export_formats.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cstring>
#include <limits>

#include "file_fixtures.h"
#include "geometry/rounding.h"
#include "io/mesh_formats.h"
#include "io/slide_export.h"
#include "support/test_support.h"

namespace orvalis {
namespace {

using testing::ReadFileBytes;
using testing::ScratchFolder;
using testing::WriteFileBytes;

const ExportFormat& Format(const char* suffix) {
  const ExportFormat* format = ExportFormatForPath(std::string("x.") + suffix);
  if (!format) std::abort();
  return *format;
}

std::uint32_t U32At(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}
float FloatAt(const std::string& bytes, std::size_t at) {
  return std::bit_cast<float>(U32At(bytes, at));
}

TEST(ExportFormatsTest, TableAndSuffixes) {
  const auto formats = ExportFormats();
  ASSERT_EQ(formats.size(), 5u);
  const char* names[] = {"SLIDE", "OBJ", "STL", "glTF", "3MF"};
  for (std::size_t i = 0; i < formats.size(); ++i) {
    EXPECT_STREQ(formats[i].name, names[i]);
    EXPECT_EQ(ExportFormatForPath(std::string("a/b.") + formats[i].suffix), &formats[i]);
    EXPECT_NE(std::string(formats[i].filter).find(std::string("*.") + formats[i].suffix),
              std::string::npos);
    EXPECT_EQ(formats[i].warnWhenNotClosed, i == 2 || i == 4) << names[i];
    EXPECT_EQ(formats[i].sized, i != 0) << names[i];
  }
  EXPECT_EQ(ExportFormatForPath("Tiling.GLB"), &formats[3]);
  EXPECT_EQ(ExportFormatForPath("x.tar.obj"), &formats[1]);
  for (const char* path : {"x.ply", "x", "x.obj.bak", "dir.obj/x", "x.", ".stl/x"}) {
    EXPECT_EQ(ExportFormatForPath(path), nullptr) << path;
  }
}

// The SLIDE row writes exactly what the SLIDE export always wrote.
TEST(ExportFormatsTest, SlideRowKeepsItsBytes) {
  auto document = testing::MakeDocument();
  testing::BuildSampleTiling(*document);
  ScratchFolder folder;
  ASSERT_EQ(ExportTiling(*document, Format("slf"), folder.Path("a.slf")), 1);
  ASSERT_EQ(ExportSlide(*document, folder.Path("b.slf")), 1);
  EXPECT_EQ(ReadFileBytes(folder.Path("a.slf")), ReadFileBytes(folder.Path("b.slf")));
  testing::ExpectMatchesGolden(ReadFileBytes(folder.Path("a.slf")), "sample_octahedral.slf");
}

// One triangle with a raised corner and a second face: the OBJ and MTL text in full.
TEST(ExportFormatsTest, ObjAndMtlText) {
  auto d = testing::MakeDocument();
  d->ClearTiling();
  ASSERT_EQ(d->AppendFaceColor(128, 0, 255, 7), 1);
  const std::int32_t a = d->AppendPoint({1.0f, 0.0f, 0.0f}, 1.1f);
  const std::int32_t b = d->AppendPoint({0.0f, 1.0f, 0.0f}, 1.0f);
  d->AppendTriangle(a, b, -1, 1);
  d->AppendTriangle(b, a, -2, 0);
  ScratchFolder folder;
  // In millimetres: a sphere 4 mm across doubles every coordinate.
  ASSERT_EQ(ExportTiling(*d, Format("obj"), folder.Path("tile.v2.obj"), ExportOptions{4.0}), 1);
  const Vector3 m1 = d->Point(-1).position, m2 = d->Point(-2).position;
  std::string v1, v2;
  for (const auto& [out, p] : {std::pair{&v1, m1}, std::pair{&v2, m2}}) {
    AppendShortestFloat(*out, float(p.x * 2.0));
    *out += ' ';
    AppendShortestFloat(*out, float(p.y * 2.0));
    *out += ' ';
    AppendShortestFloat(*out, float(p.z * 2.0));
  }
  // Each triangle's flat normal, from its corners as written.
  std::string n1, n2;
  const Vector3 b2{0.0f, 2.0f, 0.0f}, a2{2.2f, 0.0f, 0.0f};
  for (const auto& [out, n] : {std::pair{&n1, FlatNormal(b2, a2, ScaleInDouble(m2, 2.0))},
                               std::pair{&n2, FlatNormal(a2, b2, ScaleInDouble(m1, 2.0))}}) {
    AppendShortestFloat(*out, n.x);
    *out += ' ';
    AppendShortestFloat(*out, n.y);
    *out += ' ';
    AppendShortestFloat(*out, n.z);
  }
  EXPECT_EQ(ReadFileBytes(folder.Path("tile.v2.obj")),
            "# Orvalis tiling\nmtllib tile.v2.mtl\n"
            "v 0 2 0\nv 2.2 0 0\nv " +
                v2 + "\nv " + v1 + "\nvn " + n1 + "\nvn " + n2 +
                "\n"
                "g face00000\nusemtl face00000\nf 1//1 2//1 3//1\n"
                "g face00001\nusemtl face00001\nf 2//2 1//2 4//2\n");
  // The colour is the diffuse colour alone: no ambient colour of its own.
  EXPECT_EQ(ReadFileBytes(folder.Path("tile.v2.mtl")),
            "# Orvalis tiling: one material per face\n"
            "\nnewmtl face00000\nKa 0 0 0\nKd 0 1 1\nillum 1\n"
            "\nnewmtl face00001\nKa 0 0 0\nKd 0.5019608 0 1\nillum 1\n");
}

// The diameter sizes STL, OBJ and 3MF in millimetres and glTF in metres, coordinate by
// coordinate in double then rounded to float; SLIDE keeps the unit sphere.
TEST(ExportFormatsTest, TheDiameterSizesTheMeshFormats) {
  auto document = testing::MakeDocument();
  testing::BuildClosedTiling(*document, true);
  SurfaceMesh mesh;
  ASSERT_EQ(BuildSurfaceMesh(*document, mesh), SurfaceMeshStatus::Built);
  ScratchFolder folder;
  ASSERT_EQ(ExportTiling(*document, Format("slf"), folder.Path("unit.slf")), 1);
  for (const double diameter : {2.0, kDefaultDiameterMm, 37.5, 1e6}) {
    SCOPED_TRACE(diameter);
    const ExportOptions options{diameter};
    ASSERT_EQ(ExportTiling(*document, Format("stl"), folder.Path("t.stl"), options), 1);
    ASSERT_EQ(ExportTiling(*document, Format("glb"), folder.Path("t.glb"), options), 1);
    ASSERT_EQ(ExportTiling(*document, Format("slf"), folder.Path("t.slf"), options), 1);
    const std::string stl = ReadFileBytes(folder.Path("t.stl"));
    const std::string glb = ReadFileBytes(folder.Path("t.glb"));
    // The glTF buffer (after the JSON chunk and the binary chunk's header) holds the
    // positions, the normals (as many) and the corners' indices.
    const std::size_t positions = 20 + U32At(glb, 12) + 8;
    const std::size_t splitVertices = (U32At(glb, positions - 8) - 12 * mesh.triangles.size()) / 24;
    const std::size_t indices = positions + 24 * splitVertices;
    ASSERT_EQ(stl.size(), 84 + 50 * mesh.triangles.size());
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
      for (int k = 0; k < 3; ++k) {
        const std::uint32_t v = mesh.triangles[t][std::size_t(k)];
        const Vector3 mm = ScaleInDouble(mesh.vertices[v], diameter / 2);
        const Vector3 metres = ScaleInDouble(mesh.vertices[v], diameter / 2 / 1000);
        const std::size_t at = 84 + 50 * t + 12 + 12 * std::size_t(k);
        EXPECT_EQ((Vector3{FloatAt(stl, at), FloatAt(stl, at + 4), FloatAt(stl, at + 8)}), mm);
        const std::size_t in = positions + 12 * U32At(glb, indices + 4 * (3 * t + std::size_t(k)));
        EXPECT_EQ((Vector3{FloatAt(glb, in), FloatAt(glb, in + 4), FloatAt(glb, in + 8)}), metres);
      }
    }
    EXPECT_EQ(ReadFileBytes(folder.Path("t.slf")), ReadFileBytes(folder.Path("unit.slf")));
  }
  // A sphere 2 mm across is the unit sphere: the coordinates keep every bit.
  ASSERT_EQ(ExportTiling(*document, Format("stl"), folder.Path("t.stl"), ExportOptions{2.0}), 1);
  EXPECT_EQ(ReadFileBytes(folder.Path("t.stl")), FormatStl(mesh));
}

// A diameter that is no size refuses every format before anything is written.
TEST(ExportFormatsTest, RefusesADiameterThatIsNoSize) {
  auto document = testing::MakeDocument();
  testing::BuildClosedTiling(*document, false);
  for (const double diameter : {0.0, -10.0, 1.0000001e6, std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(diameter);
    for (const ExportFormat& format : ExportFormats()) {
      ScratchFolder folder;
      std::string reason;
      EXPECT_EQ(ExportTiling(*document, format, folder.Path(std::string("x.") + format.suffix),
                             ExportOptions{diameter}, &reason),
                0);
      EXPECT_NE(reason.find("diameter"), std::string::npos) << reason;
      EXPECT_TRUE(folder.Entries().empty());
    }
  }
}

TEST(ExportFormatsTest, ShortestFloatsReadBackExactly) {
  for (const float v : {0.0f, -0.0f, 1.1f, 1e-5f, 0.35682213f, -3.4028235e38f,
                        std::numeric_limits<float>::denorm_min()}) {
    std::string text;
    AppendShortestFloat(text, v);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(std::strtof(text.c_str(), nullptr)),
              std::bit_cast<std::uint32_t>(v))
        << text;
  }
}

// STL: header, count, and per facet its normal, its corners at their drawn positions in
// millimetres in the order they run, and a zero attribute word.
TEST(ExportFormatsTest, StlLayout) {
  auto document = testing::MakeDocument();
  testing::BuildClosedTiling(*document, true);
  SurfaceMesh mesh;
  ASSERT_EQ(BuildSurfaceMesh(*document, mesh), SurfaceMeshStatus::Built);
  ScratchFolder folder;
  ASSERT_EQ(ExportTiling(*document, Format("stl"), folder.Path("t.stl")), 1);
  const std::string stl = ReadFileBytes(folder.Path("t.stl"));
  const double mm = MillimetresPerUnit(kDefaultDiameterMm);
  ASSERT_EQ(stl.size(), 84u + 50u * 126u);
  EXPECT_FALSE(stl.starts_with("solid"));
  EXPECT_EQ(U32At(stl, 80), 126u);
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    const std::size_t at = 84 + 50 * t;
    const TileTriangle& source = document->triangles()[std::size_t(mesh.sourceTriangles[t])];
    const std::int32_t corners[3] = {source.corner0, source.corner1, source.corner2};
    for (int k = 0; k < 3; ++k) {
      const Vector3& p = document->Point(corners[k]).position;
      EXPECT_EQ(FloatAt(stl, at + 12 + 12 * k), float(p.x * mm));
      EXPECT_EQ(FloatAt(stl, at + 16 + 12 * k), float(p.y * mm));
      EXPECT_EQ(FloatAt(stl, at + 20 + 12 * k), float(p.z * mm));
    }
    // Outward: on the sphere's triangles (not the raised tile's walls, face 3, which stand
    // almost radially) the normal points away from the centre, as the first corner does.
    const Vector3 n{FloatAt(stl, at), FloatAt(stl, at + 4), FloatAt(stl, at + 8)};
    EXPECT_NEAR(n.Dot(n), 1.0, 1e-6);
    if (source.face != 3) {
      EXPECT_GT(n.Dot(document->Point(corners[0]).position), 0.5);
    }
    EXPECT_EQ(stl[at + 48], 0);
    EXPECT_EQ(stl[at + 49], 0);
  }
}

// The 3-D formats refuse a tiling with no triangle to write, or none that faces out, and
// write nothing; SLIDE, which keeps the tiling itself, writes an empty one.
TEST(ExportFormatsTest, NoEmptyFiles) {
  struct Case {
    const char* name;
    void (*build)(TilingDocument&);
    const char* reason;
  };
  const Case cases[] = {
      {"empty", [](TilingDocument& d) { d.ClearTiling(); },
       "the tiling has no triangles to export"},
      {"only a repeated corner",
       [](TilingDocument& d) {
         d.ClearTiling();
         d.AppendTriangle(-1, -1, -2, 0);
       },
       "the tiling has no triangles to export"},
      {"one triangle facing the centre",
       [](TilingDocument& d) {
         testing::BuildClosedTiling(d, false);
         const TileTriangle t = d.triangles()[0];
         d.ClearTiling();
         d.AppendTriangle(t.corner0, t.corner2, t.corner1, 0);  // turned over
       },
       "every triangle of the tiling faces the centre: nothing to export"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto document = testing::MakeDocument();
    c.build(*document);
    ScratchFolder folder;
    for (const ExportFormat& format : ExportFormats()) {
      SCOPED_TRACE(format.name);
      const std::string path = folder.Path(std::string("empty.") + format.suffix);
      std::string reason;
      if (!format.sized) {
        ASSERT_EQ(ExportTiling(*document, format, path, &reason), 1) << reason;
        continue;
      }
      EXPECT_EQ(ExportTiling(*document, format, path, &reason), 0);
      EXPECT_EQ(reason, c.reason);
      EXPECT_FALSE(testing::PathExists(path));
      EXPECT_FALSE(testing::PathExists(folder.Path("empty.mtl")));
    }
  }
}

// glTF's header and 3MF's package are what readers look for first; both are the same bytes
// every time.
TEST(ExportFormatsTest, BinaryContainers) {
  auto document = testing::MakeDocument();
  testing::BuildClosedTiling(*document, true);
  SurfaceMesh mesh;
  ASSERT_EQ(BuildSurfaceMesh(*document, mesh), SurfaceMeshStatus::Built);
  std::string glb, again;
  ASSERT_TRUE(FormatGlb(mesh, glb));
  ASSERT_TRUE(FormatGlb(mesh, again));
  EXPECT_EQ(glb, again);
  EXPECT_EQ(U32At(glb, 4), 2u);
  EXPECT_EQ(U32At(glb, 8), glb.size());
  EXPECT_EQ(glb.size() % 4, 0u);
  EXPECT_EQ(glb.substr(16, 4), "JSON");

  std::string package;
  // Triangles with a repeated vertex are left out; with none left there is no object.
  SurfaceMesh sliver;
  sliver.vertices = {Vector3{}, Vector3{1.0f, 0.0f, 0.0f}};
  sliver.normals = sliver.vertices;
  sliver.triangles = {{0, 1, 1}};
  sliver.groups = {{0, kDefaultFaceColor, 0, 1}};
  SurfaceMesh empty;
  empty.groups = {{0, kDefaultFaceColor, 0, 0}};
  ASSERT_TRUE(Format3mf(sliver, package));
  ASSERT_TRUE(Format3mf(empty, again));
  EXPECT_EQ(package, again);

  ASSERT_TRUE(Format3mf(mesh, package));
  ASSERT_TRUE(Format3mf(mesh, again));
  EXPECT_EQ(package, again);
  EXPECT_TRUE(package.starts_with("PK\x03\x04"));
  for (const char* part : {"[Content_Types].xml", "_rels/.rels", "3D/3dmodel.model"}) {
    EXPECT_NE(package.find(part), std::string::npos) << part;
  }
}

// A failed export writes nothing: a bad document is refused before any file is touched,
// and a file that cannot be replaced keeps its old bytes.
TEST(ExportFormatsTest, FailuresLeaveFilesAlone) {
  auto bad = testing::MakeDocument();
  testing::BuildClosedTiling(*bad, false);
  testing::EditTables(*bad, [](testing::DocumentTables& t) {
    t.meshPoints[t.meshPoints.size() - 3].position.y = std::numeric_limits<float>::quiet_NaN();
  });
  auto good = testing::MakeDocument();
  testing::BuildClosedTiling(*good, false);
  for (const ExportFormat& format : ExportFormats()) {
    SCOPED_TRACE(format.name);
    ScratchFolder folder;
    const std::string path = folder.Path(std::string("old.") + format.suffix);
    WriteFileBytes(path, "old bytes");
    std::string reason;
    if (format.suffix != std::string("slf")) {  // SLIDE writes every position as it is
      EXPECT_EQ(ExportTiling(*bad, format, path, &reason), 0);
      EXPECT_NE(reason.find("not finite"), std::string::npos) << reason;
    }
    EXPECT_EQ(ExportTiling(*good, format, folder.Path("missing/x.") + format.suffix, &reason), 0);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ReadFileBytes(path), "old bytes");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{std::string("old.") + format.suffix});
  }
}

// When the OBJ file itself cannot be replaced, the MTL file written before it is put back.
TEST(ExportFormatsTest, FailedObjPutsTheMaterialFileBack) {
  auto document = testing::MakeDocument();
  testing::BuildClosedTiling(*document, false);
  ScratchFolder folder;
  ASSERT_EQ(mkdir(folder.Path("a.obj").c_str(), 0755), 0);  // a folder cannot be replaced
  ASSERT_EQ(mkdir(folder.Path("b.obj").c_str(), 0755), 0);
  WriteFileBytes(folder.Path("a.mtl"), "old materials");
  std::string reason;
  EXPECT_EQ(ExportTiling(*document, Format("obj"), folder.Path("a.obj"), &reason), 0);
  EXPECT_EQ(ExportTiling(*document, Format("obj"), folder.Path("b.obj"), &reason), 0);
  EXPECT_EQ(ReadFileBytes(folder.Path("a.mtl")), "old materials");
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a.mtl", "a.obj", "b.obj"}));
}

}  // namespace
}  // namespace orvalis
