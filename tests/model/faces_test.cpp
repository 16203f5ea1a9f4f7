// Faces: appending colours, deleting a face, renumbering triangles.
#include <gtest/gtest.h>

#include "edit_support.h"
#include "support/test_support.h"

namespace orvalis {
namespace {

using testing::Fingerprint;
using testing::IsSound;
using testing::MakeDocument;

// Faces 0 … 3 with colours (f, f, f, f) and one triangle each, plus one of face 1 more.
std::unique_ptr<TilingDocument> FourFaces() {
  auto d = MakeDocument(kOctahedral);
  const FaceColor black[1] = {{0, 0, 0, 0}};
  d->ReplaceFaceColors(black, 1);
  for (std::uint8_t f = 1; f < 4; ++f)
    d->AppendFaceColor(f, f, f, f);
  for (std::int32_t f : {0, 1, 2, 3, 1})
    d->AppendTriangle(-1, -2, -3, f);
  return d;
}

TEST(FaceTest, DeleteFaceRenumbersTheLastFaceIntoTheHole) {
  struct Case {
    const char* name;
    std::int32_t deleted;
    std::vector<std::uint8_t> colours;  // red byte of each face afterwards
    std::vector<std::int32_t> faces;    // face of each triangle afterwards
  };
  const Case cases[] = {{"face 1", 1, {0, 3, 2}, {0, 1, 2, 1, 1}},
                        {"face 0", 0, {3, 1, 2}, {0, 1, 2, 0, 1}},
                        {"the last face", 3, {0, 1, 2}, {0, 1, 2, 3, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = FourFaces();
    d->DeleteFace(c.deleted);  // its triangles stay: the caller clears them first
    ASSERT_EQ(d->faceCount(), 3);
    for (int f = 0; f < 3; ++f) {
      EXPECT_EQ(d->faceColors()[f],
                (FaceColor{c.colours[f], c.colours[f], c.colours[f], c.colours[f]}));
    }
    for (int t = 0; t < 5; ++t)
      EXPECT_EQ(d->triangles()[t].face, c.faces[t]) << "triangle " << t;
    EXPECT_TRUE(IsSound(*d));
  }
}

TEST(FaceTest, FaceOperationsRefuseFacesThatDoNotExist) {
  auto d = FourFaces();
  const std::string before = Fingerprint(*d);
  for (std::int32_t f : {4, -1, NoIndex, kMaxFaces}) {
    SCOPED_TRACE(f);
    d->DeleteFace(f);
    d->RenumberFace(f, 0);
    d->RenumberFace(0, f);
    EXPECT_TRUE(Fingerprint(*d) == before);
  }
  d->RenumberFace(1, 2);
  EXPECT_EQ(d->triangles()[1].face, 2);
  EXPECT_EQ(d->triangles()[4].face, 2);

  // Deleting every face leaves none; a further delete does nothing.
  auto e = MakeDocument(kOctahedral);
  e->DeleteFace(0);
  EXPECT_EQ(e->faceCount(), 0);
  e->DeleteFace(0);
  EXPECT_EQ(e->faceCount(), 0);
  EXPECT_TRUE(IsSound(*e));
}

TEST(FaceTest, AppendFaceColorStopsAtTheTableSize) {
  auto d = MakeDocument(kOctahedral);
  EXPECT_EQ(d->AppendFaceColor(0, 255, 255, 255), 1);
  EXPECT_EQ(d->faceColors()[1], kDefaultFaceColor);
  while (d->faceCount() < kMaxFaces)
    d->AppendFaceColor(1, 2, 3, 4);
  EXPECT_EQ(d->AppendFaceColor(9, 9, 9, 9), NoIndex);
  EXPECT_EQ(d->faceCount(), kMaxFaces);
  EXPECT_EQ(d->faceColors()[kMaxFaces - 1], (FaceColor{1, 2, 3, 4}));
}

}  // namespace
}  // namespace orvalis
