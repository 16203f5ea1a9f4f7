// Independent readers on the exports: the Khronos glTF validator (node), ADMesh on STL, and
// Assimp's importer on OBJ and 3MF.
#include <assimp/material.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <assimp/Importer.hpp>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <tuple>

#include "file_fixtures.h"
#include "geometry/model_size.h"
#include "geometry/rounding.h"
#include "io/export_formats.h"
#include "support/test_support.h"
#include "surface/surface_mesh.h"

namespace orvalis {
namespace {

using testing::ScratchFolder;

// Drawn positions, in millimetres at the default diameter, must come back within this
// distance in each coordinate.
constexpr double kPositionTolerance = 1e-4;
// Colours come back as floats from c · (1/255).
constexpr double kColorTolerance = 1e-6;

struct Fixture {
  const char* name;
  std::function<void(TilingDocument&)> build;
};

const Fixture kFixtures[] = {
    {"filled sphere", [](TilingDocument& d) { testing::BuildClosedTiling(d, false); }},
    {"raised tile", [](TilingDocument& d) { testing::BuildClosedTiling(d, true); }},
    {"raised checkerboard",
     [](TilingDocument& d) { testing::BuildCheckerboard(d, kIcosahedral, true); }},
    // A pinched wall: a triangle with a repeated corner, which every format leaves out.
    {"pinched",
     [](TilingDocument& d) {
       testing::BuildClosedTiling(d, true);
       d.AppendTriangle(-1, -1, -2, 0);
     }},
};

const ExportFormat& Format(const char* suffix) {
  const ExportFormat* format = ExportFormatForPath(std::string("x.") + suffix);
  if (!format) std::abort();
  return *format;
}

std::string Export(const TilingDocument& document, const ScratchFolder& folder,
                   const char* suffix) {
  const std::string path = folder.Path(std::string("tiling.") + suffix);
  std::string reason;
  EXPECT_EQ(ExportTiling(document, Format(suffix), path, &reason), 1) << reason;
  return path;
}

// Standard output of a shell command, and its exit status.
std::string RunCommand(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) {
    status = -1;
    return out;
  }
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.append(buffer, n);
  const int raw = pclose(pipe);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

bool HasProgram(const char* name) {
  int status = 0;
  RunCommand(std::string("command -v ") + name, status);
  return status == 0;
}

// The whole number in "label : N" in text (spaces around the colon optional), or -1.
long NumberAfter(const std::string& text, const std::string& label) {
  for (std::size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
    std::size_t i = at + label.size();
    while (i < text.size() && text[i] == ' ')
      ++i;
    if (i >= text.size() || text[i] != ':') continue;
    ++i;
    while (i < text.size() && text[i] == ' ')
      ++i;
    if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      return std::stol(text.substr(i));
    }
  }
  return -1;
}

TEST(ExportReadersTest, GltfValidatorReportsNoErrorOrWarning) {
  const char* validator = std::getenv("ORVALIS_GLTF_VALIDATOR");
  if (!HasProgram("node") || !validator || !testing::PathExists(validator)) {
    GTEST_SKIP() << "node or the gltf-validator package is missing "
                    "(scripts/install-validators.sh installs it)";
  }
  for (const Fixture& fixture : kFixtures) {
    SCOPED_TRACE(fixture.name);
    auto document = testing::MakeDocument();
    fixture.build(*document);
    ScratchFolder folder;
    const std::string path = Export(*document, folder, "glb");
    int status = 0;
    const std::string report = RunCommand(
        "node " + testing::TestDataPath("validate_gltf.js") + " " + validator + " " + path, status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_TRUE(report.starts_with("errors 0 warnings 0\n")) << report;
  }
}

TEST(ExportReadersTest, AdmeshCountsFacetsAndOpenEdges) {
  if (!HasProgram("admesh")) GTEST_SKIP() << "admesh is missing (Debian: admesh)";
  struct Case {
    const char* name;
    bool raise;
    bool removeOne;
    long facets;
    long openFacets;  // facets with one side unconnected
  };
  const Case cases[] = {
      {"filled sphere", false, false, 120, 0},
      {"raised tile", true, false, 126, 0},
      {"one triangle missing", false, true, 119, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto document = testing::MakeDocument();
    testing::BuildClosedTiling(*document, c.raise);
    if (c.removeOne) document->DeleteTriangle(7);
    ScratchFolder folder;
    const std::string path = Export(*document, folder, "stl");
    int status = 0;
    // --exact: only edges that match exactly count as connected, nothing is mended.
    const std::string report = RunCommand("admesh --exact " + path, status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_EQ(NumberAfter(report, "Number of facets"), c.facets) << report;
    EXPECT_EQ(NumberAfter(report, "Facets with 1 disconnected edge"), c.openFacets) << report;
    EXPECT_EQ(NumberAfter(report, "Facets with 2 disconnected edges"), 0) << report;
    EXPECT_EQ(NumberAfter(report, "Facets with 3 disconnected edges"), 0) << report;
    EXPECT_EQ(NumberAfter(report, "Backwards edges"), 0) << report;
    EXPECT_EQ(NumberAfter(report, "Degenerate facets"), 0) << report;
  }
}

aiColor3D DiffuseOf(const aiMaterial& material) {
  aiColor3D color(-1.0f, -1.0f, -1.0f);
  material.Get(AI_MATKEY_COLOR_DIFFUSE, color);
  return color;
}

void ExpectColor(const aiColor3D& color, const FaceColor& expected) {
  EXPECT_NEAR(color.r, expected.red / 255.0, kColorTolerance);
  EXPECT_NEAR(color.g, expected.green / 255.0, kColorTolerance);
  EXPECT_NEAR(color.b, expected.blue / 255.0, kColorTolerance);
}

// Corner k of imported face f of mesh m lies at the drawn position of the document's
// triangle that the export wrote there.
void ExpectCorners(const TilingDocument& document, const aiMesh& mesh, unsigned f,
                   std::int32_t source) {
  const TileTriangle& t = document.triangles()[std::size_t(source)];
  const std::int32_t corners[3] = {t.corner0, t.corner1, t.corner2};
  ASSERT_EQ(mesh.mFaces[f].mNumIndices, 3u);
  for (int k = 0; k < 3; ++k) {
    const aiVector3D& v = mesh.mVertices[mesh.mFaces[f].mIndices[k]];
    const Vector3 p =
        ScaleInDouble(document.Point(corners[k]).position, MillimetresPerUnit(kDefaultDiameterMm));
    EXPECT_NEAR(v.x, p.x, kPositionTolerance);
    EXPECT_NEAR(v.y, p.y, kPositionTolerance);
    EXPECT_NEAR(v.z, p.z, kPositionTolerance);
  }
}

// A fixture's document, its surface mesh, and its export as Assimp reads it.
struct Imported {
  std::unique_ptr<TilingDocument> document = testing::MakeDocument();
  SurfaceMesh expected;
  ScratchFolder folder;
  Assimp::Importer importer;
  const aiScene* scene = nullptr;

  Imported(const Fixture& fixture, const char* suffix) {
    fixture.build(*document);
    EXPECT_EQ(BuildSurfaceMesh(*document, expected), SurfaceMeshStatus::Built);
    LeaveOutRepeatedCorners(expected);
    scene = importer.ReadFile(Export(*document, folder, suffix), 0);
    EXPECT_NE(scene, nullptr) << importer.GetErrorString();
  }
};

// OBJ: one mesh per face group, in order, each with its own material and colour.
TEST(ExportReadersTest, AssimpReadsTheObjExport) {
  for (const Fixture& fixture : kFixtures) {
    SCOPED_TRACE(fixture.name);
    const Imported in(fixture, "obj");
    if (!in.scene) continue;
    ASSERT_EQ(in.scene->mNumMeshes, in.expected.groups.size());
    for (unsigned m = 0; m < in.scene->mNumMeshes; ++m) {
      const aiMesh& mesh = *in.scene->mMeshes[m];
      const SurfaceFaceGroup& group = in.expected.groups[m];
      ASSERT_EQ(mesh.mNumFaces, group.count);
      const aiMaterial& material = *in.scene->mMaterials[mesh.mMaterialIndex];
      EXPECT_EQ(std::string(material.GetName().C_Str()), "face0000" + std::to_string(group.face));
      ExpectColor(DiffuseOf(material), group.color);
      for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        ExpectCorners(*in.document, mesh, f, in.expected.sourceTriangles[group.first + f]);
      }
    }
  }
}

// 3MF: Assimp reads the object as one mesh in millimetres. (Assimp 5.2 reads no colour
// groups; lib3mf_reader_test checks the colours.)
TEST(ExportReadersTest, AssimpReadsThe3mfExport) {
  for (const Fixture& fixture : kFixtures) {
    SCOPED_TRACE(fixture.name);
    const Imported in(fixture, "3mf");
    if (!in.scene) continue;
    ASSERT_EQ(in.scene->mNumMeshes, 1u);
    const aiMesh& mesh = *in.scene->mMeshes[0];
    ASSERT_EQ(mesh.mNumFaces, in.expected.triangles.size());
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
      ExpectCorners(*in.document, mesh, f, in.expected.sourceTriangles[f]);
    }
  }
}

// A triangle as its corners' positions, starting at its least corner (so the way it runs is
// kept), and a file's triangles as a sorted list of them.
using Corners = std::array<float, 9>;
using TriangleSet = std::vector<Corners>;

Corners Canonical(const aiVector3D* p[3]) {
  int first = 0;
  for (int k = 1; k < 3; ++k) {
    if (std::tie(p[k]->x, p[k]->y, p[k]->z) < std::tie(p[first]->x, p[first]->y, p[first]->z))
      first = k;
  }
  Corners c{};
  for (int k = 0; k < 3; ++k) {
    const aiVector3D& v = *p[(first + k) % 3];
    c[std::size_t(3 * k)] = v.x;
    c[std::size_t(3 * k + 1)] = v.y;
    c[std::size_t(3 * k + 2)] = v.z;
  }
  return c;
}

// Every triangle of every mesh Assimp reads from the file (no post-processing), in
// millimetres (glTF's metres scaled by 1000 and rounded back to float).
TriangleSet TrianglesOf(const std::string& path, float scale) {
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(path, 0);
  EXPECT_NE(scene, nullptr) << path << ": " << importer.GetErrorString();
  TriangleSet set;
  if (!scene) return set;
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    const aiMesh& mesh = *scene->mMeshes[m];
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
      EXPECT_EQ(mesh.mFaces[f].mNumIndices, 3u);
      aiVector3D corners[3];
      const aiVector3D* p[3];
      for (int k = 0; k < 3; ++k) {
        corners[k] = mesh.mVertices[mesh.mFaces[f].mIndices[k]] * scale;
        p[k] = &corners[k];
      }
      set.push_back(Canonical(p));
    }
  }
  std::sort(set.begin(), set.end());
  return set;
}

// STL, OBJ, glTF and 3MF hold the same triangles, as the surface mesh less its triangles
// with a repeated corner gives them; raised, pinched and closed fixtures alike.
TEST(ExportReadersTest, EveryFormatHoldsTheSameTriangles) {
  std::vector<Fixture> fixtures(std::begin(kFixtures), std::end(kFixtures));
  for (const testing::TilingFixture& f : testing::ClosedFixtures())
    fixtures.push_back({f.name, f.build});
  for (const Fixture& fixture : fixtures) {
    SCOPED_TRACE(fixture.name);
    auto document = testing::MakeDocument();
    fixture.build(*document);
    ScratchFolder folder;
    const TriangleSet stl = TrianglesOf(Export(*document, folder, "stl"), 1.0f);
    ASSERT_FALSE(stl.empty());
    const float toMm = 1000.0f;
    for (const auto& [suffix, scale] : {std::pair{"obj", 1.0f}, {"3mf", 1.0f}, {"glb", toMm}}) {
      SCOPED_TRACE(suffix);
      const TriangleSet other = TrianglesOf(Export(*document, folder, suffix), scale);
      ASSERT_EQ(other.size(), stl.size());
      // Each triangle matches one of the STL's, its corners in the same turn, within the
      // tolerance (glTF's metres come back as millimetres only nearly).
      std::vector<char> matched(stl.size(), 0);
      for (const Corners& t : other) {
        bool found = false;
        for (std::size_t u = 0; u < stl.size() && !found; ++u) {
          for (std::size_t turn = 0; turn < 3 && !matched[u] && !found; ++turn) {
            found = true;
            for (std::size_t k = 0; k < 9 && found; ++k)
              found = std::abs(t[k] - stl[u][(k + 3 * turn) % 9]) <= kPositionTolerance;
            if (found) matched[u] = 1;
          }
        }
        EXPECT_TRUE(found) << t[0] << " " << t[1] << " " << t[2];
      }
    }
  }
}

// glTF's normals, read back by Assimp, are the face normals of a flat tiling at every
// corner; OBJ's too.
TEST(ExportReadersTest, NormalsAreTheFaceNormals) {
  auto document = testing::MakeDocument();
  testing::BuildClosedTiling(*document, false);
  ScratchFolder folder;
  for (const char* suffix : {"glb", "obj"}) {
    SCOPED_TRACE(suffix);
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(Export(*document, folder, suffix), 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    std::size_t faces = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
      const aiMesh& mesh = *scene->mMeshes[m];
      ASSERT_TRUE(mesh.HasNormals());
      for (unsigned f = 0; f < mesh.mNumFaces; ++f, ++faces) {
        const unsigned* i = mesh.mFaces[f].mIndices;
        aiVector3D n = (mesh.mVertices[i[1]] - mesh.mVertices[i[0]]) ^
                       (mesh.mVertices[i[2]] - mesh.mVertices[i[0]]);
        n.Normalize();
        for (int k = 0; k < 3; ++k) {
          const aiVector3D& got = mesh.mNormals[i[k]];
          EXPECT_NEAR((got - n).Length(), 0.0, 1e-5) << "face " << faces << " corner " << k;
        }
      }
    }
    EXPECT_EQ(faces, 120u);
  }
}

}  // namespace
}  // namespace orvalis
