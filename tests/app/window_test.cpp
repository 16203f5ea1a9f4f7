// The editor window under a real display: menus and their check marks, mouse drags on the
// view, the dialogs, and the GL context it obtained.
#include <GL/gl.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QSurfaceFormat>
#include <QTimer>
#include <QtTest>

#include "app/dialogs.h"
#include "app/faces_dialog.h"
#include "app/gl_format.h"
#include "app/main_window.h"
#include "app/program_icon.h"
#include "app/user_settings.h"
#include "app/view_widget.h"
#include "geometry/symmetry_kind.h"
#include "tests/app/test_home.h"

namespace orvalis {

namespace {

// A mouse move on the view with the given buttons and modifiers held.
void MoveMouse(QWidget* view, QPoint to, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(QEvent::MouseMove, QPointF(to), view->mapToGlobal(QPointF(to)), Qt::NoButton,
                    buttons, modifiers);
  QApplication::sendEvent(view, &event);
}

struct ItemState {
  const char* text;  // nullptr: a separator
  bool enabled;
  bool checked;
};

void ExpectItems(QMenu* menu, std::initializer_list<ItemState> expected) {
  const QList<QAction*> actions = menu->actions();
  QCOMPARE(actions.size(), qsizetype(expected.size()));
  int position = 0;
  for (const ItemState& item : expected) {
    QAction* action = actions[position++];
    const QByteArray where = menu->title().toUtf8() + " item " + QByteArray::number(position - 1);
    if (item.text == nullptr) {
      QVERIFY2(action->isSeparator(), where);
      continue;
    }
    QVERIFY2(!action->isSeparator(), where);
    QCOMPARE(action->text(), QString::fromUtf8(item.text));
    QVERIFY2(action->isEnabled() == item.enabled, where);
    QVERIFY2(action->isChecked() == item.checked, where);
  }
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void StartUpMenus();
  void StartUpState();
  void SizePlaceAndHintFit();
  void ViewToggles();
  void AppearanceSurvivesARestart();
  void MirrorCirclesAndGroupNames();
  void DragsOnTheView();
  void SymmetryDialogChoices();
  void NewStartsAtTheTilingsGroupWithReadableLines();
  void SideWindowsOpenBesideTheMainWindow();
  void AboutBoxOpens();
  void ProgramIconSizes();
  void ExitClosesTheWindow();
  void SurfaceFormatRequest();
  void KeyCodes();
};

void WindowTest::StartUpMenus() {
  MainWindow window;
  // The file's name (none yet) with the modified mark; Qt adds the program's name.
  QCOMPARE(window.windowTitle(), QString("Untitled[*]"));
  const QList<QAction*> bar = window.menuBar()->actions();
  const char* titles[] = {"&File", "&Edit", "&View", "&Select", "&Tiling", "Effe&cts", "&Help"};
  QCOMPARE(bar.size(), qsizetype(std::size(titles)));
  for (std::size_t i = 0; i < std::size(titles); ++i)
    QCOMPARE(bar[qsizetype(i)]->menu(), window.Menu(titles[i]));
  // The menu bar's mnemonics are unique too.
  QSet<QChar> barLetters;
  for (QAction* action : bar) {
    const QChar letter = action->text()[action->text().indexOf('&') + 1].toUpper();
    QVERIFY2(!barLetters.contains(letter), qPrintable(action->text()));
    barLetters.insert(letter);
  }

  // Items whose command the program does not carry out are grayed.
  ExpectItems(window.Menu("&File"), {{"&New", true, false},
                                     {"&Load Tiling...", true, false},
                                     {"Open &Recent", false, false},
                                     {nullptr, false, false},
                                     {"&Save", true, false},
                                     {"Save &Tiling...", true, false},
                                     {nullptr, false, false},
                                     {"&Export", true, false},
                                     {"Export &Picture...", true, false},
                                     {nullptr, false, false},
                                     {"E&xit", true, false}});
  QCOMPARE(window.Menu("&File")->actions()[2]->menu(), window.Menu("&File/Open &Recent"));
  QCOMPARE(window.Menu("&File")->actions()[7]->menu(), window.Menu("&File/&Export"));
  ExpectItems(window.Menu("&File/&Export"), {{"&SLIDE...", true, false},
                                             {"&OBJ...", true, false},
                                             {"S&TL...", true, false},
                                             {"&glTF...", true, false},
                                             {"&3MF...", true, false},
                                             {"Tile &Kit...", true, false},
                                             {"Paper &Net...", true, false},
                                             {nullptr, false, false},
                                             {"Export O&ptions...", true, false}});
  // The usual keys of a desktop editor.
  const std::pair<const char*, const char*> keys[] = {
      {"New", "Ctrl+N"},  {"LoadTiling", "Ctrl+O"},
      {"Save", "Ctrl+S"}, {"SaveTiling", "Ctrl+Shift+S"},
      {"Exit", "Ctrl+Q"},
  };
  for (const auto& [id, key] : keys)
    QCOMPARE(window.Action(id)->shortcut(), QKeySequence(key));
  // Within every menu and submenu each mnemonic letter names one item.
  for (QMenu* menu : window.findChildren<QMenu*>()) {
    QSet<QChar> letters;
    for (QAction* action : menu->actions()) {
      const qsizetype amp = action->text().indexOf('&');
      if (amp < 0 || amp + 1 >= action->text().size()) continue;
      const QChar letter = action->text()[amp + 1].toUpper();
      QVERIFY2(!letters.contains(letter), qPrintable(menu->title() + ": " + action->text()));
      letters.insert(letter);
    }
  }
  // Nothing to undo or redo yet.
  ExpectItems(window.Menu("&Edit"), {{"&Undo", false, false}, {"&Redo", false, false}});
  QCOMPARE(window.Menu("&View")->actions()[0]->menu(), window.Menu("&View/&Sphere"));
  QCOMPARE(window.Menu("&View")->actions()[1]->menu(), window.Menu("&View/&Points"));
  QCOMPARE(window.Menu("&View")->actions()[2]->menu(), window.Menu("&View/&Lines"));
  QCOMPARE(window.Menu("&View")->actions()[3], window.Action("FundamentalZone"));
  QCOMPARE(window.Menu("&View")->actions()[4], window.Action("MirrorCircles"));
  QCOMPARE(window.Menu("&View")->actions()[5], window.Action("Basis"));
  QCOMPARE(window.Menu("&View")->actions()[6], window.Action("SmoothEdges"));
  QCOMPARE(window.Menu("&View")->actions()[7], window.Action("RestoreAppearance"));
  QVERIFY(window.Menu("&View")->actions()[8]->isSeparator());
  QCOMPARE(window.Menu("&View")->actions()[9], window.Action("FaceDialog"));
  QCOMPARE(window.Menu("&View")->actions()[10], window.Action("ResetView"));
  // Without multisampling lines and rims are jagged: on at first.
  QVERIFY(window.Action("SmoothEdges")->isCheckable() && window.Action("SmoothEdges")->isChecked());
  QVERIFY(window.Action("FundamentalZone")->isChecked() &&
          window.Action("FundamentalZone")->isEnabled());
  QVERIFY(window.Action("Basis")->isChecked() && window.Action("Basis")->isEnabled());
  QCOMPARE(window.Action("FaceDialog")->text(), QString("Face Dialog"));
  QVERIFY(window.Action("FaceDialog")->isEnabled());
  ExpectItems(window.Menu("&View/&Sphere"), {{"&None", true, false},
                                             {"&Wireframe", true, false},
                                             {"&Solid", true, true},
                                             {nullptr, false, false},
                                             {"&Color...", true, false}});
  QCOMPARE(window.Menu("&View/&Points")->actions().size(), 3);
  for (QMenu* menu :
       {window.Menu("&View/&Points/&Selected"), window.Menu("&View/&Points/&Unselected"),
        window.Menu("&View/&Points/&Mouse Cursor")}) {
    ExpectItems(menu, {{"&Show", true, true},
                       {"&Normal", true, true},
                       {"&Dot Size...", true, false},
                       {"Dot &Color...", true, false}});
  }
  ExpectItems(window.Menu("&View/&Lines"),
              {{"Line &Color...", true, false}, {"Line &Width...", true, false}});
  // The position of a Select item is its mode number.
  ExpectItems(window.Menu("&Select"), {{"&Points", true, true},
                                       {"&Lines", true, false},
                                       {"&Triangles", true, false},
                                       {"&Faces", true, false}});
  // The key commands, grayed while nothing is selected; each shows its key.
  ExpectItems(window.Menu("&Tiling"), {{"&Delete\tDelete", false, false},
                                       {"&Grab\tG", false, false},
                                       {"&Cancel Grab\tEsc", false, false},
                                       {nullptr, false, false},
                                       {"&Next Line\tN", false, false},
                                       {"&Walk Triangle\tT", false, false},
                                       {"&Fill Region\tF", false, false},
                                       {"Fill Region and Its &Images\tShift+F", false, false},
                                       {"Fill Region by &Hull\tC", false, false},
                                       {"Fill by Hull with Its I&mages\tShift+C", false, false},
                                       {"Fill Region in &Two Colours\tA", false, false},
                                       {nullptr, false, false},
                                       // I, the start-up group, has no subgroup to offer.
                                       {"Change &Symmetry...", false, false}});
  ExpectItems(window.Menu("Effe&cts"),
              {{"&Raise Current Face", true, false}, {"Check &Solid", true, false}});
  ExpectItems(window.Menu("&Help"),
              {{"&Controls", true, false}, {"&About Orvalis...", true, false}});
}

// The whole hint shows at the default size in every mode (elided only when the window is
// narrowed); the size the window had when it closed is the next window's.
void WindowTest::SizePlaceAndHintFit() {
  QSize grown;
  {
    MainWindow first;
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    for (int mode : {0, 1, 2, 3}) {
      first.SelectMode(mode);
      QCOMPARE(first.StatusShownHint(), first.StatusHint());
    }
    grown = first.size() + QSize(120, 60);
    first.resize(grown);
    QTRY_COMPARE(first.size(), grown);
    first.SelectMode(0);
    first.resize(260, first.height());
    QTRY_VERIFY(first.StatusShownHint().endsWith(QChar(0x2026)));
    first.resize(grown);
    QTRY_COMPARE(first.size(), grown);
    first.close();
  }
  MainWindow second;
  QCOMPARE(second.size(), grown);
  QSettings(kSettingsOrganisation, kSettingsApplication).remove("window");
}

void WindowTest::StartUpState() {
  MainWindow window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const Editor& editor = window.GetEditor();
  QCOMPARE(editor.Session().SelectMode(), 0);
  QCOMPARE(editor.Session().SelectedPoint(), NoIndex);
  QCOMPARE(editor.GetViewpoint().ViewDistance(), 10.0f);
  QVERIFY(editor.GetViewpoint().ViewRotation() == Quaternion{});
  QCOMPARE(editor.Session().Document().Group().kind, std::int32_t(kIcosahedral));
  QCOMPARE(editor.Session().Document().meshPointCount(), 62);
  // The editor's sizes are the view's.
  QCOMPARE(editor.GetViewpoint().CenterX(), window.View()->width() / 2);
  QCOMPARE(editor.GetViewpoint().CenterY(), window.View()->height() / 2);
  QCOMPARE(editor.GetViewpoint().FramebufferWidth(),
           qRound(window.View()->width() * window.View()->devicePixelRatioF()));
  if (!OpenGlAvailable()) QSKIP("no OpenGL on this display");
  QVERIFY(window.GlView() != nullptr);
  // The context exists and records what was obtained, not what was asked for: the bits of
  // the framebuffer the view draws into.
  QTRY_VERIFY(editor.GetRenderContext()->HasContext());
  window.GlView()->grabFramebuffer();
  const RenderContext& context = *editor.GetRenderContext();
  QCOMPARE(context.window, static_cast<void*>(window.GlView()));
  window.GlView()->makeCurrent();
  GLint depth = 0, red = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_RED_BITS, &red);
  window.GlView()->doneCurrent();
  QCOMPARE(context.depthBits, depth);
  QVERIFY(context.depthBits >= 16);
  QCOMPARE(context.redBits, red);
  QCOMPARE(context.doubleBuffer, 1);
  QCOMPARE(context.rgbaMode, 1);
}

void WindowTest::ViewToggles() {
  MainWindow window;
  const Editor& editor = window.GetEditor();
  QAction* basis = window.Menu("&View")->actions()[5];
  basis->trigger();
  QCOMPARE(editor.Settings().showBasis, 0);
  QVERIFY(!basis->isChecked());
  basis->trigger();
  QCOMPARE(editor.Settings().showBasis, 1);
  QVERIFY(basis->isChecked());

  QAction* zone = window.Menu("&View")->actions()[3];
  zone->trigger();
  QCOMPARE(editor.Settings().showFundamentalZone, 0);
  QVERIFY(!zone->isChecked());
  zone->trigger();  // as at the start, for the windows of the tests after this one

  QAction* none = window.Menu("&View/&Sphere")->actions()[0];
  QAction* wireframe = window.Menu("&View/&Sphere")->actions()[1];
  QAction* solid = window.Menu("&View/&Sphere")->actions()[2];
  struct Step {
    QAction* action;
    int showSphere;
    int style;
  };
  // Exactly one of the three is checked; choosing the checked one keeps it.
  for (const Step& step :
       {Step{none, 0, kSphereNone}, Step{none, 0, kSphereNone},
        Step{wireframe, 1, kSphereWireframe}, Step{wireframe, 1, kSphereWireframe},
        Step{solid, 1, kSphereSolid}, Step{solid, 1, kSphereSolid}}) {
    step.action->trigger();
    QCOMPARE(editor.Settings().ShowSphere(), step.showSphere != 0);
    QCOMPARE(editor.Settings().appearance.sphere, step.style);
    QCOMPARE(none->isChecked(), step.style == kSphereNone);
    QCOMPARE(wireframe->isChecked(), step.style == kSphereWireframe);
    QCOMPARE(solid->isChecked(), step.style == kSphereSolid);
  }
  // Changing the appearance is no step of the history.
  QVERIFY(!editor.Session().History().CanUndo());
}

// Every view setting is kept in the settings: a new window starts with it, the toggles' check
// marks follow it, and Restore Default Appearance brings back the first start's look.
void WindowTest::AppearanceSurvivesARestart() {
  Appearance changed;
  changed.sphere = kSphereWireframe;
  changed.sphereColor = Rgb{0.25f, 0.5f, 0.75f};
  changed.selected = DotStyle{0, 1, 9, Rgb{0.1f, 0.2f, 0.3f}};
  changed.unselected = DotStyle{1, 0, 3, Rgb{0.7f, 0.0f, 0.7f}};
  changed.cursor = DotStyle{0, 0, 20, Rgb{1.0f, 1.0f, 0.0f}};
  changed.lineColor = Rgb{0.3f, 0.6f, 0.9f};
  changed.lineWidth = 4;
  {
    MainWindow first;
    QVERIFY(first.GetEditor().Settings().appearance == Appearance{});
    first.Action("CursorNormal")->trigger();
    QCOMPARE(first.GetEditor().Settings().appearance.cursor.normal, 0);
    QVERIFY(!first.Action("CursorNormal")->isChecked());
    ViewSettings settings = first.GetEditor().Settings();
    settings.appearance = changed;
    first.Apply(first.GetEditor().SetSettings(settings));
    first.Action("SmoothEdges")->trigger();
    QCOMPARE(first.GetEditor().Settings().smoothEdges, 0);
    first.Action("Basis")->trigger();
  }
  {
    MainWindow second;
    QVERIFY(second.GetEditor().Settings().appearance == changed);
    QVERIFY(second.GetEditor().Settings().ShowSphere());
    QVERIFY(!second.Action("Basis")->isChecked());
    QVERIFY(second.Action("SphereWireframe")->isChecked());
    QVERIFY(!second.Action("SelectedShow")->isChecked());
    QVERIFY(second.Action("SelectedNormal")->isChecked());
    QVERIFY(!second.Action("UnselectedNormal")->isChecked());
    QVERIFY(!second.Action("CursorShow")->isChecked());
    QVERIFY(!second.Action("SmoothEdges")->isChecked());
    if (second.GlView() != nullptr) QCOMPARE(second.GlView()->RequestedSamples(), 0);
    second.Action("RestoreAppearance")->trigger();
    QVERIFY(second.Action("SmoothEdges")->isChecked());
    if (second.GlView() != nullptr) QCOMPARE(second.GlView()->RequestedSamples(), 4);
    QVERIFY(second.GetEditor().Settings().appearance == Appearance{});
    QVERIFY(second.Action("SphereSolid")->isChecked());
    // The look only: the basis stays hidden.
    QVERIFY(!second.Action("Basis")->isChecked());
    second.Action("Basis")->trigger();
  }
  MainWindow third;
  QVERIFY(third.GetEditor().Settings() == ViewSettings{});
}

// View > Mirror Circles acts for a group with mirrors only, and its switch is kept between
// runs; the status bar names each group.
void WindowTest::MirrorCirclesAndGroupNames() {
  {
    MainWindow first;
    QAction* mirrors = first.Action("MirrorCircles");
    QVERIFY(mirrors->isCheckable());
    QVERIFY(mirrors->isChecked());
    for (const SymmetryKind& kind : SymmetryKinds()) {
      first.Apply(first.GetEditor().Session().NewTiling(kind.value));
      QVERIFY2(mirrors->isEnabled() == kind.hasMirrors, kind.symbol);
      QVERIFY2(first.StatusSummary().startsWith(QString(kind.name) + " \u00b7 "),
               qPrintable(first.StatusSummary()));
    }
    QVERIFY(first.StatusSummary().startsWith("Icosahedral with mirrors \u00b7 "));
    mirrors->trigger();
    QCOMPARE(first.GetEditor().Settings().showMirrorCircles, 0);
    QVERIFY(!mirrors->isChecked());
  }
  {
    MainWindow second;
    QCOMPARE(second.GetEditor().Settings().showMirrorCircles, 0);
    QVERIFY(!second.Action("MirrorCircles")->isChecked());
    QVERIFY(!second.Action("MirrorCircles")->isEnabled());  // icosahedral
    ViewSettings settings = second.GetEditor().Settings();
    settings.showMirrorCircles = 1;
    second.Apply(second.GetEditor().SetSettings(settings));
  }
  MainWindow third;
  QCOMPARE(third.GetEditor().Settings().showMirrorCircles, 1);
}

void WindowTest::DragsOnTheView() {
  MainWindow window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QWidget* view = window.View();
  const Editor& editor = window.GetEditor();
  const QPoint centre(editor.GetViewpoint().CenterX(), editor.GetViewpoint().CenterY());

  MoveMouse(view, centre, Qt::NoButton);
  MoveMouse(view, centre + QPoint(40, 0), Qt::RightButton);
  QVERIFY(!(editor.GetViewpoint().ViewRotation() == Quaternion{}));
  QCOMPARE(editor.GetViewpoint().ViewDistance(), 10.0f);

  const Quaternion turned = editor.GetViewpoint().ViewRotation();
  MoveMouse(view, centre + QPoint(40, -100), Qt::RightButton, Qt::ShiftModifier);
  QCOMPARE(editor.GetViewpoint().ViewDistance(), 10.78125f);
  QVERIFY(editor.GetViewpoint().ViewRotation() == turned);

  MoveMouse(view, centre, Qt::NoButton, Qt::ShiftModifier);
  QCOMPARE(editor.GetViewpoint().ViewDistance(), 10.78125f);
  QVERIFY(editor.GetViewpoint().ViewRotation() == turned);
  QCOMPARE(editor.LastMouseX(), centre.x());
  QCOMPARE(editor.LastMouseY(), centre.y());
}

void WindowTest::SymmetryDialogChoices() {
  struct Case {
    const char* name;
    bool chooseCubic;
    bool confirm;
    int result;
    std::int32_t kind;
  };
  const Case cases[] = {
      {"OK untouched", false, true, QDialog::Accepted, kIcosahedral},
      {"cubic and OK", true, true, QDialog::Accepted, kOctahedral},
      {"cubic and Cancel", true, false, QDialog::Rejected, 0},
  };
  SymmetryDialog dialog;
  QCOMPARE(dialog.windowTitle(), QString("Choose Symmetry"));
  QCOMPARE(dialog.icosahedralButton->text(), QString("Icosahedral/Dodecahedral"));
  QCOMPARE(dialog.cubicButton->text(), QString("Cubic/Octahedral"));
  QCOMPARE(dialog.okButton->text(), QString("OK"));
  QCOMPARE(dialog.cancelButton->text(), QString("Cancel"));
  QVERIFY(dialog.okButton->isDefault());
  for (const Case& c : cases) {
    dialog.chosenKind = 0;
    // Every opening starts at icosahedral, whatever was chosen before.
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY2(dialog.icosahedralButton->isChecked(), c.name);
    QVERIFY2(!dialog.cubicButton->isChecked(), c.name);
    if (c.chooseCubic) {
      QTest::mouseClick(dialog.cubicButton, Qt::LeftButton);
      QVERIFY2(!dialog.icosahedralButton->isChecked(), c.name);
    }
    QTest::mouseClick(c.confirm ? dialog.okButton : dialog.cancelButton, Qt::LeftButton);
    QVERIFY2(!dialog.isVisible(), c.name);
    QVERIFY2(dialog.result() == c.result, c.name);
    QVERIFY2(dialog.chosenKind == c.kind, c.name);
  }
  // One entry per group in the order T, Td, Th, O, Oh, I, Ih, each with its order and a line
  // on what it is; choosing one and OK gives its kind.
  QCOMPARE(dialog.kindButtons.size(), SymmetryKinds().size());
  QCOMPARE(dialog.kindButtons[3], dialog.cubicButton);
  QCOMPARE(dialog.kindButtons[5], dialog.icosahedralButton);
  const QString expectedLines[] = {
      "T, order 12: ",  "Td, order 24: ", "Th, order 24: ", "O, order 24: ",
      "Oh, order 48: ", "I, order 60: ",  "Ih, order 120: "};
  for (std::size_t i = 0; i < SymmetryKinds().size(); ++i) {
    const SymmetryKind& kind = SymmetryKinds()[i];
    QVERIFY2(dialog.kindLines[i]->text().startsWith(expectedLines[i]), kind.symbol);
    QVERIFY2(dialog.kindLines[i]->text().size() > expectedLines[i].size() + 10, kind.symbol);
    dialog.chosenKind = 0;
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.kindButtons[i], Qt::LeftButton);
    for (QRadioButton* other : dialog.kindButtons)
      QVERIFY2(other->isChecked() == (other == dialog.kindButtons[i]), kind.symbol);
    QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    QVERIFY2(dialog.chosenKind == kind.value, kind.symbol);
  }
}

void WindowTest::AboutBoxOpens() {
  MainWindow window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QString title, firstLine;
  bool sawOk = false;
  // The box runs modally: inspect and close it from inside its own event loop.
  QTimer::singleShot(0, [&] {
    auto* about = qobject_cast<AboutDialog*>(QApplication::activeModalWidget());
    if (about == nullptr) return;
    title = about->windowTitle();
    for (QLabel* label : about->findChildren<QLabel*>()) {
      if (label->text().startsWith("Orvalis")) firstLine = label->text();
    }
    sawOk = about->okButton->text() == "OK" && about->okButton->isDefault();
    QTest::mouseClick(about->okButton, Qt::LeftButton);
  });
  window.Action("About")->trigger();
  QCOMPARE(title, QString("About Orvalis"));
  QCOMPARE(firstLine, QString("Orvalis Version " ORVALIS_VERSION));
  QVERIFY(sawOk);
}

void WindowTest::ProgramIconSizes() {
  // The sizes rendered from the icon drawing at build time are linked into the program: a
  // size missing from its resources would leave the window's icon blank without a word.
  const QIcon icon = ProgramIcon();
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const QImage image(QString(":/icons/%1.png").arg(size));
    QCOMPARE(image.size(), QSize(size, size));
    QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
  }
}

void WindowTest::ExitClosesTheWindow() {
  MainWindow window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.Action("Exit")->trigger();
  QVERIFY(!window.isVisible());
}

void WindowTest::SurfaceFormatRequest() {
  const QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  QCOMPARE(format.profile(), QSurfaceFormat::CompatibilityProfile);
  QCOMPARE(format.majorVersion(), 2);
  QCOMPARE(format.minorVersion(), 1);
  QCOMPARE(format.depthBufferSize(), 32);
  QCOMPARE(format.redBufferSize(), 8);
  QCOMPARE(format.alphaBufferSize(), 8);
  QCOMPARE(format.stencilBufferSize(), 0);
  QCOMPARE(format.swapBehavior(), QSurfaceFormat::DoubleBuffer);
  // What Qt reports as obtained goes into the context record.
  QSurfaceFormat obtained = format;
  obtained.setDepthBufferSize(24);
  obtained.setAlphaBufferSize(0);
  obtained.setSwapBehavior(QSurfaceFormat::SingleBuffer);
  RenderContext context;
  RecordObtainedFormat(obtained, context);
  QCOMPARE(context.depthBits, 24);
  QCOMPARE(context.alphaBits, 0);
  QCOMPARE(context.doubleBuffer, 0);
  QCOMPARE(context.redBits, 8);
}

void WindowTest::KeyCodes() {
  struct Case {
    int qtKey;
    int code;
  };
  // Keys without a code of their own get none; no printable key takes Esc's or Delete's.
  for (const Case& c :
       {Case{Qt::Key_Escape, kKeyEscape}, Case{Qt::Key_Delete, kKeyDelete}, Case{Qt::Key_G, 'G'},
        Case{Qt::Key_T, 'T'}, Case{Qt::Key_7, '7'}, Case{Qt::Key_Period, kNoKey},
        Case{Qt::Key_Shift, kNoKey}, Case{Qt::Key_Backspace, kNoKey}}) {
    QCOMPARE(ViewEvents::KeyCodeOf(c.qtKey), c.code);
  }
  for (int ascii = 0x20; ascii < 0x7f; ++ascii) {
    QVERIFY(ascii != kKeyEscape && ascii != kKeyDelete);
  }
}

// File > New preselects the tiling's group; the lines under the choices have a contrast of
// at least 4.5:1 with the dialog's background, in the colours the labels are drawn with.
void WindowTest::NewStartsAtTheTilingsGroupWithReadableLines() {
  MainWindow window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  for (const std::int32_t kind : {kTetrahedral, kPyritohedral, kIcosahedral}) {
    window.Files().NewAfterAsking(kind);
    QCOMPARE(window.GetEditor().Session().Document().Group().kind, kind);
    QVERIFY(!window.isWindowModified());
    bool opened = false, preselected = false;
    QStringList unreadable;
    QTimer::singleShot(0, [&] {
      // From inside the dialog's own loop.
      QTimer::singleShot(50, [&] {
        auto* dialog = qobject_cast<SymmetryDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        opened = true;
        preselected = dialog->ButtonOf(kind)->isChecked();
        const QColor background = dialog->palette().color(QPalette::Active, QPalette::Window);
        for (QLabel* line : dialog->kindLines) {
          for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor text = line->palette().color(
                line->isEnabled() ? group : QPalette::Disabled, line->foregroundRole());
            const double contrast = ContrastRatio(text, background);
            if (contrast < 4.5) unreadable << QString("%1: %2").arg(line->text()).arg(contrast);
          }
        }
        dialog->reject();
      });
    });
    window.Action("New")->trigger();
    QVERIFY(opened);
    QVERIFY2(preselected, GroupName(kind));
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join("; ")));
    QCOMPARE(window.GetEditor().Session().Document().Group().kind, kind);
  }
  QCOMPARE(ContrastRatio(Qt::black, Qt::white), 21.0);
}

// The Faces, Controls and Check Solid windows open beside the main window, clear of the view.
void WindowTest::SideWindowsOpenBesideTheMainWindow() {
  MainWindow window;
  window.move(0, 0);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const QRect view(window.View()->mapToGlobal(QPoint(0, 0)), window.View()->size());
  const QRect room = window.screen()->availableGeometry();
  const QRect main = window.frameGeometry();
  // Clear of the view where the screen has room beside the window (not at twice the
  // density, where the window fills the screen): else at the screen's right edge.
  const auto placed = [&](const QRect& side) {
    const bool roomBeside =
        room.right() - main.right() > side.width() || main.left() - room.left() > side.width();
    return roomBeside ? !side.intersects(view) : side.right() == room.right();
  };
  window.ShowFacesDialog();
  window.ShowControls();
  for (QWidget* side : {static_cast<QWidget*>(window.Faces()), window.ControlsWindow()}) {
    QVERIFY(QTest::qWaitForWindowExposed(side));
    QVERIFY2(placed(side->frameGeometry()), qPrintable(side->windowTitle()));
  }
  QRect box;
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(100, [&] {
      auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (shown == nullptr) return;
      box = shown->frameGeometry();
      shown->accept();
    });
  });
  window.Action("CheckSolid")->trigger();
  QVERIFY(box.isValid());
  QVERIFY2(
      placed(box),
      qPrintable(
          QString("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
}

}  // namespace orvalis

int main(int argc, char** argv) {
  // As the program does: the format is in place before any window exists.
  QSurfaceFormat::setDefaultFormat(orvalis::SurfaceFormatFor(orvalis::PixelFormatRequest{}));
  // The window reads and writes settings and recovery files: never the user's own.
  orvalis::testing::TemporaryHome home;
  QApplication application(argc, argv);
  orvalis::WindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
