// The editor window on a display without OpenGL: it opens, its menus and the view's state
// work, and the view stays empty without a crash.
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QtTest>

#include "app/gl_format.h"
#include "app/main_window.h"
#include "app/view_widget.h"
#include "tests/app/test_home.h"

namespace orvalis {

class NoGlTest : public QObject {
  Q_OBJECT

 private slots:
  void WindowWorksWithoutGl();
};

void NoGlTest::WindowWorksWithoutGl() {
  QVERIFY(!OpenGlAvailable());
  MainWindow window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QVERIFY(window.GlView() == nullptr);
  const Editor& editor = window.GetEditor();
  QVERIFY(editor.GetRenderContext() != nullptr);
  QVERIFY(!editor.GetRenderContext()->HasContext());
  QCOMPARE(editor.Session().Document().meshPointCount(), 62);

  window.Action("Basis")->trigger();
  QCOMPARE(editor.Settings().showBasis, 0);
  QVERIFY(!window.Action("Basis")->isChecked());

  QWidget* view = window.View();
  const QPoint centre(editor.GetViewpoint().CenterX(), editor.GetViewpoint().CenterY());
  for (auto [to, buttons] :
       {std::pair{centre, Qt::NoButton}, std::pair{centre + QPoint(30, 10), Qt::RightButton}}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(to), view->mapToGlobal(QPointF(to)), Qt::NoButton,
                     buttons, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
  }
  QVERIFY(!(editor.GetViewpoint().ViewRotation() == Quaternion{}));
  // Repaints and resizes go on without a picture.
  window.resize(window.width() + 40, window.height() + 30);
  view->update();
  QTest::qWait(100);
  QCOMPARE(editor.GetViewpoint().CenterX(), view->width() / 2);
}

}  // namespace orvalis

int main(int argc, char** argv) {
  // A display whose X server offers no GL to Qt.
  qputenv("QT_XCB_GL_INTEGRATION", "none");
  QSurfaceFormat::setDefaultFormat(orvalis::SurfaceFormatFor(orvalis::PixelFormatRequest{}));
  // The window reads and writes settings and recovery files: never the user's own.
  orvalis::testing::TemporaryHome home;
  QApplication application(argc, argv);
  orvalis::NoGlTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "no_gl_test.moc"
