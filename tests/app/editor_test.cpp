// The editor without widgets: start-up state, resizing, right-button rotation and zoom, the
// key table of each selection mode, and selections kept sound through edits.
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/command_table.h"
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
  EXPECT_EQ(editor->Session().SelectMode(), kSelectPoints);
  EXPECT_EQ(editor->Session().SelectedPoint(), NoIndex);
  EXPECT_EQ(editor->Session().SelectedLine(), NoIndex);
  EXPECT_EQ(editor->Session().SelectedTriangle(), NoIndex);
  EXPECT_EQ(editor->Session().CurrentFace(), 0);
  EXPECT_FALSE(editor->Session().GrabPending());
  EXPECT_FALSE(editor->CursorHit());
  EXPECT_EQ(editor->CursorPoint(), Vector3{});
  EXPECT_TRUE(editor->Settings() == ViewSettings{});
  EXPECT_TRUE(editor->Settings().ShowSphere());
  EXPECT_EQ(editor->Settings().showBasis, 1);
  EXPECT_EQ(editor->Settings().showFundamentalZone, 1);
  EXPECT_EQ(editor->Settings().showSelectedNormals, 1);
  EXPECT_EQ(editor->Settings().showOtherNormals, 0);
  EXPECT_EQ(editor->Settings().smoothEdges, 1);
  EXPECT_EQ(editor->GetViewpoint().ViewDistance(), 10.0f);
  EXPECT_EQ(editor->GetViewpoint().ViewRotation(), (Quaternion{0, 0, 0, 1}));
  EXPECT_EQ(editor->GetViewpoint().CenterX(), 300);
  EXPECT_EQ(editor->GetViewpoint().CenterY(), 200);
  EXPECT_EQ(editor->Session().Document().Group().kind, kIcosahedral);
  EXPECT_EQ(editor->Session().Document().meshPointCount(), 62);
  EXPECT_EQ(editor->Session().Document().pointCount(), 0);
  EXPECT_EQ(editor->Session().Document().faceCount(), 1);
  EXPECT_EQ(editor->GetViewpoint().GetCamera().projection,
            FrustumMatrix(ProjectionFrustum(600, 400)));
  EXPECT_EQ(editor->GetViewpoint().GetCamera().modelView, TranslationMatrix(0, 0, -10.0f));
}

TEST(EditorTest, ResizeFollowsTheWindow) {
  auto editor = StartedEditor(600, 400);
  editor->Resize(301, 201, 2.0);
  EXPECT_EQ(editor->GetViewpoint().CenterX(), 150);  // truncated halves of the client size
  EXPECT_EQ(editor->GetViewpoint().CenterY(), 100);
  EXPECT_EQ(editor->GetViewpoint().FramebufferWidth(), 602);
  EXPECT_EQ(editor->GetViewpoint().FramebufferHeight(), 402);
  EXPECT_EQ(editor->GetViewpoint().ToFramebuffer(10), 20);
  // The aspect follows; the horizontal field of view stays.
  EXPECT_EQ(editor->GetViewpoint().GetCamera().projection,
            FrustumMatrix(ProjectionFrustum(602, 402)));
  // A collapsed client area keeps the last projection and cannot divide by zero.
  editor->Resize(0, 1, 1.0);
  EXPECT_EQ(editor->GetViewpoint().GetCamera().projection,
            FrustumMatrix(ProjectionFrustum(602, 402)));
}

// True when the call changed what the window shows of the editor.
template <typename Call>
bool Changed(Editor& editor, Call&& call) {
  const EditorState before = editor.State();
  call();
  return !(editor.State() == before);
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
  // The nearest keeps the near plane outside the lifted lines.
  const float nearest = ClosestViewDistance(OuterRadius(StartedEditor()->Session().Document()));
  EXPECT_GT(nearest - kNearPlane, 1.0f);
  const Case cases[] = {
      {"100 pixels up", 10.0f, 150, 50, 10.78125f},
      {"100 pixels down", 10.0f, 50, 150, 9.21875f},
      {"down to the nearest", 1.5f, 0, 100, nearest},
      {"up to the farthest", 14.5f, 100, 0, 15.0f},
      {"stays at the nearest", nearest, 0, 1, nearest},
      {"stays at the farthest", 15.0f, 1, 0, 15.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto editor = StartedEditor();
    editor->GetViewpoint().SetView(c.start, Quaternion{});
    Play(*editor, {{0, 40, c.fromY}});
    editor->MouseMove(kRightButton | kShift, 40, c.toY);
    EXPECT_EQ(editor->GetViewpoint().ViewDistance(), c.expected);
    EXPECT_EQ(editor->GetViewpoint().ViewRotation(), Quaternion{});  // zooming never rotates
    EXPECT_EQ(editor->GetViewpoint().GetTrackball().compositionCount, 0);
    EXPECT_EQ(editor->GetViewpoint().GetCamera().modelView, TranslationMatrix(0, 0, -c.expected));
  }
}

TEST(EditorTest, RightDragRotatesAndNeverZooms) {
  auto editor = StartedEditor(200, 100);  // centre (100, 50)
  Play(*editor, {{0, 100, 50}});
  editor->MouseMove(kRightButton, 150, 50);  // to (0.5, 0) in window units
  EXPECT_EQ(editor->GetViewpoint().ViewRotation(),
            (Quaternion{0.0f, -0.42618525f, 0.0f, 0.90463591f}));
  EXPECT_EQ(editor->GetViewpoint().ViewDistance(), 10.0f);
  EXPECT_EQ(editor->GetViewpoint().GetTrackball().compositionCount, 1);
  EXPECT_EQ(editor->GetViewpoint().GetCamera().modelView,
            MultiplyMatrices(TranslationMatrix(0, 0, -10.0f),
                             QuaternionToMatrix(editor->GetViewpoint().ViewRotation())));
  // Shift with the left button only, or no button: neither rotation nor zoom.
  const Quaternion turned = editor->GetViewpoint().ViewRotation();
  editor->MouseMove(kLeftButton | kShift, 10, 10);
  editor->MouseMove(0, 190, 90);
  EXPECT_EQ(editor->GetViewpoint().ViewRotation(), turned);
  EXPECT_EQ(editor->GetViewpoint().ViewDistance(), 10.0f);
  EXPECT_EQ(editor->LastMouseX(), 190);
  EXPECT_EQ(editor->LastMouseY(), 90);
}

// What a move changed, as the window finds it: a move that changes nothing but the cursor
// mark leaves the menus and status bar alone; turning, zooming and dragging an orbit do not.
TEST(EditorTest, MovesChangingOnlyTheCursor) {
  auto editor = StartedEditor(200, 100);  // the sphere around the centre (100, 50)
  const auto move = [&](int flags, int x, int y) {
    const EditorState before = editor->State();
    editor->MouseMove(flags, x, y);
    return Compare(before, editor->State());
  };
  // The centre is an axis: the status bar names it.
  EXPECT_TRUE(move(0, 100, 50).beyondCursor);
  EXPECT_NE(editor->UnderPointer().find("-fold axis"), std::string::npos);
  // Clear of every dot, nothing is named.
  const auto clearSpot = [&] {
    int x = 100;
    while (x < 150 && (move(0, x, 51), !editor->UnderPointer().empty()))
      ++x;
    return x;
  };
  int x = clearSpot();
  ASSERT_LT(x, 150);
  const StateChange onSphere = move(0, x, 51);
  EXPECT_TRUE(editor->CursorHit());
  EXPECT_FALSE(onSphere.beyondCursor || onSphere.document || onSphere.faceList);
  EXPECT_FALSE(move(0, 2, 2).beyondCursor);               // off the sphere
  EXPECT_FALSE(move(kLeftButton, 100, 52).beyondCursor);  // nothing to drag
  EXPECT_TRUE(move(kRightButton, 110, 50).beyondCursor);
  EXPECT_TRUE(move(kRightButton | kShift, 110, 60).beyondCursor);
  x = clearSpot();
  ASSERT_LT(x, 150);
  const EditorState beforeClick = editor->State();
  editor->LeftButtonDown(kShift, x, 51);  // a new orbit, selected
  ASSERT_TRUE(Compare(beforeClick, editor->State()).document);
  EXPECT_TRUE(move(kLeftButton, x + 4, 51).beyondCursor);  // the drag's step opens
  const EditorState dragging = editor->State();
  editor->LeftButtonUp(x + 4, 51);
  const StateChange released = Compare(dragging, editor->State());
  EXPECT_TRUE(released.document && released.beyondCursor);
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
  EXPECT_EQ(b->GetViewpoint().ViewRotation(), expected);
  EXPECT_EQ(a->LastMouseX(), 130);
  EXPECT_EQ(a->LastMouseY(), 45);
}

TEST(EditorTest, RotationIsIgnoredWithoutAClientArea) {
  auto editor = StartedEditor(1, 1);  // centre (0, 0)
  editor->MouseMove(kRightButton, 5, 5);
  EXPECT_EQ(editor->GetViewpoint().ViewRotation(), Quaternion{});
  EXPECT_EQ(editor->GetViewpoint().GetTrackball().compositionCount, 0);
}

// The View menu's rows change the settings; the scene draws from them whole.
TEST(EditorTest, ViewToggles) {
  auto editor = StartedEditor();
  const auto choose = [&](const char* id) { RunCommand(*editor, *FindCommand(id)); };
  choose("Basis");
  EXPECT_EQ(editor->Settings().showBasis, 0);
  choose("Basis");
  EXPECT_EQ(editor->Settings().showBasis, 1);
  choose("FundamentalZone");
  EXPECT_EQ(editor->Settings().showFundamentalZone, 0);
  EXPECT_EQ(editor->Settings().showMirrorCircles, 1);
  choose("MirrorCircles");
  EXPECT_EQ(editor->Scene().settings.showMirrorCircles, 0);
  choose("SphereNone");
  EXPECT_FALSE(editor->Settings().ShowSphere());
  choose("SphereWireframe");
  EXPECT_TRUE(editor->Settings().ShowSphere());
  EXPECT_EQ(editor->Settings().appearance.sphere, kSphereWireframe);
  const SceneState scene = editor->Scene();
  EXPECT_TRUE(scene.settings == editor->Settings());
  EXPECT_EQ(scene.selectedPoint, NoIndex);
  // Out of range, clamped: a switch is on or off, a size within its bounds, an unknown
  // sphere style solid.
  ViewSettings wild;
  wild.showBasis = 7;
  wild.appearance.lineWidth = 99;
  wild.appearance.sphere = 9;
  wild.appearance.cursor.color = Rgb{-1.0f, 2.0f, 0.5f};
  editor->SetSettings(wild);
  EXPECT_EQ(editor->Settings().showBasis, 1);
  EXPECT_EQ(editor->Settings().appearance.lineWidth, kMaxLineWidth);
  EXPECT_EQ(editor->Settings().appearance.sphere, kSphereSolid);
  EXPECT_TRUE((editor->Settings().appearance.cursor.color == Rgb{0.0f, 1.0f, 0.5f}));
}

// --- Editing ---------------------------------------------------------------------------------

Vector3 Unit(double x, double y, double z) {
  const double l = std::sqrt(x * x + y * y + z * z);
  return Vector3{float(x / l), float(y / l), float(z / l)};
}

// The client pixel where the view shows p (the editors here have a pixel ratio of 1).
void PixelOf(const Editor& editor, const Vector3& p, int& x, int& y) {
  const PickView view = editor.GetViewpoint().CurrentPickView();
  double wx = 0, wy = 0, wz = 0;
  gluProject(p.x, p.y, p.z, view.modelView, view.projection, view.viewport, &wx, &wy, &wz);
  x = int(std::lround(wx));
  y = int(std::lround(view.viewport[3] - 1 - wy));
}

bool Click(Editor& editor, const Vector3& p, int flags = kLeftButton) {
  int x = 0, y = 0;
  PixelOf(editor, p, x, y);
  return Changed(editor, [&] { editor.LeftButtonDown(flags, x, y); });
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
      {"points G", kSelectPoints, true, kKeyG, true, true},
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
    const TilingDocument& d = editor->Session().Document();
    editor->Session().EditDocument("set-up",
                                   [](TilingDocument& t) { t.AppendTriangle(0, 60, 1, 0); });
    editor->Session().SetSelectMode(c.mode);
    if (c.selected) {
      editor->Session().SelectPoint(c.mode == kSelectLines ? 60 : 0);
      if (c.mode == kSelectLines) editor->Session().SelectLine(0, 60);
      editor->Session().SelectTriangle(c.mode >= kSelectTriangles ? 0 : NoIndex);
    }
    const std::int32_t points = d.pointCount(), lines = d.lineCount(),
                       triangles = d.triangleCount();
    Outcome outcome;
    EXPECT_EQ(Changed(*editor, [&] { outcome = editor->KeyDown(c.key); }), c.changed);
    EXPECT_EQ(outcome.consumed, c.consumed);
    if (!c.changed) {
      EXPECT_EQ(d.pointCount(), points);
      EXPECT_EQ(d.lineCount(), lines);
      EXPECT_EQ(d.triangleCount(), triangles);
    }
    EXPECT_TRUE(editor->Session().SelectionsAreSound());
  }
}

TEST(EditorKeysTest, GrabStartsOnlyOnAnOrbitAndEscCancelsIt) {
  auto editor = EditorWithChain({kA});
  editor->Session().SelectPoint(NoIndex);
  editor->KeyDown(kKeyG);
  EXPECT_EQ(editor->Session().GrabPending(), false);
  // A single point (as raising a face appends) cannot be merged or snapped as an orbit.
  editor->Session().EditDocument("set-up", [](TilingDocument& d) { d.AppendPoint(kB, 1.0f); });
  editor->Session().SelectPoint(editor->Session().Document().pointCount() - 1);
  editor->KeyDown(kKeyG);
  EXPECT_EQ(editor->Session().GrabPending(), false);
  editor->Session().SelectPoint(7);
  editor->KeyDown(kKeyG);
  EXPECT_EQ(editor->Session().GrabPending(), true);
  EXPECT_EQ(editor->Session().GrabbedPoint(), 7);
  editor->KeyDown(kKeyEscape);
  EXPECT_EQ(editor->Session().GrabPending(), false);
}

// Deleting an orbit while another is grabbed: the grab follows its orbit into the hole, and
// ends when its own orbit goes.
TEST(EditorSelectionTest, DeleteKeepsAPendingGrabSound) {
  auto editor = EditorWithChain({kA, kB, kC});
  const TilingDocument& d = editor->Session().Document();
  editor->Session().SelectPoint(125);  // member 5 of the last orbit
  editor->KeyDown(kKeyG);
  const Vector3 grabbed = d.UserPoints()[125].base;
  editor->Session().SelectPoint(3);
  editor->KeyDown(kKeyDelete);
  EXPECT_EQ(d.pointCount(), 120);
  EXPECT_EQ(editor->Session().SelectedPoint(), NoIndex);
  ASSERT_EQ(editor->Session().GrabPending(), true);
  EXPECT_EQ(editor->Session().GrabbedPoint(), 5);
  EXPECT_EQ(d.UserPoints()[5].base, grabbed);

  editor->Session().SelectPoint(0);
  editor->KeyDown(kKeyDelete);
  EXPECT_EQ(editor->Session().GrabPending(), false);
  EXPECT_TRUE(editor->Session().SelectionsAreSound());
}

// The picked point belonged to the last orbit, which moves into the grabbed orbit's slots.
TEST(EditorSelectionTest, CompletedGrabFollowsThePickedPoint) {
  auto editor = EditorWithChain({kA, kB, kC});
  const TilingDocument& d = editor->Session().Document();
  const Vector3 picked = d.UserPoints()[120].base;
  editor->Session().SelectPoint(0);
  editor->KeyDown(kKeyG);
  Click(*editor, kC);
  EXPECT_EQ(editor->Session().GrabPending(), false);
  EXPECT_EQ(d.pointCount(), 120);
  ASSERT_EQ(editor->Session().SelectedPoint(), 0);
  EXPECT_EQ(d.UserPoints()[0].base, picked);
  EXPECT_TRUE(editor->Session().SelectionsAreSound());
  // A click on a single point cannot take the grabbed orbit: the grab waits, nothing changes.
  editor->Session().EditDocument("set-up", [](TilingDocument& t) { t.AppendPoint(kA, 1.0f); });
  const std::int32_t single = d.pointCount() - 1;
  editor->Session().SelectPoint(60);
  editor->KeyDown(kKeyG);
  const std::int32_t lines = d.lineCount();
  Click(*editor, kA);
  EXPECT_EQ(editor->Session().SelectedPoint(), single);
  EXPECT_EQ(editor->Session().GrabPending(), true);
  EXPECT_EQ(d.pointCount(), 121);
  EXPECT_EQ(d.lineCount(), lines);
}

TEST(EditorSelectionTest, ShiftClickJoinsAReservedMeshPointToItsImages) {
  auto editor = StartedEditor(678, 543);
  const TilingDocument& d = editor->Session().Document();
  const std::int32_t mesh = d.NearestMeshPoint(Unit(0, 0, 1));
  editor->Session().SelectPoint(mesh);
  ASSERT_TRUE(Click(*editor, kA, kLeftButton | kShift));
  ASSERT_EQ(d.lineCount(), d.Group().order);
  EXPECT_EQ(d.lines()[0].end0, 0);
  EXPECT_EQ(d.lines()[0].end1, mesh);
  for (int i = 0; i < d.Group().order; ++i) {
    EXPECT_EQ(d.lines()[i].end0, i);
    EXPECT_EQ(d.lines()[i].end1,
              d.NearestMeshPoint(Transform(d.Group().rotations[i], d.Point(mesh).base)));
  }
  EXPECT_EQ(editor->Session().SelectedPoint(), 0);
}

// Raising a face leaves single points behind the orbits; a new orbit goes in before them.
TEST(EditorSelectionTest, ShiftClickCarriesASelectedSinglePointAlong) {
  auto editor = EditorWithChain({kA});
  const TilingDocument& d = editor->Session().Document();
  editor->Session().EditDocument("set-up", [](TilingDocument& t) { t.AppendPoint(kB, 1.0f); });
  const std::int32_t single = d.pointCount() - 1;
  editor->Session().SelectPoint(single);
  ASSERT_TRUE(Click(*editor, kC, kLeftButton | kShift));
  EXPECT_EQ(d.pointCount(), 121);
  EXPECT_EQ(editor->Session().SelectedPoint(), 60);
  EXPECT_EQ(d.UserPoints()[120].base, kB);
  EXPECT_EQ(d.lineCount(), 0);  // a single point has no orbit to join
}

TEST(EditorSelectionTest, ShiftClickAtCapacityChangesNothing) {
  auto editor = EditorWithChain({kA});
  const TilingDocument& d = editor->Session().Document();
  editor->Session().EditDocument("set-up", [](TilingDocument& t) {
    // 333 orbits: one more would reach the table's end.
    testing::EditTables(t, [](testing::DocumentTables& r) { r.points.resize(19980); });
  });
  EXPECT_FALSE(Click(*editor, kB, kLeftButton | kShift));
  EXPECT_EQ(d.pointCount(), 19980);
  EXPECT_EQ(d.lineCount(), 0);
  EXPECT_EQ(editor->Session().SelectedPoint(), 0);
}

TEST(EditorSelectionTest, NewAndLoadResetTheSelections) {
  auto editor = EditorWithChain({kA, kB});
  const std::string path = ::testing::TempDir() + "editor_selection.til";
  ASSERT_EQ(WriteTiling(editor->Session().Document(), path), 1);
  struct Case {
    const char* name;
    bool load;
  };
  for (const Case& c : {Case{"new", false}, Case{"load", true}}) {
    SCOPED_TRACE(c.name);
    editor->Session().SelectPoint(60);
    editor->KeyDown(kKeyG);
    editor->Session().EditDocument("set-up",
                                   [](TilingDocument& t) { t.AppendTriangle(0, 1, 2, 0); });
    editor->Session().SelectTriangle(editor->Session().Document().triangleCount() - 1);
    editor->Session().SetCurrentFace(1);
    if (c.load) {
      ASSERT_FALSE(editor->Session().LoadTiling(path).refused);
    } else {
      editor->Session().NewTiling(kOctahedral);
    }
    EXPECT_EQ(editor->Session().SelectedPoint(), NoIndex);
    EXPECT_EQ(editor->Session().SelectedTriangle(), NoIndex);
    EXPECT_EQ(editor->Session().GrabPending(), false);
    EXPECT_EQ(editor->Session().CurrentFace(), 0);
    EXPECT_TRUE(editor->Session().SelectionsAreSound());
  }
  std::remove(path.c_str());
}

TEST(EditorSelectionTest, RemovingTrianglesClearsAStaleTriangleSelection) {
  auto editor = EditorWithChain({kA});
  const TilingDocument& d = editor->Session().Document();
  editor->Session().EditDocument("set-up", [](TilingDocument& t) {
    t.AppendFaceColor(0, 255, 255, 255);
    for (std::int32_t face : {1, 0, 1})
      t.AppendTriangle(face, 1, 2, face);
  });
  editor->Session().SetSelectMode(kSelectTriangles);
  editor->Session().SelectTriangle(2);
  editor->Session().SetCurrentFace(0);
  const std::uint64_t start = editor->Session().History().Revision();
  editor->Session().ClearCurrentFace();
  EXPECT_NE(editor->Session().History().Revision(), start);
  EXPECT_EQ(editor->Session().SelectedTriangle(), NoIndex);  // triangle 2 moved into slot 1
  editor->Session().SelectTriangle(0);
  editor->Session().SetCurrentFace(1);
  editor->Session().DeleteCurrentFace();
  EXPECT_EQ(d.triangleCount(), 0);
  EXPECT_EQ(editor->Session().SelectedTriangle(), NoIndex);
  EXPECT_EQ(d.faceCount(), 1);
  EXPECT_FALSE(Changed(*editor, [&] { editor->Session().DeleteCurrentFace(); }));  // face 1 is gone
  EXPECT_EQ(d.faceCount(), 1);
}

// The A key's words: a square round Oh's 4-fold axis lies across mirrors, so all its images
// go into the current face and the message says why; with the last of 100 faces current
// nothing is filled. Neither refusal nor fill leaves a second face behind unasked.
TEST(EditorTest, TwoColourFillMessages) {
  auto editor = StartedEditor();
  TilingSession& session = editor->Session();
  session.NewTiling(kFullOctahedral);
  session.EditDocument("square", [](TilingDocument& d) {
    const std::int32_t p = d.InsertPointOrbit(Vector3{0.0f, 0.98058068f, 0.19611613f}, 1.0f);
    // The quarter turn about y: (x, y, z) to (z, y, −x).
    for (int i = 0; i < d.Group().order; ++i) {
      const Vector3 image = Transform(d.Group().rotations[std::size_t(i)], Vector3{0, 0, 1});
      if (!d.Group().IsImproper(i) && std::fabs(image.x - 1.0f) < 1e-6f) {
        const Vector3 y = Transform(d.Group().rotations[std::size_t(i)], Vector3{0, 1, 0});
        if (std::fabs(y.y - 1.0f) < 1e-6f) {
          d.AddLineOrbit(p, p + i);
          break;
        }
      }
    }
  });
  ASSERT_GT(session.Document().lineCount(), 0);
  session.SetSelectMode(kSelectLines);
  Outcome outcome;
  for (std::int32_t end :
       {session.Document().lines()[0].end0, session.Document().lines()[0].end1}) {
    session.SelectLine(0, end);
    outcome = session.Step("Fill in Two Colours", [&] { return session.FillInTwoColours(); });
    if (outcome.message.find("face away") == std::string::npos) break;
    session.Undo();
  }
  EXPECT_EQ(outcome.message,
            "Filled: 12 triangles in face 0 (2 and its images); the region is its own image "
            "under an element that swaps the colours (a mirror through it, or a turn outside T), "
            "so all its images are in face 0.");
  EXPECT_EQ(session.Document().faceCount(), 1);

  session.Undo();
  session.EditDocument("faces", [](TilingDocument& d) {
    while (d.faceCount() < kMaxFaces)
      d.AppendFaceColor(1, 2, 3, 255);
  });
  session.SetCurrentFace(kMaxFaces - 1);
  session.SelectLine(0, session.Document().lines()[0].end0);
  outcome = session.Step("Fill in Two Colours", [&] { return session.FillInTwoColours(); });
  EXPECT_TRUE(outcome.refused);
  EXPECT_EQ(outcome.message,
            "Not filled: the second colour goes into the face after the current one, and face 99 "
            "is the last there can be.");
  EXPECT_EQ(session.Document().triangleCount(), 0);
}

}  // namespace
}  // namespace orvalis
