// The Orvalis program: sets up the GL surface format, opens the editor window and runs it.
#include <QApplication>
#include <QSurfaceFormat>

#include "app/gl_format.h"
#include "app/main_window.h"
#include "app/startup.h"

int main(int argc, char** argv) {
  // Before any window exists, so that every GL surface of the program gets this format.
  QSurfaceFormat::setDefaultFormat(orvalis::SurfaceFormatFor(orvalis::PixelFormatRequest{}));
  QApplication application(argc, argv);
  orvalis::SetUpApplication();
  const orvalis::CommandLine commandLine = orvalis::ParseCommandLine(application.arguments());
  orvalis::MainWindow window;
  window.show();
  orvalis::StartUp(window, commandLine);
  return application.exec();
}
