// Measures the editor's processor use while the mouse moves over a tiling filled to
// capacity without a button held: synthetic moves at a steady rate (500 at 46 a second by
// default) circle the middle of the view, so the cursor mark follows them over the sphere.
// Reads the whole process's CPU time (the renderer's threads included) over the moves and
// reports it per move and as a share of one core. With --redraw each move also nudges one
// point of the tiling back and forth, so the scene must be drawn again every time, as it was
// before the view kept its scene: the comparison.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/gl_format.h"
#include "app/main_window.h"
#include "app/view_widget.h"
#include "bench/view/full_document.h"
#include "bench/view/process_cpu.h"

int main(int argc, char** argv) {
  bool redraw = false;
  int moves = 500;
  double rate = 46.0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--redraw") == 0) redraw = true;
    if (std::strncmp(argv[i], "--moves=", 8) == 0) moves = std::atoi(argv[i] + 8);
    if (std::strncmp(argv[i], "--rate=", 7) == 0) rate = std::atof(argv[i] + 7);
  }
  // A home of its own: the filled tiling's recovery file and the settings stay out of the
  // user's.
  QTemporaryDir home;
  if (home.isValid()) qputenv("HOME", QFile::encodeName(home.path()));
  QStandardPaths::setTestModeEnabled(true);
  QSurfaceFormat::setDefaultFormat(orvalis::SurfaceFormatFor(orvalis::PixelFormatRequest{}));
  QApplication application(argc, argv);
  orvalis::MainWindow window;
  orvalis::Editor& editor = window.GetEditor();
  editor.Session().EditDocument("fill",
                                [](orvalis::TilingDocument& d) { orvalis::FillToCapacity(d); });
  window.show();

  QWidget* view = window.View();
  orvalis::ViewWidget* glView = window.GlView();
  QTimer mover;
  mover.setTimerType(Qt::PreciseTimer);
  int sent = 0, drawsBefore = 0;
  double cpuStart = 0.0;
  QElapsedTimer wall;
  QObject::connect(&mover, &QTimer::timeout, [&] {
    if (sent == moves) {
      mover.stop();
      // Let the last frame be drawn before reading the clock.
      QTimer::singleShot(int(1000.0 / rate), [&] {
        const double cpu = orvalis::ProcessCpuSeconds() - cpuStart;
        const double elapsed = wall.elapsed() * 1e-3;
        const int draws = glView != nullptr ? glView->SceneDrawCount() - drawsBefore : -1;
        std::printf(
            "%s: %d moves in %.2f s, %.3f s CPU: %.3f ms per move, %.1f %% of one "
            "core; the scene was drawn %d times\n",
            redraw ? "moves that change the tiling" : "cursor moves", moves, elapsed, cpu,
            1e3 * cpu / moves, 100.0 * cpu / elapsed, draws);
        // Leaves the loop without closing the window, which would ask to save the filled
        // tiling.
        QCoreApplication::exit(0);
      });
      return;
    }
    if (redraw) {  // a change the scene must show, undone by the next move
      editor.Session().EditDocument("nudge", [&](orvalis::TilingDocument& d) {
        orvalis::TilePoint p = d.UserPoints()[0];  // its position nudged, not base × weight
        p.position.x = std::nextafter(p.position.x, sent % 2 ? 0.0f : 2.0f);
        std::vector<orvalis::TilePoint> points(d.UserPoints(), d.UserPoints() + d.pointCount());
        points[0] = p;
        d.ReplaceUserTables(points, {d.lines().data(), std::size_t(d.lineCount())},
                            {d.triangles().data(), std::size_t(d.triangleCount())});
      });
    }
    const double angle = 0.05 * sent;
    const QPointF at(view->width() * (0.5 + 0.2 * std::cos(angle)),
                     view->height() * (0.5 + 0.2 * std::sin(angle)));
    QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    ++sent;
  });
  QTimer::singleShot(2000, [&] {  // past start-up and the first frames
    drawsBefore = glView != nullptr ? glView->SceneDrawCount() : 0;
    cpuStart = orvalis::ProcessCpuSeconds();
    wall.start();
    mover.start(int(std::lround(1000.0 / rate)));
  });
  return application.exec();
}
