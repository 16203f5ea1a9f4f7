// The program's start: names, command line, recovery offer and the first file.
#include "app/startup.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/file_lifecycle.h"
#include "app/file_names.h"
#include "app/main_window.h"
#include "app/termination.h"
#include "app/user_settings.h"
#include "geometry/symmetry_kind.h"
#include "io/export_formats.h"
#include "io/net_export.h"

namespace orvalis {
namespace {

QString settingsProblem;

// The program in a line, then what File > Export writes, from the format table and the paper
// net's formats.
QString Description() {
  QString text =
      "Orvalis: an editor for symmetric tilings of the sphere.\n\n"
      "Tilings are saved as .til files. File > Export writes:\n";
  for (const ExportFormat& format : ExportFormats()) {
    text += QString("  .%1 %2\n")
                .arg(QString::fromUtf8(format.suffix), -5)
                .arg(QString::fromStdString(ExportFormatDescription(format)));
  }
  for (const NetFormat& format : NetFormats()) {
    text += QString("  .%1 %2\n")
                .arg(QString::fromUtf8(format.suffix), -5)
                .arg(QString::fromUtf8(format.description));
  }
  return text + "orvalis-convert makes the same exports from the command line.";
}

// "T, Td, Th, O, Oh, I, Ih", in the New dialog's order.
QString GroupSymbols() {
  QStringList symbols;
  for (const SymmetryKind& kind : SymmetryKinds())
    symbols << kind.symbol;
  return symbols.join(", ");
}

void DescribeCommandLine(QCommandLineParser& parser) {
  parser.setApplicationDescription(Description());
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(QCommandLineOption(
      "new", "Start with a new tiling of the symmetry group GROUP: one of " + GroupSymbols() + ".",
      "GROUP"));
  parser.addPositionalArgument("FILE", "The tiling (.til) to open.", "[FILE.til]");
}

// The kind --new names, 0 without the option; -1, after a line on standard error, for a
// group that names none or a file given as well.
std::int32_t NewKindOf(const QCommandLineParser& parser) {
  if (!parser.isSet("new")) return 0;
  const QString group = parser.value("new");
  const SymmetryKind* kind = FindSymmetryKindBySymbol(group.toStdString());
  if (kind == nullptr) {
    std::fprintf(stderr, "orvalis: unknown group \"%s\" for --new (one of %s)\n", qPrintable(group),
                 qPrintable(GroupSymbols()));
    return -1;
  }
  if (!parser.positionalArguments().isEmpty()) {
    std::fprintf(stderr, "orvalis: --new and a file cannot be given together\n");
    return -1;
  }
  return kind->value;
}

// Prints text on standard output; 0 when all of it was written, else 1 after a line on
// standard error (a full disk, a closed pipe).
int Print(const QString& text, std::FILE* stream = stdout) {
  const QByteArray bytes = text.toLocal8Bit();
  const bool written = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream) ==
                           std::size_t(bytes.size()) &&
                       std::fflush(stream) == 0;
  if (written) return 0;
  std::fprintf(stderr, "orvalis: cannot write the output: %s\n", std::strerror(errno));
  return 1;
}

QString HelpText(const QCommandLineParser& parser) {
  // Without an application object the parser cannot know the program's name.
  return QString(parser.helpText()).replace("<executable_name>", "orvalis");
}

QString VersionText() {
  return QString("orvalis %1\n").arg(ORVALIS_VERSION);
}

}  // namespace

void SetUpApplication() {
  settingsProblem = GuardSettingsFile();
  if (!settingsProblem.isEmpty()) qWarning("Orvalis: %s", qPrintable(settingsProblem));
  QCoreApplication::setOrganizationName(kSettingsOrganisation);
  QCoreApplication::setApplicationName(kSettingsApplication);
  QCoreApplication::setApplicationVersion(ORVALIS_VERSION);
  QGuiApplication::setApplicationDisplayName("Orvalis");
}

QString SettingsProblem() {
  return settingsProblem;
}

QStringList ArgumentsOf(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i)
    arguments << FileNameText(argv[i]);
  return arguments;
}

int AnswerHelpOrVersion(const QStringList& arguments) {
  QCommandLineParser parser;
  DescribeCommandLine(parser);
  if (!parser.parse(arguments)) return -1;
  if (parser.isSet("help")) return Print(HelpText(parser));
  if (parser.isSet("version")) return Print(VersionText());
  if (NewKindOf(parser) < 0) return 1;
  return -1;
}

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  DescribeCommandLine(parser);
  CommandLine line;
  if (!parser.parse(arguments)) {
    std::fprintf(stderr, "orvalis: %s\n", qPrintable(parser.errorText()));
    line.exitStatus = 1;
    return line;
  }
  if (parser.isSet("help")) {
    line.exitStatus = Print(HelpText(parser));
    return line;
  }
  // With the toolkit's options, which only the parser's own help lists.
  if (parser.isSet("help-all")) parser.process(arguments);
  if (parser.isSet("version")) {
    line.exitStatus = Print(VersionText());
    return line;
  }
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    std::fprintf(stderr, "orvalis: one tiling at a time (see orvalis --help)\n");
    line.exitStatus = 1;
    return line;
  }
  if (!files.isEmpty()) line.file = files.first();
  line.newKind = NewKindOf(parser);
  if (line.newKind < 0) {
    line.newKind = 0;
    line.exitStatus = 1;
  }
  return line;
}

bool OfferRecovery(MainWindow& window) {
  return window.Files().OfferRecovery();
}

void StartUp(MainWindow& window, const CommandLine& commandLine) {
  const bool restored = OfferRecovery(window);
  // A termination signal during the recovery question: the run ends here.
  if (TerminationRequested()) return;
  if (commandLine.newKind != 0) {
    window.Files().NewAfterAsking(commandLine.newKind);
    return;
  }
  if (commandLine.file.isEmpty()) return;
  if (restored) {
    window.Files().OpenAfterAsking(commandLine.file);
  } else {
    window.Files().OpenFile(commandLine.file);
  }
}

int RunEditor(const CommandLine& commandLine) {
  MainWindow window;
  // A logout or shutdown: the work goes to the recovery file and the run ends normally. Every
  // event loop running then ends: the main one, and a modal question's, also one shown at
  // start-up before the main loop runs.
  AnswerTerminationSignals([&window] {
    window.EndForTermination();
    QCoreApplication::exit(0);
  });
  window.show();
  StartUp(window, commandLine);
  if (TerminationRequested()) return 0;
  return QApplication::exec();
}

}  // namespace orvalis
