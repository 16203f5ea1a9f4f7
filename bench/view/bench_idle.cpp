// Measures the editor's processor use while nothing changes: starts the window, lets it
// settle, then reads the process's CPU time over a quiet period. With --continuous the view
// is asked to repaint whenever the event loop is idle, for comparison.
#include <QApplication>
#include <QElapsedTimer>
#include <QSurfaceFormat>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "app/gl_format.h"
#include "app/main_window.h"
#include "bench/view/process_cpu.h"

int main(int argc, char** argv) {
  bool continuous = false;
  int seconds = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--continuous") == 0) continuous = true;
    if (std::strncmp(argv[i], "--seconds=", 10) == 0) seconds = std::atoi(argv[i] + 10);
  }
  QSurfaceFormat::setDefaultFormat(orvalis::SurfaceFormatFor(orvalis::PixelFormatRequest{}));
  QApplication application(argc, argv);
  orvalis::MainWindow window;
  window.show();

  QTimer repaint;
  if (continuous) {
    QObject::connect(&repaint, &QTimer::timeout, window.View(), qOverload<>(&QWidget::update));
    repaint.start(0);
  }
  double cpuStart = 0;
  QElapsedTimer wall;
  QTimer::singleShot(1000, [&] {  // past start-up and the first frames
    cpuStart = orvalis::ProcessCpuSeconds();
    wall.start();
    QTimer::singleShot(seconds * 1000, [&] {
      const double cpu = orvalis::ProcessCpuSeconds() - cpuStart;
      const double elapsed = wall.elapsed() * 1e-3;
      std::printf("%s: %.3f s CPU in %.3f s, %.1f %% of one core\n",
                  continuous ? "continuous redraw" : "idle", cpu, elapsed, 100.0 * cpu / elapsed);
      application.quit();
    });
  });
  return application.exec();
}
