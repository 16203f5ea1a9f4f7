// The editor without widgets: start-up state, resizing, right-button rotation and zoom, the
// key table of each selection mode, and selections kept sound through edits.
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/editor.h"
#include "geometry/matrix.h"
#include "io/tiling_file.h"
#include "support/document_tables.h"

namespace orvalis {
namespace {

std::unique_ptr<Editor> StartedEditor(int width = 200, int height = 100) {
  auto editor = std::make_unique<Editor>();
  editor->Start(PixelFormatRequest{}, width, height, 1.0);
  return editor;
}

TEST(EditorTest, StartUpState) {
  auto editor = StartedEditor(600, 400);
  ASSERT_NE(editor->GetRenderContext(), nullptr);
  EXPECT_FALSE(editor->GetRenderContext()->HasContext());  // until the toolkit makes one
  EXPECT_EQ(editor->GetRenderContext()->depthBits, 32);
  EXPECT_EQ(editor->SelectMode(), kSelectPoints);
  EXPECT_EQ(editor->SelectedPoint(), NoIndex);
  EXPECT_EQ(editor->SelectedLine(), NoIndex);
  EXPECT_EQ(editor->SelectedTriangle(), NoIndex);
  EXPECT_EQ(editor->CurrentFace(), 0);
  EXPECT_FALSE(editor->GrabPending());
  EXPECT_FALSE(editor->CursorHit());
  EXPECT_EQ(editor->CursorPoint(), Vector3{});
  EXPECT_EQ(editor->Display().showSphere, 1);
  EXPECT_EQ(editor->Display().showBasis, 1);
  EXPECT_EQ(editor->Display().showFundamentalZone, 1);
  EXPECT_EQ(editor->Display().showSelectedNormals, 1);
  EXPECT_EQ(editor->Display().showOtherNormals, 0);
  EXPECT_EQ(editor->ViewDistance(), 10.0f);
  EXPECT_EQ(editor->ViewRotation(), (Quaternion{0, 0, 0, 1}));
  EXPECT_EQ(editor->CenterX(), 300);
  EXPECT_EQ(editor->CenterY(), 200);
  EXPECT_EQ(editor->Document().Group().kind, kIcosahedral);
  EXPECT_EQ(editor->Document().meshPointCount(), 62);
  EXPECT_EQ(editor->Document().pointCount(), 0);
  EXPECT_EQ(editor->Document().faceCount(), 1);
  EXPECT_EQ(editor->GetCamera().projection, FrustumMatrix(ProjectionFrustum(600, 400)));
  EXPECT_EQ(editor->GetCamera().modelView, TranslationMatrix(0, 0, -10.0f));
}

TEST(EditorTest, ResizeFollowsTheWindow) {
  auto editor = StartedEditor(600, 400);
  editor->Resize(301, 201, 2.0);
  EXPECT_EQ(editor->CenterX(), 150);  // truncated halves of the client size
  EXPECT_EQ(editor->CenterY(), 100);
  EXPECT_EQ(editor->FramebufferWidth(), 602);
  EXPECT_EQ(editor->FramebufferHeight(), 402);
  EXPECT_EQ(editor->ToFramebuffer(10), 20);
  // The aspect follows; the horizontal field of view stays.
  EXPECT_EQ(editor->GetCamera().projection, FrustumMatrix(ProjectionFrustum(602, 402)));
  // A collapsed client area keeps the last projection and cannot divide by zero.
  editor->Resize(0, 1, 1.0);
  EXPECT_EQ(editor->GetCamera().projection, FrustumMatrix(ProjectionFrustum(602, 402)));
}

// One mouse move from the previous position to (x, y).
struct Move {
  int flags, x, y;
};

void Play(Editor& editor, std::initializer_list<Move> moves) {
  for (const Move& m : moves)
    editor.MouseMove(m.flags, m.x, m.y);
}

TEST(EditorTest, ZoomSteps) {
  struct Case {
    const char* name;
    float start;
    int fromY, toY;
    float expected;
  };
  const Case cases[] = {
      {"100 pixels up", 10.0f, 150, 50, 10.78125f}, {"100 pixels down", 10.0f, 50, 150, 9.21875f},
      {"down to the nearest", 1.5f, 0, 100, 1.1f},  {"up to the farthest", 14.5f, 100, 0, 15.0f},
      {"stays at the nearest", 1.1f, 0, 1, 1.1f},   {"stays at the farthest", 15.0f, 1, 0, 15.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto editor = StartedEditor();
    editor->SetView(c.start, Quaternion{});
    Play(*editor, {{0, 40, c.fromY}});
    EXPECT_TRUE(editor->MouseMove(kRightButton | kShift, 40, c.toY).picture);
    EXPECT_EQ(editor->ViewDistance(), c.expected);
    EXPECT_EQ(editor->ViewRotation(), Quaternion{});  // zooming never rotates
    EXPECT_EQ(editor->GetTrackball().compositionCount, 0);
    EXPECT_EQ(editor->GetCamera().modelView, TranslationMatrix(0, 0, -c.expected));
  }
}

TEST(EditorTest, RightDragRotatesAndNeverZooms) {
  auto editor = StartedEditor(200, 100);  // centre (100, 50)
  Play(*editor, {{0, 100, 50}});
  EXPECT_TRUE(editor->MouseMove(kRightButton, 150, 50).picture);  // to (0.5, 0) in window units
  EXPECT_EQ(editor->ViewRotation(), (Quaternion{0.0f, -0.42618525f, 0.0f, 0.90463591f}));
  EXPECT_EQ(editor->ViewDistance(), 10.0f);
  EXPECT_EQ(editor->GetTrackball().compositionCount, 1);
  EXPECT_EQ(editor->GetCamera().modelView,
            MultiplyMatrices(TranslationMatrix(0, 0, -10.0f),
                             QuaternionToMatrix(editor->ViewRotation())));
  // Shift with the left button only, or no button: neither rotation nor zoom.
  const Quaternion turned = editor->ViewRotation();
  editor->MouseMove(kLeftButton | kShift, 10, 10);
  editor->MouseMove(0, 190, 90);
  EXPECT_EQ(editor->ViewRotation(), turned);
  EXPECT_EQ(editor->ViewDistance(), 10.0f);
  EXPECT_EQ(editor->LastMouseX(), 190);
  EXPECT_EQ(editor->LastMouseY(), 90);
}

// Only a move that can change nothing but the cursor mark says so: the window then leaves
// its menus and status bar alone. Turning, zooming and dragging an orbit do not.
TEST(EditorTest, MovesSayWhenOnlyTheCursorChanged) {
  auto editor = StartedEditor(200, 100);  // the sphere around the centre (100, 50)
  Changes onSphere = editor->MouseMove(0, 100, 50);
  EXPECT_TRUE(onSphere.picture && onSphere.cursorOnly);
  EXPECT_TRUE(editor->MouseMove(0, 2, 2).cursorOnly);               // off the sphere
  EXPECT_TRUE(editor->MouseMove(kLeftButton, 100, 52).cursorOnly);  // nothing to drag
  EXPECT_FALSE(editor->MouseMove(kRightButton, 110, 50).cursorOnly);
  EXPECT_FALSE(editor->MouseMove(kRightButton | kShift, 110, 60).cursorOnly);
  ASSERT_TRUE(editor->LeftButtonDown(kShift, 100, 50).document);  // a new orbit, selected
  EXPECT_FALSE(editor->MouseMove(kLeftButton, 104, 50).cursorOnly);
  onSphere |= editor->LeftButtonUp();
  EXPECT_FALSE(onSphere.cursorOnly);
}

TEST(EditorTest, EveryMoveUpdatesTheLastPosition) {
  // A drag step starts where the previous move ended, whatever that move was.
  auto a = StartedEditor(200, 100);
  Play(*a, {{0, 100, 50}, {kRightButton, 120, 40}, {kRightButton, 130, 45}});
  auto b = StartedEditor(200, 100);
  Play(*b, {{0, 120, 40}, {kRightButton, 130, 45}});
  Trackball reference;
  Quaternion expected;
  reference.ComposeRotations(TrackballRotation(0.2f, 0.2f, 0.3f, 0.1f), Quaternion{}, expected);
  EXPECT_EQ(b->ViewRotation(), expected);
  EXPECT_EQ(a->LastMouseX(), 130);
  EXPECT_EQ(a->LastMouseY(), 45);
}

TEST(EditorTest, RotationIsIgnoredWithoutAClientArea) {
  auto editor = StartedEditor(1, 1);  // centre (0, 0)
  EXPECT_FALSE(editor->MouseMove(kRightButton, 5, 5).picture);
  EXPECT_EQ(editor->ViewRotation(), Quaternion{});
  EXPECT_EQ(editor->GetTrackball().compositionCount, 0);
}

TEST(EditorTest, ViewToggles) {
  auto editor = StartedEditor();
  editor->ToggleBasis();
  EXPECT_EQ(editor->Display().showBasis, 0);
  editor->ToggleBasis();
  EXPECT_EQ(editor->Display().showBasis, 1);
  editor->ToggleFundamentalZone();
  EXPECT_EQ(editor->Display().showFundamentalZone, 0);
  EXPECT_EQ(editor->Display().showMirrorCircles, 1);
  editor->ToggleMirrorCircles();
  EXPECT_EQ(editor->Scene().showMirrorCircles, 0);
  editor->ChooseSphereNone();
  EXPECT_EQ(editor->Display().showSphere, 0);
  editor->ChooseSphereWireframe();
  EXPECT_EQ(editor->Display().showSphere, 1);
  const SceneState scene = editor->Scene();
  EXPECT_EQ(scene.showBasis, 1);
  EXPECT_EQ(scene.showFundamentalZone, 0);
  EXPECT_EQ(scene.showSphere, 1);
  EXPECT_EQ(scene.selectedPoint, NoIndex);
}

// --- Editing ---------------------------------------------------------------------------------

Vector3 Unit(double x, double y, double z) {
  const double l = std::sqrt(x * x + y * y + z * z);
  return Vector3{float(x / l), float(y / l), float(z / l)};
}

// The client pixel where the view shows p (the editors here have a pixel ratio of 1).
void PixelOf(const Editor& editor, const Vector3& p, int& x, int& y) {
  const PickView view = editor.CurrentPickView();
  double wx = 0, wy = 0, wz = 0;
  gluProject(p.x, p.y, p.z, view.modelView, view.projection, view.viewport, &wx, &wy, &wz);
  x = int(std::lround(wx));
  y = int(std::lround(view.viewport[3] - 1 - wy));
}

bool Click(Editor& editor, const Vector3& p, int flags = kLeftButton) {
  int x = 0, y = 0;
  PixelOf(editor, p, x, y);
  return editor.LeftButtonDown(flags, x, y).picture;
}

// Three sphere points on the front of the start-up view, well apart on the screen.
const Vector3 kA = Unit(0.2, -0.1, 1);
const Vector3 kB = Unit(0.4, -0.1, 1);
const Vector3 kC = Unit(0.4, -0.3, 1);

std::unique_ptr<Editor> EditorWithChain(std::initializer_list<Vector3> points) {
  auto editor = StartedEditor(678, 543);
  for (const Vector3& p : points)
    Click(*editor, p, kLeftButton | kShift);
  return editor;
}

TEST(EditorKeysTest, WhatEachKeyDoesByMode) {
  struct Case {
    const char* name;
    std::int32_t mode;
    bool selected;  // a line (lines mode) or point or triangle is selected
    int key;
    bool consumed;
    bool changed;
  };
  const Case cases[] = {
      {"points Esc", kSelectPoints, false, kKeyEscape, true, false},
      {"points Delete, nothing selected", kSelectPoints, false, kKeyDelete, true, false},
      {"points Delete", kSelectPoints, true, kKeyDelete, true, true},
      {"points G", kSelectPoints, true, kKeyG, true, false},
      {"points N", kSelectPoints, true, kKeyN, false, false},
      {"lines Esc", kSelectLines, true, kKeyEscape, false, false},
      {"lines Delete", kSelectLines, true, kKeyDelete, true, true},
      {"lines Delete, nothing selected", kSelectLines, false, kKeyDelete, true, false},
      {"lines C", kSelectLines, true, kKeyC, false, true},
      {"lines C, nothing selected", kSelectLines, false, kKeyC, false, false},
      {"lines F, nothing selected", kSelectLines, false, kKeyF, true, false},
      {"lines N, nothing selected", kSelectLines, false, kKeyN, true, false},
      {"lines T, nothing selected", kSelectLines, false, kKeyT, true, false},
      {"lines G", kSelectLines, true, kKeyG, false, false},
      // Shift+F and Shift+C fill with the images, as F and C hand the key on or not; other
      // shifted keys act as the keys themselves.
      {"lines Shift+F", kSelectLines, true, kKeyF | kKeyShift, true, true},
      {"lines Shift+C", kSelectLines, true, kKeyC | kKeyShift, false, true},
      {"lines Shift+N", kSelectLines, true, kKeyN | kKeyShift, true, true},
      {"points Shift+Delete", kSelectPoints, true, kKeyDelete | kKeyShift, true, true},
      {"triangles Shift+Delete", kSelectTriangles, true, kKeyDelete | kKeyShift, false, true},
      {"triangles Delete", kSelectTriangles, true, kKeyDelete, false, true},
      {"triangles Esc", kSelectTriangles, true, kKeyEscape, false, false},
      {"faces Delete", kSelectFaces, true, kKeyDelete, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto editor = EditorWithChain({kA, kB});
    const TilingDocument& d = editor->Document();
    editor->EditDocument("set-up", [](TilingDocument& t) { t.AppendTriangle(0, 60, 1, 0); });
    editor->SetSelectMode(c.mode);
    if (c.selected) {
      editor->SelectPoint(c.mode == kSelectLines ? 60 : 0);
      if (c.mode == kSelectLines) editor->SelectLine(0, 60);
      editor->SelectTriangle(c.mode >= kSelectTriangles ? 0 : NoIndex);
    }
    const std::int32_t points = d.pointCount(), lines = d.lineCount(),
                       triangles = d.triangleCount();
    const Changes outcome = editor->KeyDown(c.key);
    EXPECT_EQ(outcome.consumed, c.consumed);
    EXPECT_EQ(outcome.picture, c.changed);
    if (!c.changed) {
      EXPECT_EQ(d.pointCount(), points);
      EXPECT_EQ(d.lineCount(), lines);
      EXPECT_EQ(d.triangleCount(), triangles);
    }
    EXPECT_TRUE(editor->SelectionsAreSound());
  }
}

TEST(EditorKeysTest, GrabStartsOnlyOnAnOrbitAndEscCancelsIt) {
  auto editor = EditorWithChain({kA});
  editor->SelectPoint(NoIndex);
  editor->KeyDown(kKeyG);
  EXPECT_EQ(editor->GrabPending(), false);
  // A single point (as raising a face appends) cannot be merged or snapped as an orbit.
  editor->EditDocument("set-up", [](TilingDocument& d) { d.AppendPoint(kB, 1.0f); });
  editor->SelectPoint(editor->Document().pointCount() - 1);
  editor->KeyDown(kKeyG);
  EXPECT_EQ(editor->GrabPending(), false);
  editor->SelectPoint(7);
  editor->KeyDown(kKeyG);
  EXPECT_EQ(editor->GrabPending(), true);
  EXPECT_EQ(editor->GrabbedPoint(), 7);
  editor->KeyDown(kKeyEscape);
  EXPECT_EQ(editor->GrabPending(), false);
}

// Deleting an orbit while another is grabbed: the grab follows its orbit into the hole, and
// ends when its own orbit goes.
TEST(EditorSelectionTest, DeleteKeepsAPendingGrabSound) {
  auto editor = EditorWithChain({kA, kB, kC});
  const TilingDocument& d = editor->Document();
  editor->SelectPoint(125);  // member 5 of the last orbit
  editor->KeyDown(kKeyG);
  const Vector3 grabbed = d.UserPoints()[125].base;
  editor->SelectPoint(3);
  editor->KeyDown(kKeyDelete);
  EXPECT_EQ(d.pointCount(), 120);
  EXPECT_EQ(editor->SelectedPoint(), NoIndex);
  ASSERT_EQ(editor->GrabPending(), true);
  EXPECT_EQ(editor->GrabbedPoint(), 5);
  EXPECT_EQ(d.UserPoints()[5].base, grabbed);

  editor->SelectPoint(0);
  editor->KeyDown(kKeyDelete);
  EXPECT_EQ(editor->GrabPending(), false);
  EXPECT_TRUE(editor->SelectionsAreSound());
}

// The picked point belonged to the last orbit, which moves into the grabbed orbit's slots.
TEST(EditorSelectionTest, CompletedGrabFollowsThePickedPoint) {
  auto editor = EditorWithChain({kA, kB, kC});
  const TilingDocument& d = editor->Document();
  const Vector3 picked = d.UserPoints()[120].base;
  editor->SelectPoint(0);
  editor->KeyDown(kKeyG);
  Click(*editor, kC);
  EXPECT_EQ(editor->GrabPending(), false);
  EXPECT_EQ(d.pointCount(), 120);
  ASSERT_EQ(editor->SelectedPoint(), 0);
  EXPECT_EQ(d.UserPoints()[0].base, picked);
  EXPECT_TRUE(editor->SelectionsAreSound());
  // A click on a single point cannot take the grabbed orbit: the grab waits, nothing changes.
  editor->EditDocument("set-up", [](TilingDocument& t) { t.AppendPoint(kA, 1.0f); });
  const std::int32_t single = d.pointCount() - 1;
  editor->SelectPoint(60);
  editor->KeyDown(kKeyG);
  const std::int32_t lines = d.lineCount();
  Click(*editor, kA);
  EXPECT_EQ(editor->SelectedPoint(), single);
  EXPECT_EQ(editor->GrabPending(), true);
  EXPECT_EQ(d.pointCount(), 121);
  EXPECT_EQ(d.lineCount(), lines);
}

TEST(EditorSelectionTest, ShiftClickJoinsAReservedMeshPointToItsImages) {
  auto editor = StartedEditor(678, 543);
  const TilingDocument& d = editor->Document();
  const std::int32_t mesh = d.NearestMeshPoint(Unit(0, 0, 1));
  editor->SelectPoint(mesh);
  ASSERT_TRUE(Click(*editor, kA, kLeftButton | kShift));
  ASSERT_EQ(d.lineCount(), d.Group().order);
  EXPECT_EQ(d.lines()[0].end0, 0);
  EXPECT_EQ(d.lines()[0].end1, mesh);
  for (int i = 0; i < d.Group().order; ++i) {
    EXPECT_EQ(d.lines()[i].end0, i);
    EXPECT_EQ(d.lines()[i].end1,
              d.NearestMeshPoint(Transform(d.Group().rotations[i], d.Point(mesh).base)));
  }
  EXPECT_EQ(editor->SelectedPoint(), 0);
}

// Raising a face leaves single points behind the orbits; a new orbit goes in before them.
TEST(EditorSelectionTest, ShiftClickCarriesASelectedSinglePointAlong) {
  auto editor = EditorWithChain({kA});
  const TilingDocument& d = editor->Document();
  editor->EditDocument("set-up", [](TilingDocument& t) { t.AppendPoint(kB, 1.0f); });
  const std::int32_t single = d.pointCount() - 1;
  editor->SelectPoint(single);
  ASSERT_TRUE(Click(*editor, kC, kLeftButton | kShift));
  EXPECT_EQ(d.pointCount(), 121);
  EXPECT_EQ(editor->SelectedPoint(), 60);
  EXPECT_EQ(d.UserPoints()[120].base, kB);
  EXPECT_EQ(d.lineCount(), 0);  // a single point has no orbit to join
}

TEST(EditorSelectionTest, ShiftClickAtCapacityChangesNothing) {
  auto editor = EditorWithChain({kA});
  const TilingDocument& d = editor->Document();
  editor->EditDocument("set-up", [](TilingDocument& t) {
    // 333 orbits: one more would reach the table's end.
    testing::EditTables(t, [](testing::DocumentTables& r) { r.points.resize(19980); });
  });
  EXPECT_FALSE(Click(*editor, kB, kLeftButton | kShift));
  EXPECT_EQ(d.pointCount(), 19980);
  EXPECT_EQ(d.lineCount(), 0);
  EXPECT_EQ(editor->SelectedPoint(), 0);
}

TEST(EditorSelectionTest, NewAndLoadResetTheSelections) {
  auto editor = EditorWithChain({kA, kB});
  const std::string path = ::testing::TempDir() + "editor_selection.til";
  ASSERT_EQ(WriteTiling(editor->Document(), path), 1);
  struct Case {
    const char* name;
    bool load;
  };
  for (const Case& c : {Case{"new", false}, Case{"load", true}}) {
    SCOPED_TRACE(c.name);
    editor->SelectPoint(60);
    editor->KeyDown(kKeyG);
    editor->EditDocument("set-up", [](TilingDocument& t) { t.AppendTriangle(0, 1, 2, 0); });
    editor->SelectTriangle(editor->Document().triangleCount() - 1);
    editor->SetCurrentFace(1);
    if (c.load) {
      ASSERT_FALSE(editor->LoadTiling(path).refused);
    } else {
      editor->NewTiling(kOctahedral);
    }
    EXPECT_EQ(editor->SelectedPoint(), NoIndex);
    EXPECT_EQ(editor->SelectedTriangle(), NoIndex);
    EXPECT_EQ(editor->GrabPending(), false);
    EXPECT_EQ(editor->CurrentFace(), 0);
    EXPECT_TRUE(editor->SelectionsAreSound());
  }
  std::remove(path.c_str());
}

TEST(EditorSelectionTest, RemovingTrianglesClearsAStaleTriangleSelection) {
  auto editor = EditorWithChain({kA});
  const TilingDocument& d = editor->Document();
  editor->EditDocument("set-up", [](TilingDocument& t) {
    t.AppendFaceColor(0, 255, 255, 255);
    for (std::int32_t face : {1, 0, 1})
      t.AppendTriangle(face, 1, 2, face);
  });
  editor->SetSelectMode(kSelectTriangles);
  editor->SelectTriangle(2);
  editor->SetCurrentFace(0);
  EXPECT_TRUE(editor->ClearCurrentFace().picture);
  EXPECT_EQ(editor->SelectedTriangle(), NoIndex);  // triangle 2 moved into slot 1
  editor->SelectTriangle(0);
  editor->SetCurrentFace(1);
  EXPECT_TRUE(editor->DeleteCurrentFace().picture);
  EXPECT_EQ(d.triangleCount(), 0);
  EXPECT_EQ(editor->SelectedTriangle(), NoIndex);
  EXPECT_EQ(d.faceCount(), 1);
  EXPECT_FALSE(editor->DeleteCurrentFace().picture);  // face 1 is gone
  EXPECT_EQ(d.faceCount(), 1);
}

}  // namespace
}  // namespace orvalis
