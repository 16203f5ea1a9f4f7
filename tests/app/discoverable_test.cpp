// What the window tells and offers the user: the status bar's hints, counts and messages,
// the Tiling menu's items for the key commands, Help > Controls, the Select shortcuts, the
// mouse wheel and View > Reset View.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QWheelEvent>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/main_window.h"
#include "app/view_widget.h"
#include "io/tiling_file.h"
#include "support/document_tables.h"
#include "window_driver.h"

namespace orvalis {

using testing::Unit;

namespace {

double Det(const Vector3& a, const Vector3& b, const Vector3& c) {
  return double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
         double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
         double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
}

// Three orbits (points 0, 60, 120) joined by three line blocks; lines 0, 60 and 120 bound a
// small triangle off every rotation axis.
void MakeTriangleOrbits(TilingDocument& d) {
  const std::int32_t a = d.InsertPointOrbit(Unit(0.2, -0.1, 1), 1.0f);
  const std::int32_t b = d.InsertPointOrbit(Unit(0.4, -0.1, 1), 1.0f);
  const std::int32_t c = d.InsertPointOrbit(Unit(0.4, -0.3, 1), 1.0f);
  d.AddLineOrbit(a, b);
  d.AddLineOrbit(b, c);
  d.AddLineOrbit(c, a);
}

// The end of line 0 from which the walk keeps the triangle's inside (or its outside) on
// its right.
std::int32_t StartEnd(const TilingDocument& d, bool inside) {
  const bool clockwise = Det(d.Point(0).base, d.Point(60).base, d.Point(120).base) < 0.0;
  return clockwise == inside ? 0 : 60;
}

}  // namespace

class DiscoverableTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void HintsFollowModeSelectionAndGrab();
  void SummaryCountsAfterEdits();
  void MenuItemsDoWhatTheirKeysDo();
  void ControlsListEveryKeyTheEditorHandles();
  void FillFeedback();
  void FillWithImagesFromTheKeyboard();
  void MessagesAreDrawnInTheStatusBar();
  void SelectShortcutsAndExclusiveModes();
  void WheelZoomAndResetView();

 private:
  std::unique_ptr<MainWindow> NewWindow() {
    auto window = std::make_unique<MainWindow>();
    window->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(window.get())); }();
    return window;
  }
  // Menu shortcuts act in the active window. Without a window manager (and with other
  // tests' windows on the same display) the window is made active directly.
  void MakeActive() {
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(window_.get());
    QT_WARNING_POP
    QCOMPARE(QApplication::activeWindow(), window_.get());
  }
  Editor& editor() { return window_->GetEditor(); }
  const TilingDocument& document() { return window_->GetEditor().Session().Document(); }
  QWidget* view() { return window_->View(); }
  void SetUp(MainWindow& w) {
    w.Apply(w.GetEditor().Session().EditDocument("set-up", MakeTriangleOrbits));
  }
  // The saved file's bytes.
  QByteArray Saved(const TilingDocument& d) {
    const QString path = folder_.filePath("saved.til");
    if (WriteTiling(d, QFile::encodeName(path).toStdString()) != 1) return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // The status bar's left part as drawn shows the message expected: its label, at the bar's
  // left and most of its width, holds it (whole, or cut with "…" and whole on the tool tip),
  // and the bar's pixels there carry about as much ink, as far right, as the label's text
  // drawn alone; in the warning colour for a refusal or failure, dark otherwise.
  void ExpectDrawnMessage(const QString& expected, bool warning);

  std::unique_ptr<MainWindow> window_;
  QTemporaryDir folder_;
};

namespace {

// The pixels of image within area (logical units) that differ clearly from background: their
// count, those of them in a red well above their green and blue, those dark, and the
// rightmost column holding any.
struct Ink {
  int count = 0, red = 0, dark = 0, rightmost = -1;
};

Ink InkOf(const QImage& image, const QRect& area, const QColor& background) {
  Ink ink;
  const double ratio = image.devicePixelRatio();
  const QRect pixels(
      QPoint(int(area.left() * ratio), int(area.top() * ratio)),
      QPoint(int((area.right() + 1) * ratio) - 1, int((area.bottom() + 1) * ratio) - 1));
  for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
    for (int x = pixels.left(); x <= pixels.right(); ++x) {
      if (!image.valid(x, y)) continue;
      const QColor c = image.pixelColor(x, y);
      const int difference = std::abs(c.red() - background.red()) +
                             std::abs(c.green() - background.green()) +
                             std::abs(c.blue() - background.blue());
      if (difference < 120) continue;
      ++ink.count;
      ink.red += c.red() - std::max(c.green(), c.blue()) > 50;
      ink.dark += c.lightness() < 110;
      ink.rightmost = std::max(ink.rightmost, int((x - pixels.left()) / ratio));
    }
  }
  return ink;
}

}  // namespace

void DiscoverableTest::ExpectDrawnMessage(const QString& expected, bool warning) {
  QCOMPARE(window_->StatusMessage(), expected);
  QCOMPARE(window_->StatusMessageIsWarning(), warning);
  QLabel* label = window_->StatusMessageLabel();
  QStatusBar* bar = window_->statusBar();
  QTRY_VERIFY(label->isVisible() && label->width() > bar->width() / 2);
  const QString shown = label->text();
  const QChar ellipsis(0x2026);
  QVERIFY2(
      shown == expected || (shown.endsWith(ellipsis) && expected.startsWith(shown.chopped(1)) &&
                            label->toolTip() == expected),
      qPrintable(shown));
  QVERIFY2(label->geometry().left() <= 12, "the message is not at the bar's left");
  const QImage shot = bar->grab().toImage();
  const QColor background = bar->palette().color(QPalette::Window);
  const Ink drawn = InkOf(shot, label->geometry(), background);
  // The label's text drawn alone, as the label draws it.
  QImage alone(label->size(), QImage::Format_RGB32);
  alone.fill(background);
  {
    QPainter painter(&alone);
    painter.setFont(label->font());
    painter.setPen(label->palette().color(QPalette::WindowText));
    painter.drawText(label->contentsRect(), int(label->alignment()), shown);
  }
  const Ink reference = InkOf(alone, QRect(QPoint(0, 0), label->size()), background);
  const QByteArray report =
      QString("ink %1 (reference %2), rightmost %3 (reference %4), red %5, dark %6")
          .arg(drawn.count)
          .arg(reference.count)
          .arg(drawn.rightmost)
          .arg(reference.rightmost)
          .arg(drawn.red)
          .arg(drawn.dark)
          .toUtf8();
  QVERIFY2(reference.count > 40, report.constData());
  QVERIFY2(std::abs(drawn.count - reference.count) <= reference.count / 4, report.constData());
  QVERIFY2(std::abs(drawn.rightmost - reference.rightmost) <= 6, report.constData());
  if (warning) {
    QVERIFY2(drawn.red * 2 >= drawn.count, report.constData());
  } else {
    QVERIFY2(drawn.dark * 2 >= drawn.count && drawn.red * 10 < drawn.count, report.constData());
  }
}

void DiscoverableTest::init() {
  QVERIFY(folder_.isValid());
  window_ = NewWindow();
}

void DiscoverableTest::cleanup() {
  if (window_) QVERIFY(editor().Session().SelectionsAreSound());
  window_.reset();
}

void DiscoverableTest::HintsFollowModeSelectionAndGrab() {
  SetUp(*window_);
  struct Case {
    const char* name;
    int mode;
    std::int32_t point, line, triangle;
    bool grab;
    const char* hint;
  };
  const char* dot = " \u00b7 ";
  const QString lineKeys =
      "N: next line · T: walk triangle · F: fill the region · Shift+F: fill with its images · "
      "C: fill by hull · Shift+C: hull with images · A: fill in two colours · Delete: delete the "
      "line block";
  const Case cases[] = {
      {"points, nothing", kSelectPoints, NoIndex, NoIndex, NoIndex, false,
       "Shift+click: add a point orbit · click: select a point"},
      {"points, an orbit", kSelectPoints, 5, NoIndex, NoIndex, false,
       "Shift+click: add a point orbit · drag: move it · G: grab · Delete: delete the orbit"},
      {"points, a grab", kSelectPoints, 5, NoIndex, NoIndex, true,
       "click a point: merge the grabbed orbit into its orbit · click elsewhere: snap it onto "
       "the mesh · G: grab · Delete: delete the orbit · Esc: cancel the grab"},
      {"lines, nothing", kSelectLines, NoIndex, NoIndex, NoIndex, false,
       "click a line: select it and its nearer end"},
      {"lines, a line", kSelectLines, NoIndex, 0, NoIndex, false, nullptr},
      {"triangles, nothing", kSelectTriangles, NoIndex, NoIndex, NoIndex, false,
       "click a triangle: select it"},
      {"triangles, a triangle", kSelectTriangles, NoIndex, NoIndex, 0, false,
       "click a triangle: select it · Delete: delete the triangle"},
      {"faces", kSelectFaces, NoIndex, NoIndex, 0, false,
       "click a triangle: make its face current"},
  };
  window_->Apply(editor().Session().EditDocument(
      "triangle", [](TilingDocument& d) { d.AppendTriangle(0, 60, 120, 0); }));
  for (const Case& c : cases) {
    window_->SelectMode(c.mode);
    if (c.point != NoIndex) window_->Apply(editor().Session().SelectPoint(c.point));
    if (c.grab) window_->Apply(editor().Session().StartGrab());
    if (c.line != NoIndex) window_->Apply(editor().Session().SelectLine(c.line, 0));
    if (c.triangle != NoIndex) window_->Apply(editor().Session().SelectTriangle(c.triangle));
    const QString expected = c.hint != nullptr
                                 ? QString::fromUtf8(c.hint)
                                 : "click: select another line" + QString(dot) + lineKeys;
    QCOMPARE(window_->StatusHint(), expected);
  }
}

void DiscoverableTest::SummaryCountsAfterEdits() {
  QCOMPARE(window_->StatusSummary(),
           "Icosahedral · Points · 0 orbits, 0 lines, 0 triangles, "
           "1 face");
  QCOMPARE(window_->StatusFace(), QString("Face 0"));
  SetUp(*window_);
  window_->Apply(editor().Session().EditDocument("single", [](TilingDocument& d) {
    d.AppendPoint(Unit(0, 0.3, 1), 1.0f);
    d.AppendFaceColor(1, 2, 3, 255);
  }));
  window_->SelectMode(kSelectLines);
  window_->Apply(editor().Session().SelectLine(0, StartEnd(document(), true)));
  window_->Apply(editor().Session().SetCurrentFace(1));
  QTest::keyClick(view(), Qt::Key_F);
  QCOMPARE(window_->StatusSummary(),
           "Icosahedral · Lines · 3 orbits + 1 single point, "
           "180 lines, 1 triangle, 2 faces");
  QCOMPARE(window_->StatusFace(), QString("Face 1"));
  // Undone, the counts go back.
  window_->Action("Undo")->trigger();
  QVERIFY(window_->StatusSummary().endsWith("180 lines, 0 triangles, 2 faces"));
}

// Each item of the Tiling menu changes the document and the selections exactly as its key
// does, is enabled exactly when the key would act, shows the key, and binds no shortcut that
// could take the key from the view.
void DiscoverableTest::MenuItemsDoWhatTheirKeysDo() {
  struct Case {
    const char* id;
    int mode;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  const Case cases[] = {
      {"Delete", kSelectPoints, Qt::Key_Delete, Qt::NoModifier},
      {"Grab", kSelectPoints, Qt::Key_G, Qt::NoModifier},
      {"CancelGrab", kSelectPoints, Qt::Key_Escape, Qt::NoModifier},
      {"NextLine", kSelectLines, Qt::Key_N, Qt::NoModifier},
      {"WalkTriangle", kSelectLines, Qt::Key_T, Qt::NoModifier},
      {"FillRegion", kSelectLines, Qt::Key_F, Qt::NoModifier},
      {"FillRegionWithImages", kSelectLines, Qt::Key_F, Qt::ShiftModifier},
      {"FillRegionByHull", kSelectLines, Qt::Key_C, Qt::NoModifier},
      {"FillByHullWithImages", kSelectLines, Qt::Key_C, Qt::ShiftModifier},
      {"Delete", kSelectLines, Qt::Key_Delete, Qt::NoModifier},
      {"Delete", kSelectTriangles, Qt::Key_Delete, Qt::NoModifier},
  };
  // A window in the case's mode with its item selected (and, in point mode, a grab waiting).
  const auto prepared = [&](const Case& c) {
    auto w = NewWindow();
    Editor& e = w->GetEditor();
    SetUp(*w);
    w->SelectMode(c.mode);
    if (c.mode == kSelectPoints) {
      w->Apply(e.Session().SelectPoint(65));
      if (c.key != Qt::Key_G) w->Apply(e.Session().StartGrab());
    }
    if (c.mode == kSelectLines)
      w->Apply(e.Session().SelectLine(0, StartEnd(e.Session().Document(), true)));
    if (c.mode == kSelectTriangles) {
      w->Apply(e.Session().EditDocument(
          "triangle", [](TilingDocument& d) { d.AppendTriangle(0, 60, 120, 0); }));
      w->Apply(e.Session().SelectTriangle(0));
    }
    return w;
  };
  for (const Case& c : cases) {
    const QByteArray name = window_->Action(c.id)->text().toUtf8();
    auto byKey = prepared(c);
    auto byMenu = prepared(c);
    QAction* item = byMenu->Action(c.id);
    QVERIFY2(item->shortcuts().isEmpty(), name);
    const int code = ViewEvents::KeyCodeOf(c.key) | (c.modifiers ? int(kKeyShift) : 0);
    const CommandRow* command = FindKeyRow(c.mode, code);
    QVERIFY2(command != nullptr, name);
    QCOMPARE(item->text().section('\t', 1), QString::fromStdString(KeyName(command->binding.key)));
    QVERIFY2(item->isEnabled(), name);

    const QByteArray before = Saved(byKey->GetEditor().Session().Document());
    QTest::keyClick(byKey->View(), c.key, c.modifiers);
    item->trigger();
    const Editor& k = byKey->GetEditor();
    const Editor& m = byMenu->GetEditor();
    QCOMPARE(Saved(m.Session().Document()), Saved(k.Session().Document()));
    QCOMPARE(m.Session().SelectedPoint(), k.Session().SelectedPoint());
    QCOMPARE(m.Session().SelectedLine(), k.Session().SelectedLine());
    QCOMPARE(m.Session().SelectedTriangle(), k.Session().SelectedTriangle());
    QCOMPARE(m.Session().GrabPending(), k.Session().GrabPending());
    QCOMPARE(m.Session().History().UndoName(), k.Session().History().UndoName());
    QCOMPARE(byMenu->StatusMessage(), byKey->StatusMessage());
    // The key acted: it was not taken by the menu.
    const bool changed = Saved(k.Session().Document()) != before;
    const bool selectionMoved = c.key == Qt::Key_G || c.key == Qt::Key_Escape || c.key == Qt::Key_N;
    QVERIFY2(changed || selectionMoved, name);
  }

  // With nothing selected no item is enabled, in any mode.
  window_->Apply(editor().Session().EditDocument("set-up", MakeTriangleOrbits));
  for (int mode : {kSelectPoints, kSelectLines, kSelectTriangles, kSelectFaces}) {
    window_->SelectMode(mode);
    for (QAction* item : window_->Menu("&Tiling")->actions())
      QVERIFY(!item->isEnabled() || item->isSeparator());
  }
  // An item of another mode is disabled: Next Line in point mode with a point selected.
  window_->SelectMode(kSelectPoints);
  window_->Apply(editor().Session().SelectPoint(0));
  QVERIFY(window_->Action("Grab")->isEnabled());
  QVERIFY(!window_->Action("NextLine")->isEnabled());
}

// Every key the dispatch acts on in a mode is listed in that mode's section with what it
// does, found by asking the dispatch about every key code, not by copying its table.
void DiscoverableTest::ControlsListEveryKeyTheEditorHandles() {
  QAction* controls = window_->Action("Controls");
  QCOMPARE(controls->shortcut(), QKeySequence(Qt::Key_F1));
  controls->trigger();
  QWidget* shown = window_->ControlsWindow();
  QVERIFY(shown != nullptr && shown->isVisible());
  auto* browser = shown->findChild<QTextBrowser*>();
  QVERIFY(browser != nullptr);
  const QString text = browser->toPlainText();
  const char* modes[] = {"Points mode", "Lines mode", "Triangles mode", "Faces mode", "Every mode"};
  int listed = 0;
  for (int mode = kSelectPoints; mode <= kSelectFaces; ++mode) {
    const qsizetype from = text.indexOf(modes[mode]);
    const qsizetype to = text.indexOf(modes[mode + 1]);
    QVERIFY(from >= 0 && to > from);
    const QString section = text.mid(from, to - from);
    for (int shift : {0, int(kKeyShift)}) {
      for (int key = 1; key < 256; ++key) {
        const CommandRow* command = FindKeyRow(mode, key | shift);
        if (command == nullptr || command->binding.key != (key | shift)) continue;
        const QString entry = QString::fromStdString(KeyName(command->binding.key)) + '\n' +
                              QString::fromUtf8(command->help);
        QVERIFY2(section.contains(entry), qPrintable(entry));
        ++listed;
      }
    }
  }
  qsizetype keyRows = 0;
  for (const CommandRow& row : CommandTable())
    keyRows += row.binding.key != kNoKey && row.run;
  QCOMPARE(listed, keyRows);
  // The menu shortcuts are listed with their items.
  QVERIFY(text.contains("Ctrl+0\nView > Reset View"));
  QVERIFY(text.contains("2\nSelect > Lines"));
  // How the current face is chosen, and what Raise and Check Solid do.
  const qsizetype faces = text.indexOf("Faces, tiles and solids");
  QVERIFY(faces > 0);
  for (const char* words : {"current face", "Raise Current Face\nlift", "Check Solid\ntell"})
    QVERIFY2(text.indexOf(words, faces) > faces, words);
}

void DiscoverableTest::FillFeedback() {
  SetUp(*window_);
  window_->SelectMode(kSelectLines);
  const TilingDocument& d = document();
  // Round the outside: the triangle is kept, the message says to start from the other end.
  window_->Apply(editor().Session().SelectLine(0, StartEnd(d, false)));
  QTest::keyClick(view(), Qt::Key_F);
  QCOMPARE(d.triangleCount(), 1);
  QVERIFY2(window_->StatusMessage().contains("other end"), qPrintable(window_->StatusMessage()));
  window_->Action("Undo")->trigger();
  // The inside; then the same region again is refused.
  window_->Apply(editor().Session().SelectLine(0, StartEnd(d, true)));
  QTest::keyClick(view(), Qt::Key_F);
  QCOMPARE(d.triangleCount(), 1);
  QCOMPARE(window_->StatusMessage(), QString("Filled: 1 triangle in face 0."));
  const QString undo = window_->Action("Undo")->text();
  window_->Apply(editor().Session().SelectLine(0, StartEnd(d, true)));
  window_->Action("FillRegionByHull")->trigger();
  QCOMPARE(d.triangleCount(), 1);
  QCOMPARE(window_->StatusMessage(), QString("Not filled: face 0 already covers this region."));
  QCOMPARE(window_->Action("Undo")->text(), undo);  // no step for a refusal
  // T over the fill is refused too.
  window_->Apply(editor().Session().SelectLine(0, StartEnd(d, true)));
  QTest::keyClick(view(), Qt::Key_T);
  QCOMPARE(d.triangleCount(), 1);
  QCOMPARE(window_->StatusMessage(), QString("No triangle added: face 0 already covers it."));
  QCOMPARE(window_->Action("Undo")->text(), undo);
  // Turning the view keeps the message; the next command, an edit or not, clears it.
  window_->Apply(editor().MouseMove(kRightButton, 40, 40));
  window_->Apply(editor().MouseMove(kRightButton, 50, 45));
  QVERIFY(!window_->StatusMessage().isEmpty());
  window_->Apply(editor().Session().SelectLine(0, StartEnd(d, false)));
  QCOMPARE(window_->StatusMessage(), QString());
  // The hull from the outside adds nothing and says why.
  window_->Apply(editor().Session().SelectLine(0, StartEnd(d, false)));
  QTest::keyClick(view(), Qt::Key_C);
  QCOMPARE(d.triangleCount(), 1);
  QVERIFY(window_->StatusMessage().startsWith("The fill added no triangles"));
  // A Shift-click refused at capacity.
  window_->SelectMode(kSelectPoints);
  window_->Apply(editor().Session().EditDocument("full", [](TilingDocument& t) {
    testing::EditTables(t, [](testing::DocumentTables& r) { r.points.resize(19980); });
  }));
  QTest::mouseClick(view(), Qt::LeftButton, Qt::ShiftModifier,
                    testing::ScreenPoint(editor(), Unit(0, 0.2, 1)));
  QCOMPARE(window_->StatusMessage(), QString("No point added: the point table is full."));
}

// The messages as the window draws them: a fill's, a refused fill's (in the warning colour)
// and an export's naming its file; cut short in a narrow window, whole on the tool tip.
void DiscoverableTest::MessagesAreDrawnInTheStatusBar() {
  SetUp(*window_);
  window_->SelectMode(kSelectLines);
  const TilingDocument& d = document();
  window_->Apply(editor().Session().SelectLine(0, StartEnd(d, true)));
  QTest::keyClick(view(), Qt::Key_F, Qt::ShiftModifier);
  QCOMPARE(d.triangleCount(), 60);
  ExpectDrawnMessage("Filled: 60 triangles in face 0 (1 and its images).", false);
  // The summary and the pointer's name gave way; the current face stays.
  QVERIFY(window_->StatusFace() == "Face 0");
  window_->Apply(editor().Session().SelectLine(0, StartEnd(d, true)));
  QTest::keyClick(view(), Qt::Key_F, Qt::ShiftModifier);
  ExpectDrawnMessage("Not filled: face 0 already covers this region.", true);

  const QString path = folder_.filePath("drawn.slf");
  testing::OnModal<QFileDialog>([path](QFileDialog* dialog) {
    if (!testing::TypeFileName(dialog, path)) dialog->reject();
  });
  window_->Action("ExportSLIDE")->trigger();
  QVERIFY(QFile::exists(path));
  const QString exported = QString("Exported to %1.").arg(QDir::toNativeSeparators(path));
  ExpectDrawnMessage(exported, false);
  QVERIFY(window_->StatusMessageLabel()->text().contains("drawn.slf"));

  // Narrow: cut, whole on the tool tip.
  window_->resize(240, window_->height());
  QTRY_VERIFY(window_->StatusMessageLabel()->text().endsWith(QChar(0x2026)));
  ExpectDrawnMessage(exported, false);
  // The next command clears it: the hint is back.
  window_->Apply(editor().Session().SetSelectMode(kSelectPoints));
  QCOMPARE(window_->StatusMessage(), QString());
  QVERIFY(!window_->StatusMessageLabel()->isVisible());
}

// Shift+F: the region and its 59 images, one step of the history; the raise after it
// lifts every image.
void DiscoverableTest::FillWithImagesFromTheKeyboard() {
  SetUp(*window_);
  window_->SelectMode(kSelectLines);
  const TilingDocument& d = document();
  const QByteArray before = Saved(d);
  window_->Apply(editor().Session().SelectLine(0, StartEnd(d, true)));
  QTest::keyClick(view(), Qt::Key_F, Qt::ShiftModifier);
  QCOMPARE(d.triangleCount(), 60);
  QCOMPARE(window_->StatusMessage(), QString("Filled: 60 triangles in face 0 (1 and its images)."));
  const QByteArray filled = Saved(d);
  window_->Action("Undo")->trigger();
  QCOMPARE(Saved(d), before);
  window_->Action("Redo")->trigger();
  QCOMPARE(Saved(d), filled);
  window_->Action("RaiseCurrentFace")->trigger();
  QCOMPARE(d.triangleCount(), 60 + 360);
  for (std::int32_t p = 0; p < 180; ++p)
    QCOMPARE(d.Point(p).weight, 1.1f);
}

void DiscoverableTest::SelectShortcutsAndExclusiveModes() {
  MakeActive();
  const char* const items[] = {"SelectPoints", "SelectLines", "SelectTriangles", "SelectFaces"};
  QActionGroup* group = window_->Action("SelectPoints")->actionGroup();
  QVERIFY(group != nullptr && group->isExclusive());
  // The sphere's styles are a radio group too.
  QActionGroup* styles = window_->Action("SphereSolid")->actionGroup();
  QVERIFY(styles != nullptr && styles->isExclusive() && styles != group);
  QCOMPARE(styles->actions().size(), 3);
  window_->Action("SphereWireframe")->trigger();
  QCOMPARE(styles->checkedAction(), window_->Action("SphereWireframe"));
  window_->Action("SphereNone")->trigger();
  QCOMPARE(styles->checkedAction(), window_->Action("SphereNone"));
  QVERIFY(!editor().Settings().ShowSphere());
  for (int mode : {2, 4, 3, 1, 1}) {
    QTest::keyClick(view(), Qt::Key(Qt::Key_0 + mode));
    QCOMPARE(editor().Session().SelectMode(), mode - 1);
    QCOMPARE(group->checkedAction(), window_->Action(items[mode - 1]));
    QCOMPARE(window_->Action(items[mode - 1])->shortcut(), QKeySequence(Qt::Key_0 + mode));
  }
}

void DiscoverableTest::WheelZoomAndResetView() {
  const auto wheel = [&](int angle) {
    const QPointF at(100, 100);
    QWheelEvent event(at, view()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view(), &event);
  };
  wheel(120);
  QCOMPARE(editor().GetViewpoint().ViewDistance(), 9.0f);
  wheel(-240);
  QCOMPARE(editor().GetViewpoint().ViewDistance(), float(9.0 * std::pow(0.9, -2.0)));
  // The drag's bounds hold.
  for (int k = 0; k < 40; ++k)
    wheel(120);
  // Zooming in stops with the near plane outside everything drawn.
  const double outer = OuterRadius(editor().Session().Document());
  QCOMPARE(editor().GetViewpoint().ViewDistance(), ClosestViewDistance(outer));
  QVERIFY(editor().GetViewpoint().ViewDistance() - kNearPlane > outer);
  for (int k = 0; k < 40; ++k)
    wheel(-120);
  QCOMPARE(editor().GetViewpoint().ViewDistance(), kMaxViewDistance);
  // A turn, then Ctrl+0 (a menu shortcut: it acts in the active window): the start-up view.
  MakeActive();
  testing::MoveMouse(view(), QPoint(100, 100), Qt::NoButton);
  testing::MoveMouse(view(), QPoint(160, 130), Qt::RightButton);
  QVERIFY(!(editor().GetViewpoint().ViewRotation() == Quaternion{}));
  QTest::keyClick(view(), Qt::Key_0, Qt::ControlModifier);
  QCOMPARE(editor().GetViewpoint().ViewDistance(), kStartViewDistance);
  QVERIFY(editor().GetViewpoint().ViewRotation() == Quaternion{});
}

}  // namespace orvalis

QTEST_MAIN(orvalis::DiscoverableTest)
#include "discoverable_test.moc"
