// The Orvalis program: reads the command line, sets up the GL surface format, opens the
// editor window and runs it.
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QStringList>
#include <QSurfaceFormat>
#include <cstdio>

#include "app/gl_format.h"
#include "app/main_window.h"
#include "app/program_icon.h"
#include "app/startup.h"

int main(int argc, char** argv) {
  QApplication::setApplicationName("orvalis");
  QApplication::setApplicationVersion(ORVALIS_VERSION);
  // The installed desktop entry (dist/): desktops match the window to it and to its icon.
  QApplication::setDesktopFileName("org.orvalis.Orvalis");

  // --help and --version are answered before the application connects to a display, so
  // they work on a terminal without one. A command line this first look cannot read (say,
  // with the toolkit's own options such as -platform) is read again once the application
  // has taken those options out.
  {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
      arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser early;
    orvalis::DescribeCommandLine(early);
    if (early.parse(arguments)) {
      if (early.isSet("help")) {
        // Without an application object the parser cannot know the program's name.
        const QString help = early.helpText().replace("<executable_name>", "orvalis");
        std::fputs(qPrintable(help), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
      }
      if (early.isSet("version")) early.showVersion();
      // A command line that cannot be followed ends here too, without a display.
      const orvalis::CommandLine line = orvalis::ReadCommandLine(early);
      if (!line.error.isEmpty()) {
        std::fprintf(stderr, "orvalis: %s\n", qPrintable(line.error));
        return 1;
      }
    }
  }

  // Before any window exists, so that every GL surface of the program gets this format.
  QSurfaceFormat::setDefaultFormat(orvalis::SurfaceFormatFor(orvalis::PixelFormatRequest{}));
  QApplication application(argc, argv);
  QApplication::setWindowIcon(orvalis::ProgramIcon());
  orvalis::SetUpApplication();
  const orvalis::CommandLine commandLine = orvalis::ParseCommandLine(application.arguments());
  if (!commandLine.error.isEmpty()) {
    std::fprintf(stderr, "orvalis: %s\n", qPrintable(commandLine.error));
    return 1;
  }
  orvalis::MainWindow window;
  window.show();
  orvalis::StartUp(window, commandLine);
  return application.exec();
}
