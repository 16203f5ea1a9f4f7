// The run that the recovery test kills: the editor window opens the tiling named first, an
// orbit is added, the edited tables go to the file named second, and the window waits for its
// recovery file to be written (and for the kill).
#include <QApplication>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>

#include "app/main_window.h"
#include "app/startup.h"
#include "io/tiling_file.h"
#include "window_driver.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  QStandardPaths::setTestModeEnabled(true);
  QApplication application(argc, argv);
  orvalis::SetUpApplication();
  orvalis::MainWindow window;
  window.show();
  if (!window.OpenFile(QString::fromLocal8Bit(argv[1]))) return 3;
  window.Apply(
      window.GetEditor().Session().EditDocument("add orbit", [](orvalis::TilingDocument& d) {
        d.InsertPointOrbit(orvalis::testing::Unit(-0.4, 0.1, 1), 0.75f);
      }));
  if (orvalis::WriteTiling(window.GetEditor().Session().Document(), argv[2]) != 1) return 4;
  return application.exec();
}
