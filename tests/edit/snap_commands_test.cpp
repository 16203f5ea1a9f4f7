// Snapping to the axes: a Shift-click, a drag's release and a grab's click on a mesh point's
// dot leave what a Shift-click, G and a click on the dot leave; and the colour of a new face.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/commands.h"
#include "edit_support.h"
#include "support/test_support.h"

namespace orvalis {
namespace {

using testing::Fingerprint;
using testing::GenericDirection;
using testing::IsSound;
using testing::MakeDocument;
using testing::Unit;

std::int32_t MeshPointAt(const TilingDocument& d, Vector3 base) {
  for (std::int32_t j = -d.meshPointCount(); j < 0; ++j) {
    if (d.Point(j).base == base) return j;
  }
  return NoIndex;
}

// An octahedral tiling with two orbits joined by a line block and, behind them, two single
// points (a raise's duplicates), so that index shifts show.
struct Tiling {
  std::unique_ptr<TilingDocument> d = MakeDocument(kOctahedral);
  std::int32_t p, q, axis, otherAxis;
  Tiling() {
    p = d->InsertPointOrbit(GenericDirection(0), 1.0f);
    q = d->InsertPointOrbit(GenericDirection(1), 1.0f);
    d->AddLineOrbit(p, q);
    d->AppendPoint(Unit(0.2, 0.9, 0.1), 1.0f);
    d->AppendPoint(Unit(0.1, 0.9, 0.2), 1.0f);
    axis = MeshPointAt(*d, {0, 0, 1});
    otherAxis = MeshPointAt(*d, Unit(1, 1, 1));
  }
};

TEST(SnapCommandsTest, ShiftClickOnADotIsShiftClickThenGrabOntoIt) {
  const Vector3 nearAxis = Unit(0.01, 0.005, 1);
  struct Case {
    const char* name;
    std::int32_t (*selected)(const Tiling&);
    bool addsLines;
  };
  const Case cases[] = {
      {"nothing selected", [](const Tiling&) { return NoIndex; }, false},
      {"an orbit's member 0", [](const Tiling& t) { return t.q; }, true},
      {"another member", [](const Tiling& t) { return t.q + 7; }, true},
      {"another axis", [](const Tiling& t) { return t.otherAxis; }, true},
      {"the same axis", [](const Tiling& t) { return t.axis; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tiling twoSteps, oneStep;
    ASSERT_NE(twoSteps.axis, NoIndex);
    Selection s;
    s.selectedPoint = c.selected(twoSteps);
    ASSERT_TRUE(InsertOrbitAt(*twoSteps.d, s, nearAxis));
    s.grabMode = 1;  // G
    s.grabbedPoint = s.selectedPoint;
    s.selectedPoint = twoSteps.axis;  // the click on the dot picks it
    ASSERT_TRUE(CompleteGrab(*twoSteps.d, s, twoSteps.axis));

    Selection direct;
    direct.selectedPoint = c.selected(oneStep);
    const std::int32_t lines = oneStep.d->lineCount();
    ASSERT_TRUE(JoinToMeshPoint(*oneStep.d, direct, oneStep.axis));
    EXPECT_EQ(Fingerprint(*oneStep.d), Fingerprint(*twoSteps.d));
    EXPECT_EQ(direct.selectedPoint, oneStep.axis);
    EXPECT_EQ(s.selectedPoint, direct.selectedPoint);
    EXPECT_EQ(oneStep.d->lineCount() > lines, c.addsLines);
    if (c.addsLines) {
      // Line 0 of the new block runs from the axis point itself.
      EXPECT_EQ(oneStep.d->lines()[lines].end0, oneStep.axis);
    }
    EXPECT_TRUE(IsSound(*oneStep.d));
  }
}

TEST(SnapCommandsTest, DropAndGrabPutTheChosenPointOnTheDot) {
  // Member 3 of q goes onto the pole, whichever mesh point lies nearest to it.
  Tiling dropped, grabbed, plain;
  const std::int32_t member = dropped.q + 3;
  ASSERT_NE(dropped.d->NearestMeshPoint(dropped.d->Point(member).base), dropped.axis);
  const Vector3 partner = dropped.d->Point(dropped.p + 3).base;

  Selection s;
  s.selectedPoint = member;
  ASSERT_TRUE(DropSelectedOrbitOn(*dropped.d, s, dropped.axis));
  EXPECT_EQ(s.selectedPoint, dropped.axis);
  bool joined = false;
  for (std::int32_t l = 0; l < dropped.d->lineCount(); ++l) {
    const TileLine& line = dropped.d->lines()[l];
    joined = joined || (line.end1 == dropped.axis && dropped.d->Point(line.end0).base == partner);
  }
  EXPECT_TRUE(joined);
  EXPECT_EQ(dropped.d->pointCount(), plain.d->pointCount() - 24);
  EXPECT_TRUE(IsSound(*dropped.d));

  // A grab's click on the dot does the same; without the dot the grab snaps as before, each
  // member to the mesh point nearest the grabbed one's image.
  Selection g;
  g.grabMode = 1;
  g.grabbedPoint = member;
  g.selectedPoint = grabbed.axis;
  ASSERT_TRUE(CompleteGrab(*grabbed.d, g, grabbed.axis, grabbed.axis));
  EXPECT_EQ(Fingerprint(*grabbed.d), Fingerprint(*dropped.d));
  EXPECT_EQ(g.selectedPoint, grabbed.axis);
  Selection h;
  h.grabMode = 1;
  h.grabbedPoint = member;
  ASSERT_TRUE(CompleteGrab(*plain.d, h, plain.axis));
  EXPECT_NE(Fingerprint(*plain.d), Fingerprint(*dropped.d));

  // Nothing to drop: no orbit selected, or no mesh point named.
  Tiling untouched;
  const std::string before = Fingerprint(*untouched.d);
  Selection none;
  EXPECT_FALSE(DropSelectedOrbitOn(*untouched.d, none, untouched.axis));
  none.selectedPoint = untouched.d->pointCount() - 1;  // a single point
  EXPECT_FALSE(DropSelectedOrbitOn(*untouched.d, none, untouched.axis));
  none.selectedPoint = untouched.q;
  EXPECT_FALSE(DropSelectedOrbitOn(*untouched.d, none, 0));
  EXPECT_FALSE(JoinToMeshPoint(*untouched.d, none, untouched.p));
  EXPECT_EQ(Fingerprint(*untouched.d), before);
}

int DistanceSquared(const FaceColor& a, const FaceColor& b) {
  const int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
  return dr * dr + dg * dg + db * db;
}

TEST(FaceColorTest, NewFacesTakeDistinctPaletteColours) {
  auto d = MakeDocument();
  // A new tiling's face 0 is cyan: each new face takes a colour apart from every face before.
  for (int k = 1; k < 8; ++k) {
    SCOPED_TRACE(k);
    const FaceColor color = NewFaceColor(*d);
    for (std::int32_t f = 0; f < d->faceCount(); ++f) {
      EXPECT_GE(DistanceSquared(color, d->faceColors()[f]),
                kDistinctColorDistance * kDistinctColorDistance);
    }
    ASSERT_EQ(AddFace(*d), k);
    EXPECT_EQ(d->faceColors()[k], color);
  }
  EXPECT_EQ(d->faceColors()[1], kFacePalette[0]);

  // A face the user coloured like the first palette colour moves New Face on to the next.
  auto recoloured = MakeDocument();
  recoloured->SetFaceColor(0, 250, 150, 10);
  EXPECT_EQ(NewFaceColor(*recoloured), kFacePalette[1]);

  // Every palette colour in use: the one farthest from its nearest face (ties: the first).
  auto full = MakeDocument();
  full->ClearTiling();
  for (const FaceColor& c : kFacePalette)
    full->AppendFaceColor(c.red, c.green, c.blue, c.spare);
  const FaceColor last = NewFaceColor(*full);
  EXPECT_EQ(last, kFacePalette[0]);
  while (AddFace(*full) != NoIndex) {
  }
  EXPECT_EQ(full->faceCount(), kMaxFaces);
}

}  // namespace
}  // namespace orvalis
