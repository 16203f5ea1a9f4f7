// The program's start: names, command line, recovery offer and the first file.
#include "app/startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "app/main_window.h"
#include "app/recovery.h"
#include "app/user_settings.h"
#include "geometry/symmetry_kind.h"

namespace orvalis {

void SetUpApplication() {
  QCoreApplication::setOrganizationName(kSettingsOrganisation);
  QCoreApplication::setApplicationName(kSettingsApplication);
  QCoreApplication::setApplicationVersion(ORVALIS_VERSION);
  QGuiApplication::setApplicationDisplayName("Orvalis");
}

namespace {

// "T, Td, Th, O, Oh, I, Ih", in the New dialog's order.
QString GroupSymbols() {
  QStringList symbols;
  for (const SymmetryKind& kind : SymmetryKinds())
    symbols << kind.symbol;
  return symbols.join(", ");
}

}  // namespace

void DescribeCommandLine(QCommandLineParser& parser) {
  parser.setApplicationDescription("Orvalis: an editor for symmetric tilings of the sphere.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(QCommandLineOption(
      "new", "Start with a new tiling of the symmetry group GROUP: one of " + GroupSymbols() + ".",
      "GROUP"));
  parser.addPositionalArgument("FILE", "The tiling (.til) to open.", "[FILE.til]");
}

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  DescribeCommandLine(parser);
  parser.process(arguments);
  if (parser.positionalArguments().size() > 1) parser.showHelp(1);
  return ReadCommandLine(parser);
}

CommandLine ReadCommandLine(const QCommandLineParser& parser) {
  const QStringList files = parser.positionalArguments();
  CommandLine line;
  if (!files.isEmpty()) line.file = files.first();
  if (parser.isSet("new")) {
    const QString group = parser.value("new");
    const SymmetryKind* kind = FindSymmetryKindBySymbol(group.toStdString());
    if (kind == nullptr) {
      line.error = QString("unknown group \"%1\" for --new (one of %2)").arg(group, GroupSymbols());
    } else if (!line.file.isEmpty()) {
      line.error = "--new and a file cannot be given together";
    } else {
      line.newKind = kind->value;
    }
  }
  return line;
}

bool OfferRecovery(MainWindow& window) {
  for (OrphanRecovery& orphan : FindOrphanRecoveries()) {
    const QString name = orphan.originalFile.isEmpty() ? QString("an untitled tiling")
                                                       : QFileInfo(orphan.originalFile).fileName();
    QMessageBox box(QMessageBox::Question, "Orvalis",
                    QString("Orvalis ended without saving changes to %1.").arg(name),
                    QMessageBox::Discard, &window);
    box.setInformativeText(
        QString("Restore the tiling as it was at %1?")
            .arg(QFileInfo(orphan.tilingPath).lastModified().toString("yyyy-MM-dd hh:mm:ss")));
    QPushButton* restore = box.addButton("&Restore", QMessageBox::AcceptRole);
    box.setDefaultButton(restore);
    box.exec();
    if (box.clickedButton() == restore) {
      const bool restored = window.RestoreRecovery(orphan.tilingPath, orphan.originalFile);
      // The window now keeps its own recovery file of what was restored.
      if (restored) {
        orphan.Discard();
        return true;
      }
    } else if (box.clickedButton() == box.button(QMessageBox::Discard)) {
      orphan.Discard();
    }
  }
  return false;
}

void StartUp(MainWindow& window, const CommandLine& commandLine) {
  const bool restored = OfferRecovery(window);
  if (commandLine.newKind != 0) {
    window.NewTilingAfterAsking(commandLine.newKind);
    return;
  }
  if (commandLine.file.isEmpty()) return;
  if (restored) {
    window.OpenAfterAsking(commandLine.file);
  } else {
    window.OpenFile(commandLine.file);
  }
}

}  // namespace orvalis
