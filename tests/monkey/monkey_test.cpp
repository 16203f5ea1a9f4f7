// The GUI monkey: seeded random mouse, key and menu events on the real editor window, with
// the document and the editor's selections checked as it goes.
//
// Each seed opens the window and sends a few thousand events through the window system:
// mouse moves, clicks with and without Shift, double clicks and drags of either button on
// the window, keys of every selection mode (some auto-repeated) and other keys, the menu
// commands as their actions, and the Faces dialog's buttons and list. Most positions aim at
// the sphere and at the points, lines and triangles already there, and now and then a short
// gesture closes a loop of orbits or walks and fills along a line, so that edits really
// happen. Modal dialogs (New's symmetry choice, the colour chooser, About) are answered from
// a timer inside their own event loop; file dialogs are never opened.
//
// After every action (and every step of a drag or a gesture) the selections must name
// stored items or nothing; every hundred events and at the end the document must be sound with
// whole line blocks, the view's distance and rotation in range, and the menu check marks and the
// face list in step with the editor. The view paints after about one action in four, drawing
// whatever state the editor is in.
//
// Environment: ORVALIS_MONKEY_SEEDS (number of seeds, default 4), ORVALIS_MONKEY_EVENTS
// (events per seed, default 3000), ORVALIS_MONKEY_FIRST_SEED (default 1), and
// ORVALIS_MONKEY_TRACE=1 to print every event as it is sent (the last line before a crash
// names the event that caused it).
#include <GL/glu.h>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <random>

#include "../app/window_driver.h"
#include "app/dialogs.h"
#include "app/faces_dialog.h"
#include "app/gl_format.h"
#include "app/main_window.h"
#include "geometry/symmetry_kind.h"
#include "model/document_invariants.h"
#include "support/test_support.h"
#include "tests/app/test_home.h"

namespace orvalis {
namespace {

using testing::EnvironmentNumber;

// Events between two full checks of the document and the window.
constexpr int kFullCheckInterval = 100;
// The view paints after about one action in four.
constexpr double kPaintChance = 0.25;
// Events kept for the report of a failure.
constexpr size_t kHistoryLength = 40;

// Answers the next modal dialog from inside its event loop: act gets the active modal
// widget and returns true once it has closed it. Destroying the answer ends the wait, so a
// command that opened no dialog leaves no answer behind for a later one. A modal widget that
// act does not recognise, or one that stays open, is rejected rather than left to hang the
// run; stuck then says so.
class ModalAnswer : public QObject {
 public:
  explicit ModalAnswer(std::function<bool(QWidget*)> act) : act_(std::move(act)) {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, &ModalAnswer::Poll);
    timer_.start();
  }

  bool answered = false;
  bool stuck = false;

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    // The question before a modified tiling is dropped: the monkey keeps no files.
    auto* question = qobject_cast<QMessageBox*>(modal);
    if (!answered && question != nullptr && question->button(QMessageBox::Discard) != nullptr) {
      question->button(QMessageBox::Discard)->click();
      return;
    }
    if (!answered && act_(modal)) {
      answered = true;
      return;
    }
    stuck = true;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
  }

  std::function<bool(QWidget*)> act_;
  QTimer timer_;
};

// What one seed did, for the summary line.
struct Tally {
  long events = 0;
  // Actions after which a table held more or fewer entries than before.
  long pointsAdded = 0;
  long pointsRemoved = 0;
  long linesAdded = 0;
  long trianglesAdded = 0;
  long trianglesRemoved = 0;
  long facesAdded = 0;
  long facesRemoved = 0;
  long news = 0;
  int peakPoints = 0;
  int peakLines = 0;
  int peakTriangles = 0;
  int peakFaces = 0;
};

}  // namespace

class Monkey : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void RandomEvents_data();
  void RandomEvents();

 private:
  Editor& editor() { return window_->GetEditor(); }
  const TilingDocument& document() { return window_->GetEditor().Session().Document(); }
  QWidget* view() { return window_->View(); }
  QWindow* windowHandle() { return window_->windowHandle(); }

  // Random numbers from the seed.
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p; }
  template <typename T>
  T OneOf(std::initializer_list<T> items) {
    return items.begin()[Uniform(0, int(items.size()) - 1)];
  }

  // Positions on the view, in window units.
  bool Project(const Vector3& p, double& x, double& y, double& depth);
  bool IsFront(const Vector3& p);
  QPoint Jitter(QPoint at);
  QPoint InView(QPoint at) const;
  QPoint RandomInView();
  QPoint OffView();
  // Where the view shows p, jittered unless exact.
  QPoint AimAt(const Vector3& p, bool exact = false);
  // The middle of the line from a to b (a when they are opposite).
  QPoint AimAtLine(const Vector3& a, const Vector3& b);
  Vector3 RandomFrontPoint();
  // Needs a triangle.
  Vector3 TriangleCentre();
  // A position for a click: at an existing point, line, triangle or mesh point, somewhere on
  // the sphere, or anywhere on the view.
  QPoint Target();

  // Events through the window system.
  QPoint ToWindow(QPoint at) { return view()->mapTo(window_.get(), at); }
  QPoint InWindow(QPoint at);
  bool ViewHasArea();
  void Press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
  void Release(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
  void Click(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
  void Move(Qt::KeyboardModifiers modifiers, QPoint at, Qt::MouseButtons held);
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers, int repeats);
  void Trigger(QAction* action, const char* name);
  void TriggerAnswered(QAction* action, const char* name, std::function<bool(QWidget*)> act);

  // The monkey's moves.
  void RandomAction();
  void Drag(Qt::MouseButton button, bool shift);
  void ModeKey();
  void OtherKey();
  void MenuCommand();
  void FacesDialogCommand();
  void CloseLoop();
  void Grab();
  void WorkOnTriangles();
  void WorkOnALine();
  void WorkOnALine(const Vector3& a, const Vector3& b);
  void FillTables();
  void ResizeWindow();
  void Paint();
  void Watch();
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Bookkeeping and checks.
  void Note(const QString& event);
  void Count(long events = 1) { tally_.events += events; }
  void Observe(int points, int lines, int triangles, int faces);
  QString SelectionProblem();
  QString FullProblem();
  void Fail(const QString& problem);

  std::unique_ptr<MainWindow> window_;
  QTimer watchdog_;
  int answering_ = 0;      // ModalAnswer objects alive
  int restoreSizeIn_ = 0;  // actions until a tiny window is made usable again
  long paints_ = 0;        // paint events the view received
  std::mt19937 rng_;
  std::deque<QString> history_;
  bool trace_ = false;
  QString failure_;
  Tally tally_;
};

void Monkey::init() {
  window_ = std::make_unique<MainWindow>();
  // The software renderer multisamples at several times the frame's cost: the run starts
  // without it (its menu item may still turn it on).
  ViewSettings plain = window_->GetEditor().Settings();
  plain.smoothEdges = 0;
  window_->Apply(window_->GetEditor().SetSettings(plain));
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  history_.clear();
  failure_.clear();
  tally_ = Tally{};
  restoreSizeIn_ = 0;
  paints_ = 0;
  answering_ = 0;
  watchdog_.setInterval(200);
  connect(&watchdog_, &QTimer::timeout, this, &Monkey::Watch, Qt::UniqueConnection);
  watchdog_.start();
  view()->installEventFilter(this);
  view()->setUpdatesEnabled(false);
  trace_ = EnvironmentNumber("ORVALIS_MONKEY_TRACE", 0) != 0;
}

void Monkey::cleanup() {
  watchdog_.stop();
  window_.reset();
}

void Monkey::RandomEvents_data() {
  QTest::addColumn<int>("seed");
  const long seeds = EnvironmentNumber("ORVALIS_MONKEY_SEEDS", 4);
  const long first = EnvironmentNumber("ORVALIS_MONKEY_FIRST_SEED", 1);
  for (long seed = first; seed < first + seeds; ++seed)
    QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << int(seed);
}

void Monkey::RandomEvents() {
  QFETCH(int, seed);
  rng_.seed(std::uint32_t(seed));
  const long budget = EnvironmentNumber("ORVALIS_MONKEY_EVENTS", 3000);
  QVERIFY(editor().GetRenderContext() != nullptr && editor().GetRenderContext()->HasContext());
  long nextFullCheck = kFullCheckInterval;
  while (tally_.events < budget && failure_.isEmpty()) {
    const TilingDocument& d = document();
    const int points = d.pointCount(), lines = d.lineCount();
    const int triangles = d.triangleCount(), faces = d.faceCount();
    RandomAction();
    if (restoreSizeIn_ > 0 && --restoreSizeIn_ == 0) ResizeWindow();
    if (Chance(kPaintChance)) Paint();
    Observe(points, lines, triangles, faces);
    if (failure_.isEmpty()) Fail(SelectionProblem());
    if (failure_.isEmpty() && tally_.events >= nextFullCheck) {
      Fail(FullProblem());
      nextFullCheck = tally_.events + kFullCheckInterval;
    }
  }
  if (failure_.isEmpty()) Fail(FullProblem());
  if (failure_.isEmpty() && paints_ == 0) Fail("the view never painted");
  if (!failure_.isEmpty()) {
    for (const QString& event : history_)
      std::fprintf(stderr, "  %s\n", qPrintable(event));
    QFAIL(qPrintable(
        QString("seed %1, after event %2: %3").arg(seed).arg(tally_.events).arg(failure_)));
  }
  const Tally& t = tally_;
  qInfo(
      "seed %d: %ld events; actions that added/removed points %ld/%ld, added lines %ld, "
      "added/removed triangles %ld/%ld, added/removed faces %ld/%ld; %ld New commands; "
      "peaks: %d points, %d lines, %d triangles, %d faces; %ld paints",
      seed, t.events, t.pointsAdded, t.pointsRemoved, t.linesAdded, t.trianglesAdded,
      t.trianglesRemoved, t.facesAdded, t.facesRemoved, t.news, t.peakPoints, t.peakLines,
      t.peakTriangles, t.peakFaces, paints_);
}

// --- Positions ----------------------------------------------------------------------------

// The view position (window units, not rounded) and window depth where the camera shows p;
// false when that is not a finite position.
bool Monkey::Project(const Vector3& p, double& x, double& y, double& depth) {
  const Editor& e = editor();
  const PickView v = e.GetViewpoint().CurrentPickView();
  double wx = 0, wy = 0;
  if (gluProject(p.x, p.y, p.z, v.modelView, v.projection, v.viewport, &wx, &wy, &depth) !=
      GL_TRUE) {
    return false;
  }
  x = wx / e.GetViewpoint().DevicePixelRatio();
  y = (v.viewport[3] - 1 - wy) / e.GetViewpoint().DevicePixelRatio();
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(depth);
}

// Nearer to the eye than the sphere centre: the half the view shows and picking considers.
bool Monkey::IsFront(const Vector3& p) {
  double x, y, depth, cx, cy, centreDepth;
  return Project(p, x, y, depth) && Project(Vector3{}, cx, cy, centreDepth) && depth < centreDepth;
}

// Mostly a pixel or two off, sometimes as far as the pick radius, now and then farther.
QPoint Monkey::Jitter(QPoint at) {
  const int spread = Chance(0.7) ? 2 : Chance(0.8) ? 15 : 40;
  return at + QPoint(Uniform(-spread, spread), Uniform(-spread, spread));
}

QPoint Monkey::InView(QPoint at) const {
  const QWidget* v = window_->View();
  return QPoint(std::clamp(at.x(), 0, std::max(0, v->width() - 1)),
                std::clamp(at.y(), 0, std::max(0, v->height() - 1)));
}

QPoint Monkey::RandomInView() {
  return InView(QPoint(Uniform(0, view()->width()), Uniform(0, view()->height())));
}

// Beyond the view's edges: above it over the menu bar, left of the window, or past its
// right or bottom edge. Only a drag goes there, the view keeping the mouse while a button is
// held.
QPoint Monkey::OffView() {
  const int w = std::max(1, view()->width()), h = std::max(1, view()->height());
  switch (Uniform(0, 3)) {
    case 0:
      return QPoint(Uniform(0, w - 1), -Uniform(1, 20));
    case 1:
      return QPoint(-Uniform(1, 60), Uniform(0, h - 1));
    case 2:
      return QPoint(w + Uniform(0, 60), Uniform(0, h - 1));
    default:
      return QPoint(Uniform(0, w - 1), h + Uniform(0, 60));
  }
}

QPoint Monkey::AimAt(const Vector3& p, bool exact) {
  double x, y, depth;
  if (!Project(p, x, y, depth) || std::fabs(x) > 1e5 || std::fabs(y) > 1e5) return RandomInView();
  const QPoint at(int(std::lround(x)), int(std::lround(y)));
  return InView(exact ? at : Jitter(at));
}

QPoint Monkey::AimAtLine(const Vector3& a, const Vector3& b) {
  const Vector3 middle = testing::Unit(a.x + b.x, a.y + b.y, a.z + b.z);
  return AimAt(IsFinite(middle) ? middle : a);
}

// The centre of a random triangle, preferring one on the half facing the eye; often one of
// the last triangles, which deletes move into holes.
Vector3 Monkey::TriangleCentre() {
  const TilingDocument& d = document();
  const int low = Chance(0.4) ? std::max(0, d.triangleCount() - 4) : 0;
  Vector3 centre;
  for (int tries = 0; tries < 6; ++tries) {
    const TileTriangle& t = d.triangles()[Uniform(low, d.triangleCount() - 1)];
    const Vector3 a = d.Point(t.corner0).position, b = d.Point(t.corner1).position,
                  c = d.Point(t.corner2).position;
    centre = Vector3{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
    if (IsFront(centre)) break;
  }
  return centre;
}

// A random point of the sphere on the half facing the eye.
Vector3 Monkey::RandomFrontPoint() {
  std::normal_distribution<double> normal;
  const Vector3 p = testing::Unit(normal(rng_), normal(rng_), normal(rng_));
  if (!IsFinite(p)) return Vector3{0.0f, 0.0f, 1.0f};
  return IsFront(p) ? p : Vector3{-p.x, -p.y, -p.z};
}

QPoint Monkey::Target() {
  const TilingDocument& d = document();
  const int kind = Uniform(0, 99);
  if (kind < 35 && d.pointCount() > 0) {
    // An existing point, preferring one the view shows in front; often one of the last two
    // orbits, which deletes move into holes.
    const bool recent = Chance(0.4);
    const int low = recent ? std::max(0, d.pointCount() - 2 * d.Group().order) : 0;
    std::int32_t pick = Uniform(low, d.pointCount() - 1);
    for (int tries = 0; tries < 6 && !IsFront(d.Point(pick).position); ++tries)
      pick = Uniform(low, d.pointCount() - 1);
    return AimAt(d.Point(pick).position);
  }
  if (kind < 45 && d.meshPointCount() > 0) {
    return AimAt(d.Point(-Uniform(1, d.meshPointCount())).position);
  }
  if (kind < 57 && d.lineCount() > 0) {
    const TileLine& line = d.lines()[Uniform(0, d.lineCount() - 1)];
    return AimAtLine(d.Point(line.end0).base, d.Point(line.end1).base);
  }
  if (kind < 67 && d.triangleCount() > 0) return AimAt(TriangleCentre());
  if (kind < 90) return AimAt(RandomFrontPoint());
  return RandomInView();
}

// --- Events -------------------------------------------------------------------------------

// Presses and releases during a drag may lie off the view; past the window's right or bottom
// edge they are taken at the edge, where the window system still reports them to the window.
QPoint Monkey::InWindow(QPoint at) {
  const QPoint p = ToWindow(at);
  return QPoint(std::min(p.x(), window_->width() - 1), std::min(p.y(), window_->height() - 1));
}

bool Monkey::ViewHasArea() {
  return view()->width() > 0 && view()->height() > 0;
}

void Monkey::Press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at) {
  QTest::mousePress(windowHandle(), button, modifiers, InWindow(at));
}

void Monkey::Release(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at) {
  QTest::mouseRelease(windowHandle(), button, modifiers, InWindow(at));
}

// A view squeezed to nothing by a tiny window takes no clicks: they would go to the menu bar.
void Monkey::Click(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at) {
  if (ViewHasArea()) QTest::mouseClick(windowHandle(), button, modifiers, ToWindow(at));
}

// A move to a position on the view goes through the window system; one beyond the window's
// right or bottom edge reaches the view directly, as it would while the view has the mouse.
void Monkey::Move(Qt::KeyboardModifiers modifiers, QPoint at, Qt::MouseButtons held) {
  const QPoint inWindow = ToWindow(at);
  if (inWindow.x() < window_->width() && inWindow.y() < window_->height()) {
    QTest::mouseEvent(QTest::MouseMove, windowHandle(), Qt::NoButton, modifiers, inWindow);
  } else {
    testing::MoveMouse(view(), at, held, modifiers);
    QCoreApplication::processEvents();
  }
}

// A key press on the main window (its view has the focus), repeats auto-repeated presses,
// then the release.
void Monkey::Key(Qt::Key key, Qt::KeyboardModifiers modifiers, int repeats) {
  QString text;
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
    text = QChar(key);
    if (!(modifiers & Qt::ShiftModifier)) text = text.toLower();
  }
  QTest::simulateEvent(windowHandle(), true, key, modifiers, text, false);
  for (int i = 0; i < repeats; ++i)
    QTest::simulateEvent(windowHandle(), true, key, modifiers, text, true);
  QTest::simulateEvent(windowHandle(), false, key, modifiers, text, false);
  QCoreApplication::processEvents();
  Count(1 + repeats);
}

void Monkey::Trigger(QAction* action, const char* name) {
  Note(QString("menu %1").arg(name));
  action->trigger();
  QCoreApplication::processEvents();
  Count();
}

void Monkey::TriggerAnswered(QAction* action, const char* name, std::function<bool(QWidget*)> act) {
  Note(QString("menu %1 (answered)").arg(name));
  ++answering_;
  ModalAnswer answer(std::move(act));
  action->trigger();
  QCoreApplication::processEvents();
  --answering_;
  Count();
  if (answer.stuck) Fail(QString("%1 left a modal dialog open").arg(name));
}

// A modal dialog or a popup that no answer waits for (a stray click on the menu bar, a
// command that opened more than it should) would stop the run: it is closed and reported.
void Monkey::Watch() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && answering_ == 0) {
    Fail(QString("unexpected modal window \"%1\"").arg(modal->windowTitle()));
    modal->close();
  }
  if (QWidget* popup = QApplication::activePopupWidget()) {
    Fail(QString("unexpected popup %1").arg(popup->metaObject()->className()));
    popup->close();
  }
}

// --- Moves ------------------------------------------------------------------------------

// The monkey's actions and how often each comes, per thousand.
enum MonkeyAction {
  kMove,
  kClick,
  kShiftClick,
  kDoubleClick,
  kRightClick,
  kLeftDrag,
  kRightDrag,
  kZoomDrag,
  kModeKey,
  kOtherKey,
  kMenuCommand,
  kFacesDialogCommand,
  kCloseLoop,
  kGrab,
  kWorkOnTriangles,
  kWorkOnALine,
  kResizeWindow,
  kFillTables,
  kActionCount
};
constexpr int kActionWeights[kActionCount] = {
    102,  // kMove
    140,  // kClick
    110,  // kShiftClick
    20,   // kDoubleClick
    30,   // kRightClick
    90,   // kLeftDrag
    50,   // kRightDrag
    30,   // kZoomDrag
    150,  // kModeKey
    30,   // kOtherKey
    70,   // kMenuCommand
    60,   // kFacesDialogCommand
    45,   // kCloseLoop
    25,   // kGrab
    25,   // kWorkOnTriangles
    17,   // kWorkOnALine
    5,    // kResizeWindow
    1,    // kFillTables
};

void Monkey::RandomAction() {
  static_assert(kActionCount == std::size(kActionWeights));
  std::discrete_distribution<int> choose(std::begin(kActionWeights), std::end(kActionWeights));
  const int action = choose(rng_);
  switch (action) {
    case kMove: {
      const QPoint at = Chance(0.8) ? Target() : RandomInView();
      const bool withShift = Chance(0.1);
      Note(QString("move%1 %2,%3").arg(withShift ? " shift" : "").arg(at.x()).arg(at.y()));
      Move(withShift ? Qt::ShiftModifier : Qt::NoModifier, at, Qt::NoButton);
      Count();
      return;
    }
    case kClick:
    case kShiftClick:
    case kDoubleClick:
    case kRightClick: {
      const QPoint at = Target();
      const bool withShift = action == kShiftClick || (action == kDoubleClick && Chance(0.5)) ||
                             (action == kRightClick && Chance(0.3));
      const Qt::MouseButton button = action == kRightClick ? Qt::RightButton : Qt::LeftButton;
      Note(QString("%1%2 %3,%4")
               .arg(action == kDoubleClick  ? "double-click"
                    : action == kRightClick ? "right-click"
                                            : "click")
               .arg(withShift ? " shift" : "")
               .arg(at.x())
               .arg(at.y()));
      const Qt::KeyboardModifiers modifiers = withShift ? Qt::ShiftModifier : Qt::NoModifier;
      if (action != kDoubleClick) {
        Click(button, modifiers, at);
      } else if (ViewHasArea()) {
        QTest::mouseDClick(windowHandle(), button, modifiers, ToWindow(at));
      }
      Count();
      return;
    }
    case kLeftDrag:
      return Drag(Qt::LeftButton, Chance(0.15));
    case kRightDrag:
      return Drag(Qt::RightButton, false);
    case kZoomDrag:
      return Drag(Qt::RightButton, true);
    case kModeKey:
      return ModeKey();
    case kOtherKey:
      return OtherKey();
    case kMenuCommand:
      return MenuCommand();
    case kFacesDialogCommand:
      return FacesDialogCommand();
    case kCloseLoop:
      return CloseLoop();
    case kGrab:
      return Grab();
    case kWorkOnTriangles:
      return WorkOnTriangles();
    case kWorkOnALine:
      return WorkOnALine();
    case kResizeWindow:
      return ResizeWindow();
    default:
      return FillTables();
  }
}

// Press, a few moves (now and then beyond the view, now and then with the other button
// pressed or a key struck on the way), release. A left drag starts at a target, mostly a point, so
// that it moves an orbit; Shift may change on the way.
void Monkey::Drag(Qt::MouseButton button, bool shift) {
  if (!ViewHasArea()) return;
  Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
  const QPoint start = Target();
  QPoint at = start;
  Note(QString("%1 drag%2 from %3,%4")
           .arg(button == Qt::LeftButton ? "left" : "right")
           .arg(shift ? " shift" : "")
           .arg(at.x())
           .arg(at.y()));
  Press(button, modifiers, at);
  Count();
  Qt::MouseButtons held = button;
  const Qt::MouseButton other = button == Qt::LeftButton ? Qt::RightButton : Qt::LeftButton;
  const QPoint goal = Chance(0.85) ? Target() : OffView();
  const int steps = Uniform(1, 12);
  for (int i = 1; i <= steps && failure_.isEmpty(); ++i) {
    if (Chance(0.05)) {
      // The other button goes down (or up again) in the middle of the drag.
      if (held & other) {
        Release(other, modifiers, at);
        held &= ~other;
      } else {
        Press(other, modifiers, at);
        held |= other;
      }
      Count();
    }
    if (button == Qt::LeftButton && Chance(0.05)) modifiers ^= Qt::ShiftModifier;
    // Delete, G or a walk while the orbit is being dragged.
    if (Chance(0.04)) ModeKey();
    at = Chance(0.1) ? OffView() : (goal * i + start * (steps - i)) / steps + Jitter({0, 0});
    Note(QString("  to %1,%2%3").arg(at.x()).arg(at.y()).arg(held & other ? " both" : ""));
    Move(modifiers, at, held);
    Count();
    if (failure_.isEmpty()) Fail(SelectionProblem());
  }
  if (held & other) Release(other, modifiers, at);
  Release(button, modifiers, at);
  Count();
}

// The keys the editor acts on in one mode or another, auto-repeated now and then.
void Monkey::ModeKey() {
  const Qt::Key key = OneOf({Qt::Key_Delete, Qt::Key_Delete, Qt::Key_G, Qt::Key_Escape, Qt::Key_N,
                             Qt::Key_N, Qt::Key_T, Qt::Key_C, Qt::Key_F});
  const int repeats = Chance(0.15) ? Uniform(1, 6) : 0;
  const Qt::KeyboardModifiers modifiers = Chance(0.05) ? Qt::ShiftModifier : Qt::NoModifier;
  Note(QString("key %1%2 mode %3%4")
           .arg(QKeySequence(key).toString())
           .arg(modifiers ? " shift" : "")
           .arg(editor().Session().SelectMode())
           .arg(repeats ? QString(" x%1").arg(repeats + 1) : QString()));
  Key(key, modifiers, repeats);
}

// Keys the editor has no use for; without Alt, which would open the menus.
void Monkey::OtherKey() {
  const Qt::Key key =
      Chance(0.5) ? Qt::Key(Qt::Key_A + Uniform(0, 25))
                  : OneOf({Qt::Key_0, Qt::Key_7, Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter,
                           Qt::Key_Backspace, Qt::Key_Insert, Qt::Key_Home, Qt::Key_End,
                           Qt::Key_PageUp, Qt::Key_Left, Qt::Key_Up, Qt::Key_F1, Qt::Key_F5,
                           Qt::Key_Shift, Qt::Key_Control, Qt::Key_Period});
  Qt::KeyboardModifiers modifiers = OneOf<Qt::KeyboardModifiers>(
      {Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier});
  // The File menu's keys open file dialogs or close the window: the monkey runs file
  // commands from the menu only, where it answers their dialogs.
  if (modifiers == Qt::ControlModifier &&
      (key == Qt::Key_N || key == Qt::Key_O || key == Qt::Key_S || key == Qt::Key_Q))
    modifiers = Qt::NoModifier;
  const int repeats = Chance(0.2) ? Uniform(1, 4) : 0;
  Note(QString("other key %1 (%2)%3")
           .arg(QKeySequence(key).toString())
           .arg(int(modifiers))
           .arg(repeats ? QString(" x%1").arg(repeats + 1) : QString()));
  Key(key, modifiers, repeats);
}

void Monkey::MenuCommand() {
  MainWindow& w = *window_;
  const int roll = Uniform(0, 99);
  if (roll < 50) {
    // The Select menu, lines and points most.
    QAction* modes[] = {w.Action("SelectPoints"),    w.Action("SelectLines"),
                        w.Action("SelectLines"),     w.Action("SelectPoints"),
                        w.Action("SelectTriangles"), w.Action("SelectFaces")};
    const int pick = Uniform(0, 5);
    Trigger(modes[pick], "Select mode");
  } else if (roll < 62) {
    QAction* toggles[] = {
        w.Action("SphereNone"),      w.Action("SphereWireframe"),
        w.Action("SphereSolid"),     w.Action("Basis"),
        w.Action("FundamentalZone"), w.Action("MirrorCircles")};
    Trigger(toggles[Uniform(0, 5)], "View toggle");
  } else if (roll < 74) {
    Trigger(w.Action("FaceDialog"), "Face Dialog");
  } else if (roll < 92) {
    Trigger(w.Action("RaiseCurrentFace"), "Raise Current Face");
  } else if (roll < 98) {
    // Another group than the icosahedral one checked at first: any of the dialog's entries.
    const bool other = Chance(0.4);
    const int entry = other ? Uniform(0, int(SymmetryKinds().size()) - 1) : -1;
    const int answer = Uniform(0, 3);  // OK (twice as likely), Cancel, Escape
    ++tally_.news;
    TriggerAnswered(w.Action("New"), other ? "New (group choice)" : "New",
                    [entry, answer](QWidget* modal) {
                      auto* dialog = qobject_cast<SymmetryDialog*>(modal);
                      if (dialog == nullptr) return false;
                      if (entry >= 0) dialog->kindButtons[std::size_t(entry)]->click();
                      if (answer <= 1) {
                        dialog->okButton->click();
                      } else if (answer == 2) {
                        dialog->cancelButton->click();
                      } else {
                        QTest::keyClick(dialog, Qt::Key_Escape);
                      }
                      return true;
                    });
  } else {
    TriggerAnswered(w.Action("About"), "About", [](QWidget* modal) {
      auto* dialog = qobject_cast<AboutDialog*>(modal);
      if (dialog == nullptr) return false;
      dialog->okButton->click();
      return true;
    });
  }
}

// The Faces dialog's buttons and list, opening the dialog first when it is not shown.
void Monkey::FacesDialogCommand() {
  FacesDialog* faces = window_->Faces();
  if (faces == nullptr || !faces->isVisible()) {
    Trigger(window_->Action("FaceDialog"), "Face Dialog");
    return;
  }
  const int roll = Uniform(0, 99);
  if (roll < 3) {
    // A burst that reaches the limit of 100 faces now and then.
    const int clicks = Uniform(10, 110);
    Note(QString("New Face x%1").arg(clicks));
    for (int i = 1; i < clicks; ++i) {
      QTest::mouseClick(faces->newFaceButton, Qt::LeftButton);
      Count();
    }
    QTest::mouseClick(faces->newFaceButton, Qt::LeftButton);
  } else if (roll < 30) {
    Note("New Face");
    QTest::mouseClick(faces->newFaceButton, Qt::LeftButton);
  } else if (roll < 45) {
    Note(QString("Delete Face (current %1)").arg(editor().Session().CurrentFace()));
    QTest::mouseClick(faces->deleteFaceButton, Qt::LeftButton);
  } else if (roll < 55) {
    Note(QString("Clear Triangles (current %1)").arg(editor().Session().CurrentFace()));
    QTest::mouseClick(faces->clearTrianglesButton, Qt::LeftButton);
  } else if (roll < 70) {
    // The user picks an entry from the list.
    const int count = faces->faceList->count();
    if (count > 0) {
      const int entry = Uniform(0, count - 1);
      Note(QString("choose Face %1").arg(entry));
      faces->faceList->setCurrentIndex(entry);
      emit faces->faceList->activated(entry);
    }
  } else if (roll < 82) {
    const Qt::Key key = OneOf({Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Home, Qt::Key_End,
                               Qt::Key_PageUp, Qt::Key_PageDown});
    Note(QString("face list key %1").arg(QKeySequence(key).toString()));
    QTest::keyClick(faces->faceList, key);
  } else if (roll < 92) {
    const bool confirm = Chance(0.7);
    const QColor color(Uniform(0, 255), Uniform(0, 255), Uniform(0, 255));
    Note(QString("Color (%1)").arg(confirm ? color.name() : "cancel"));
    ++answering_;
    ModalAnswer answer([confirm, color](QWidget* modal) {
      auto* chooser = qobject_cast<QColorDialog*>(modal);
      if (chooser == nullptr) return false;
      chooser->setCurrentColor(color);
      if (confirm) {
        chooser->accept();
      } else {
        chooser->reject();
      }
      return true;
    });
    QTest::mouseClick(faces->colorButton, Qt::LeftButton);
    --answering_;
    if (answer.stuck) Fail("the colour chooser stayed open");
  } else {
    Note("close Faces dialog");
    QTest::keyClick(faces, Qt::Key_Escape);
  }
  QCoreApplication::processEvents();
  Count();
}

// A gesture: a chain of four orbits by Shift-clicks in point mode, G on the last one and a
// click on the first, which merges the last orbit into the first and closes a loop of three
// line orbits around small regions.
void Monkey::CloseLoop() {
  Note("gesture: close a loop");
  if (editor().Session().SelectMode() != kSelectPoints)
    Trigger(window_->Action("SelectPoints"), "Select Points");
  const Vector3 centre = RandomFrontPoint();
  const double size = 0.03 + 0.15 * Uniform(0, 100) / 100.0;
  const double turn = Uniform(0, 628) / 100.0;
  // Two directions across the sphere at the centre.
  Vector3 u = testing::Unit(-centre.y, centre.x, 0.0);
  if (!IsFinite(u)) u = Vector3{1.0f, 0.0f, 0.0f};
  const Vector3 v{centre.y * u.z - centre.z * u.y, centre.z * u.x - centre.x * u.z,
                  centre.x * u.y - centre.y * u.x};
  Vector3 corners[2];
  std::int32_t first = NoIndex;
  for (int k = 0; k < 4 && failure_.isEmpty(); ++k) {
    const double angle = turn + k * 1.4;
    const double a = size * std::cos(angle), b = size * std::sin(angle);
    const Vector3 p = testing::Unit(centre.x + a * u.x + b * v.x, centre.y + a * u.y + b * v.y,
                                    centre.z + a * u.z + b * v.z);
    const QPoint at = AimAt(p);
    Note(QString("  shift-click %1,%2").arg(at.x()).arg(at.y()));
    Click(Qt::LeftButton, Qt::ShiftModifier, at);
    Count();
    if (k == 0) first = editor().Session().SelectedPoint();
    if (k < 2 && document().IsPointIndex(editor().Session().SelectedPoint()))
      corners[k] = document().Point(editor().Session().SelectedPoint()).base;
    if (failure_.isEmpty()) Fail(SelectionProblem());
  }
  if (!failure_.isEmpty()) return;
  Note("  key G");
  Key(Qt::Key_G, Qt::NoModifier, 0);
  if (!document().IsPointIndex(first)) return;
  // Mostly onto the first orbit of the chain; otherwise anywhere, to merge or snap elsewhere.
  const QPoint at = Chance(0.7) ? AimAt(document().Point(first).position) : Target();
  Note(QString("  click %1,%2").arg(at.x()).arg(at.y()));
  Click(Qt::LeftButton, Qt::NoModifier, at);
  Count();
  // Mostly go on to walk around the loop and fill it.
  if (failure_.isEmpty() && Chance(0.9)) WorkOnALine(corners[0], corners[1]);
}

// A gesture: in point mode a click on a point, G, now and then a drag, and a click on
// another point (merge), on a mesh point or empty space (snap).
void Monkey::Grab() {
  Note("gesture: grab");
  if (editor().Session().SelectMode() != kSelectPoints)
    Trigger(window_->Action("SelectPoints"), "Select Points");
  QPoint at = Target();
  Note(QString("  click %1,%2").arg(at.x()).arg(at.y()));
  Click(Qt::LeftButton, Qt::NoModifier, at);
  Count();
  Note("  key G");
  Key(Qt::Key_G, Qt::NoModifier, 0);
  if (Chance(0.3)) Drag(Qt::LeftButton, false);
  at = Target();
  Note(QString("  click %1,%2").arg(at.x()).arg(at.y()));
  Click(Qt::LeftButton, Qt::NoModifier, at);
  Count();
}

// A gesture: triangle or face mode, then clicks on triangles, each followed by Delete (some
// auto-repeated), by Delete Face or Clear Triangles of the picked triangle's face in the Faces
// dialog, or by nothing.
void Monkey::WorkOnTriangles() {
  Note("gesture: work on triangles");
  if (document().triangleCount() == 0) return;
  if (editor().Session().SelectMode() != kSelectTriangles &&
      editor().Session().SelectMode() != kSelectFaces) {
    QAction* mode =
        Chance(0.8) ? window_->Action("SelectTriangles") : window_->Action("SelectFaces");
    Trigger(mode, "Select Triangles or Faces");
  }
  const int picks = Uniform(1, 4);
  for (int i = 0; i < picks && document().triangleCount() > 0 && failure_.isEmpty(); ++i) {
    const QPoint at = AimAt(TriangleCentre(), Chance(0.7));
    Note(QString("  click %1,%2").arg(at.x()).arg(at.y()));
    Click(Qt::LeftButton, Qt::NoModifier, at);
    Count();
    const int next = Uniform(0, 9);
    if (next < 6) {
      const int repeats = Chance(0.2) ? Uniform(1, 4) : 0;
      Note(QString("  key Del x%1").arg(repeats + 1));
      Key(Qt::Key_Delete, Qt::NoModifier, repeats);
    } else if (next < 8 && document().IsTriangleIndex(editor().Session().SelectedTriangle())) {
      const int face = document().triangles()[editor().Session().SelectedTriangle()].face;
      if (window_->Faces() == nullptr || !window_->Faces()->isVisible())
        Trigger(window_->Action("FaceDialog"), "Face Dialog");
      FacesDialog* faces = window_->Faces();
      if (face < faces->faceList->count()) {
        Note(QString("  choose Face %1").arg(face));
        faces->faceList->setCurrentIndex(face);
        emit faces->faceList->activated(face);
      }
      const bool whole = Chance(0.5);
      Note(whole ? "  Delete Face" : "  Clear Triangles");
      QTest::mouseClick(whole ? faces->deleteFaceButton : faces->clearTrianglesButton,
                        Qt::LeftButton);
      Count(2);
    }
    Fail(SelectionProblem());
  }
}

void Monkey::WorkOnALine() {
  const TilingDocument& d = document();
  if (d.lineCount() == 0) return;
  const TileLine& line = d.lines()[Uniform(0, d.lineCount() - 1)];
  WorkOnALine(d.Point(line.end0).base, d.Point(line.end1).base);
}

// A gesture: lines mode, a click on the line between a and b, a few steps of the walk, then a
// fill, a triangle or a delete.
void Monkey::WorkOnALine(const Vector3& a, const Vector3& b) {
  Note("gesture: work on a line");
  if (editor().Session().SelectMode() != kSelectLines)
    Trigger(window_->Action("SelectLines"), "Select Lines");
  const QPoint at = AimAtLine(a, b);
  Note(QString("  click %1,%2").arg(at.x()).arg(at.y()));
  Click(Qt::LeftButton, Qt::NoModifier, at);
  Count();
  const int walks = Uniform(0, 3);
  for (int i = 0; i < walks; ++i) {
    Note("  key N");
    Key(Qt::Key_N, Qt::NoModifier, 0);
  }
  const Qt::Key finish =
      OneOf({Qt::Key_F, Qt::Key_F, Qt::Key_C, Qt::Key_C, Qt::Key_T, Qt::Key_Delete});
  Note(QString("  key %1").arg(QKeySequence(finish).toString()));
  Key(finish, Qt::NoModifier, 0);
}

// A gesture: Shift-clicks all over the front of the sphere in point mode, each new orbit
// joined to the one before, until the point table is full (the line table fills at about
// the same time) and a few clicks more have been refused. The run then goes on with full tables.
void Monkey::FillTables() {
  Note("gesture: fill the tables");
  if (editor().Session().SelectMode() != kSelectPoints)
    Trigger(window_->Action("SelectPoints"), "Select Points");
  const TilingDocument& d = document();
  int refused = 0;
  for (int clicks = 0; refused < 5 && clicks < 1000 && failure_.isEmpty(); ++clicks) {
    const int points = d.pointCount();
    Click(Qt::LeftButton, Qt::ShiftModifier, AimAt(RandomFrontPoint(), true));
    Count();
    // A click on the very outline may miss the sphere: only refusals in a row count.
    refused = d.pointCount() == points ? refused + 1 : 0;
    Fail(SelectionProblem());
  }
  Note(QString("  now %1 points, %2 lines").arg(d.pointCount()).arg(d.lineCount()));
}

// The window gets a new size, a few times in a run tiny (down to a view of a pixel or none,
// where a drag cannot turn the view); a tiny window gets a usable size again a few actions
// later.
void Monkey::ResizeWindow() {
  const bool tiny = restoreSizeIn_ == 0 && Chance(0.3);
  const QSize size =
      tiny ? QSize(Uniform(1, 60), Uniform(1, 60)) : QSize(Uniform(300, 900), Uniform(250, 700));
  Note(QString("resize window to %1x%2").arg(size.width()).arg(size.height()));
  window_->resize(size);
  // The new size comes back from the X server.
  QTest::qWait(30);
  restoreSizeIn_ = tiny ? Uniform(1, 10) : 0;
  Count();
}

// The view paints only here: a user's events come faster than frames too, and a paint after
// every event would make a run several times longer. Each paint draws the state as it is,
// stale selections and all.
void Monkey::Paint() {
  view()->setUpdatesEnabled(true);
  view()->repaint();
  view()->setUpdatesEnabled(false);
}

bool Monkey::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && watched == view()) ++paints_;
  return false;
}

// --- Bookkeeping and checks ---------------------------------------------------------------

void Monkey::Note(const QString& event) {
  const QString line = QString("%1: %2").arg(tally_.events).arg(event);
  if (trace_) {
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
  }
  history_.push_back(line);
  if (history_.size() > kHistoryLength) history_.pop_front();
}

void Monkey::Observe(int points, int lines, int triangles, int faces) {
  const TilingDocument& d = document();
  Tally& t = tally_;
  t.pointsAdded += d.pointCount() > points;
  t.pointsRemoved += d.pointCount() < points;
  t.linesAdded += d.lineCount() > lines;
  t.trianglesAdded += d.triangleCount() > triangles;
  t.trianglesRemoved += d.triangleCount() < triangles;
  t.facesAdded += d.faceCount() > faces;
  t.facesRemoved += d.faceCount() < faces;
  t.peakPoints = std::max(t.peakPoints, d.pointCount());
  t.peakLines = std::max(t.peakLines, d.lineCount());
  t.peakTriangles = std::max(t.peakTriangles, d.triangleCount());
  t.peakFaces = std::max(t.peakFaces, d.faceCount());
}

// The editor's own promise between two events.
QString Monkey::SelectionProblem() {
  const Editor& e = editor();
  if (e.Session().SelectionsAreSound()) return QString();
  return QString(
             "selections name nothing: mode %1, point %2, line %3, triangle %4, grab %5 "
             "of point %6; %7 points, %8 lines, %9 triangles")
      .arg(e.Session().SelectMode())
      .arg(e.Session().SelectedPoint())
      .arg(e.Session().SelectedLine())
      .arg(e.Session().SelectedTriangle())
      .arg(e.Session().GrabPending() ? 1 : 0)
      .arg(e.Session().GrabbedPoint())
      .arg(document().pointCount())
      .arg(document().lineCount())
      .arg(document().triangleCount());
}

QString Monkey::FullProblem() {
  const QString selections = SelectionProblem();
  if (!selections.isEmpty()) return selections;
  const TilingDocument& d = document();
  std::string problem = CheckDocumentInvariants(d);
  if (!problem.empty()) return QString("document: %1").arg(problem.c_str());
  problem = CheckLineBlocks(d);
  if (!problem.empty()) return QString("line blocks: %1").arg(problem.c_str());
  if (QApplication::activeModalWidget() != nullptr) return "a modal dialog is open";

  const Editor& e = editor();
  if (!(e.GetViewpoint().ViewDistance() >= kMinViewDistance &&
        e.GetViewpoint().ViewDistance() <= kMaxViewDistance))
    return QString("view distance %1").arg(e.GetViewpoint().ViewDistance());
  const Quaternion& q = e.GetViewpoint().ViewRotation();
  const double norm = double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w;
  if (!(norm > 0.5 && norm < 2.0)) return QString("view rotation of squared length %1").arg(norm);
  if (!IsFinite(e.CursorPoint())) return "cursor point not finite";

  const MainWindow& w = *window_;
  const QList<QAction*> modes = w.Menu("&Select")->actions();
  for (int i = 0; i < modes.size(); ++i) {
    if (modes[i]->isChecked() != (i == e.Session().SelectMode()))
      return QString("Select menu item %1 checked wrongly in mode %2")
          .arg(i)
          .arg(e.Session().SelectMode());
  }
  const bool wireframe = e.Settings().appearance.sphere == kSphereWireframe;
  if (w.Action("SphereNone")->isChecked() == (e.Settings().ShowSphere() != 0) ||
      w.Action("SphereWireframe")->isChecked() != (e.Settings().ShowSphere() != 0 && wireframe) ||
      w.Action("SphereSolid")->isChecked() != (e.Settings().ShowSphere() != 0 && !wireframe)) {
    return QString("Sphere menu checks wrong for showSphere %1").arg(e.Settings().ShowSphere());
  }
  if (w.Action("Basis")->isChecked() != (e.Settings().showBasis != 0) ||
      w.Action("FundamentalZone")->isChecked() != (e.Settings().showFundamentalZone != 0)) {
    return "View menu checks out of step";
  }
  if (const FacesDialog* faces = w.Faces()) {
    const QComboBox* list = faces->faceList;
    if (list->count() != d.faceCount())
      return QString("face list of %1 entries for %2 faces").arg(list->count()).arg(d.faceCount());
    for (int i = 0; i < list->count(); ++i) {
      if (list->itemText(i) != QString("Face %1").arg(i))
        return QString("face list entry %1 reads %2").arg(i).arg(list->itemText(i));
    }
    // The list shows the current face, which the session alone keeps.
    const std::int32_t face = e.Session().CurrentFace();
    if (list->currentIndex() != (face < d.faceCount() ? face : -1))
      return QString("face list shows entry %1, the current face is %2")
          .arg(list->currentIndex())
          .arg(face);
  }
  return QString();
}

void Monkey::Fail(const QString& problem) {
  if (failure_.isEmpty() && !problem.isEmpty()) failure_ = problem;
}

}  // namespace orvalis

int main(int argc, char** argv) {
  QSurfaceFormat::setDefaultFormat(orvalis::SurfaceFormatFor(orvalis::PixelFormatRequest{}));
  // The window reads and writes settings and recovery files: never the user's own.
  orvalis::testing::TemporaryHome home;
  QApplication application(argc, argv);
  orvalis::Monkey monkey;
  return QTest::qExec(&monkey, argc, argv);
}

#include "monkey_test.moc"
