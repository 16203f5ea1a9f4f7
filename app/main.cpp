// The Orvalis program: reads the command line, sets up the GL surface format, opens the
// editor window and runs it.
#include <QApplication>
#include <QIcon>
#include <QStringList>
#include <QSurfaceFormat>

#include <clocale>

#include "app/gl_format.h"
#include "app/program_icon.h"
#include "app/startup.h"

int main(int argc, char** argv) {
  // File names on the command line are read in the system's encoding.
  std::setlocale(LC_CTYPE, "");
  QApplication::setApplicationName("orvalis");
  QApplication::setApplicationVersion(ORVALIS_VERSION);
  // The installed desktop entry (dist/): desktops match the window to it and to its icon.
  QApplication::setDesktopFileName("org.orvalis.Orvalis");

  // --help and --version are answered before the application connects to a display, so
  // they work on a terminal without one. A command line this first look cannot read (say,
  // with the toolkit's own options such as -platform) is read again once the application
  // has taken those options out.
  const int answered = orvalis::AnswerHelpOrVersion(orvalis::ArgumentsOf(argc, argv));
  if (answered >= 0) return answered;

  // Before any window exists, so that every GL surface of the program gets this format.
  QSurfaceFormat::setDefaultFormat(orvalis::SurfaceFormatFor(orvalis::PixelFormatRequest{}));
  QApplication application(argc, argv);
  QApplication::setWindowIcon(orvalis::ProgramIcon());
  orvalis::SetUpApplication();
  // The application took its own options out of argv.
  const orvalis::CommandLine commandLine =
      orvalis::ParseCommandLine(orvalis::ArgumentsOf(argc, argv));
  if (commandLine.exitStatus >= 0) return commandLine.exitStatus;
  return orvalis::RunEditor(commandLine);
}
