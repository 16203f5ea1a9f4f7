// The document's life in the window: title and modified mark, the question before a tiling is
// dropped, Save and Save As, Undo after opening, the command line, drops, the recent files,
// the messages of failed loads and saves, and crash recovery through child processes that are
// killed, sent a termination signal, or run in a PID namespace of their own.
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "app/dialogs.h"
#include "app/gl_format.h"
#include "app/main_window.h"
#include "app/recovery.h"
#include "app/startup.h"
#include "app/user_settings.h"
#include "geometry/symmetry_kind.h"
#include "io/export_formats.h"
#include "io/file_status.h"
#include "io/net_export.h"
#include "io/tiling_file.h"
#include "make/tile_kit.h"
#include "tests/app/test_home.h"
#include "window_driver.h"

namespace orvalis {

using testing::Unit;

namespace {

// Answers the modal windows that open, one step each, in order. A modal window beyond the
// script is rejected and counted, so a command that asks more than expected fails the test
// instead of hanging it.
class ModalScript : public QObject {
 public:
  using Step = std::function<void(QWidget*)>;

  explicit ModalScript(std::vector<Step> steps) : steps_(std::move(steps)) {
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &ModalScript::Poll);
    timer_.start();
  }

  bool AllAnswered() const { return answered_ == steps_.size() && unexpected_ == 0; }
  // The windows answered so far, for a failure's report.
  const char* Seen() const {
    seenText_ = seen_.join(", ").toUtf8();
    return seenText_.constData();
  }
  // The texts of the message boxes answered, with their informative texts.
  QStringList messages;
  std::vector<QMessageBox::Icon> icons;

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal == last_) return;
    last_ = modal;
    seen_ << QString(modal->metaObject()->className()) + ' ' + modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      messages << box->text() + '\n' + box->informativeText();
      icons.push_back(box->icon());
    }
    // The step runs outside this timer's slot, so that a window it opens in turn (a file
    // dialog's own question) is polled for as well.
    if (answered_ < steps_.size()) {
      QTimer::singleShot(0, modal, [step = steps_[answered_++], modal] { step(modal); });
      return;
    }
    ++unexpected_;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  }

  std::vector<Step> steps_;
  std::size_t answered_ = 0;
  int unexpected_ = 0;
  QPointer<QWidget> last_;
  QStringList seen_;
  mutable QByteArray seenText_;
  QTimer timer_;
};

// A message box's button.
ModalScript::Step Press(QMessageBox::StandardButton button) {
  return [button](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr || box->button(button) == nullptr) {
      qobject_cast<QDialog*>(modal)->reject();
      return;
    }
    box->button(button)->click();
  };
}

// A message box's button by its text.
ModalScript::Step PressText(const QString& text) {
  return [text](QWidget* modal) {
    for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
      if (button->text() == text) return button->click();
    }
    qobject_cast<QDialog*>(modal)->reject();
  };
}

// A file dialog answered with name, or cancelled when name is empty.
ModalScript::Step ChooseFile(const QString& name) {
  return [name](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return qobject_cast<QDialog*>(modal)->reject();
    if (name.isEmpty() || !testing::TypeFileName(dialog, name)) dialog->reject();
  };
}

// A file dialog answered with an existing file's name as if its replace question were
// answered Yes (the dialog asked not to ask).
ModalScript::Step ChooseToReplace(const QString& name) {
  return [name](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return qobject_cast<QDialog*>(modal)->reject();
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    if (!testing::TypeFileName(dialog, name)) dialog->reject();
  };
}

ModalScript::Step ConfirmSymmetry() {
  return [](QWidget* modal) {
    auto* dialog = qobject_cast<SymmetryDialog*>(modal);
    if (dialog == nullptr) return qobject_cast<QDialog*>(modal)->reject();
    dialog->okButton->click();
  };
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray TableBytes(const TilingDocument& document) {
  std::string bytes;
  FormatTiling(document, bytes);
  return QByteArray::fromStdString(bytes);
}

// The recovery file of the run with process id pid ("" while it has none).
QString RecoveryFileOf(qint64 pid) {
  const QStringList files =
      QDir(RecoveryFolder()).entryList({QString("recovery-%1-*.til").arg(pid)}, QDir::Files);
  return files.size() == 1 ? RecoveryFolder() + '/' + files.first() : QString();
}

// One orbit more: an edit that changes the tables.
void AddOrbit(MainWindow& window, double x) {
  window.Apply(window.GetEditor().Session().EditDocument(
      "add orbit", [x](TilingDocument& d) { d.InsertPointOrbit(Unit(x, 0.2, 1), 1.0f); }));
}

}  // namespace

class FileTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void TitleAndMarkFollowTheRevision();
  void SaveShortcutAsksOnlyWhenUntitled();
  void GuardPaths_data();
  void GuardPaths();
  void UndoAfterOpeningThenSaveKeepsTheFile_data();
  void UndoAfterOpeningThenSaveKeepsTheFile();
  void FailedSaveKeepsTheWindowAtExit();
  void CommandLineOpen_data();
  void CommandLineOpen();
  void CommandLineOptions();
  void CommandLineNewGroup();
  void DropOpensTilingFiles();
  void RecentFiles();
  void RecoveryAfterKill();
  void RecoveryDiscarded();
  void UnwritableRecoveryIsShown();
  void SystemEncodingNamesFromTheCommandLine();
  void TerminationSignalsKeepTheWork_data();
  void TerminationSignalsKeepTheWork();
  void TerminationSignalsEndTheRecoveryQuestion_data();
  void TerminationSignalsEndTheRecoveryQuestion();
  void RecoveryUnderAReusedProcessId();
  void ADragCutShortIsOneStep();
  void NoExportOverTheTilingsOwnFile();

 private:
  std::unique_ptr<MainWindow> NewWindow() {
    auto window = std::make_unique<MainWindow>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
    return window;
  }
  // A saved tiling of one orbit at folder_/name.
  QString MakeFile(const QString& name, double x = 0.3) {
    MainWindow window;
    AddOrbit(window, x);
    const QString path = folder_.filePath(name);
    return WriteTiling(window.GetEditor().Session().Document(),
                       QFile::encodeName(path).toStdString()) == 1
               ? path
               : QString();
  }

  // A window on the tiling at path, active (menu shortcuts act in the active window), with a
  // drag of the orbit of point 0 going on: pressed on the point, moved twice.
  std::unique_ptr<MainWindow> WindowDragging(const QString& path) {
    auto window = NewWindow();
    if (!window || !window->Files().OpenFile(path)) return nullptr;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) return nullptr;
    Editor& editor = window->GetEditor();
    const QPoint from =
        testing::ScreenPoint(editor, editor.Session().Document().UserPoints()[0].base);
    QTest::mousePress(window->View(), Qt::LeftButton, Qt::NoModifier, from);
    testing::MoveMouse(window->View(), from + QPoint(15, 10), Qt::LeftButton);
    testing::MoveMouse(window->View(), from + QPoint(30, 20), Qt::LeftButton);
    if (!editor.Session().DragOpen()) return nullptr;
    return window;
  }

  QTemporaryDir folder_;
};

void FileTest::init() {
  QVERIFY(QStandardPaths::isTestModeEnabled());
  QVERIFY(folder_.isValid());
  // Each test starts without recent files, last folder or recovery files.
  QSettings(kSettingsOrganisation, kSettingsApplication).clear();
  QDir(RecoveryFolder()).removeRecursively();
}

void FileTest::cleanup() {
  QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void FileTest::TitleAndMarkFollowTheRevision() {
  auto window = NewWindow();
  QVERIFY(window);
  QCOMPARE(window->windowTitle(), QString("Untitled[*]"));
  QCOMPARE(window->windowHandle()->title(), QString("Untitled"));
  QVERIFY(!window->isWindowModified());

  AddOrbit(*window, 0.3);
  QVERIFY(window->isWindowModified());
  QCOMPARE(window->windowHandle()->title(), QString("Untitled*"));
  window->Action("Undo")->trigger();
  QVERIFY(!window->isWindowModified());
  window->Action("Redo")->trigger();
  QVERIFY(window->isWindowModified());

  const QString path = folder_.filePath("first.til");
  {
    ModalScript script({ChooseFile(path)});
    window->Action("SaveTiling")->trigger();
    QVERIFY2(script.AllAnswered(), script.Seen());
  }
  QCOMPARE(window->windowTitle(), QString("first.til[*]"));
  QCOMPARE(window->Files().CurrentFile(), path);
  QVERIFY(!window->isWindowModified());
  const QByteArray saved = FileBytes(path);
  QCOMPARE(saved, TableBytes(window->GetEditor().Session().Document()));
  // Undo past the saved state and back to it: the mark goes and comes with the revision.
  window->Action("Undo")->trigger();
  QVERIFY(window->isWindowModified());
  window->Action("Redo")->trigger();
  QVERIFY(!window->isWindowModified());
  AddOrbit(*window, 0.5);
  QVERIFY(window->isWindowModified());

  // Loading another file: its name, unmodified.
  const QString other = MakeFile("second.til");
  {
    ModalScript script({Press(QMessageBox::Discard), ChooseFile(other)});
    window->Action("LoadTiling")->trigger();
    QVERIFY2(script.AllAnswered(), script.Seen());
  }
  QCOMPARE(window->windowTitle(), QString("second.til[*]"));
  QVERIFY(!window->isWindowModified());
  QCOMPARE(TableBytes(window->GetEditor().Session().Document()), FileBytes(other));
  // The discarded edit never reached the first file.
  QCOMPARE(FileBytes(path), saved);
}

void FileTest::SaveShortcutAsksOnlyWhenUntitled() {
  auto window = NewWindow();
  QVERIFY(window);
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  AddOrbit(*window, 0.3);
  const QString path = folder_.filePath("shortcut.til");
  {
    ModalScript script({ChooseFile(folder_.filePath("shortcut"))});  // the suffix is added
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(script.AllAnswered(), script.Seen());
  }
  QCOMPARE(window->Files().CurrentFile(), path);
  QCOMPARE(FileBytes(path), TableBytes(window->GetEditor().Session().Document()));

  AddOrbit(*window, 0.5);
  // Without a window manager the focus does not come back by itself after a dialog.
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  {
    ModalScript nothing({});
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(nothing.AllAnswered(), nothing.Seen());
  }
  QVERIFY(!window->isWindowModified());
  QCOMPARE(FileBytes(path), TableBytes(window->GetEditor().Session().Document()));

  // Save As always asks, starting at the tiling's own name.
  QString offered;
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  {
    ModalScript script({[&offered](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (dialog == nullptr) return;
      offered = dialog->selectedFiles().value(0);
      dialog->reject();
    }});
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY2(script.AllAnswered(), script.Seen());
  }
  QCOMPARE(offered, path);
}

// Each command that drops the tiling, with each answer to the question. "after" is what is
// expected of the command once the question was answered: whether it went on, and whether
// the edit reached the file.
void FileTest::GuardPaths_data() {
  QTest::addColumn<int>("command");  // 0 Exit, 1 New, 2 Load, 3 recent file, 4 drop
  QTest::addColumn<int>("answer");   // the button pressed
  QTest::addColumn<bool>("goesOn");
  QTest::addColumn<bool>("saved");
  const int save = QMessageBox::Save, discard = QMessageBox::Discard, cancel = QMessageBox::Cancel;
  QTest::newRow("Exit, Save") << 0 << save << true << true;
  QTest::newRow("Exit, Discard") << 0 << discard << true << false;
  QTest::newRow("Exit, Cancel") << 0 << cancel << false << false;
  QTest::newRow("New, Save") << 1 << save << true << true;
  QTest::newRow("New, Discard") << 1 << discard << true << false;
  QTest::newRow("New, Cancel") << 1 << cancel << false << false;
  QTest::newRow("Load, Save") << 2 << save << true << true;
  QTest::newRow("Load, Cancel") << 2 << cancel << false << false;
  QTest::newRow("recent, Discard") << 3 << discard << true << false;
  QTest::newRow("recent, Cancel") << 3 << cancel << false << false;
  QTest::newRow("drop, Save") << 4 << save << true << true;
  QTest::newRow("drop, Cancel") << 4 << cancel << false << false;
}

void FileTest::GuardPaths() {
  QFETCH(int, command);
  QFETCH(int, answer);
  QFETCH(bool, goesOn);
  QFETCH(bool, saved);
  const QString path = MakeFile("edited.til", 0.3);
  const QString other = MakeFile("other.til", 0.6);
  const QByteArray onDisk = FileBytes(path);
  auto window = NewWindow();
  QVERIFY(window);
  QVERIFY(window->Files().OpenFile(path));
  AddOrbit(*window, 0.5);
  const QByteArray edited = TableBytes(window->GetEditor().Session().Document());

  std::vector<ModalScript::Step> steps{Press(QMessageBox::StandardButton(answer))};
  if (goesOn && command == 1) steps.push_back(ConfirmSymmetry());
  if (goesOn && command == 2) steps.push_back(ChooseFile(other));
  ModalScript script(std::move(steps));
  switch (command) {
    case 0:
      window->Action("Exit")->trigger();
      break;
    case 1:
      window->Action("New")->trigger();
      break;
    case 2:
      window->Action("LoadTiling")->trigger();
      break;
    case 3:
      window->Files().OpenRecent(other);
      break;
    case 4: {
      // A drop goes to the widget that accepted the drag's entry.
      QMimeData data;
      data.setUrls({QUrl::fromLocalFile(other)});
      QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window.get(), &enter);
      QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window.get(), &drop);
      break;
    }
  }
  QTRY_VERIFY2(script.AllAnswered(), script.Seen());
  QVERIFY(!script.messages.isEmpty());
  QVERIFY2(script.messages.first().startsWith("Save changes to edited.til?"),
           qPrintable(script.messages.join('|')));
  QCOMPARE(FileBytes(path), saved ? edited : onDisk);
  const TilingDocument& d = window->GetEditor().Session().Document();
  if (!goesOn) {
    // Nothing lost: the edit, the window, the file name and the mark are all as they were.
    QVERIFY(window->isVisible());
    QCOMPARE(TableBytes(d), edited);
    QCOMPARE(window->Files().CurrentFile(), path);
    QVERIFY(window->isWindowModified());
  } else if (command == 0) {
    QVERIFY(!window->isVisible());
  } else if (command == 1) {
    QCOMPARE(d.pointCount(), 0);
    QCOMPARE(window->windowTitle(), QString("Untitled[*]"));
  } else {
    QTRY_COMPARE(window->Files().CurrentFile(), other);
    QCOMPARE(TableBytes(d), FileBytes(other));
  }
  // Only Exit after Discard ends with the edit unsaved.
  if (saved || (goesOn && command != 0)) QVERIFY(!window->isWindowModified());
}

// In the real window: a file opened (from the command line, by Load Tiling over another file,
// from Open Recent, by a restore), then Ctrl+Z and Ctrl+S. Undo has nothing to take back and
// the file stays byte for byte (after a restore it gets the restored tiling, which is its own).
void FileTest::UndoAfterOpeningThenSaveKeepsTheFile_data() {
  QTest::addColumn<int>("how");  // 0 command line, 1 Load Tiling, 2 Open Recent, 3 restore
  QTest::newRow("command line") << 0;
  QTest::newRow("Load Tiling over another file") << 1;
  QTest::newRow("Open Recent") << 2;
  QTest::newRow("restore") << 3;
}

void FileTest::UndoAfterOpeningThenSaveKeepsTheFile() {
  QFETCH(int, how);
  const QString a = MakeFile("a.til", 0.3);
  const QString b = MakeFile("b.til", 0.6);
  const QByteArray aBytes = FileBytes(a), bBytes = FileBytes(b);
  auto window = NewWindow();
  QVERIFY(window);
  switch (how) {
    case 0:
      StartUp(*window, ParseCommandLine({"orvalis", a}));
      break;
    case 1: {
      QVERIFY(window->Files().OpenFile(b));
      AddOrbit(*window, 0.5);
      ModalScript script({Press(QMessageBox::Discard), ChooseFile(a)});
      window->Action("LoadTiling")->trigger();
      QVERIFY2(script.AllAnswered(), script.Seen());
      break;
    }
    case 2:
      QVERIFY(window->Files().OpenFile(a));
      QVERIFY(window->Files().OpenFile(b));
      window->RecentFileActions()[1]->trigger();
      break;
    case 3: {
      QVERIFY(QDir().mkpath(RecoveryFolder()));
      QVERIFY(QFile::copy(b, RecoveryFolder() + "/recovery-9-1.til"));
      // The record as a run that loaded a.til writes it: the name and the file's state.
      const FileStamp left = StampOf(QFile::encodeName(a).toStdString());
      QFile name(RecoveryFolder() + "/recovery-9-1.name");
      QVERIFY(name.open(QIODevice::WriteOnly));
      const std::string record = "stamp " + std::to_string(left.device) + ' ' +
                                 std::to_string(left.inode) + ' ' + std::to_string(left.size) +
                                 ' ' + std::to_string(left.modifiedSeconds) + ' ' +
                                 std::to_string(left.modifiedNanoseconds) + '\n';
      name.write(QFile::encodeName(a) + '\0' + QByteArray::fromStdString(record));
      name.close();
      ModalScript script({PressText("&Restore")});
      QVERIFY(OfferRecovery(*window));
      QVERIFY2(script.AllAnswered(), script.Seen());
      break;
    }
  }
  QCOMPARE(window->Files().CurrentFile(), a);
  QVERIFY(!window->Action("Undo")->isEnabled());
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  ModalScript none({});
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
  QVERIFY2(none.AllAnswered(), none.Seen());
  QCOMPARE(FileBytes(a), how == 3 ? bBytes : aBytes);
  QCOMPARE(FileBytes(b), bBytes);
  QVERIFY(!window->isWindowModified());
}

// A save that fails at Exit: the message names the file and the reason, and the window stays
// with the tiling as it was, still modified.
void FileTest::FailedSaveKeepsTheWindowAtExit() {
  QDir(folder_.path()).mkdir("gone");
  const QString path = MakeFile("gone/tiling.til");
  auto window = NewWindow();
  QVERIFY(window);
  QVERIFY(window->Files().OpenFile(path));
  AddOrbit(*window, 0.5);
  const QByteArray edited = TableBytes(window->GetEditor().Session().Document());
  QVERIFY(QDir(folder_.filePath("gone")).removeRecursively());

  ModalScript script({Press(QMessageBox::Save), Press(QMessageBox::Ok)});
  window->Action("Exit")->trigger();
  QTRY_VERIFY2(script.AllAnswered(), script.Seen());
  QCOMPARE(script.messages.size(), 2);
  QVERIFY2(script.messages[1].contains(QDir::toNativeSeparators(path)),
           qPrintable(script.messages[1]));
  QVERIFY2(script.messages[1].contains("No such file or directory"),
           qPrintable(script.messages[1]));
  QCOMPARE(script.icons[1], QMessageBox::Warning);
  QVERIFY(window->isVisible());
  QVERIFY(window->isWindowModified());
  QCOMPARE(TableBytes(window->GetEditor().Session().Document()), edited);
  QCOMPARE(window->Files().CurrentFile(), path);
}

void FileTest::CommandLineOpen_data() {
  QTest::addColumn<QByteArray>("contents");  // empty: no file at all
  QTest::addColumn<QString>("reason");       // empty: the file opens
  QByteArray good;
  {
    MainWindow window;
    AddOrbit(window, 0.3);
    good = TableBytes(window.GetEditor().Session().Document());
  }
  QTest::newRow("good") << good << QString();
  QTest::newRow("malformed") << QByteArray("SPHERICALTILINX\x01\0\0\0", 19)
                             << QString("not a tiling file");
  QTest::newRow("truncated") << good.left(40) << QString("the file ends inside its");
  QTest::newRow("missing") << QByteArray() << QString("No such file or directory");
}

void FileTest::CommandLineOpen() {
  QFETCH(QByteArray, contents);
  QFETCH(QString, reason);
  const QString path = folder_.filePath("given.til");
  QFile::remove(path);
  if (!contents.isEmpty()) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
  }
  const QStringList arguments{"orvalis", path};
  const CommandLine line = ParseCommandLine(arguments);
  QCOMPARE(line.file, path);
  auto window = NewWindow();
  QVERIFY(window);
  std::vector<ModalScript::Step> steps;
  if (!reason.isEmpty()) steps.push_back(Press(QMessageBox::Ok));
  ModalScript script(std::move(steps));
  StartUp(*window, line);
  QTRY_VERIFY2(script.AllAnswered(), script.Seen());
  const TilingDocument& d = window->GetEditor().Session().Document();
  if (reason.isEmpty()) {
    QCOMPARE(TableBytes(d), contents);
    QCOMPARE(window->windowTitle(), QString("given.til[*]"));
    QCOMPARE(window->RecentFiles(), QStringList{path});
  } else {
    QCOMPARE(script.messages.size(), 1);
    QVERIFY2(script.messages[0].contains(QDir::toNativeSeparators(path)),
             qPrintable(script.messages[0]));
    QVERIFY2(script.messages[0].contains(reason), qPrintable(script.messages[0]));
    QCOMPARE(script.icons[0], QMessageBox::Warning);
    // The empty tiling of the start.
    QCOMPARE(d.pointCount(), 0);
    QCOMPARE(d.Group().kind, kIcosahedral);
    QCOMPARE(window->windowTitle(), QString("Untitled[*]"));
    QVERIFY(window->RecentFiles().isEmpty());
  }
  QVERIFY(!window->isWindowModified());
}

// --help and --version print and end the program before any window opens.
// --help and --version print and end the program before any window opens; where their text
// cannot be written (a full disk) the program fails. An unknown option is named.
void FileTest::CommandLineOptions() {
  QProcess program;
  program.start(ORVALIS_PROGRAM, {"--version"});
  QVERIFY(program.waitForFinished(20000));
  QCOMPARE(program.exitCode(), 0);
  QCOMPARE(program.readAllStandardOutput().trimmed(), QByteArray("orvalis " ORVALIS_VERSION));
  program.start(ORVALIS_PROGRAM, {"--help"});
  QVERIFY(program.waitForFinished(20000));
  QCOMPARE(program.exitCode(), 0);
  const QByteArray help = program.readAllStandardOutput();
  QVERIFY2(help.contains("[FILE.til]") && help.contains("--version"), help.constData());
  for (const char* option : {"--version", "--help"}) {
    QProcess full;
    full.setStandardOutputFile("/dev/full");
    full.start(ORVALIS_PROGRAM, {option});
    QVERIFY(full.waitForFinished(20000));
    QCOMPARE(full.exitStatus(), QProcess::NormalExit);
    QCOMPARE(full.exitCode(), 1);
    QVERIFY(full.readAllStandardError().contains("No space left on device"));
  }
  program.start(ORVALIS_PROGRAM, {"--bogus"});
  QVERIFY(program.waitForFinished(20000));
  QCOMPARE(program.exitCode(), 1);
  const QByteArray complaint = program.readAllStandardError();
  QVERIFY2(complaint.contains("Unknown option 'bogus'"), complaint.constData());
}

// --new GROUP starts with a new, unmodified tiling of that group; an unknown group, or a
// file as well, is refused with the reason, and the program ends with status 1 before a
// window opens.
void FileTest::CommandLineNewGroup() {
  for (const SymmetryKind& kind : SymmetryKinds()) {
    const CommandLine line = ParseCommandLine({"orvalis", "--new", kind.symbol});
    QCOMPARE(line.newKind, kind.value);
    QCOMPARE(line.exitStatus, -1);
    QVERIFY(line.file.isEmpty());
  }
  auto window = NewWindow();
  QVERIFY(window);
  StartUp(*window, ParseCommandLine({"orvalis", "--new", "Td"}));
  const TilingDocument& d = window->GetEditor().Session().Document();
  QCOMPARE(d.Group().kind, std::int32_t(kFullTetrahedral));
  QCOMPARE(d.Group().order, 24);
  QCOMPARE(d.pointCount(), 0);
  QCOMPARE(window->windowTitle(), QString("Untitled[*]"));
  QVERIFY(!window->isWindowModified());
  QVERIFY2(window->StatusSummary().startsWith("Tetrahedral with mirrors"),
           qPrintable(window->StatusSummary()));

  // Refused with status 1 (the reason goes to standard error, read from the program below).
  for (const QStringList& arguments :
       {QStringList{"orvalis", "--new", "X"}, QStringList{"orvalis", "--new", "ih"},
        QStringList{"orvalis", "--new", "Oh", "a.til"}}) {
    const CommandLine line = ParseCommandLine(arguments);
    QVERIFY2(line.exitStatus == 1, qPrintable(arguments.join(' ')));
    QCOMPARE(line.newKind, 0);
  }
  // Before a display is needed, as --help.
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("DISPLAY");
  environment.remove("WAYLAND_DISPLAY");
  program.setProcessEnvironment(environment);
  struct Run {
    QStringList arguments;
    const char* reason;
  };
  const Run runs[] = {
      {{"--new", "Q"}, "orvalis: unknown group \"Q\" for --new (one of T, Td, Th, O, Oh, I, Ih)"},
      {{"--new", "Th", "a.til"}, "orvalis: --new and a file cannot be given together"},
  };
  for (const Run& run : runs) {
    program.start(ORVALIS_PROGRAM, run.arguments);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitCode(), 1);
    const QByteArray error = program.readAllStandardError();
    QVERIFY2(error.contains(run.reason), error.constData());
  }
  program.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
  program.start(ORVALIS_PROGRAM, {"--help"});
  QVERIFY(program.waitForFinished(20000));
  const QByteArray help = program.readAllStandardOutput();
  QVERIFY2(help.contains("--new <GROUP>") && help.contains("Oh, I, Ih."), help.constData());
}

void FileTest::DropOpensTilingFiles() {
  const QString path = MakeFile("dropped.til");
  const QString text = folder_.filePath("notes.txt");
  QFile(text).open(QIODevice::WriteOnly);
  auto window = NewWindow();
  QVERIFY(window);
  QVERIFY(window->acceptDrops());
  struct Case {
    QList<QUrl> urls;
    bool accepted;
  };
  const Case cases[] = {
      {{QUrl::fromLocalFile(text)}, false},
      {{QUrl("https://example.org/a.til")}, false},
      {{QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)}, false},
      {{QUrl::fromLocalFile(path)}, true},
  };
  for (const Case& c : cases) {
    QMimeData data;
    data.setUrls(c.urls);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    QCOMPARE(enter.isAccepted(), c.accepted);
  }
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  QTRY_COMPARE(window->Files().CurrentFile(), path);
  QCOMPARE(TableBytes(window->GetEditor().Session().Document()), FileBytes(path));
  QVERIFY(!window->isWindowModified());
}

void FileTest::RecentFiles() {
  auto window = NewWindow();
  QVERIFY(window);
  QMenu* menu = window->Menu("&File/Open &Recent");
  QVERIFY(menu != nullptr);
  QVERIFY(!menu->menuAction()->isEnabled());
  QStringList paths;
  for (int i = 0; i < 10; ++i)
    paths << MakeFile(QString("t%1.til").arg(i), 0.1 + 0.05 * i);
  for (const QString& path : paths)
    QVERIFY(window->Files().OpenFile(path));
  // The latest first, at most eight.
  QStringList expected;
  for (int i = 9; i >= 2; --i)
    expected << paths[i];
  QCOMPARE(window->RecentFiles(), expected);
  QList<QAction*> actions = window->RecentFileActions();
  QCOMPARE(actions.size(), 8);
  QCOMPARE(actions[0]->text(), QString("&1 t9.til"));
  QCOMPARE(actions[7]->text(), QString("&8 t2.til"));
  QCOMPARE(menu->actions().first(), actions[0]);
  QCOMPARE(menu->actions().last(), window->Action("ClearRecentFiles"));
  QVERIFY(menu->menuAction()->isEnabled());

  // Opening one again moves it to the front without a second entry.
  window->RecentFileActions()[3]->trigger();
  QCOMPARE(window->Files().CurrentFile(), paths[6]);
  expected.move(3, 0);
  QCOMPARE(window->RecentFiles(), expected);
  // Saving under a new name puts that name first.
  const QString saved = folder_.filePath("saved.til");
  {
    ModalScript script({ChooseFile(saved)});
    window->Action("SaveTiling")->trigger();
    QVERIFY2(script.AllAnswered(), script.Seen());
  }
  expected.prepend(saved);
  expected.removeLast();
  QCOMPARE(window->RecentFiles(), expected);

  // The list is kept in the settings for the next window.
  QCOMPARE(MainWindow().RecentFiles(), expected);

  // A file that is gone: a message naming it, and it leaves the list.
  QVERIFY(QFile::remove(paths[8]));
  {
    ModalScript script({Press(QMessageBox::Ok)});
    window->RecentFileActions()[expected.indexOf(paths[8])]->trigger();
    QVERIFY2(script.AllAnswered(), script.Seen());
    QVERIFY(script.messages.value(0).contains(QDir::toNativeSeparators(paths[8])));
  }
  expected.removeAll(paths[8]);
  QCOMPARE(window->RecentFiles(), expected);
  QCOMPARE(window->Files().CurrentFile(), saved);
  QCOMPARE(window->RecentFileActions().size(), 7);

  window->Action("ClearRecentFiles")->trigger();
  QVERIFY(window->RecentFiles().isEmpty());
  QVERIFY(window->RecentFileActions().isEmpty());
  QVERIFY(!menu->menuAction()->isEnabled());
  QVERIFY(MainWindow().RecentFiles().isEmpty());
}

// A child process opens a file, edits it and is killed once its recovery file exists; a fresh
// window then restores the edit, table for table, under the file's name.
void FileTest::RecoveryAfterKill() {
  const QString path = MakeFile("precious.til");
  const QString expected = folder_.filePath("expected.til");
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("ORVALIS_RECOVERY_INTERVAL_MS", "50");
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(ORVALIS_RECOVERY_CHILD, {"edit", path, expected});
  QVERIFY(child.waitForStarted(20000));
  QTRY_VERIFY2_WITH_TIMEOUT(
      QFile::exists(RecoveryFileOf(child.processId())) && QFile::exists(expected),
      qPrintable(QString("child state %1, exit code %2").arg(child.state()).arg(child.exitCode())),
      30000);
  // A run still going keeps its file to itself.
  QVERIFY(FindOrphanRecoveries().empty());
  const QString recovery = RecoveryFileOf(child.processId());
  ::kill(pid_t(child.processId()), SIGKILL);
  QVERIFY(child.waitForFinished(20000));
  QCOMPARE(child.exitStatus(), QProcess::CrashExit);
  QVERIFY(QFile::exists(recovery));

  auto window = NewWindow();
  QVERIFY(window);
  ModalScript script({PressText("&Restore")});
  QVERIFY(OfferRecovery(*window));
  QVERIFY2(script.AllAnswered(), script.Seen());
  QVERIFY2(script.messages.value(0).contains("precious.til"), qPrintable(script.messages.value(0)));
  const QByteArray restored = TableBytes(window->GetEditor().Session().Document());
  QCOMPARE(restored, FileBytes(expected));
  QVERIFY(restored != FileBytes(path));
  QCOMPARE(window->Files().CurrentFile(), path);
  QCOMPARE(window->windowTitle(), QString("precious.til[*]"));
  QVERIFY(window->isWindowModified());
  // The orphan is gone; the window keeps the restored tiling safe in a file of its own at once.
  QVERIFY(!QFile::exists(recovery));
  QCOMPARE(FileBytes(window->Files().RecoveryPath()), restored);
  window->Files().SetRecoveryInterval(0);
  AddOrbit(*window, 0.7);
  QTRY_COMPARE(FileBytes(window->Files().RecoveryPath()),
               TableBytes(window->GetEditor().Session().Document()));
  // Saving removes it.
  QVERIFY(window->Save());
  QVERIFY(!QFile::exists(window->Files().RecoveryPath()));
  QCOMPARE(FileBytes(path), TableBytes(window->GetEditor().Session().Document()));
}

// Discard removes the left-over files; an untitled one restores untitled.
void FileTest::RecoveryDiscarded() {
  QVERIFY(QDir().mkpath(RecoveryFolder()));
  const QByteArray tiling = FileBytes(MakeFile("left.til"));
  auto leave = [&](int pid) {
    QFile file(RecoveryFolder() + QString("/recovery-%1.til").arg(pid));
    return file.open(QIODevice::WriteOnly) && file.write(tiling) == tiling.size();
  };
  QVERIFY(leave(1999999));
  auto window = NewWindow();
  QVERIFY(window);
  {
    ModalScript script({Press(QMessageBox::Discard)});
    QVERIFY(!OfferRecovery(*window));
    QVERIFY2(script.AllAnswered(), script.Seen());
  }
  QVERIFY(FindOrphanRecoveries().empty());
  QCOMPARE(window->GetEditor().Session().Document().pointCount(), 0);
  QVERIFY(!window->isWindowModified());

  QVERIFY(leave(1999998));
  {
    ModalScript script({PressText("&Restore")});
    QVERIFY(OfferRecovery(*window));
    QVERIFY2(script.AllAnswered(), script.Seen());
    QVERIFY(script.messages.value(0).contains("untitled"));
  }
  QCOMPARE(TableBytes(window->GetEditor().Session().Document()), tiling);
  QCOMPARE(window->windowTitle(), QString("Untitled[*]"));
  QVERIFY(window->isWindowModified());
  // Closing the window cleanly leaves no recovery file behind.
  QVERIFY(QFile::exists(window->Files().RecoveryPath()));
  ModalScript script({Press(QMessageBox::Discard)});
  QVERIFY(window->close());
  QVERIFY2(script.AllAnswered(), script.Seen());
  QVERIFY(!QFile::exists(window->Files().RecoveryPath()));
}

// With the recovery folder unwritable the window says the work is unprotected: in the status
// bar after every failed write, and once in a warning box.
void FileTest::UnwritableRecoveryIsShown() {
  QVERIFY(QDir().mkpath(QFileInfo(RecoveryFolder()).path()));
  {
    // A file where the folder should be stops even the superuser.
    QFile inTheWay(RecoveryFolder());
    QVERIFY(inTheWay.open(QIODevice::WriteOnly));
  }
  auto window = NewWindow();
  QVERIFY(window);
  window->Files().SetRecoveryInterval(0);
  {
    ModalScript script({Press(QMessageBox::Ok)});
    AddOrbit(*window, 0.3);
    QTRY_VERIFY2(script.AllAnswered(), script.Seen());
    QVERIFY2(script.messages.value(0).contains("your changes are not protected"),
             qPrintable(script.messages.value(0)));
    QVERIFY(!script.icons.empty() && script.icons[0] == QMessageBox::Warning);
  }
  QVERIFY2(window->StatusMessage().contains("The recovery file cannot be written"),
           qPrintable(window->StatusMessage()));
  // Once: the next failure is in the status bar only.
  {
    ModalScript none({});
    window->statusBar()->clearMessage();
    AddOrbit(*window, 0.4);
    QTRY_VERIFY(window->StatusMessage().contains("The recovery file cannot be written"));
    QVERIFY2(none.AllAnswered(), none.Seen());
  }
  QVERIFY(QFile::remove(RecoveryFolder()));
  ModalScript discard({Press(QMessageBox::Discard)});
  QVERIFY(window->close());
}

// A name in the system's encoding that is not UTF-8 (Latin-1 bytes on a UTF-8 system), as the
// command line gives it: the window opens it, shows it, and Ctrl+S writes that very file.
void FileTest::SystemEncodingNamesFromTheCommandLine() {
  const QByteArray latin1 = QFile::encodeName(folder_.path()) + "/caf\xe9.til";
  const QString made = MakeFile("made.til");
  QVERIFY(::rename(QFile::encodeName(made).constData(), latin1.constData()) == 0);
  QByteArray program("orvalis");
  QByteArray file(latin1);
  char* argv[] = {program.data(), file.data(), nullptr};
  const CommandLine line = ParseCommandLine(ArgumentsOf(2, argv));
  QCOMPARE(line.exitStatus, -1);
  auto window = NewWindow();
  QVERIFY(window);
  {
    ModalScript none({});
    StartUp(*window, line);
    QVERIFY2(none.AllAnswered(), none.Seen());
  }
  QCOMPARE(window->Files().Session().File(), latin1.toStdString());
  QVERIFY2(window->windowTitle().startsWith("caf"), qPrintable(window->windowTitle()));
  AddOrbit(*window, 0.6);
  QVERIFY(window->Save());
  std::string bytes;
  {
    FILE* in = std::fopen(latin1.constData(), "rb");
    QVERIFY(in != nullptr);
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
      bytes.append(buffer, got);
    std::fclose(in);
  }
  QCOMPARE(QByteArray::fromStdString(bytes), TableBytes(window->GetEditor().Session().Document()));
}

// SIGTERM and SIGHUP (logout, shutdown) end the editor normally, its last edit written to the
// recovery file at once (no interval write came first), which the next start offers.
void FileTest::TerminationSignalsKeepTheWork_data() {
  QTest::addColumn<int>("signal");
  QTest::newRow("SIGTERM") << int(SIGTERM);
  QTest::newRow("SIGHUP") << int(SIGHUP);
}

void FileTest::TerminationSignalsKeepTheWork() {
  QFETCH(int, signal);
  const QString path = MakeFile("ended.til");
  const QString expected = folder_.filePath("ended-expected.til");
  QFile::remove(expected);
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("ORVALIS_RECOVERY_INTERVAL_MS", "3600000");
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(ORVALIS_RECOVERY_CHILD, {"edit", path, expected});
  QVERIFY(child.waitForStarted(20000));
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(expected), 30000);
  QVERIFY(RecoveryFileOf(child.processId()).isEmpty());
  const qint64 pid = child.processId();
  ::kill(pid_t(pid), signal);
  QVERIFY(child.waitForFinished(20000));
  QCOMPARE(child.exitStatus(), QProcess::NormalExit);
  QCOMPARE(child.exitCode(), 0);
  const QString kept = RecoveryFileOf(pid);
  QVERIFY(!kept.isEmpty());
  QCOMPARE(FileBytes(kept), FileBytes(expected));

  auto window = NewWindow();
  QVERIFY(window);
  {
    ModalScript script({PressText("&Restore")});
    QVERIFY(OfferRecovery(*window));
    QVERIFY2(script.AllAnswered(), script.Seen());
  }
  QCOMPARE(TableBytes(window->GetEditor().Session().Document()), FileBytes(expected));
  QCOMPARE(window->Files().CurrentFile(), path);
  ModalScript discard({Press(QMessageBox::Discard)});
  QVERIFY(window->close());
  QVERIFY2(discard.AllAnswered(), discard.Seen());
}

// SIGTERM and SIGHUP while the start-up's recovery question is shown (before the main event
// loop runs) end the run within a few seconds, normally, the recovery file left for the next.
void FileTest::TerminationSignalsEndTheRecoveryQuestion_data() {
  QTest::addColumn<int>("signal");
  QTest::newRow("SIGTERM") << int(SIGTERM);
  QTest::newRow("SIGHUP") << int(SIGHUP);
}

void FileTest::TerminationSignalsEndTheRecoveryQuestion() {
  QFETCH(int, signal);
  QVERIFY(QDir().mkpath(RecoveryFolder()));
  const QByteArray tiling = FileBytes(MakeFile("asked.til"));
  QVERIFY(!tiling.isEmpty());
  const QString left = RecoveryFolder() + "/recovery-1999997.til";
  {
    QFile file(left);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(tiling) == tiling.size());
  }
  const QString marker = folder_.filePath("asking");
  QFile::remove(marker);
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(ORVALIS_RECOVERY_CHILD, {"ask", marker});
  QVERIFY(child.waitForStarted(20000));
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 30000);
  QVERIFY2(FileBytes(marker).contains("untitled"), FileBytes(marker).constData());
  // The question holds the orphan: no other run is offered it meanwhile.
  QVERIFY(FindOrphanRecoveries().empty());
  QElapsedTimer clock;
  clock.start();
  ::kill(pid_t(child.processId()), signal);
  QVERIFY2(child.waitForFinished(5000), "the run goes on after the signal");
  QVERIFY(clock.elapsed() < 5000);
  QCOMPARE(child.exitStatus(), QProcess::NormalExit);
  QCOMPARE(child.exitCode(), 0);
  QCOMPARE(FileBytes(left), tiling);
  std::vector<OrphanRecovery> orphans = FindOrphanRecoveries();
  QCOMPARE(orphans.size(), std::size_t(1));
  QCOMPARE(orphans.front().tilingPath, left);
  orphans.front().Discard();
}

// Every run in a PID namespace of its own gets the same process id. The first run, killed,
// leaves its recovery file; the second is offered it, restores it, and writes its own recovery
// file (the program's own checks end it with status 0).
void FileTest::RecoveryUnderAReusedProcessId() {
  const QStringList unshare{"--pid", "--fork", "--kill-child", "--mount-proc"};
  {
    QProcess probe;
    probe.start("unshare", unshare + QStringList{"true"});
    if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
      QSKIP("no PID namespaces here (unshare needs the right to make them)");
    }
  }
  const QString path = MakeFile("namespaced.til");
  const QString expected = folder_.filePath("namespaced-expected.til");
  const QString restored = folder_.filePath("namespaced-restored.til");
  QProcess first;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("ORVALIS_RECOVERY_INTERVAL_MS", "50");
  first.setProcessEnvironment(environment);
  first.setProcessChannelMode(QProcess::ForwardedChannels);
  first.start("unshare", unshare + QStringList{ORVALIS_RECOVERY_CHILD, "edit", path, expected});
  QVERIFY(first.waitForStarted(20000));
  // Inside its namespace the run is process 1.
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(expected) && !RecoveryFileOf(1).isEmpty(), 30000);
  const QString left = RecoveryFileOf(1);
  // The crash: the run itself (unshare's child) is killed first and reaped by unshare before
  // the next run starts. Killing unshare alone would leave the child's end, and the release
  // of its recovery file's lock, to happen some time later.
  QFile children(QString("/proc/%1/task/%1/children").arg(first.processId()));
  const QList<QByteArray> runs =
      children.open(QIODevice::ReadOnly) ? children.readAll().split(' ') : QList<QByteArray>{};
  const pid_t run = runs.isEmpty() ? 0 : pid_t(runs.first().trimmed().toInt());
  ::kill(run > 0 ? run : pid_t(first.processId()), SIGKILL);
  QVERIFY(first.waitForFinished(20000));
  QVERIFY(QFile::exists(left));

  QProcess second;
  second.setProcessEnvironment(environment);
  second.setProcessChannelMode(QProcess::ForwardedChannels);
  second.start("unshare", unshare + QStringList{ORVALIS_RECOVERY_CHILD, "restore", restored});
  QVERIFY(second.waitForFinished(60000));
  QCOMPARE(second.exitStatus(), QProcess::NormalExit);
  QCOMPARE(second.exitCode(), 0);
  QCOMPARE(FileBytes(restored), FileBytes(expected));
  // Its own file was another than the first run's, though both runs were process 1.
  const QString own = QString::fromUtf8(FileBytes(restored + ".path"));
  QVERIFY2(QFileInfo(own).fileName().startsWith("recovery-1-"), qPrintable(own));
  QVERIFY(own != left);
  QVERIFY(!QFile::exists(left));
}

// A drag cut short by a key command, a dialog or the view losing the mouse never leaves a
// change outside the history: Save waits for the release (the file keeps the state before
// the drag); anything else ends the drag as one finished step, counted as a change. The saved
// bytes, the title's mark and the close question agree with the tiling.
void FileTest::ADragCutShortIsOneStep() {
  const QString path = MakeFile("dragged.til");
  const QByteArray saved = FileBytes(path);
  QVERIFY(!saved.isEmpty());
  const auto agree = [&](MainWindow& window) {
    const bool same = TableBytes(window.GetEditor().Session().Document()) == FileBytes(path);
    return same != window.isWindowModified() && same != window.Files().IsModified();
  };

  // Ctrl+S during the drag: refused, the file as it was; the release makes the drag a step
  // and Undo takes it back to the file's state, unmarked, and closing asks nothing.
  {
    auto window = WindowDragging(path);
    QVERIFY(window);
    const TilingDocument& d = window->GetEditor().Session().Document();
    QVERIFY(TableBytes(d) != saved);
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(FileBytes(path), saved);
    QVERIFY2(window->StatusMessage().startsWith("Not saved"), qPrintable(window->StatusMessage()));
    QVERIFY(window->StatusMessageIsWarning());
    QVERIFY(window->GetEditor().Session().DragOpen());
    const QPoint at(window->GetEditor().LastMouseX(), window->GetEditor().LastMouseY());
    QTest::mouseRelease(window->View(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(window->isWindowModified());
    QVERIFY(agree(*window));
    QCOMPARE(window->GetEditor().Session().History().UndoName(), std::string("Move Orbit"));
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(TableBytes(d), saved);
    QVERIFY(!window->isWindowModified());
    QVERIFY(agree(*window));
    ModalScript script({});
    QVERIFY(window->close());
    QVERIFY2(script.AllAnswered(), script.Seen());
  }
  // Ctrl+O during the drag: the drag ends as a step, so Open first asks to save it
  // (Cancel); the rest of the press moves nothing, and closing asks.
  {
    auto window = WindowDragging(path);
    QVERIFY(window);
    const TilingDocument& d = window->GetEditor().Session().Document();
    {
      ModalScript script({Press(QMessageBox::Cancel)});
      QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
      QVERIFY2(script.AllAnswered(), script.Seen());
      QVERIFY(script.messages.value(0).contains("Save changes"));
    }
    QVERIFY(!window->GetEditor().Session().DragOpen());
    QVERIFY(window->isWindowModified());
    QVERIFY(agree(*window));
    QCOMPARE(window->GetEditor().Session().History().UndoName(), std::string("Move Orbit"));
    const QByteArray moved = TableBytes(d);
    testing::MoveMouse(window->View(), QPoint(40, 40), Qt::LeftButton);
    QTest::mouseRelease(window->View(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    QCOMPARE(TableBytes(d), moved);
    ModalScript script({Press(QMessageBox::Discard)});
    QVERIFY(window->close());
    QVERIFY2(script.AllAnswered(), script.Seen());
    QCOMPARE(FileBytes(path), saved);
  }
  // Ctrl+Q during the drag asks, the drag a finished step; Save there keeps the moved orbit.
  {
    auto window = WindowDragging(path);
    QVERIFY(window);
    const TilingDocument& d = window->GetEditor().Session().Document();
    ModalScript script({Press(QMessageBox::Save)});
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY2(script.AllAnswered(), script.Seen());
    QVERIFY(!window->isVisible());
    QCOMPARE(FileBytes(path), TableBytes(d));
    QVERIFY(FileBytes(path) != saved);
    QVERIFY(!window->isWindowModified());
  }
  QVERIFY(MakeFile("dragged.til") == path);
  // The view loses the mouse to another window: the drag ends as a step.
  {
    auto window = WindowDragging(path);
    QVERIFY(window);
    QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(window->View(), &lost);
    QVERIFY(!window->GetEditor().Session().DragOpen());
    QVERIFY(window->isWindowModified());
    QVERIFY(agree(*window));
    QCOMPARE(window->GetEditor().Session().History().UndoCount(), std::size_t(1));
    ModalScript script({Press(QMessageBox::Discard)});
    QVERIFY(window->close());
    QVERIFY2(script.AllAnswered(), script.Seen());
  }
}

// File > Export with the tiling's own file as the target, by its name, through a symbolic
// link or a hard link, is refused with the reason for every kind of export; the file stays,
// and the window still counts the tiling as saved there.
void FileTest::NoExportOverTheTilingsOwnFile() {
  const QString path = MakeFile("own.til");
  const QByteArray saved = FileBytes(path);
  const QString symbolic = folder_.filePath("link.stl");
  const QString hard = folder_.filePath("hard.stl");
  QVERIFY(QFile::link(path, symbolic));
  QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(hard).constData()) == 0);
  auto window = NewWindow();
  QVERIFY(window);
  QVERIFY(window->Files().OpenFile(path));
  const auto unchanged = [&] {
    return FileBytes(path) == saved && !window->isWindowModified() &&
           window->Files().CurrentFile() == path;
  };
  // STL through the dialogs: the name typed, the replace question answered Yes.
  for (const QString& target : {path, symbolic, hard}) {
    ModalScript script({ChooseToReplace(target), Press(QMessageBox::Ok)});
    window->Action("ExportSTL")->trigger();
    QVERIFY2(script.AllAnswered(), script.Seen());
    QVERIFY2(script.messages.value(0).contains("the tiling's own file"),
             qPrintable(script.messages.value(0)));
    QVERIFY(unchanged());
    QVERIFY(window->StatusMessageIsWarning());
    QVERIFY(window->StatusMessage().contains("the tiling's own file"));
  }
  // Every other format, the net, the picture.
  for (const ExportFormat& format : ExportFormats()) {
    ModalScript script({ChooseToReplace(path), Press(QMessageBox::Ok)});
    window->Export(format);
    QVERIFY2(script.AllAnswered(), script.Seen());
    QVERIFY2(script.messages.value(0).contains("the tiling's own file"), format.name);
    QVERIFY2(unchanged(), format.name);
  }
  const QString netLink = folder_.filePath("net.svg");
  QVERIFY(QFile::link(path, netLink));
  {
    ModalScript script({Press(QMessageBox::Ok), Press(QMessageBox::Ok)});
    QVERIFY(!window->ExportPaperNetTo(netLink, PaperNetOptions{}));
    QVERIFY(!window->ExportPicture(hard, QSize(32, 24), false));
    QVERIFY2(script.AllAnswered(), script.Seen());
    for (const QString& message : script.messages)
      QVERIFY2(message.contains("the tiling's own file"), qPrintable(message));
    QVERIFY(unchanged());
  }
  QFile::remove(netLink);
  // A kit into the folder where the tiling's file has a kit part's name (a hard link).
  const QString part = folder_.filePath("part-01.stl");
  QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(part).constData()) == 0);
  {
    ModalScript script({Press(QMessageBox::Ok)});
    QVERIFY(!window->ExportTileKitTo(folder_.path(), TileKitOptions{}));
    QVERIFY(script.messages.value(0).contains("part-01.stl"));
    QVERIFY(unchanged());
    QVERIFY(!QFile::exists(folder_.filePath("manifest.json")));
  }
  QFile::remove(part);
  // Another name in the same folder is written, and the tiling still counts as saved (SLIDE,
  // which writes a tiling without triangles too).
  const QString other = folder_.filePath("other.slf");
  {
    ModalScript script({ChooseFile(other)});
    window->Action("ExportSLIDE")->trigger();
    QVERIFY2(script.AllAnswered(), script.Seen());
    QVERIFY(QFile::exists(other));
  }
  QVERIFY(unchanged());
  // The tiling has no triangle: a 3-D export is refused with the reason and writes nothing.
  const QString empty = folder_.filePath("empty.stl");
  {
    ModalScript script({ChooseFile(empty), Press(QMessageBox::Ok)});
    window->Action("ExportSTL")->trigger();
    QVERIFY2(script.AllAnswered(), script.Seen());
    QVERIFY2(script.messages.value(0).contains("no triangles to export"),
             qPrintable(script.messages.value(0)));
    QVERIFY(!QFile::exists(empty));
    QVERIFY(window->StatusMessageIsWarning());
  }
  QVERIFY(unchanged());
  ModalScript script({});
  QVERIFY(window->close());
  QVERIFY2(script.AllAnswered(), script.Seen());
  QFile::remove(symbolic);
  QFile::remove(hard);
}

}  // namespace orvalis

int main(int argc, char** argv) {
  // Every settings and data folder of the run, also those of the child processes, lies in a
  // temporary home.
  orvalis::testing::TemporaryHome home;
  if (!home.IsValid()) return 1;
  QSurfaceFormat::setDefaultFormat(orvalis::SurfaceFormatFor(orvalis::PixelFormatRequest{}));
  QApplication application(argc, argv);
  orvalis::SetUpApplication();
  orvalis::FileTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "file_test.moc"
