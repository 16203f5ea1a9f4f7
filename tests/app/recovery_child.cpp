// The runs that the recovery tests end from outside, each an editor window of its own:
//
//   recovery_child edit TILING EXPECTED
//     opens TILING, adds an orbit, writes the edited tables to EXPECTED and waits for its
//     recovery file to be written, for a termination signal (answered as the program does)
//     or for the kill.
//   recovery_child restore RESTORED
//     answers the start-up's recovery offer with Restore, writes the restored tables to
//     RESTORED and its own recovery file's path to RESTORED.path, and ends with status 0
//     when its own recovery file holds the restored tiling.
//   recovery_child ask MARKER
//     runs as the program does (RunEditor, no file), and writes MARKER once a start-up
//     question (the recovery offer) is up, leaving it unanswered.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "app/main_window.h"
#include "app/startup.h"
#include "app/termination.h"
#include "io/tiling_file.h"
#include "window_driver.h"

namespace {

QByteArray TableBytes(const orvalis::TilingDocument& document) {
  std::string bytes;
  orvalis::FormatTiling(document, bytes);
  return QByteArray::fromStdString(bytes);
}

// Clicks the recovery question's Restore button whenever it is up.
void AnswerRestore() {
  auto* timer = new QTimer(QApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == "&Restore") return button->click();
    }
    box->reject();
  });
  timer->start(20);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  QStandardPaths::setTestModeEnabled(true);
  QApplication application(argc, argv);
  orvalis::SetUpApplication();
  if (std::strcmp(argv[1], "ask") == 0) {
    const QString marker = QString::fromLocal8Bit(argv[2]);
    auto* timer = new QTimer(QApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [timer, marker] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      QFile file(marker);
      if (file.open(QIODevice::WriteOnly)) file.write(box->text().toUtf8());
      timer->stop();
    });
    timer->start(20);
    return orvalis::RunEditor(orvalis::CommandLine{});
  }
  orvalis::MainWindow window;
  orvalis::AnswerTerminationSignals([&window] {
    window.EndForTermination();
    QCoreApplication::quit();
  });
  window.show();
  if (std::strcmp(argv[1], "edit") == 0 && argc == 4) {
    if (!window.Files().OpenFile(QString::fromLocal8Bit(argv[2]))) return 3;
    window.Apply(
        window.GetEditor().Session().EditDocument("add orbit", [](orvalis::TilingDocument& d) {
          d.InsertPointOrbit(orvalis::testing::Unit(-0.4, 0.1, 1), 0.75f);
        }));
    if (orvalis::WriteTiling(window.GetEditor().Session().Document(), argv[3]) != 1) return 4;
    return application.exec();
  }
  if (std::strcmp(argv[1], "restore") == 0) {
    AnswerRestore();
    if (!orvalis::OfferRecovery(window)) return 5;
    const QByteArray restored = TableBytes(window.GetEditor().Session().Document());
    QFile out(QString::fromLocal8Bit(argv[2]));
    QFile path(QString::fromLocal8Bit(argv[2]) + ".path");
    if (!out.open(QIODevice::WriteOnly) || out.write(restored) != restored.size() ||
        !path.open(QIODevice::WriteOnly)) {
      return 6;
    }
    path.write(window.Files().RecoveryPath().toUtf8());
    QFile own(window.Files().RecoveryPath());
    if (!own.open(QIODevice::ReadOnly) || own.readAll() != restored) return 7;
    return 0;
  }
  return 2;
}
