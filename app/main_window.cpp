// The editor window: start-up, the menu table, and the one place where the changes of every
// command are handled.
#include "app/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPalette>
#include <QUrl>

#include <cstdio>
#include <cstring>

#include "app/dialogs.h"
#include "app/faces_dialog.h"
#include "app/program_icon.h"
#include "app/user_settings.h"
#include "app/view_widget.h"
#include "io/slide_export.h"
#include "io/tiling_file.h"

namespace orvalis {
namespace {

// The submenu of the recent files.
constexpr char kRecentMenu[] = "&File/Open &Recent";

// The interval of the recovery writes unless the environment sets one.
constexpr int kRecoveryIntervalMs = 30000;

// The client area at start-up: 452 × 334 dialog units of an 8-point dialog font
// (1.5 and 1.625 pixels per unit).
constexpr int kStartClientWidth = 678;
constexpr int kStartClientHeight = 543;

// A path as the file functions take it: in the encoding of the file system.
std::string LocalPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// Rules of the table.
bool Never(const MainWindow&) {
  return false;
}
bool Always(const MainWindow&) {
  return true;
}

// A row whose command the editor runs and whose changes the window applies.
std::function<void(MainWindow&)> Edit(Changes (Editor::*command)()) {
  return [command](MainWindow& w) { w.Apply((w.GetEditor().*command)()); };
}

std::function<bool(const MainWindow&)> ModeIs(int mode) {
  return [mode](const MainWindow& w) { return w.GetEditor().SelectMode() == mode; };
}

// The name of a history step appended to the item's text.
QString WithStep(const char* text, const std::string& step) {
  QString item = QString::fromUtf8(text);
  if (!step.empty()) item += ' ' + QString::fromStdString(step);
  return item;
}

}  // namespace

const std::vector<CommandRow>& MainWindow::Commands() {
  using W = MainWindow;
  static const std::vector<CommandRow> kRows = {
      {CommandId::New, "&File", "&New", "Ctrl+N", &W::NewTiling, {}, {}},
      {CommandId::LoadTiling, "&File", "&Load Tiling...", "Ctrl+O", &W::LoadTiling, {}, {}},
      // The recent files go above this separator (RefreshRecentMenu).
      {CommandId::Separator, kRecentMenu, nullptr, "", {}, {}, {}},
      {CommandId::ClearRecentFiles,
       kRecentMenu,
       "&Clear List",
       "",
       &W::ClearRecentFiles,
       [](const W& w) { return !w.RecentFiles().isEmpty(); },
       {}},
      {CommandId::Separator, "&File", nullptr, "", {}, {}, {}},
      {CommandId::Save, "&File", "&Save", "Ctrl+S", &W::Save, {}, {}},
      {CommandId::SaveTiling, "&File", "Save &Tiling...", "Ctrl+Shift+S", &W::SaveTiling, {}, {}},
      {CommandId::Separator, "&File", nullptr, "", {}, {}, {}},
      {CommandId::ExportObj, "&File", "Export &OBJ...", "", {}, Never, {}},
      {CommandId::ExportSlide, "&File", "Export SL&IDE...", "", &W::ExportSlide, {}, {}},
      {CommandId::Separator, "&File", nullptr, "", {}, {}, {}},
      {CommandId::Exit, "&File", "E&xit", "Ctrl+Q", [](W& w) { w.close(); }, {}, {}},

      {CommandId::Undo,
       "&Edit",
       "&Undo",
       "Ctrl+Z",
       Edit(&Editor::Undo),
       [](const W& w) { return w.GetEditor().History().CanUndo(); },
       {}},
      {CommandId::Redo,
       "&Edit",
       "&Redo",
       "Ctrl+Shift+Z;Ctrl+Y",
       Edit(&Editor::Redo),
       [](const W& w) { return w.GetEditor().History().CanRedo(); },
       {}},

      {CommandId::SphereNone,
       "&View/&Sphere",
       "&None",
       "",
       &W::SphereNone,
       {},
       [](const W& w) { return w.SphereNoneMarked(); }},
      {CommandId::SphereWireframe,
       "&View/&Sphere",
       "&Wireframe",
       "",
       Edit(&Editor::ChooseSphereWireframe),
       Never,
       {}},
      {CommandId::SphereSolid,
       "&View/&Sphere",
       "&Solid",
       "",
       &W::SphereSolid,
       {},
       [](const W& w) { return !w.SphereNoneMarked(); }},
      {CommandId::Separator, "&View/&Sphere", nullptr, "", {}, {}, {}},
      {CommandId::SphereColor, "&View/&Sphere", "&Color...", "", {}, Never, {}},

      {CommandId::SelectedNormal, "&View/&Points/&Selected", "&Normal", "", {}, Never, Always},
      {CommandId::SelectedDotSize, "&View/&Points/&Selected", "Dot &Size...", "", {}, Never, {}},
      {CommandId::SelectedDotColor, "&View/&Points/&Selected", "Dot &Color...", "", {}, Never, {}},
      {CommandId::UnselectedShow, "&View/&Points/&Unselected", "&Show", "", {}, Never, Always},
      {CommandId::UnselectedNormal, "&View/&Points/&Unselected", "&Normal", "", {}, Never, Always},
      {CommandId::UnselectedDotSize,
       "&View/&Points/&Unselected",
       "Dot &Size...",
       "",
       {},
       Never,
       {}},
      {CommandId::UnselectedDotColor,
       "&View/&Points/&Unselected",
       "Dot &Color...",
       "",
       {},
       Never,
       {}},
      {CommandId::CursorShow, "&View/&Points/&Mouse Cursor", "&Show", "", {}, Never, Always},
      {CommandId::CursorNormal, "&View/&Points/&Mouse Cursor", "&Normal", "", {}, Never, Always},
      {CommandId::CursorDotSize, "&View/&Points/&Mouse Cursor", "Dot &Size...", "", {}, Never, {}},
      {CommandId::CursorDotColor,
       "&View/&Points/&Mouse Cursor",
       "Dot &Color...",
       "",
       {},
       Never,
       {}},
      {CommandId::LineColor, "&View/&Lines", "Line &Color...", "", {}, Never, {}},
      {CommandId::LinesUnnamed, "&View/&Lines", "", "", {}, Never, {}},
      {CommandId::FundamentalZone,
       "&View",
       "&Fundamental Zone",
       "",
       Edit(&Editor::ToggleFundamentalZone),
       {},
       [](const W& w) { return w.GetEditor().Display().showFundamentalZone != 0; }},
      {CommandId::Basis,
       "&View",
       "&Basis",
       "",
       Edit(&Editor::ToggleBasis),
       {},
       [](const W& w) { return w.GetEditor().Display().showBasis != 0; }},
      {CommandId::Separator, "&View", nullptr, "", {}, {}, {}},
      {CommandId::FaceDialog, "&View", "Face Dialog", "", &W::ShowFacesDialog, {}, {}},

      {CommandId::SelectPoints,
       "&Select",
       "&Points",
       "",
       [](W& w) { w.SelectMode(kSelectPoints); },
       {},
       ModeIs(kSelectPoints)},
      {CommandId::SelectLines,
       "&Select",
       "&Lines",
       "",
       [](W& w) { w.SelectMode(kSelectLines); },
       {},
       ModeIs(kSelectLines)},
      {CommandId::SelectTriangles,
       "&Select",
       "&Triangles",
       "",
       [](W& w) { w.SelectMode(kSelectTriangles); },
       {},
       ModeIs(kSelectTriangles)},
      {CommandId::SelectFaces,
       "&Select",
       "&Faces",
       "",
       [](W& w) { w.SelectMode(kSelectFaces); },
       {},
       ModeIs(kSelectFaces)},

      {CommandId::RaiseCurrentFace,
       "&Effects",
       "&Raise Current Face",
       "",
       Edit(&Editor::RaiseCurrentFace),
       {},
       {}},

      {CommandId::About, "&Help", "&About Orvalis...", "", &W::ShowAbout, {}, {}},
  };
  return kRows;
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowIcon(ProgramIcon());
  setAcceptDrops(true);
  recentFiles_ = StoredRecentFiles();
  recoveryTimer_.setSingleShot(true);
  recoveryTimer_.setInterval(kRecoveryIntervalMs);
  bool fromEnvironment = false;
  const int interval =
      qEnvironmentVariableIntValue("ORVALIS_RECOVERY_INTERVAL_MS", &fromEnvironment);
  if (fromEnvironment && interval >= 0) recoveryTimer_.setInterval(interval);
  connect(&recoveryTimer_, &QTimer::timeout, this, &MainWindow::WriteRecovery);
  if (OpenGlAvailable()) {
    glView_ = new ViewWidget(editor_, this);
    view_ = glView_;
  } else {
    // No picture, but the menus, the document and the view's state all work.
    view_ = new QWidget(this);
    view_->setAutoFillBackground(true);
    view_->setPalette(QPalette(Qt::black));
  }
  new ViewEvents(editor_, view_, [this](const Changes& changes) { Apply(changes); });
  setCentralWidget(view_);
  BuildMenus();
  editor_.Start(PixelFormatRequest{}, kStartClientWidth, kStartClientHeight,
                view_->devicePixelRatioF());
  view_->resize(kStartClientWidth, kStartClientHeight);
  resize(kStartClientWidth, kStartClientHeight + menuBar()->sizeHint().height());
  savedRevision_ = editor_.History().Revision();
  SetCurrentFile(QString());
  RefreshRecentMenu();
  UpdateCommandStates();
  view_->setFocus();
}

// The view and its event filter refer to the editor: they go before it does.
MainWindow::~MainWindow() {
  delete takeCentralWidget();
}

void MainWindow::BuildMenus() {
  for (const CommandRow& row : Commands()) {
    // The menus of a path are made as their first row comes, so they keep the table's order.
    QMenu* menu = nullptr;
    QString path;
    for (const QString& title : QString::fromUtf8(row.menu).split('/')) {
      path = path.isEmpty() ? title : path + '/' + title;
      auto found = menus_.find(path);
      if (found == menus_.end()) {
        QMenu* added = menu == nullptr ? menuBar()->addMenu(title) : menu->addMenu(title);
        found = menus_.emplace(path, added).first;
        connect(added, &QMenu::aboutToShow, this, &MainWindow::UpdateCommandStates);
      }
      menu = found->second;
    }
    if (row.text == nullptr) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(QString::fromUtf8(row.text));
    QList<QKeySequence> keys;
    for (const QString& key : QString::fromUtf8(row.shortcut).split(';', Qt::SkipEmptyParts))
      keys.append(QKeySequence(key));
    action->setShortcuts(keys);
    action->setCheckable(bool(row.checked));
    if (row.run) {
      const CommandId id = row.id;
      connect(action, &QAction::triggered, this, [this, id] {
        for (const CommandRow& r : Commands()) {
          if (r.id == id) r.run(*this);
        }
      });
    }
    actions_[row.id] = action;
  }
}

QAction* MainWindow::Action(CommandId id) const {
  const auto found = actions_.find(id);
  return found == actions_.end() ? nullptr : found->second;
}

QMenu* MainWindow::Menu(const QString& path) const {
  const auto found = menus_.find(path);
  return found == menus_.end() ? nullptr : found->second;
}

void MainWindow::UpdateCommandStates() {
  for (const CommandRow& row : Commands()) {
    QAction* action = Action(row.id);
    if (action == nullptr || row.id == CommandId::Separator) continue;
    action->setEnabled(row.enabled ? row.enabled(*this) : bool(row.run));
    if (row.checked) action->setChecked(row.checked(*this));
  }
  const EditHistory& history = editor_.History();
  Action(CommandId::Undo)->setText(WithStep("&Undo", history.UndoName()));
  Action(CommandId::Redo)->setText(WithStep("&Redo", history.RedoName()));
}

void MainWindow::Apply(const Changes& changes) {
  if (changes.faces && facesDialog_ != nullptr) facesDialog_->RefreshFaceList();
  if (changes.picture || changes.document || changes.faces) view_->update();
  // The hull fill's own messages go to standard output, as the only text the program writes
  // outside its dialogs; refusals are reported by the command that was refused.
  if (!changes.message.empty() && !changes.refused) {
    std::fputs(changes.message.c_str(), stdout);
    std::fflush(stdout);
  }
  UpdateCommandStates();
  UpdateDocumentState();
}

// The check marks follow None and Solid only: Wireframe has no picture of its own.
void MainWindow::SphereNone() {
  sphereNoneMarked_ = true;
  Apply(editor_.ChooseSphereNone());
}

void MainWindow::SphereSolid() {
  sphereNoneMarked_ = false;
  Apply(editor_.ChooseSphereSolid());
}

void MainWindow::ShowAbout() {
  AboutDialog about(this);
  about.exec();
}

void MainWindow::ShowFacesDialog() {
  if (facesDialog_ == nullptr) {
    // A window of its own, owned by the main window, kept until the main window goes.
    facesDialog_ = new FacesDialog(
        editor_, [this](const Changes& changes) { Apply(changes); }, this);
    facesDialog_->setModal(false);
  }
  facesDialog_->showNormal();
  facesDialog_->raise();
  facesDialog_->activateWindow();
}

void MainWindow::SelectMode(int mode) {
  Apply(editor_.SetSelectMode(mode));
}

// --- The document's file --------------------------------------------------------------------

bool MainWindow::IsModified() const {
  return editor_.History().Revision() != savedRevision_;
}

// Qt builds the title from the file path ("name.til[*]") and the application's display name;
// the [*] shows as "*" while the window is marked modified.
void MainWindow::SetCurrentFile(const QString& path) {
  currentFile_ = path;
  setWindowTitle(QString());
  setWindowFilePath(path.isEmpty() ? QString("Untitled") : path);
}

void MainWindow::UpdateDocumentState() {
  const bool modified = IsModified();
  setWindowModified(modified);
  if (!modified) {
    recoveryTimer_.stop();
    recovery_.Remove();
  } else if (!recoveryTimer_.isActive()) {
    recoveryTimer_.start();
  }
}

void MainWindow::SetRecoveryInterval(int milliseconds) {
  recoveryTimer_.setInterval(milliseconds);
}

// A failed recovery write is not worth a dialog in the middle of editing: it goes to the
// diagnostic output and the next edit tries again.
void MainWindow::WriteRecovery() {
  if (!IsModified()) return;
  std::string bytes, reason;
  if (!FormatTiling(editor_.Document(), bytes, &reason) ||
      !recovery_.Write(bytes, currentFile_, &reason)) {
    qWarning("Orvalis: cannot write the recovery file %s: %s", qPrintable(recovery_.Path()),
             reason.c_str());
  }
}

void MainWindow::ShowFailure(const QString& what, const QString& path, const std::string& reason) {
  QMessageBox box(QMessageBox::Warning, "Orvalis",
                  QString("Could not %1 \"%2\": %3.")
                      .arg(what, QDir::toNativeSeparators(path), QString::fromStdString(reason)),
                  QMessageBox::Ok, this);
  box.exec();
}

bool MainWindow::MaybeSave() {
  if (!IsModified()) return true;
  const QString name =
      currentFile_.isEmpty() ? QString("Untitled") : QFileInfo(currentFile_).fileName();
  QMessageBox box(QMessageBox::Warning, "Orvalis", QString("Save changes to %1?").arg(name),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setInformativeText("Your changes will be lost if you don't save them.");
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      return Save();
    case QMessageBox::Discard:
      return true;
    default:
      return false;
  }
}

// A cancelled dialog changes nothing; the view and the display flags stay in any case. The
// new tiling has no file and is not modified.
void MainWindow::NewTiling() {
  if (!MaybeSave()) return;
  SymmetryDialog dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  const Changes changes = editor_.NewTiling(dialog.chosenKind);
  savedRevision_ = editor_.History().Revision();
  SetCurrentFile(QString());
  Apply(changes);
}

QString MainWindow::AskFileName(QFileDialog::AcceptMode mode, const char* filter,
                                const char* suffix) {
  QFileDialog dialog(this);
  // Qt's own dialog, the same on every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  dialog.setWindowTitle(mode == QFileDialog::AcceptSave ? "Save As" : "Open");
  // Saving asks before it replaces a file (Qt's default for a save dialog); opening accepts
  // only a file that exists.
  dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                     : QFileDialog::ExistingFile);
  dialog.setNameFilters(QString::fromUtf8(filter).split(";;"));
  dialog.setDefaultSuffix(QString::fromUtf8(suffix));
  const QString lastFolder = StoredLastFolder();
  if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir()) dialog.setDirectory(lastFolder);
  if (!currentFile_.isEmpty()) {
    dialog.setDirectory(QFileInfo(currentFile_).absolutePath());
    if (std::strcmp(suffix, kTilingSuffix) == 0 && mode == QFileDialog::AcceptSave)
      dialog.selectFile(QFileInfo(currentFile_).fileName());
  }
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return QString();
  StoreLastFolder(QFileInfo(files.first()).absolutePath());
  return files.first();
}

void MainWindow::LoadTiling() {
  if (!MaybeSave()) return;
  const QString path = AskFileName(QFileDialog::AcceptOpen, kTilingFilter, kTilingSuffix);
  if (path.isEmpty()) return;
  OpenFile(path);
}

bool MainWindow::OpenFile(const QString& path) {
  const Changes changes = editor_.LoadTiling(LocalPath(path));
  if (changes.refused) {
    ShowFailure("load", path, changes.message);
    Apply(changes);
    return false;
  }
  savedRevision_ = editor_.History().Revision();
  SetCurrentFile(QFileInfo(path).absoluteFilePath());
  AddRecentFile(path);
  Apply(changes);
  return true;
}

bool MainWindow::OpenAfterAsking(const QString& path) {
  return MaybeSave() && OpenFile(path);
}

bool MainWindow::RestoreRecovery(const QString& recoveryPath, const QString& originalFile) {
  const Changes changes = editor_.LoadTiling(LocalPath(recoveryPath));
  if (changes.refused) {
    ShowFailure("restore", recoveryPath, changes.message);
    Apply(changes);
    return false;
  }
  // No state of the history is what the file holds.
  savedRevision_ = kNoRevision;
  SetCurrentFile(originalFile);
  Apply(changes);
  // At once: the caller removes the left-over file next, and a second crash before the first
  // interval ends must not lose what was restored.
  WriteRecovery();
  return true;
}

bool MainWindow::Save() {
  return currentFile_.isEmpty() ? SaveTiling() : WriteTo(currentFile_);
}

bool MainWindow::SaveTiling() {
  const QString path = AskFileName(QFileDialog::AcceptSave, kTilingFilter, kTilingSuffix);
  return !path.isEmpty() && WriteTo(path);
}

// A failed save leaves the tiling, its file and its modified mark as they were.
bool MainWindow::WriteTo(const QString& path) {
  std::string reason;
  if (WriteTiling(editor_.Document(), LocalPath(path), &reason) != 1) {
    ShowFailure("save", path, reason);
    return false;
  }
  savedRevision_ = editor_.History().Revision();
  SetCurrentFile(QFileInfo(path).absoluteFilePath());
  AddRecentFile(path);
  UpdateDocumentState();
  return true;
}

void MainWindow::ExportSlide() {
  const QString path = AskFileName(QFileDialog::AcceptSave, kSlideFilter, kSlideSuffix);
  if (path.isEmpty()) return;
  std::string reason;
  if (orvalis::ExportSlide(editor_.Document(), LocalPath(path), &reason) != 1) {
    ShowFailure("export", path, reason);
  }
}

// --- Recent files ---------------------------------------------------------------------------

void MainWindow::AddRecentFile(const QString& path) {
  recentFiles_ = WithRecentFile(recentFiles_, path);
  StoreRecentFiles(recentFiles_);
  RefreshRecentMenu();
}

void MainWindow::ClearRecentFiles() {
  recentFiles_.clear();
  StoreRecentFiles(recentFiles_);
  RefreshRecentMenu();
}

QList<QAction*> MainWindow::RecentFileActions() const {
  return recentActions_;
}

// The menu lists the files as "&1 name.til" ... "&8 name.til", the whole path in the tip.
void MainWindow::RefreshRecentMenu() {
  QMenu* menu = Menu(kRecentMenu);
  for (QAction* action : recentActions_) {
    menu->removeAction(action);
    delete action;
  }
  recentActions_.clear();
  QAction* separator = menu->actions().first();
  for (qsizetype i = 0; i < recentFiles_.size(); ++i) {
    const QString& path = recentFiles_[i];
    QString name = QFileInfo(path).fileName();
    name.replace('&', "&&");
    auto* action = new QAction(QString("&%1 %2").arg(i + 1).arg(name), menu);
    action->setToolTip(QDir::toNativeSeparators(path));
    action->setStatusTip(QDir::toNativeSeparators(path));
    action->setData(path);
    connect(action, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
    menu->insertAction(separator, action);
    recentActions_.append(action);
  }
  menu->menuAction()->setEnabled(!recentFiles_.isEmpty());
  UpdateCommandStates();
}

void MainWindow::OpenRecentFile(const QString& path) {
  if (!QFileInfo(path).isFile()) {
    ShowFailure("open", path, "the file no longer exists; it is taken off the recent files");
    recentFiles_.removeAll(path);
    StoreRecentFiles(recentFiles_);
    RefreshRecentMenu();
    return;
  }
  OpenAfterAsking(path);
}

// --- Closing and drops ----------------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!MaybeSave()) {
    event->ignore();
    return;
  }
  recoveryTimer_.stop();
  recovery_.Remove();
  event->accept();
}

namespace {

// The one local file a drag carries, or "" when it carries none or several.
QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return QString();
  const QUrl url = data->urls().first();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (!path.isEmpty() && QFileInfo(path).suffix().compare(kTilingSuffix, Qt::CaseInsensitive) == 0)
    event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  // The drag's source waits for the drop to end: the question and the loading come after.
  QTimer::singleShot(0, this, [this, path] { OpenAfterAsking(path); });
}

}  // namespace orvalis
