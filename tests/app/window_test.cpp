// The editor window under a real display: menus and their check marks, mouse drags on the
// view, the dialogs, and the GL context it obtained.
#include <GL/gl.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSurfaceFormat>
#include <QTimer>
#include <QtTest>

#include "app/dialogs.h"
#include "app/gl_format.h"
#include "app/main_window.h"
#include "app/program_icon.h"
#include "app/view_widget.h"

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
  void ViewToggles();
  void DragsOnTheView();
  void SymmetryDialogChoices();
  void AboutBoxOpens();
  void ProgramIconSizes();
  void ExitClosesTheWindow();
  void SurfaceFormatRequest();
  void KeyCodes();
};

void WindowTest::StartUpMenus() {
  MainWindow window;
  QCOMPARE(window.windowTitle(), QString("Orvalis"));
  const QList<QAction*> bar = window.menuBar()->actions();
  QCOMPARE(bar.size(), 5);
  QCOMPARE(bar[0]->menu(), window.fileMenu);
  QCOMPARE(bar[1]->menu(), window.viewMenu);
  QCOMPARE(bar[2]->menu(), window.selectMenu);
  QCOMPARE(bar[3]->menu(), window.effectsMenu);
  QCOMPARE(bar[4]->menu(), window.helpMenu);

  // Items whose command the program does not carry out are grayed.
  ExpectItems(window.fileMenu, {{"&New", true, false},
                                {"&Load Tiling...", true, false},
                                {"&Save Tiling...", true, false},
                                {"Export &OBJ...", false, false},
                                {"Export &SLIDE...", true, false},
                                {"E&xit", true, false}});
  QCOMPARE(window.viewMenu->actions()[0]->menu(), window.sphereMenu);
  QCOMPARE(window.viewMenu->actions()[1]->menu(), window.pointsMenu);
  QCOMPARE(window.viewMenu->actions()[2]->menu(), window.linesMenu);
  QCOMPARE(window.viewMenu->actions()[3], window.actionFundamentalZone);
  QCOMPARE(window.viewMenu->actions()[4], window.actionBasis);
  QVERIFY(window.viewMenu->actions()[5]->isSeparator());
  QCOMPARE(window.viewMenu->actions()[6], window.actionFaceDialog);
  QVERIFY(window.actionFundamentalZone->isChecked() && window.actionFundamentalZone->isEnabled());
  QVERIFY(window.actionBasis->isChecked() && window.actionBasis->isEnabled());
  QCOMPARE(window.actionFaceDialog->text(), QString("Face Dialog"));
  QVERIFY(window.actionFaceDialog->isEnabled());
  ExpectItems(window.sphereMenu, {{"&None", true, false},
                                  {"&Wireframe", false, false},
                                  {"&Solid", true, true},
                                  {nullptr, false, false},
                                  {"&Color...", false, false}});
  QCOMPARE(window.pointsMenu->actions().size(), 3);
  ExpectItems(
      window.selectedPointsMenu,
      {{"&Normal", false, true}, {"Dot &Size...", false, false}, {"Dot &Color...", false, false}});
  for (QMenu* menu : {window.unselectedPointsMenu, window.cursorPointsMenu}) {
    ExpectItems(menu, {{"&Show", false, true},
                       {"&Normal", false, true},
                       {"Dot &Size...", false, false},
                       {"Dot &Color...", false, false}});
  }
  ExpectItems(window.linesMenu, {{"Line &Color...", false, false}, {"", false, false}});
  // The position of a Select item is its mode number.
  ExpectItems(window.selectMenu, {{"&Points", true, true},
                                  {"&Lines", true, false},
                                  {"&Triangles", true, false},
                                  {"&Faces", true, false}});
  ExpectItems(window.effectsMenu, {{"&Raise Current Face", true, false}});
  ExpectItems(window.helpMenu, {{"&About Orvalis...", true, false}});
}

void WindowTest::StartUpState() {
  MainWindow window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const Editor& editor = window.GetEditor();
  QCOMPARE(editor.selectMode, 0);
  QCOMPARE(editor.selectedPoint, NoIndex);
  QCOMPARE(editor.viewDistance, 10.0f);
  QVERIFY(editor.viewRotation == Quaternion{});
  QCOMPARE(editor.document->kind, std::int32_t(kIcosahedral));
  QCOMPARE(editor.document->meshPointCount, 62);
  // The editor's sizes are the view's.
  QCOMPARE(editor.centerX, window.View()->width() / 2);
  QCOMPARE(editor.centerY, window.View()->height() / 2);
  QCOMPARE(editor.framebufferWidth,
           qRound(window.View()->width() * window.View()->devicePixelRatioF()));
  if (!OpenGlAvailable()) QSKIP("no OpenGL on this display");
  QVERIFY(window.GlView() != nullptr);
  // The context exists and records what was obtained, not what was asked for: the bits of
  // the framebuffer the view draws into.
  QTRY_VERIFY(editor.renderContext->HasContext());
  window.GlView()->grabFramebuffer();
  const RenderContext& context = *editor.renderContext;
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
  QAction* basis = window.viewMenu->actions()[4];
  basis->trigger();
  QCOMPARE(editor.showBasis, 0);
  QVERIFY(!basis->isChecked());
  basis->trigger();
  QCOMPARE(editor.showBasis, 1);
  QVERIFY(basis->isChecked());

  QAction* zone = window.viewMenu->actions()[3];
  zone->trigger();
  QCOMPARE(editor.showFundamentalZone, 0);
  QVERIFY(!zone->isChecked());

  QAction* none = window.sphereMenu->actions()[0];
  QAction* solid = window.sphereMenu->actions()[2];
  struct Step {
    QAction* action;
    int showSphere;
  };
  // Choosing the item that is already checked keeps it checked.
  for (const Step& step : {Step{none, 0}, Step{none, 0}, Step{solid, 1}, Step{solid, 1}}) {
    step.action->trigger();
    QCOMPARE(editor.showSphere, step.showSphere);
    QCOMPARE(none->isChecked(), step.showSphere == 0);
    QCOMPARE(solid->isChecked(), step.showSphere == 1);
  }
}

void WindowTest::DragsOnTheView() {
  MainWindow window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QWidget* view = window.View();
  const Editor& editor = window.GetEditor();
  const QPoint centre(editor.centerX, editor.centerY);

  MoveMouse(view, centre, Qt::NoButton);
  MoveMouse(view, centre + QPoint(40, 0), Qt::RightButton);
  QVERIFY(!(editor.viewRotation == Quaternion{}));
  QCOMPARE(editor.viewDistance, 10.0f);

  const Quaternion turned = editor.viewRotation;
  MoveMouse(view, centre + QPoint(40, -100), Qt::RightButton, Qt::ShiftModifier);
  QCOMPARE(editor.viewDistance, 10.78125f);
  QVERIFY(editor.viewRotation == turned);

  MoveMouse(view, centre, Qt::NoButton, Qt::ShiftModifier);
  QCOMPARE(editor.viewDistance, 10.78125f);
  QVERIFY(editor.viewRotation == turned);
  QCOMPARE(editor.lastMouseX, centre.x());
  QCOMPARE(editor.lastMouseY, centre.y());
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
  window.actionAbout->trigger();
  QCOMPARE(title, QString("About Orvalis"));
  QCOMPARE(firstLine, QString("Orvalis Version 1.0"));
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
  window.fileMenu->actions()[5]->trigger();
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
  // Qt's code for '.' is 46, the editor's Delete: keys without a code of their own get none.
  for (const Case& c :
       {Case{Qt::Key_Escape, kKeyEscape}, Case{Qt::Key_Delete, kKeyDelete}, Case{Qt::Key_G, 'G'},
        Case{Qt::Key_T, 'T'}, Case{Qt::Key_7, '7'}, Case{Qt::Key_Period, kNoKey},
        Case{Qt::Key_Shift, kNoKey}, Case{Qt::Key_Backspace, kNoKey}}) {
    QCOMPARE(ViewEvents::KeyCodeOf(c.qtKey), c.code);
  }
}

}  // namespace orvalis

int main(int argc, char** argv) {
  // As the program does: the format is in place before any window exists.
  QSurfaceFormat::setDefaultFormat(orvalis::SurfaceFormatFor(orvalis::PixelFormatRequest{}));
  QApplication application(argc, argv);
  orvalis::WindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
