// Editing in the window, driven like a user: clicks, drags and keys on the view at the screen
// positions where the camera shows the sphere points.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QPushButton>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <map>
#include <memory>

#include "app/faces_dialog.h"
#include "app/gl_format.h"
#include "app/main_window.h"
#include "geometry/arc.h"
#include "geometry/matrix.h"
#include "geometry/symmetry_kind.h"
#include "io/tiling_file.h"
#include "model/picking.h"
#include "surface/symmetric_fill.h"
#include "tests/app/test_home.h"
#include "window_driver.h"

namespace orvalis {

using testing::ScreenPoint;
using testing::SphereHit;
using testing::Unit;

namespace {

// A quadrilateral on the front of the sphere, clockwise as the start-up view shows it
// (top left, top right, bottom right, bottom left), clear of the mesh points and of the
// images of its own corners.
const Vector3 kQuad[4] = {{0.1853f, -0.1138f, 0.9761f},
                          {0.4001f, -0.1147f, 0.9093f},
                          {0.4025f, -0.3300f, 0.8539f},
                          {0.1863f, -0.3274f, 0.9263f}};

// Smallest Manhattan distance (window units) from the screen position of p to any shown
// point other than the user points in skip.
double ClearanceOf(const Editor& editor, QPoint at, std::int32_t skipFrom, std::int32_t skipTo) {
  const TilingDocument& d = editor.Session().Document();
  double best = 1e9;
  for (std::int32_t j = -d.meshPointCount(); j < d.pointCount(); ++j) {
    if (j >= skipFrom && j < skipTo) continue;
    const Vector3& p = d.Point(j).position;
    if (p.z <= 0.0f) continue;  // the back half is never picked
    const QPoint q = ScreenPoint(editor, p);
    best = std::min(best, double(std::abs(q.x() - at.x()) + std::abs(q.y() - at.y())));
  }
  return best;
}

bool Near(const Vector3& a, const Vector3& b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
         std::fabs(a.z - b.z) <= tolerance;
}

// True when triangle t runs counter-clockwise seen from outside the sphere.
bool FacesOutwards(const TilingDocument& d, std::int32_t t) {
  const TileTriangle& tri = d.triangles()[t];
  const Vector3 a = d.Point(tri.corner0).position;
  const Vector3 b = d.Point(tri.corner1).position;
  const Vector3 c = d.Point(tri.corner2).position;
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  return nx * (a.x + b.x + c.x) + ny * (a.y + b.y + c.y) + nz * (a.z + b.z + c.z) > 0.0;
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

}  // namespace

class EditingTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void ShiftClicksChainOrbits();
  void ClickPicksTheNearestFrontPoint();
  void LeftDragMovesTheOrbit();
  void GrabThenClickMerges();
  void GrabThenClickOnEmptySpaceSnaps();
  void WalkAndFillAQuadrilateral();
  void TriangleModePicksAndDeletes();
  void EditsRepaintTheView();
  void UndoAndRedoThroughKeysAndMenu();
  void ADragUndoesInOneStep();
  void ClicksNearAnAxisDotLandOnTheAxis();
  void ALineIsPickedAlongItsWholeLength();
  void FacesModeClickMakesItsFaceCurrent();
  void AFillsTheMirrorZonesInTwoColours();
  void ChangeSymmetryOffersTheSubgroups();

 private:
  Editor& editor() { return window_->GetEditor(); }
  const TilingDocument& document() { return window_->GetEditor().Session().Document(); }
  QWidget* view() { return window_->View(); }
  QPoint At(const Vector3& p) { return ScreenPoint(editor(), p); }
  void Click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(view(), Qt::LeftButton, modifiers, at);
  }
  void ShiftClick(const Vector3& p) { Click(At(p), Qt::ShiftModifier); }
  void Key(Qt::Key key) { QTest::keyClick(view(), key); }
  // A point orbit at each sphere point, chained by line orbits, by Shift-clicks.
  void Chain(std::initializer_list<Vector3> points) {
    for (const Vector3& p : points)
      ShiftClick(p);
  }

  // A new window in place of the present one.
  void Reopen() {
    cleanup();
    init();
  }

  // The zones' outlines of the group as line blocks between mesh points: for a group with
  // mirrors, the mirror circles. Then Lines mode, and a click on the line nearest the viewer.
  void ZoneGridAndClickALine(std::int32_t kind) {
    window_->Apply(editor().Session().NewTiling(kind));
    window_->Apply(editor().Session().EditDocument("zone grid", [kind](TilingDocument& d) {
      const std::vector<ZoneCorner>& zone = FindSymmetryKind(kind)->zone;
      for (std::size_t k = 0; k < zone.size(); ++k) {
        const ZoneCorner& a = zone[k];
        const ZoneCorner& b = zone[(k + 1) % zone.size()];
        d.AddLineOrbit(d.NearestMeshPoint(Unit(a.x, a.y, a.z)),
                       d.NearestMeshPoint(Unit(b.x, b.y, b.z)));
      }
    }));
    const TilingDocument& d = document();
    QVERIFY(d.lineCount() > 0);
    std::int32_t front = 0;
    float best = -2.0f;
    for (std::int32_t l = 0; l < d.lineCount(); ++l) {
      const float z =
          std::min(d.Point(d.lines()[l].end0).position.z, d.Point(d.lines()[l].end1).position.z);
      if (z > best) best = z, front = l;
    }
    window_->Action("SelectLines")->trigger();
    Click(At(ArcPoint(d.Point(d.lines()[front].end0).position,
                      d.Point(d.lines()[front].end1).position, 0.5)));
    QVERIFY(editor().Session().SelectedLine() != NoIndex);
  }

  std::unique_ptr<MainWindow> window_;
};

void EditingTest::init() {
  window_ = std::make_unique<MainWindow>();
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void EditingTest::cleanup() {
  if (window_) QVERIFY(editor().Session().SelectionsAreSound());
  window_.reset();
}

void EditingTest::ShiftClicksChainOrbits() {
  const TilingDocument& d = document();
  const int n = d.Group().order;
  const Vector3 targets[3] = {kQuad[0], kQuad[1], kQuad[2]};
  for (int k = 0; k < 3; ++k) {
    const QPoint at = At(targets[k]);
    Vector3 hit;
    QVERIFY(SphereHit(editor(), at, hit));
    ShiftClick(targets[k]);
    QCOMPARE(d.pointCount(), (k + 1) * n);
    QCOMPARE(d.lineCount(), k * n);
    QCOMPARE(editor().Session().SelectedPoint(), k * n);
    // Member 0 is the sphere point under the mouse; member j is R_j of it.
    const Vector3 first = d.UserPoints()[k * n].base;
    QVERIFY(Near(first, hit, 1e-6f));
    QVERIFY(Near(first, targets[k], 0.01f));  // within a pixel of the aim
    for (int j = 0; j < n; ++j) {
      const TilePoint& member = d.UserPoints()[k * n + j];
      QVERIFY(Near(member.base, Transform(d.Group().rotations[j], first), 1e-6f));
      QCOMPARE(member.weight, 1.0f);
    }
  }
  // Line i of a block joins member productTable(i, 0) = i of the new orbit to member i of the
  // previous one.
  for (int block = 0; block < 2; ++block) {
    for (int i = 0; i < n; ++i) {
      const TileLine& line = d.lines()[block * n + i];
      QCOMPARE(line.end0, (block + 1) * n + i);
      QCOMPARE(line.end1, block * n + i);
    }
  }
  // Outside the sphere's outline a Shift-click adds nothing and keeps the selection.
  Click(QPoint(2, 2), Qt::ShiftModifier);
  QCOMPARE(d.pointCount(), 3 * n);
  QCOMPARE(d.lineCount(), 2 * n);
  QCOMPARE(editor().Session().SelectedPoint(), 2 * n);
}

void EditingTest::ClickPicksTheNearestFrontPoint() {
  const TilingDocument& d = document();
  const QPoint at = At(kQuad[0]);
  // Along the ray under the mouse: the sphere's far side exactly under it (index 0), a front
  // point 6 pixels off (index 1) and one 12 pixels off (index 2).
  Vector3 origin, direction;
  QVERIFY(MouseRay(editor().GetViewpoint().CurrentPickView(),
                   editor().GetViewpoint().ToFramebuffer(at.x()),
                   editor().GetViewpoint().ToFramebuffer(at.y()), origin, direction));
  Vector3 front;
  QVERIFY(SphereHit(editor(), at, front));
  const float t = -2.0f * float(front.Dot(direction));  // the chord through the sphere
  const Vector3 back{front.x + t * direction.x, front.y + t * direction.y,
                     front.z + t * direction.z};
  Vector3 nearer, farther;
  QVERIFY(SphereHit(editor(), at + QPoint(6, 0), nearer));
  QVERIFY(SphereHit(editor(), at + QPoint(0, -12), farther));
  editor().Session().EditDocument("set-up", [&](TilingDocument& t) {
    t.AppendPoint(back, 1.0f);
    t.AppendPoint(nearer, 1.0f);
    t.AppendPoint(farther, 1.0f);
  });
  QCOMPARE(d.pointCount(), 3);
  QCOMPARE(At(back), at);
  QVERIFY(ClearanceOf(editor(), at, 0, 3) > 30);

  Click(at);
  QCOMPARE(editor().Session().SelectedPoint(), 1);
  // Clicking empty space deselects.
  Click(QPoint(2, 2));
  QCOMPARE(editor().Session().SelectedPoint(), NoIndex);
}

void EditingTest::LeftDragMovesTheOrbit() {
  const TilingDocument& d = document();
  ShiftClick(kQuad[0]);
  const QPoint from = At(kQuad[0]);
  const QPoint to = At(kQuad[2]);
  QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, from);
  QCOMPARE(editor().Session().SelectedPoint(), 0);
  // With Shift held the orbit stays put.
  testing::MoveMouse(view(), to, Qt::LeftButton, Qt::ShiftModifier);
  QVERIFY(Near(d.UserPoints()[0].base, kQuad[0], 0.01f));
  testing::MoveMouse(view(), (from + to) / 2, Qt::LeftButton);
  testing::MoveMouse(view(), to, Qt::LeftButton);
  QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, to);
  // Member 0 lies at the cursor, every member j at R_j of it.
  QCOMPARE(editor().CursorHit(), 1);
  Vector3 hit;
  QVERIFY(SphereHit(editor(), to, hit));
  QCOMPARE(editor().CursorPoint(), hit);
  QVERIFY(Near(d.UserPoints()[0].base, hit, 1e-6f));
  for (int j = 0; j < d.Group().order; ++j)
    QVERIFY(Near(d.UserPoints()[j].base, Transform(d.Group().rotations[j], hit), 1e-6f));
  QCOMPARE(d.pointCount(), d.Group().order);
}

void EditingTest::GrabThenClickMerges() {
  const TilingDocument& d = document();
  const int n = d.Group().order;
  Chain({kQuad[0], kQuad[1], kQuad[2]});  // orbits A, B, C; blocks B–A and C–B
  Click(At(kQuad[1]));
  QCOMPARE(editor().Session().SelectedPoint(), n);
  Key(Qt::Key_G);
  QCOMPARE(editor().Session().GrabPending(), true);
  QCOMPARE(editor().Session().GrabbedPoint(), n);
  // B goes into A: the block B–A collapses and goes, C–B becomes C–A, and C's orbit moves
  // into B's slots.
  Click(At(kQuad[0]));
  QCOMPARE(editor().Session().GrabPending(), false);
  QCOMPARE(d.pointCount(), 2 * n);
  QCOMPARE(d.lineCount(), n);
  QCOMPARE(editor().Session().SelectedPoint(), 0);
  QVERIFY(Near(d.UserPoints()[n].base, kQuad[2], 0.01f));
  // Each member of C joined to the same member of A, each member once (removing the
  // degenerate lines one by one may have reversed the block's order).
  QSet<std::int32_t> members;
  for (int i = 0; i < n; ++i) {
    QCOMPARE(d.lines()[i].end0, n + d.lines()[i].end1);
    members.insert(d.lines()[i].end1);
  }
  QCOMPARE(members.size(), n);
  QVERIFY(*std::max_element(members.begin(), members.end()) < n);
}

void EditingTest::GrabThenClickOnEmptySpaceSnaps() {
  const TilingDocument& d = document();
  const int n = d.Group().order;
  Chain({kQuad[0], kQuad[2]});  // block B–A
  Click(At(kQuad[2]));
  Key(Qt::Key_G);
  const Vector3 b = d.UserPoints()[n].base;
  Click(QPoint(2, 2));
  // B's orbit is gone; its line ends moved to the mesh points nearest to its members.
  QCOMPARE(editor().Session().GrabPending(), false);
  QCOMPARE(editor().Session().SelectedPoint(), NoIndex);
  QCOMPARE(d.pointCount(), n);
  QCOMPARE(d.lineCount(), n);
  QCOMPARE(d.lines()[0].end0, d.NearestMeshPoint(b));
  for (int i = 0; i < n; ++i) {
    QVERIFY(d.lines()[i].end0 < 0);
    QCOMPARE(d.lines()[i].end1, i);
  }
}

void EditingTest::WalkAndFillAQuadrilateral() {
  const TilingDocument& d = document();
  const int n = d.Group().order;
  // A, B, C, D and A' just below A, then A' is grabbed and dropped on A: a closed quadrilateral
  // of line blocks B–A, C–B, D–C, A–D.
  const QPoint belowA = At(kQuad[0]) + QPoint(0, 8);
  Vector3 nearA;
  QVERIFY(SphereHit(editor(), belowA, nearA));
  Chain({kQuad[0], kQuad[1], kQuad[2], kQuad[3], nearA});
  for (int k = 0; k < 4; ++k) {
    QVERIFY2(ClearanceOf(editor(), At(kQuad[k]), 0, 5 * n) > 25, "a corner is crowded");
  }
  Key(Qt::Key_G);
  Click(At(kQuad[0]));
  QCOMPARE(d.pointCount(), 4 * n);
  QCOMPARE(d.lineCount(), 4 * n);
  const std::int32_t a = 0, b = n, c = 2 * n, dd = 3 * n;

  // Face 1 is current: the fills go into it, the T key's triangle into face 0.
  window_->Action("FaceDialog")->trigger();
  QVERIFY(window_->Faces() != nullptr);
  QTest::mouseClick(window_->Faces()->newFaceButton, Qt::LeftButton);
  QCOMPARE(editor().Session().CurrentFace(), 1);

  window_->Action("SelectLines")->trigger();
  const Vector3 onAB = Unit(2.0 * kQuad[0].x + kQuad[1].x, 2.0 * kQuad[0].y + kQuad[1].y,
                            2.0 * kQuad[0].z + kQuad[1].z);
  Click(At(onAB));
  QCOMPARE(editor().Session().SelectedLine(), 0);  // the first line of block B–A
  QCOMPARE(editor().Session().SelectedPoint(), a);
  Key(Qt::Key_N);
  QCOMPARE(editor().Session().SelectedPoint(), b);
  QCOMPARE(editor().Session().SelectedLine(), n);  // C–B
  // Held down, the key acts again on every repeat.
  for (std::int32_t expected : {c, dd, a, b}) {
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, "n", true);
    QApplication::sendEvent(view(), &repeat);
    QCOMPARE(editor().Session().SelectedPoint(), expected);
  }
  Key(Qt::Key_T);
  QCOMPARE(d.triangleCount(), 1);
  const TileTriangle& walked = d.triangles()[0];
  QCOMPARE(walked.corner0, b);
  QCOMPARE(walked.corner1, dd);
  QCOMPARE(walked.corner2, c);
  QCOMPARE(walked.face, 0);
  QVERIFY(FacesOutwards(d, 0));
  QCOMPARE(editor().Session().SelectedLine(), NoIndex);
  QCOMPARE(editor().Session().SelectedPoint(), NoIndex);

  // A fill over the T key's triangle is refused, naming its face; without it the region fills.
  Click(At(onAB));
  Key(Qt::Key_F);
  QCOMPARE(d.triangleCount(), 1);
  QVERIFY2(window_->StatusMessage().startsWith("Not filled: face 0 already covers"),
           qPrintable(window_->StatusMessage()));
  window_->Action("Undo")->trigger();
  QCOMPARE(d.triangleCount(), 0);

  for (Qt::Key fill : {Qt::Key_F, Qt::Key_C}) {
    const std::int32_t before = d.triangleCount();
    Click(At(onAB));
    Key(fill);
    QCOMPARE(d.triangleCount(), before + 2);
    for (std::int32_t t = before; t < d.triangleCount(); ++t) {
      QCOMPARE(d.triangles()[t].face, 1);
      QVERIFY(FacesOutwards(d, t));
      for (std::int32_t corner :
           {d.triangles()[t].corner0, d.triangles()[t].corner1, d.triangles()[t].corner2}) {
        QVERIFY(corner == a || corner == b || corner == c || corner == dd);
      }
    }
    QCOMPARE(editor().Session().SelectedLine(), NoIndex);
    // The same region again is refused: the next method fills it after an Undo.
    window_->Action("Undo")->trigger();
  }
}

void EditingTest::TriangleModePicksAndDeletes() {
  const TilingDocument& d = document();
  // A triangle on the sphere, the same raised by a tenth (nearer to the eye), and one on the
  // far side facing outwards, that is away from the eye.
  const Vector3 corners[3] = {Unit(-0.1, -0.1, 1), Unit(0.1, -0.1, 1), Unit(0, 0.1, 1)};
  editor().Session().EditDocument("set-up", [&](TilingDocument& t) {
    for (float weight : {1.0f, 1.1f}) {
      const std::int32_t first = t.pointCount();
      for (const Vector3& c : corners)
        t.AppendPoint(c, weight);
      t.AppendTriangle(first, first + 1, first + 2, 0);
    }
    const std::int32_t first = t.pointCount();
    for (const Vector3& c : corners)
      t.AppendPoint(Vector3{c.x, c.y, -c.z}, 1.0f);
    t.AppendTriangle(first, first + 2, first + 1, 0);
  });
  QCOMPARE(d.triangleCount(), 3);
  const QPoint centre = At(Unit(0, -0.03, 1));

  for (QAction* mode : {window_->Action("SelectFaces"), window_->Action("SelectTriangles")}) {
    mode->trigger();
    Click(centre);
    QCOMPARE(editor().Session().SelectedTriangle(), 1);
    Click(QPoint(2, 2));
    QCOMPARE(editor().Session().SelectedTriangle(), NoIndex);
  }
  Click(centre);
  Key(Qt::Key_Delete);
  QCOMPARE(d.triangleCount(), 2);
  QCOMPARE(editor().Session().SelectedTriangle(), NoIndex);
  // The far triangle moved into the hole; the sphere's own triangle is now the one hit.
  Click(centre);
  QCOMPARE(editor().Session().SelectedTriangle(), 0);
}

// The view is drawn on demand: after an edit, and not while nothing changes.
void EditingTest::EditsRepaintTheView() {
  PaintCounter paints(view());
  QTest::qWait(100);
  paints.count = 0;
  Click(QPoint(2, 2), Qt::ShiftModifier);  // off the sphere: no change
  QTest::qWait(100);
  QCOMPARE(paints.count, 0);
  ShiftClick(kQuad[0]);
  QTRY_VERIFY(paints.count > 0);
  paints.count = 0;
  Key(Qt::Key_Delete);
  QTRY_VERIFY(paints.count > 0);
  QCOMPARE(document().pointCount(), 0);
}

// The tiling file's bytes: what Undo must give back.
std::string Bytes(const TilingDocument& d) {
  std::string bytes;
  FormatTiling(d, bytes);
  return bytes;
}

void EditingTest::UndoAndRedoThroughKeysAndMenu() {
  const TilingDocument& d = document();
  QAction* undo = window_->Action("Undo");
  QAction* redo = window_->Action("Redo");
  QVERIFY(!undo->isEnabled() && !redo->isEnabled());
  // Shortcuts reach the active window only. Other test programs may share the display and
  // take the focus, so the window is made active in Qt's eyes directly.
  QApplication::setActiveWindow(window_.get());
  ShiftClick(kQuad[0]);
  const std::string one = Bytes(d);
  ShiftClick(kQuad[1]);
  const std::string two = Bytes(d);
  QCOMPARE(d.lineCount(), d.Group().order);
  QCOMPARE(undo->text(), QString("&Undo Add Point"));
  QVERIFY(undo->isEnabled() && !redo->isEnabled());

  // Ctrl+Z takes back the second orbit with its line block; the selection it named goes.
  QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(Bytes(d) == one);
  QCOMPARE(d.pointCount(), d.Group().order);
  QCOMPARE(d.lineCount(), 0);
  QCOMPARE(editor().Session().SelectedPoint(), NoIndex);
  QCOMPARE(redo->text(), QString("&Redo Add Point"));
  QVERIFY(redo->isEnabled());
  // Ctrl+Shift+Z brings them back; Ctrl+Y is Redo too.
  QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(Bytes(d) == two);
  undo->trigger();
  undo->trigger();
  QCOMPARE(d.pointCount(), 0);
  QVERIFY(!undo->isEnabled());
  QCOMPARE(undo->text(), QString("&Undo"));
  QTest::keyClick(view(), Qt::Key_Y, Qt::ControlModifier);
  QTest::keyClick(view(), Qt::Key_Y, Qt::ControlModifier);
  QVERIFY(Bytes(d) == two);
  QVERIFY(!redo->isEnabled());
}

void EditingTest::ADragUndoesInOneStep() {
  const TilingDocument& d = document();
  ShiftClick(kQuad[0]);
  const std::string placed = Bytes(d);
  const QPoint from = At(kQuad[0]);
  const QPoint to = At(kQuad[2]);
  QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, from);
  for (int i = 1; i <= 50; ++i)
    testing::MoveMouse(view(), from + (to - from) * i / 50, Qt::LeftButton);
  QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, to);
  QVERIFY(Bytes(d) != placed);
  QCOMPARE(editor().Session().History().UndoCount(), std::size_t(2));
  QCOMPARE(editor().Session().History().UndoName(), std::string("Move Orbit"));
  window_->Action("Undo")->trigger();
  QVERIFY(Bytes(d) == placed);
  // The selected slot no longer holds the record it named: the selection goes.
  QCOMPARE(editor().Session().SelectedPoint(), NoIndex);
}

// The axis dot nearest the middle of the start-up view: a Shift-click a few pixels off it, a
// Shift-click farther off followed by G and a click on the dot, and a drag released next to
// it all join orbit A to the axis itself, to the byte.
void EditingTest::ClicksNearAnAxisDotLandOnTheAxis() {
  std::int32_t axis = NoIndex;
  for (std::int32_t j = -document().meshPointCount(); j < 0; ++j) {
    if (AxisFold(document(), j) < 2) continue;
    if (axis == NoIndex || document().Point(j).base.z > document().Point(axis).base.z) axis = j;
  }
  QVERIFY(axis != NoIndex);
  const QPoint dot = At(document().Point(axis).base);
  const int n = document().Group().order;
  // Far enough from the dot not to snap, clear of every other dot.
  const QPoint offDot = dot + QPoint(16, 0);
  QVERIFY(ClearanceOf(editor(), offDot, 0, 0) > 12);

  std::string bytes[3];
  for (int way = 0; way < 3; ++way) {
    if (way > 0) Reopen();
    const TilingDocument& d = document();
    ShiftClick(kQuad[0]);
    if (way == 0) {
      Click(dot + QPoint(3, 0), Qt::ShiftModifier);
    } else {
      Click(offDot, Qt::ShiftModifier);
      QCOMPARE(d.pointCount(), 2 * n);  // an orbit beside the axis
      if (way == 1) {
        Key(Qt::Key_G);
        Click(dot);
      } else {
        QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, offDot);
        testing::MoveMouse(view(), dot + QPoint(1, 2), Qt::LeftButton);
        QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, dot + QPoint(1, 2));
      }
    }
    QCOMPARE(d.pointCount(), n);
    QCOMPARE(d.lineCount(), n);
    QCOMPARE(d.lines()[0].end0, axis);
    for (int i = 0; i < n; ++i)
      QVERIFY(d.lines()[i].end0 < 0 && d.lines()[i].end1 == i);
    FormatTiling(d, bytes[way]);
    // One step: one Undo takes back the snap alone.
    window_->Action("Undo")->trigger();
    QCOMPARE(d.pointCount(), way == 0 ? n : 2 * n);
    QCOMPARE(d.lineCount(), way == 0 ? 0 : n);
  }
  QVERIFY(bytes[0] == bytes[1]);
  QVERIFY(bytes[0] == bytes[2]);
  // The status bar names the dot under a resting pointer.
  testing::MoveMouse(view(), dot + QPoint(2, 1), Qt::NoButton);
  QVERIFY2(window_->StatusUnderPointer().endsWith("-fold axis"),
           qPrintable(window_->StatusUnderPointer()));
}

// A line of about 50 degrees: a click at the middle of its arc, far from its chord, selects
// it; a click off the sphere clears the selection.
void EditingTest::ALineIsPickedAlongItsWholeLength() {
  const TilingDocument& d = document();
  const Vector3 a = Unit(-0.42, -0.2, 0.9), b = Unit(0.42, -0.2, 0.9);
  QVERIFY(ClearanceOf(editor(), At(a), 0, 0) > 12 && ClearanceOf(editor(), At(b), 0, 0) > 12);
  Chain({a, b});
  QCOMPARE(d.lineCount(), d.Group().order);
  window_->Action("SelectLines")->trigger();
  const Vector3 middle =
      ArcPoint(d.UserPoints()[0].position, d.UserPoints()[d.Group().order].position, 0.5);
  Vector3 hit;
  QVERIFY(SphereHit(editor(), At(middle), hit));
  QCOMPARE(PickLine(d, hit), NoIndex);  // too far from the chord for the sphere's rule
  Click(At(middle));
  QCOMPARE(editor().Session().SelectedLine(), 0);
  QVERIFY(editor().Session().SelectedPoint() == d.lines()[0].end0 ||
          editor().Session().SelectedPoint() == d.lines()[0].end1);
  Click(QPoint(2, 2));
  QCOMPARE(editor().Session().SelectedLine(), NoIndex);
  QCOMPARE(editor().Session().SelectedPoint(), NoIndex);
}

// Two triangles of the quadrilateral, ABC in face 0 and ACD in a new face: a click on either
// in Faces mode makes its face current, in the status bar, the Faces dialog and the outline.
void EditingTest::FacesModeClickMakesItsFaceCurrent() {
  window_->Action("FaceDialog")->trigger();
  QTest::mouseClick(window_->Faces()->newFaceButton, Qt::LeftButton);
  const TilingDocument& d = document();
  QCOMPARE(d.faceCount(), 2);
  const FaceColor c0 = d.faceColors()[0], c1 = d.faceColors()[1];
  QVERIFY(c0.red != c1.red || c0.green != c1.green || c0.blue != c1.blue);
  editor().Session().EditDocument("set-up", [](TilingDocument& d) {
    std::int32_t corner[4];
    for (int k = 0; k < 4; ++k)
      corner[k] = d.InsertPointOrbit(kQuad[k], 1.0f);
    const std::int32_t faces[2][4] = {{corner[0], corner[1], corner[2], 0},
                                      {corner[0], corner[2], corner[3], 1}};
    for (const auto& t : faces) {
      const std::int32_t added = d.AppendTriangle(t[0], t[1], t[2], t[3]);
      if (FacesOutwards(d, added)) continue;
      d.DeleteTriangle(added);
      d.AppendTriangle(t[0], t[2], t[1], t[3]);
    }
  });
  QCOMPARE(d.triangleCount(), 2);
  window_->Action("SelectFaces")->trigger();
  for (std::int32_t face : {0, 1, 0}) {
    const Vector3 centre = Unit(kQuad[0].x + kQuad[1 + face].x + kQuad[2 + face].x,
                                kQuad[0].y + kQuad[1 + face].y + kQuad[2 + face].y,
                                kQuad[0].z + kQuad[1 + face].z + kQuad[2 + face].z);
    Click(At(centre));
    QCOMPARE(editor().Session().CurrentFace(), face);
    QCOMPARE(d.triangles()[editor().Session().SelectedTriangle()].face, face);
    QCOMPARE(window_->StatusFace(), QString("Face %1").arg(face));
    QCOMPARE(window_->Faces()->faceList->currentIndex(), face);
    QCOMPARE(editor().Scene().highlightFace, face);
  }
  // Off the sphere: the triangle is let go, the current face stays.
  Click(QPoint(2, 2));
  QCOMPARE(editor().Session().SelectedTriangle(), NoIndex);
  QCOMPARE(editor().Session().CurrentFace(), 0);
}

// An Ih tiling of the zone grid (lines along every mirror circle): in Lines mode a click on a
// line and A fill all 120 zones, 60 in the current face and 60 in a new one; the saved file
// holds the checkerboard: every zone's image across any mirror (any improper element) is in
// the other face, its image under a rotation in the same. In I the key is refused, saying why.
void EditingTest::AFillsTheMirrorZonesInTwoColours() {
  ZoneGridAndClickALine(kFullIcosahedral);
  QTest::keyClick(view(), Qt::Key_A);
  QVERIFY2(window_->StatusMessage().startsWith("Filled: 60 triangles in face 0 and 60 in face 1"),
           qPrintable(window_->StatusMessage()));
  QVERIFY(window_->Action("Undo")->text().contains("Fill in Two Colours"));
  // The new face is listed in the Faces dialog like any.
  window_->Action("FaceDialog")->trigger();
  QVERIFY(window_->Faces() != nullptr);
  QCOMPARE(window_->Faces()->faceList->count(), 2);

  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString path = folder.filePath("checkerboard.til");
  testing::OnModal<QFileDialog>(
      [path](QFileDialog* dialog) { testing::TypeFileName(dialog, path); });
  window_->Action("SaveTiling")->trigger();
  auto saved = std::make_unique<TilingDocument>();
  saved->InitIcosahedral();
  QCOMPARE(ReadTiling(*saved, path.toStdString()), 1);
  QCOMPARE(saved->Group().kind, kFullIcosahedral);
  QCOMPARE(saved->triangleCount(), 120);
  QCOMPARE(saved->faceCount(), 2);
  std::map<std::array<std::int32_t, 3>, std::int32_t> faceAt;
  CornerImages images;
  const auto key = [](std::int32_t a, std::int32_t b, std::int32_t c) {
    std::array<std::int32_t, 3> k{a, b, c};
    std::sort(k.begin(), k.end());
    return k;
  };
  for (std::int32_t t = 0; t < saved->triangleCount(); ++t) {
    const TileTriangle& tri = saved->triangles()[t];
    QVERIFY(faceAt.emplace(key(tri.corner0, tri.corner1, tri.corner2), tri.face).second);
    for (std::int32_t corner : {tri.corner0, tri.corner1, tri.corner2})
      QVERIFY(images.Add(*saved, corner));
  }
  const RotationGroup& group = saved->Group();
  for (int g = 0; g < group.order; ++g) {
    for (std::int32_t t = 0; t < saved->triangleCount(); ++t) {
      const TileTriangle& tri = saved->triangles()[t];
      const auto found = faceAt.find(key(images.of[tri.corner0][std::size_t(g)],
                                         images.of[tri.corner1][std::size_t(g)],
                                         images.of[tri.corner2][std::size_t(g)]));
      QVERIFY(found != faceAt.end());
      QCOMPARE(found->second != tri.face, group.IsImproper(g));
    }
  }

  ZoneGridAndClickALine(kIcosahedral);
  QTest::keyClick(view(), Qt::Key_A);
  QCOMPARE(document().triangleCount(), 0);
  QCOMPARE(window_->StatusMessage(),
           QString("Not filled: the group I has no subgroup of index 2, so its images cannot "
                   "take two colours."));
}

// Tiling > Change Symmetry... on an Oh tiling offers O, Td, Th and T; the choice makes the
// tiling one of Td in one step of the history, every point kept; I has no subgroup to offer.
void EditingTest::ChangeSymmetryOffersTheSubgroups() {
  window_->Apply(editor().Session().NewTiling(kFullOctahedral));
  window_->Apply(editor().Session().EditDocument(
      "set-up", [](TilingDocument& d) { d.InsertPointOrbit(kQuad[0], 1.0f); }));
  const std::vector<TilePoint> before(document().UserPoints(),
                                      document().UserPoints() + document().pointCount());
  QStringList offered;
  testing::OnModal<QInputDialog>([&offered](QInputDialog* dialog) {
    offered = dialog->comboBoxItems();
    dialog->setTextValue(offered.value(1));
    dialog->accept();
  });
  window_->Action("ChangeSymmetry")->trigger();
  QCOMPARE(offered, QStringList({"O: Cubic/Octahedral", "Td: Tetrahedral with Mirrors",
                                 "Th: Pyritohedral", "T: Tetrahedral"}));
  QCOMPARE(document().Group().kind, kFullTetrahedral);
  QCOMPARE(document().pointCount(), 48);
  for (const TilePoint& p : before) {
    bool kept = false;
    for (std::int32_t i = 0; i < document().pointCount(); ++i)
      kept = kept || SamePointRecord(document().Point(i), p);
    QVERIFY(kept);
  }
  QVERIFY2(window_->StatusMessage().startsWith("The tiling's symmetry is now Td"),
           qPrintable(window_->StatusMessage()));
  QVERIFY(window_->Action("Undo")->text().contains("Change Symmetry"));
  window_->Action("Undo")->trigger();
  QCOMPARE(document().Group().kind, kFullOctahedral);
  QVERIFY(window_->Action("ChangeSymmetry")->isEnabled());

  window_->Apply(editor().Session().NewTiling(kIcosahedral));
  QVERIFY(!window_->Action("ChangeSymmetry")->isEnabled());
}

}  // namespace orvalis

int main(int argc, char** argv) {
  QSurfaceFormat::setDefaultFormat(orvalis::SurfaceFormatFor(orvalis::PixelFormatRequest{}));
  // The window reads and writes settings and recovery files: never the user's own.
  orvalis::testing::TemporaryHome home;
  QApplication application(argc, argv);
  orvalis::EditingTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "editing_test.moc"
