// The editor window: start-up, the menus built from the command table, and the one place
// where what every command changed is shown.
#include "app/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPalette>
#include <QSettings>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/appearance_settings.h"
#include "app/dialogs.h"
#include "app/export_options.h"
#include "app/faces_dialog.h"
#include "app/file_names.h"
#include "app/paper_net_export.h"
#include "app/picture_export.h"
#include "app/program_icon.h"
#include "app/startup.h"
#include "app/user_settings.h"
#include "app/view_widget.h"
#include "io/export_formats.h"
#include "io/kit_export.h"
#include "io/tiling_file.h"

namespace orvalis {
namespace {

// The menu of the selection modes.
constexpr char kSelectMenu[] = "&Select";

// The client area at start-up: 452 × 334 dialog units of an 8-point dialog font
// (1.5 and 1.625 pixels per unit).
constexpr int kStartClientWidth = 678;
constexpr int kStartClientHeight = 543;

QColor ToQColor(const Rgb& c) {
  return QColor::fromRgbF(c.red, c.green, c.blue);
}

// The name of a history step appended to the item's text.
QString WithStep(const char* text, const std::string& step) {
  QString item = QString::fromUtf8(text);
  if (!step.empty()) item += ' ' + QString::fromStdString(step);
  return item;
}

}  // namespace

void ElidedLabel::SetFullText(const QString& text) {
  if (text == full_ && !text.isEmpty()) return;
  full_ = text;
  setToolTip(text);
  updateGeometry();
  Elide();
}

QSize ElidedLabel::sizeHint() const {
  const QMargins m = contentsMargins();
  return QSize(fontMetrics().horizontalAdvance(full_) + m.left() + m.right() + 2 * margin() + 1,
               QLabel::sizeHint().height());
}

QSize ElidedLabel::minimumSizeHint() const {
  return QSize(0, QLabel::minimumSizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void ElidedLabel::Elide() {
  setText(fontMetrics().elidedText(full_, Qt::ElideRight, std::max(contentsRect().width(), 0)));
}

namespace {
constexpr char kGeometryKey[] = "window/geometry";
constexpr char kWindowStateKey[] = "window/state";
}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      dialogs_(this, [this](const QString& text) { statusBar()->showMessage(text); }) {
  setWindowIcon(ProgramIcon());
  setAcceptDrops(true);
  files_ = std::make_unique<FileLifecycle>(
      editor_, dialogs_, [this](const Outcome& outcome) { Apply(outcome); },
      [this] { ShowFileState(); });
  editor_.AttachWindow(this);
  if (OpenGlAvailable()) {
    glView_ = new ViewWidget(editor_, this);
    view_ = glView_;
  } else {
    // No picture, but the menus, the document and the view's state all work.
    view_ = new QWidget(this);
    view_->setAutoFillBackground(true);
    view_->setPalette(QPalette(Qt::black));
  }
  new ViewEvents(editor_, view_, [this](const Outcome& outcome) { Apply(outcome); });
  setCentralWidget(view_);
  BuildMenus();
  BuildStatusBar();
  editor_.Start(PixelFormatRequest{}, kStartClientWidth, kStartClientHeight,
                view_->devicePixelRatioF());
  {
    QSettings settings(kSettingsOrganisation, kSettingsApplication);
    editor_.SetSettings(ReadViewSettings(settings));
    keptSettings_ = editor_.Settings();
  }
  if (glView_ != nullptr)
    glView_->SetRequestedSamples(keptSettings_.smoothEdges ? kSmoothEdgeSamples : 0);
  view_->resize(kStartClientWidth, kStartClientHeight);
  resize(kStartClientWidth,
         kStartClientHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
  {
    // Where the window was when it last closed; the default size the first time.
    QSettings settings(kSettingsOrganisation, kSettingsApplication);
    restoreGeometry(settings.value(kGeometryKey).toByteArray());
    restoreState(settings.value(kWindowStateKey).toByteArray());
  }
  shown_ = editor_.State();
  ShowFileState();
  RefreshRecentMenu();
  UpdateCommandStates();
  UpdateStatus();
  if (!SettingsProblem().isEmpty()) statusBar()->showMessage(SettingsProblem());
  view_->setFocus();
}

// The view and its event filter refer to the editor: they go before it does.
MainWindow::~MainWindow() {
  delete takeCentralWidget();
}

void MainWindow::BuildMenus() {
  for (const CommandRow& row : CommandTable()) {
    if (row.menu == nullptr) continue;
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
    QAction* action = menu->addAction(QString::fromStdString(MenuText(row)));
    QList<QKeySequence> keys;
    for (const QString& key : QString::fromUtf8(row.shortcut).split(';', Qt::SkipEmptyParts))
      keys.append(QKeySequence(key));
    action->setShortcuts(keys);
    action->setCheckable(bool(row.checked));
    // The table lives as long as the program: its rows can be held by address.
    const CommandRow* command = &row;
    connect(action, &QAction::triggered, this, [this, command, action] {
      Apply(RunCommand(editor_, *command));
      // Qt toggled a checkable item itself: its mark follows the row's rule again, also when
      // the command changed nothing.
      if (action->isCheckable()) UpdateCommandStates();
    });
    actions_[row.id] = action;
  }
  // One selection mode at a time, and one sphere style: radio groups.
  auto* modes = new QActionGroup(this);
  for (QAction* action : Menu(kSelectMenu)->actions())
    modes->addAction(action);
  auto* sphereStyles = new QActionGroup(this);
  for (const char* id : {"SphereNone", "SphereWireframe", "SphereSolid"})
    sphereStyles->addAction(Action(id));
}

// The hint takes the left and gives way to a command's message while that is shown; what lies
// under the pointer, the summary and the current face with its colour stay on the right.
void MainWindow::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  hintLabel_ = new ElidedLabel(bar);
  underLabel_ = new QLabel(bar);
  summaryLabel_ = new ElidedLabel(bar);
  faceLabel_ = new QLabel(bar);
  swatchLabel_ = new QLabel(bar);
  swatchLabel_->setFixedSize(14, 14);
  swatchLabel_->setFrameShape(QFrame::Box);
  swatchLabel_->setAutoFillBackground(true);
  // The hint gets the width it needs first; the summary takes what is left. Where either is
  // cut, it ends in "…" and shows whole on its tool tip.
  bar->addWidget(hintLabel_);
  bar->addPermanentWidget(underLabel_);
  summaryLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  summaryLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  bar->addPermanentWidget(summaryLabel_, 1);
  bar->addPermanentWidget(faceLabel_);
  bar->addPermanentWidget(swatchLabel_);
}

void MainWindow::UpdateStatus() {
  hintLabel_->SetFullText(QString::fromStdString(editor_.Hint()));
  underLabel_->setText(QString::fromStdString(editor_.UnderPointer()));
  summaryLabel_->SetFullText(QString::fromStdString(editor_.Session().Summary()));
  const TilingDocument& d = editor_.Session().Document();
  const std::int32_t face = editor_.Session().CurrentFace();
  faceLabel_->setText(QString("Face %1").arg(face));
  // A face number without a colour (a fill may run ahead of the table) shows no swatch.
  QPalette palette = swatchLabel_->palette();
  if (d.IsFaceIndex(face)) {
    const FaceColor& c = d.faceColors()[face];
    palette.setColor(QPalette::Window, QColor(c.red, c.green, c.blue));
    swatchLabel_->setToolTip(
        QString("Red %1, green %2, blue %3").arg(c.red).arg(c.green).arg(c.blue));
  } else {
    palette.setColor(QPalette::Window, Qt::transparent);
    swatchLabel_->setToolTip("No colour");
  }
  swatchLabel_->setPalette(palette);
}

QString MainWindow::StatusHint() const {
  return hintLabel_->FullText();
}

QString MainWindow::StatusShownHint() const {
  return hintLabel_->text();
}

QString MainWindow::StatusUnderPointer() const {
  return underLabel_->text();
}

QString MainWindow::StatusSummary() const {
  return summaryLabel_->FullText();
}

QString MainWindow::StatusFace() const {
  return faceLabel_->text();
}

QString MainWindow::StatusMessage() const {
  return statusBar()->currentMessage();
}

QAction* MainWindow::Action(std::string_view id) const {
  const auto found = actions_.find(id);
  return found == actions_.end() ? nullptr : found->second;
}

QMenu* MainWindow::Menu(const QString& path) const {
  const auto found = menus_.find(path);
  return found == menus_.end() ? nullptr : found->second;
}

void MainWindow::UpdateCommandStates() {
  for (const CommandRow& row : CommandTable()) {
    QAction* action = Action(row.id);
    if (action == nullptr) continue;
    action->setEnabled(CommandEnabled(editor_, row));
    if (row.checked) action->setChecked(row.checked(editor_));
    if (row.detail) action->setText(WithStep(row.text, row.detail(editor_)));
  }
}

void MainWindow::Apply(const Outcome& outcome) {
  const EditorState now = editor_.State();
  const StateChange change = Compare(shown_, now);
  shown_ = now;
  if (facesDialog_ != nullptr && (change.faceList || change.document)) facesDialog_->Sync();
  // The view compares what it draws from with what it drew and repaints only what differs.
  if (glView_ != nullptr) {
    glView_->Refresh();
  } else {
    view_->update();
  }
  KeepViewSettings();
  // The cursor follows every mouse move over the view; nothing else depends on it.
  if (!change.beyondCursor && outcome.message.empty()) return;
  // A command's result or refusal stays in the status bar until the next command: turning
  // the view and moving the pointer keep it.
  if (!outcome.message.empty()) {
    statusBar()->showMessage(QString::fromStdString(outcome.message));
  } else if (change.command) {
    statusBar()->clearMessage();
  }
  UpdateCommandStates();
  UpdateStatus();
  files_->DocumentChanged();
}

void MainWindow::KeepViewSettings() {
  const ViewSettings& settings = editor_.Settings();
  if (settings == keptSettings_) return;
  if (glView_ != nullptr && settings.smoothEdges != keptSettings_.smoothEdges)
    glView_->SetRequestedSamples(settings.smoothEdges ? kSmoothEdgeSamples : 0);
  keptSettings_ = settings;
  QSettings stored(kSettingsOrganisation, kSettingsApplication);
  WriteViewSettings(stored, settings);
}

bool MainWindow::AskColor(const std::string& title, Rgb& value) {
  const QColor chosen = QColorDialog::getColor(ToQColor(value), this, QString::fromStdString(title),
                                               QColorDialog::DontUseNativeDialog);
  if (!chosen.isValid()) return false;
  value = Rgb{float(chosen.redF()), float(chosen.greenF()), float(chosen.blueF())};
  return true;
}

bool MainWindow::AskNumber(const std::string& title, const std::string& label, int minimum,
                           int maximum, int& value) {
  bool ok = false;
  const int chosen =
      QInputDialog::getInt(this, QString::fromStdString(title), QString::fromStdString(label),
                           value, minimum, maximum, 1, &ok);
  if (ok) value = chosen;
  return ok;
}

void MainWindow::Exit() {
  close();
}

void MainWindow::ShowAbout() {
  AboutDialog about(this);
  about.exec();
}

QString MainWindow::ControlsHtml() {
  const auto escaped = [](const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped();
  };
  const auto entry = [&](const CommandRow& row) {
    const std::string what =
        row.binding.gesture != nullptr ? row.binding.gesture : KeyName(row.binding.key);
    return "<tr><td><b>" + escaped(what) + "</b></td><td>" + escaped(row.help) + "</td></tr>";
  };
  const auto section = [&](std::int32_t mode) {
    QString html = "<table cellspacing=\"4\">";
    for (const CommandRow& row : CommandTable()) {
      const bool reached = row.binding.key != kNoKey || row.binding.gesture != nullptr;
      if (row.help != nullptr && reached && row.binding.mode == mode) html += entry(row);
    }
    return html + "</table>";
  };
  QString html;
  for (std::int32_t mode : {kSelectPoints, kSelectLines, kSelectTriangles, kSelectFaces}) {
    html += QString("<h3>%1 mode (Select &gt; %1)</h3>").arg(SelectModeName(mode)) + section(mode);
  }
  html += "<h3>Every mode</h3>" + section(kAnyMode);
  // Faces: what the current face is and how it is chosen, then the Effects menu's commands.
  html +=
      "<h3>Faces, tiles and solids</h3><p>Every triangle belongs to a face, drawn in its "
      "colour. Fills go into the current face, shown at the right of the status bar: click "
      "a triangle in Faces mode to make its face current, or pick one in View &gt; Face "
      "Dialog, where New Face adds a face in a colour of its own. A region that a face "
      "already covers is not filled again.</p><table cellspacing=\"4\">";
  for (const CommandRow& row : CommandTable()) {
    // The menu items told of here: those with words of help and no key or gesture.
    if (row.help == nullptr || row.text == nullptr || row.binding.key != kNoKey ||
        row.binding.gesture != nullptr)
      continue;
    html += "<tr><td><b>" + QString::fromUtf8(row.text).remove('&').toHtmlEscaped() +
            "</b></td><td>" + escaped(row.help) + "</td></tr>";
  }
  html += "</table>";
  html += "<h3>Menu shortcuts</h3><table cellspacing=\"4\">";
  for (const CommandRow& row : CommandTable()) {
    if (row.menu == nullptr || row.text == nullptr || row.shortcut[0] == '\0') continue;
    const QString keys = QString::fromUtf8(row.shortcut).replace(';', ", ");
    QString item =
        QString::fromUtf8(row.menu).split('/').first() + " > " + QString::fromUtf8(row.text);
    html += "<tr><td><b>" + keys.toHtmlEscaped() + "</b></td><td>" +
            item.remove('&').toHtmlEscaped() + "</td></tr>";
  }
  html += "</table>";
  return html;
}

void MainWindow::ShowControls() {
  if (controls_ == nullptr) {
    auto* text = new QTextBrowser;
    text->setHtml(ControlsHtml());
    controls_ = new QDialog(this);
    controls_->setWindowTitle("Orvalis Controls");
    auto* layout = new QVBoxLayout(controls_);
    layout->addWidget(text);
    controls_->resize(560, 620);
  }
  controls_->show();
  controls_->raise();
  controls_->activateWindow();
}

void MainWindow::ShowFacesDialog() {
  if (facesDialog_ == nullptr) {
    // A window of its own, owned by the main window, kept until the main window goes.
    facesDialog_ = new FacesDialog(
        editor_.Session(), [this](const Outcome& outcome) { Apply(outcome); }, this);
    facesDialog_->setModal(false);
  }
  facesDialog_->showNormal();
  facesDialog_->raise();
  facesDialog_->activateWindow();
}

void MainWindow::SelectMode(int mode) {
  Apply(editor_.Session().SetSelectMode(mode));
}

// --- The document's file --------------------------------------------------------------------

// Qt builds the title from the file path ("name.til[*]") and the application's display name;
// the [*] shows as "*" while the window is marked modified.
// Each edit ends here: the title changes only when the file or the mark does.
void MainWindow::ShowFileState() {
  const QString file = files_->CurrentFile();
  const QString path = file.isEmpty() ? QString("Untitled") : file;
  if (path != windowFilePath()) {
    setWindowTitle(QString());
    setWindowFilePath(path);
  }
  const bool modified = files_->IsModified();
  if (modified != isWindowModified()) setWindowModified(modified);
  if (files_->RecentFiles() != shownRecentFiles_ && Menu(kRecentMenu) != nullptr) {
    RefreshRecentMenu();
  }
}

void MainWindow::ShowFailure(const QString& what, const QString& path, const std::string& reason) {
  dialogs_.ShowFailure(what, path, QString::fromStdString(reason));
}

QString MainWindow::AskFileName(QFileDialog::AcceptMode mode, const char* filter,
                                const char* suffix) {
  return dialogs_.AskFileName(mode, filter, suffix, files_->CurrentFile());
}

void MainWindow::EndForTermination() {
  files_->KeepForNextRun();
  terminating_ = true;
  close();
}

// A failed export is reported with the file and the reason, like a failed save.
void MainWindow::Export(const ExportFormat& format) {
  const std::string filter = std::string(format.filter) + ";;All Files (*)";
  const QString path = AskFileName(QFileDialog::AcceptSave, filter.c_str(), format.suffix);
  if (path.isEmpty()) return;
  if (format.warnWhenNotClosed) {
    SurfaceMeshStatus status = SurfaceMeshStatus::Built;
    const SolidCheck check = editor_.Session().CheckSolidSurface(status);
    Apply(Outcome{});
    if (status == SurfaceMeshStatus::Built && !check.Closed()) {
      const QString text =
          QString(
              "The surface is not a closed solid: %1 open edges, %2 edges shared by more "
              "than two triangles, %3 triangles turned against their neighbours, %4 "
              "degenerate triangles (drawn in yellow).\n\nA printer may not accept it. "
              "Export anyway?")
              .arg(check.openEdges)
              .arg(check.oversharedEdges)
              .arg(check.misorientedTriangles)
              .arg(check.degenerateTriangles);
      QMessageBox box(QMessageBox::Warning, "Orvalis", text, QMessageBox::Yes | QMessageBox::No,
                      this);
      box.setDefaultButton(QMessageBox::No);
      if (box.exec() != QMessageBox::Yes) return;
    }
  }
  std::string reason;
  if (ExportTiling(editor_.Session().Document(), format, LocalFileName(path), StoredExportOptions(),
                   &reason) != 1) {
    ShowFailure("export", path, reason);
    return;
  }
  Exported(path);
}

void MainWindow::Exported(const QString& path) {
  statusBar()->showMessage(QString("Exported to %1.").arg(QDir::toNativeSeparators(path)));
}

void MainWindow::AskExportTileKit() {
  QFileDialog dialog(this);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setWindowTitle("Tile Kit Folder");
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  const QString lastFolder = StoredLastFolder();
  if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir()) dialog.setDirectory(lastFolder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString folder = dialog.selectedFiles().front();
  StoreLastFolder(QFileInfo(folder).absolutePath());
  TileKitDialog sizes(StoredKitOptions(), this);
  if (sizes.exec() != QDialog::Accepted) return;
  StoreKitOptions(sizes.Chosen());
  ExportTileKitTo(folder, sizes.Chosen());
}

bool MainWindow::ExportTileKitTo(const QString& folder, const TileKitOptions& options) {
  std::string reason;
  auto kit = std::make_unique<TileKit>();
  if (ExportTileKit(editor_.Session().Document(), options, LocalFileName(folder), &reason,
                    kit.get()) != 1) {
    ShowFailure("export the tile kit to", folder, reason);
    return false;
  }
  Exported(folder);
  if (!kit->pocketMisfits.empty()) {
    QStringList parts;
    for (std::int32_t p : kit->pocketMisfits)
      parts << QString::fromStdString(KitPartFileName(std::size_t(p)));
    QMessageBox::information(
        this, "Orvalis",
        QString("The tile kit is written. No magnet pocket fits in %1.").arg(parts.join(", ")));
  }
  return true;
}

void MainWindow::AskExportOptions() {
  ExportOptionsDialog dialog(StoredExportOptions(), this);
  if (dialog.exec() == QDialog::Accepted) StoreExportOptions(dialog.Chosen());
}

void MainWindow::AskExportPaperNet() {
  const QString path = AskFileName(QFileDialog::AcceptSave, kPaperNetFilter, kPaperNetSuffix);
  if (path.isEmpty()) return;
  PaperNetDialog dialog(StoredPaperNetOptions(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  StorePaperNetOptions(dialog.Chosen());
  ExportPaperNetTo(path, dialog.Chosen());
}

bool MainWindow::ExportPaperNetTo(const QString& path, const PaperNetOptions& options) {
  std::string reason;
  std::vector<std::string> notes;
  if (ExportPaperNet(editor_.Session().Document(), LocalFileName(path), options, &notes, &reason) !=
      1) {
    ShowFailure("export", path, reason);
    return false;
  }
  Exported(path);
  if (!notes.empty()) {
    QStringList lines;
    for (const std::string& note : notes)
      lines << QString::fromStdString(note);
    QMessageBox::information(this, "Orvalis", lines.join('\n'));
  }
  return true;
}

void MainWindow::AskExportPicture() {
  const QString path = AskFileName(QFileDialog::AcceptSave, kPictureFilter, kPictureSuffix);
  if (path.isEmpty()) return;
  PictureDialog dialog(DefaultPictureSize(editor_), PictureFormatOf(path) == PictureFormat::kPng,
                       this);
  if (dialog.exec() != QDialog::Accepted) return;
  ExportPicture(path, dialog.ChosenSize(), dialog.Transparent());
}

bool MainWindow::ExportPicture(const QString& path, QSize size, bool transparent) {
  std::string reason;
  if (WritePicture(editor_, path, size, transparent, &reason) != 1) {
    ShowFailure("export", path, reason);
    return false;
  }
  Exported(path);
  return true;
}

void MainWindow::CheckSolid() {
  SurfaceMeshStatus status = SurfaceMeshStatus::Built;
  const SolidCheck check = editor_.Session().CheckSolidSurface(status);
  Apply(Outcome{});
  QString text;
  if (status != SurfaceMeshStatus::Built) {
    text = "The surface cannot be checked: a triangle's corner lies at no finite position.";
  } else {
    text = QString(
               "%1 triangles, %2 vertices.\n\n"
               "Open edges: %3\nEdges shared by more than two triangles: %4\n"
               "Triangles turned against their neighbours: %5\nDegenerate triangles: %6\n\n"
               "%7")
               .arg(check.triangleCount)
               .arg(check.vertexCount)
               .arg(check.openEdges)
               .arg(check.oversharedEdges)
               .arg(check.misorientedTriangles)
               .arg(check.degenerateTriangles)
               .arg(check.Closed() ? "The surface is a closed solid."
                                   : "The surface is not a closed solid: the offending edges "
                                     "are drawn in yellow until the next edit.");
  }
  QMessageBox box(QMessageBox::Information, "Check Solid", text, QMessageBox::Ok, this);
  box.exec();
}

// --- Recent files ---------------------------------------------------------------------------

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
  shownRecentFiles_ = files_->RecentFiles();
  QAction* separator = menu->actions().first();
  for (qsizetype i = 0; i < shownRecentFiles_.size(); ++i) {
    const QString& path = shownRecentFiles_[i];
    QString name = QFileInfo(path).fileName();
    name.replace('&', "&&");
    auto* action = new QAction(QString("&%1 %2").arg(i + 1).arg(name), menu);
    action->setToolTip(QDir::toNativeSeparators(path));
    action->setStatusTip(QDir::toNativeSeparators(path));
    action->setData(path);
    connect(action, &QAction::triggered, this, [this, path] { files_->OpenRecent(path); });
    menu->insertAction(separator, action);
    recentActions_.append(action);
  }
  menu->menuAction()->setEnabled(!shownRecentFiles_.isEmpty());
  UpdateCommandStates();
}

// --- Closing and drops ----------------------------------------------------------------------

// After a termination signal the tiling is in the recovery file: no question.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (!terminating_ && !files_->Close()) {
    event->ignore();
    return;
  }
  // The window's size, place and state for the next run.
  QSettings settings(kSettingsOrganisation, kSettingsApplication);
  settings.setValue(kGeometryKey, saveGeometry());
  settings.setValue(kWindowStateKey, saveState());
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
  QTimer::singleShot(0, this, [this, path] { files_->OpenAfterAsking(path); });
}

}  // namespace orvalis
