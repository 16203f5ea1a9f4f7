// The edit history: every editing command undone and redone byte for byte, drags as one step,
// Undo across New and Load, revisions, and the memory budget.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "edit/commands.h"
#include "edit/history.h"
#include "io/tiling_file.h"
#include "support/test_support.h"

namespace orvalis {
namespace {

Vector3 Unit(double x, double y, double z) {
  Vector3 v{float(x), float(y), float(z)};
  v.Normalize();
  return v;
}

// Three orbits A, B, C near the north pole chained A–B–C–A by line blocks (member 0 of each
// bounds a small triangle), a triangle of face 0 on A, B, C, a second face with a triangle on
// three mesh points, and the selection as the last Shift-click left it.
struct Fixture {
  std::unique_ptr<TilingDocument> document = testing::MakeDocument(kIcosahedral);
  Selection selection;

  Fixture() {
    TilingDocument& d = *document;
    for (const Vector3& p : {Unit(0.1, 0.02, 1), Unit(0.16, 0.03, 1), Unit(0.12, 0.09, 1)})
      InsertOrbitAt(d, selection, p);
    d.AddLineOrbit(0, 2 * d.Group().order);
    d.AppendTriangle(0, d.Group().order, 2 * d.Group().order, 0);
    d.AppendFaceColor(200, 10, 10, 255);
    d.AppendTriangle(-1, -2, -3, 1);
  }
};

struct CommandCase {
  const char* name;
  std::function<void(TilingDocument&, Selection&)> run;
};

TEST(HistoryTest, EveryCommandUndoesAndRedoesByteForByte) {
  const std::string path = ::testing::TempDir() + "history_octahedral.til";
  {
    auto other = testing::MakeDocument(kOctahedral);
    Selection s;
    InsertOrbitAt(*other, s, Unit(0.3, 0.2, 1));
    ASSERT_EQ(WriteTiling(*other, path), 1);
  }
  const CommandCase cases[] = {
      {"insert an orbit joined to the selected one",
       [](TilingDocument& d, Selection& s) { InsertOrbitAt(d, s, Unit(-0.2, 0.1, 1)); }},
      {"drag of 50 moves",
       [](TilingDocument& d, Selection& s) {
         s.selectedPoint = 3;
         for (int i = 0; i < 50; ++i)
           MoveSelectedOrbit(d, s, Unit(0.1 + 0.001 * i, 0.02, 1));
       }},
      {"grab merged into another orbit",
       [](TilingDocument& d, Selection& s) {
         s.grabMode = 1;
         s.grabbedPoint = d.Group().order;
         CompleteGrab(d, s, 0);
       }},
      {"grab snapped onto the mesh",
       [](TilingDocument& d, Selection& s) {
         s.grabMode = 1;
         s.grabbedPoint = 5;
         CompleteGrab(d, s, NoIndex);
       }},
      {"delete an orbit",
       [](TilingDocument& d, Selection& s) {
         s.selectedPoint = d.Group().order + 1;
         DeleteSelectedOrbit(d, s);
       }},
      {"delete a line block",
       [](TilingDocument& d, Selection& s) {
         s.selectedLine = d.Group().order + 2;
         DeleteSelectedLineBlock(d, s);
       }},
      // Round the image of the triangle A, B, C under R_1: face 0 covers only member 0's.
      {"walk triangle",
       [](TilingDocument& d, Selection& s) {
         s.selectedLine = 1;
         s.selectedPoint = d.lines()[1].end0;
         EXPECT_TRUE(WalkTriangle(d, s).added);
       }},
      {"fill by tessellation",
       [](TilingDocument& d, Selection& s) {
         s.selectedLine = 1;
         s.selectedPoint = d.lines()[1].end0;
         s.currentFace = 1;
         EXPECT_EQ(FillSelectedRegion(d, s, FillMethod::Tessellation).status, FillStatus::Filled);
       }},
      {"fill by hull",
       [](TilingDocument& d, Selection& s) {
         s.selectedLine = 1;
         s.selectedPoint = d.lines()[1].end0;
         s.currentFace = 1;
         EXPECT_EQ(FillSelectedRegion(d, s, FillMethod::Hull).status, FillStatus::Filled);
       }},
      {"delete a triangle",
       [](TilingDocument& d, Selection& s) {
         s.selectedTriangle = 0;
         DeleteSelectedTriangle(d, s);
       }},
      {"new face", [](TilingDocument& d, Selection&) { AddFace(d); }},
      {"delete a face",
       [](TilingDocument& d, Selection& s) {
         s.currentFace = 0;
         DeleteCurrentFace(d, s);
       }},
      {"face colour",
       [](TilingDocument& d, Selection& s) {
         s.currentFace = 1;
         SetCurrentFaceColor(d, s, 1, 2, 3);
       }},
      {"clear a face's triangles",
       [](TilingDocument& d, Selection& s) {
         s.currentFace = 0;
         ClearCurrentFace(d, s);
       }},
      {"raise a face on mesh points",
       [](TilingDocument& d, Selection& s) {
         s.currentFace = 1;
         RaiseSelectedFace(d, s);
       }},
      {"new tiling of the other group",
       [](TilingDocument& d, Selection& s) { NewTiling(d, s, kOctahedral); }},
      {"load a tiling of the other group",
       [&](TilingDocument& d, Selection& s) { ASSERT_EQ(LoadTiling(d, s, path), 1); }},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    TilingDocument& d = *f.document;
    EditHistory history;
    const std::string before = DocumentStateBytes(d);
    ASSERT_FALSE(before.empty());
    history.Begin(d, c.name);
    c.run(d, f.selection);
    ASSERT_TRUE(history.End(d)) << "the command changed nothing";
    const std::string after = DocumentStateBytes(d);
    const std::uint64_t edited = history.Revision();
    EXPECT_EQ(history.UndoName(), c.name);
    ASSERT_TRUE(history.Undo(d));
    EXPECT_TRUE(DocumentStateBytes(d) == before);
    EXPECT_EQ(history.Revision(), 0u);
    EXPECT_FALSE(history.CanUndo());
    ASSERT_TRUE(history.Redo(d));
    EXPECT_TRUE(DocumentStateBytes(d) == after);
    EXPECT_EQ(history.Revision(), edited);
    // Undo across a change of group rebuilds it: the order and meshes follow the kind.
    ASSERT_TRUE(history.Undo(d));
    EXPECT_EQ(d.Group().kind, kIcosahedral);
    EXPECT_EQ(d.Group().order, 60);
    EXPECT_EQ(d.meshPointCount(), 62);
  }
  std::remove(path.c_str());
}

TEST(HistoryTest, StepsThatChangeNothingAreNotKept) {
  Fixture f;
  TilingDocument& d = *f.document;
  EditHistory history;
  f.selection.selectedLine = 0;
  f.selection.selectedPoint = d.lines()[0].end0;
  EXPECT_FALSE(history.Record(d, "Next Line", [&] { return NextLine(d, f.selection); }) &&
               history.CanUndo());
  // A refused Delete Face: the current face names no face.
  f.selection.currentFace = 7;
  history.Record(d, "Delete Face", [&] { return DeleteCurrentFace(d, f.selection); });
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(history.Revision(), 0u);
}

TEST(HistoryTest, RevisionsNameStatesAndRedoGoesAfterANewStep) {
  Fixture f;
  TilingDocument& d = *f.document;
  EditHistory history;
  const auto step = [&](const char* name) { history.Record(d, name, [&] { AddFace(d); }); };
  step("first");
  step("second");
  EXPECT_EQ(history.Revision(), 2u);
  history.Undo(d);
  EXPECT_EQ(history.Revision(), 1u);
  EXPECT_EQ(history.RedoName(), "second");
  // A new step after an Undo drops the redo list and gets a number of its own.
  step("third");
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.Revision(), 3u);
  history.Undo(d);
  history.Undo(d);
  EXPECT_EQ(history.Revision(), 0u);
  EXPECT_EQ(d.faceCount(), 2);
}

TEST(HistoryTest, TheOldestStepsGoBeyondTheBudget) {
  Fixture f;
  TilingDocument& d = *f.document;
  // Room for about three snapshots of this tiling.
  const std::size_t snapshot = [&] {
    DocumentSnapshot s;
    CaptureSnapshot(d, s);
    return s.Bytes();
  }();
  EditHistory history(3 * snapshot + snapshot / 2);
  for (int i = 0; i < 10; ++i)
    history.Record(d, "face", [&] { AddFace(d); });
  EXPECT_LE(history.Bytes(), 3 * snapshot + snapshot / 2);
  EXPECT_GE(history.UndoCount(), 2u);
  EXPECT_LT(history.UndoCount(), 10u);
  while (history.Undo(d)) {
  }
  EXPECT_GT(d.faceCount(), 2);  // the first steps can no longer be undone
}

TEST(HistoryTest, SnapshotSizes) {
  // A small tiling's step is a few kilobytes; a full one stays under a megabyte.
  Fixture f;
  DocumentSnapshot small;
  CaptureSnapshot(*f.document, small);
  EXPECT_LT(small.Bytes(), 16u * 1024);
  TilingDocument& d = *f.document;
  testing::EditTables(d, [](testing::DocumentTables& t) {
    t.points.resize(kMaxUserPoints);
    t.lines.resize(kMaxLines);
    t.triangles.resize(kMaxTriangles);
  });
  DocumentSnapshot full;
  CaptureSnapshot(d, full);
  EXPECT_LT(full.Bytes(), 1024u * 1024);
}

}  // namespace
}  // namespace orvalis
