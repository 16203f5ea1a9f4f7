// The program's start: names, command line, recovery offer and the first file.
#include "app/startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "app/main_window.h"
#include "app/recovery.h"
#include "app/user_settings.h"

namespace orvalis {

void SetUpApplication() {
  QCoreApplication::setOrganizationName(kSettingsOrganisation);
  QCoreApplication::setApplicationName(kSettingsApplication);
  QCoreApplication::setApplicationVersion(ORVALIS_VERSION);
  QGuiApplication::setApplicationDisplayName("Orvalis");
}

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription("Orvalis: an editor for symmetric tilings of the sphere.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument("FILE", "The tiling (.til) to open.", "[FILE.til]");
  parser.process(arguments);
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) parser.showHelp(1);
  CommandLine line;
  if (!files.isEmpty()) line.file = files.first();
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
  if (commandLine.file.isEmpty()) return;
  if (restored) {
    window.OpenAfterAsking(commandLine.file);
  } else {
    window.OpenFile(commandLine.file);
  }
}

}  // namespace orvalis
