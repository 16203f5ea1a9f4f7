// The 3MF export read by lib3mf, the 3MF Consortium's own library, whose reader checks the
// package and the model against the 3MF core format and counts every departure.
#include <gtest/gtest.h>

#include "Model/COM/NMR_DLLInterfaces.h"
#include "file_fixtures.h"
#include "geometry/rounding.h"
#include "io/export_formats.h"
#include "io/kit_export.h"
#include "support/test_support.h"
#include "surface/surface_mesh.h"

namespace orvalis {
namespace {

// lib3mf's objects, released when the test is done with them.
class Held {
 public:
  ~Held() {
    for (auto it = held_.rbegin(); it != held_.rend(); ++it)
      NMR::lib3mf_release(*it);
  }
  template <typename T>
  T* operator()(T* object) {
    if (object) held_.push_back(object);
    return object;
  }

 private:
  std::vector<NMR::PLib3MFBase*> held_;
};

// One mesh object as lib3mf reads it: its vertices and, per triangle, its corners and the
// colour of its first corner (the export gives a triangle one colour).
struct ReadObject {
  std::vector<Vector3> vertices;
  std::vector<std::array<DWORD, 3>> triangles;
  std::vector<FaceColor> colors;
};

struct ReadModel {
  DWORD warnings = 1;
  DWORD unit = 0;
  std::vector<ReadObject> objects;
};

void Read3mf(const std::string& path, ReadModel& read) {
  Held held;
  NMR::PLib3MFModel* model = nullptr;
  ASSERT_EQ(NMR::lib3mf_createmodel(&model), 0);
  held(model);
  NMR::PLib3MFModelReader* reader = nullptr;
  ASSERT_EQ(NMR::lib3mf_model_queryreader(model, "3mf", &reader), 0);
  held(reader);
  ASSERT_EQ(NMR::lib3mf_reader_readfromfileutf8(reader, path.c_str()), 0);
  ASSERT_EQ(NMR::lib3mf_reader_getwarningcount(reader, &read.warnings), 0);
  ASSERT_EQ(NMR::lib3mf_model_getunit(model, &read.unit), 0);

  NMR::PLib3MFModelResourceIterator* meshes = nullptr;
  ASSERT_EQ(NMR::lib3mf_model_getmeshobjects(model, &meshes), 0);
  held(meshes);
  BOOL more = false;
  while (NMR::lib3mf_resourceiterator_movenext(meshes, &more) == 0 && more) {
    NMR::PLib3MFModelResource* mesh = nullptr;
    ASSERT_EQ(NMR::lib3mf_resourceiterator_getcurrent(meshes, &mesh), 0);
    held(mesh);
    ReadObject& object = read.objects.emplace_back();
    DWORD vertices = 0, triangles = 0;
    NMR::lib3mf_meshobject_getvertexcount(mesh, &vertices);
    NMR::lib3mf_meshobject_gettrianglecount(mesh, &triangles);
    for (DWORD v = 0; v < vertices; ++v) {
      NMR::MODELMESHVERTEX vertex{};
      NMR::lib3mf_meshobject_getvertex(mesh, v, &vertex);
      object.vertices.push_back(
          {vertex.m_fPosition[0], vertex.m_fPosition[1], vertex.m_fPosition[2]});
    }
    NMR::PLib3MFPropertyHandler* properties = nullptr;
    ASSERT_EQ(NMR::lib3mf_meshobject_createpropertyhandler(mesh, &properties), 0);
    held(properties);
    for (DWORD t = 0; t < triangles; ++t) {
      NMR::MODELMESHTRIANGLE triangle{};
      NMR::lib3mf_meshobject_gettriangle(mesh, t, &triangle);
      object.triangles.push_back(
          {triangle.m_nIndices[0], triangle.m_nIndices[1], triangle.m_nIndices[2]});
      NMR::MODELMESH_TRIANGLECOLOR_SRGB color{};
      NMR::lib3mf_propertyhandler_getcolor(properties, t, &color);
      object.colors.push_back({color.m_Colors[0].m_Red, color.m_Colors[0].m_Green,
                               color.m_Colors[0].m_Blue, color.m_Colors[0].m_Alpha});
    }
  }
}

// The export at two sizes: no warning, the unit millimetre, every corner at its drawn
// position × diameter / 2 and every triangle in its face's colour (the colour group).
TEST(Lib3mfReaderTest, ReadsTheExportInMillimetresWithItsColours) {
  for (const bool raise : {false, true}) {
    for (const double diameter : {kDefaultDiameterMm, 37.5}) {
      SCOPED_TRACE(raise ? "raised tile" : "filled sphere");
      SCOPED_TRACE(diameter);
      auto document = testing::MakeDocument();
      testing::BuildClosedTiling(*document, raise);
      SurfaceMesh expected;
      ASSERT_EQ(BuildSurfaceMesh(*document, expected), SurfaceMeshStatus::Built);
      testing::ScratchFolder folder;
      const std::string path = folder.Path("tiling.3mf");
      ASSERT_EQ(ExportTiling(*document, *ExportFormatForPath(path), path, ExportOptions{diameter}),
                1);

      ReadModel read;
      Read3mf(path, read);
      EXPECT_EQ(read.warnings, 0u);
      EXPECT_EQ(read.unit, DWORD(NMR::MODELUNIT_MILLIMETER));
      ASSERT_EQ(read.objects.size(), 1u);
      const ReadObject& object = read.objects[0];
      ASSERT_EQ(object.vertices.size(), expected.vertices.size());
      ASSERT_EQ(object.triangles.size(), expected.triangles.size());
      for (std::size_t v = 0; v < object.vertices.size(); ++v) {
        EXPECT_EQ(object.vertices[v], ScaleInDouble(expected.vertices[v], diameter / 2));
      }
      for (const SurfaceFaceGroup& group : expected.groups) {
        for (std::uint32_t t = group.first; t < group.first + group.count; ++t) {
          const FaceColor& c = group.color;
          EXPECT_EQ(object.colors[t], (FaceColor{c.red, c.green, c.blue, 255})) << t;
          EXPECT_EQ(object.triangles[t][0], expected.triangles[t][0]);
        }
      }
    }
  }
}

// A tile kit's package: one object per part, each in its part's colour, no warning.
TEST(Lib3mfReaderTest, ReadsTheKitPackage) {
  auto document = testing::MakeDocument();
  testing::BuildCheckerboard(*document, kIcosahedral, true);
  testing::ScratchFolder folder;
  TileKit kit;
  std::string reason;
  ASSERT_EQ(ExportTileKit(*document, TileKitOptions{}, folder.Path("kit"), &reason, &kit), 1)
      << reason;
  ReadModel read;
  Read3mf(folder.Path("kit/kit.3mf"), read);
  EXPECT_EQ(read.warnings, 0u);
  EXPECT_EQ(read.unit, DWORD(NMR::MODELUNIT_MILLIMETER));
  ASSERT_EQ(read.objects.size(), kit.parts.size());
  for (std::size_t p = 0; p < kit.parts.size(); ++p) {
    SCOPED_TRACE(p);
    const FaceColor& c = kit.parts[p].color;
    EXPECT_EQ(read.objects[p].triangles.size(), kit.parts[p].solid.triangles.size());
    for (const FaceColor& color : read.objects[p].colors)
      EXPECT_EQ(color, (FaceColor{c.red, c.green, c.blue, 255}));
  }
}

}  // namespace
}  // namespace orvalis
