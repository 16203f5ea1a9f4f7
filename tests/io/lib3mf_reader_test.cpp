// The 3MF export read by lib3mf, the 3MF Consortium's own library, whose reader checks the
// package and the model against the 3MF core format and counts every departure.
#include <gtest/gtest.h>

#include "Model/COM/NMR_DLLInterfaces.h"
#include "file_fixtures.h"
#include "io/export_formats.h"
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

TEST(Lib3mfReaderTest, ReadsTheExportWithoutWarnings) {
  for (const bool raise : {false, true}) {
    SCOPED_TRACE(raise ? "raised tile" : "filled sphere");
    auto document = testing::MakeDocument();
    testing::BuildClosedTiling(*document, raise);
    SurfaceMesh expected;
    ASSERT_EQ(BuildSurfaceMesh(*document, expected), SurfaceMeshStatus::Built);
    testing::ScratchFolder folder;
    const std::string path = folder.Path("tiling.3mf");
    ASSERT_EQ(ExportTiling(*document, *ExportFormatForPath(path), path), 1);

    Held held;
    NMR::PLib3MFModel* model = nullptr;
    ASSERT_EQ(NMR::lib3mf_createmodel(&model), 0);
    held(model);
    NMR::PLib3MFModelReader* reader = nullptr;
    ASSERT_EQ(NMR::lib3mf_model_queryreader(model, "3mf", &reader), 0);
    held(reader);
    ASSERT_EQ(NMR::lib3mf_reader_readfromfileutf8(reader, path.c_str()), 0);
    DWORD warnings = 1;
    ASSERT_EQ(NMR::lib3mf_reader_getwarningcount(reader, &warnings), 0);
    EXPECT_EQ(warnings, 0u);

    NMR::PLib3MFModelResourceIterator* meshes = nullptr;
    ASSERT_EQ(NMR::lib3mf_model_getmeshobjects(model, &meshes), 0);
    held(meshes);
    BOOL more = false;
    ASSERT_EQ(NMR::lib3mf_resourceiterator_movenext(meshes, &more), 0);
    ASSERT_TRUE(more);
    NMR::PLib3MFModelResource* mesh = nullptr;
    ASSERT_EQ(NMR::lib3mf_resourceiterator_getcurrent(meshes, &mesh), 0);
    held(mesh);
    DWORD vertices = 0, triangles = 0;
    NMR::lib3mf_meshobject_getvertexcount(mesh, &vertices);
    NMR::lib3mf_meshobject_gettrianglecount(mesh, &triangles);
    EXPECT_EQ(vertices, expected.vertices.size());
    EXPECT_EQ(triangles, expected.triangles.size());

    NMR::PLib3MFModelResourceIterator* groups = nullptr;
    ASSERT_EQ(NMR::lib3mf_model_getbasematerials(model, &groups), 0);
    held(groups);
    ASSERT_EQ(NMR::lib3mf_resourceiterator_movenext(groups, &more), 0);
    ASSERT_TRUE(more);
    NMR::PLib3MFModelResource* materials = nullptr;
    ASSERT_EQ(NMR::lib3mf_resourceiterator_getcurrent(groups, &materials), 0);
    held(materials);
    DWORD count = 0;
    NMR::lib3mf_basematerial_getcount(materials, &count);
    ASSERT_EQ(count, expected.groups.size());
    for (DWORD m = 0; m < count; ++m) {
      BYTE red = 0, green = 0, blue = 0, alpha = 0;
      NMR::lib3mf_basematerial_getdisplaycolor(materials, m, &red, &green, &blue, &alpha);
      const FaceColor& c = expected.groups[m].color;
      EXPECT_EQ((FaceColor{red, green, blue, alpha}), (FaceColor{c.red, c.green, c.blue, 255}));
    }
  }
}

}  // namespace
}  // namespace orvalis
