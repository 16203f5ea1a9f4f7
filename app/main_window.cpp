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
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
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
#include "geometry/model_size.h"
#include "io/export_formats.h"
#include "io/file_status.h"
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
      dialogs_(this, [this](const QString& text) { ShowMessage(text, true); }) {
  setWindowIcon(ProgramIcon());
  setAcceptDrops(true);
  dialogs_.SetCurrentKind([this] { return editor_.Session().Document().Group().kind; });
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
  if (!SettingsProblem().isEmpty()) ShowMessage(SettingsProblem(), true);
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
      // A command cut a drag short: Save and Save As wait for its end (the tiling mid-drag is
      // no state to keep); any other command ends it as a finished step first.
      if (editor_.Session().DragOpen()) {
        if (command->id == "Save" || command->id == "SaveTiling") {
          Outcome refused;
          refused.refused = true;
          refused.message =
              "Not saved: an orbit is being dragged. Save once the button is "
              "released.";
          Apply(refused);
          return;
        }
        if (editor_.InterruptDrag()) Apply(Outcome{});
      }
      // A message the command showed itself (an export's, a failure's) outlasts its end.
      inCommand_ = true;
      const Outcome outcome = RunCommand(editor_, *command);
      inCommand_ = false;
      Apply(outcome);
      messageOfCommand_ = false;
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
// under the pointer, the summary and the current face with its colour stay on the right, and
// the pointer's name and the summary give way to the message too. The message is a label of
// the window's own: QStatusBar's temporary message would be drawn left of the first permanent
// widget, where the summary leaves it no room.
void MainWindow::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  hintLabel_ = new ElidedLabel(bar);
  messageLabel_ = new ElidedLabel(bar);
  underLabel_ = new QLabel(bar);
  summaryLabel_ = new ElidedLabel(bar);
  faceLabel_ = new QLabel(bar);
  swatchLabel_ = new QLabel(bar);
  swatchLabel_->setFixedSize(14, 14);
  swatchLabel_->setFrameShape(QFrame::Box);
  swatchLabel_->setAutoFillBackground(true);
  // The hint gets the width it needs first; the summary takes what is left. Where either is
  // cut, it ends in "…" and shows whole on its tool tip. The message takes all the width that
  // the face and its colour leave.
  bar->addWidget(hintLabel_);
  messageLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  messageLabel_->setObjectName("statusMessage");
  bar->addWidget(messageLabel_, 1);
  messageLabel_->hide();
  bar->addPermanentWidget(underLabel_);
  summaryLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  summaryLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  bar->addPermanentWidget(summaryLabel_, 1);
  bar->addPermanentWidget(faceLabel_);
  bar->addPermanentWidget(swatchLabel_);
}

void MainWindow::ShowMessage(const QString& text, bool warning) {
  if (text.isEmpty()) return ClearMessage();
  QPalette palette = messageLabel_->palette();
  palette.setColor(QPalette::WindowText, warning
                                             ? kWarningTextColor
                                             : statusBar()->palette().color(QPalette::WindowText));
  messageLabel_->setPalette(palette);
  messageWarning_ = warning;
  if (inCommand_) messageOfCommand_ = true;
  hintLabel_->hide();
  underLabel_->hide();
  summaryLabel_->hide();
  messageLabel_->show();
  // Shown whole, or cut with "…" and whole on the tool tip, once the bar has laid it out.
  messageLabel_->SetFullText(text);
}

void MainWindow::ClearMessage() {
  if (messageLabel_->isHidden()) return;
  messageLabel_->hide();
  messageLabel_->SetFullText(QString());
  messageWarning_ = false;
  hintLabel_->show();
  underLabel_->show();
  summaryLabel_->show();
}

QLabel* MainWindow::StatusMessageLabel() const {
  return messageLabel_;
}

bool MainWindow::StatusMessageIsWarning() const {
  return messageWarning_ && !messageLabel_->isHidden();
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
  return messageLabel_->isHidden() ? QString() : messageLabel_->FullText();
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
    ShowMessage(QString::fromStdString(outcome.message), outcome.refused);
  } else if (change.command && !messageOfCommand_) {
    ClearMessage();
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

bool MainWindow::AskChoice(const std::string& title, const std::string& label,
                           const std::vector<std::string>& items, int& index) {
  QStringList list;
  for (const std::string& item : items)
    list << QString::fromStdString(item);
  bool ok = false;
  const QString chosen = QInputDialog::getItem(
      this, QString::fromStdString(title), QString::fromStdString(label), list, index, false, &ok);
  if (ok && list.indexOf(chosen) >= 0) index = int(list.indexOf(chosen));
  return ok && list.indexOf(chosen) >= 0;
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

void MainWindow::PlaceBeside(QWidget* window) const {
  const QScreen* screen = this->screen();
  if (screen == nullptr) return;
  const QRect room = screen->availableGeometry();
  const QRect main = frameGeometry();
  const QSize size = window->frameGeometry().size().expandedTo(window->size());
  constexpr int kGap = 8;
  int x = main.right() + 1 + kGap;
  if (x + size.width() - 1 > room.right()) {
    // No room on the right: on the left, else at the screen's right edge, over the
    // window's side rather than the sphere in its middle.
    x = main.left() - kGap - size.width();
    if (x < room.left()) x = std::max(room.left(), room.right() - size.width() + 1);
  }
  const int y =
      std::clamp(main.top(), room.top(), std::max(room.top(), room.bottom() - size.height() + 1));
  window->move(x, y);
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
    PlaceBeside(controls_);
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
    facesDialog_->adjustSize();
    PlaceBeside(facesDialog_);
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
  // A drag going on becomes a finished step, so that the recovery file keeps it.
  if (editor_.InterruptDrag()) Apply(Outcome{});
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
  const ExportOptions options = StoredExportOptions();
  std::string reason;
  if (IsOwnFile(LocalFileName(path))) {
    ShowFailure("export", path, OwnFileReason(LocalFileName(path)));
    return;
  }
  if (!IsValidDiameter(options.diameterMm)) {
    // Refused before anything is formatted, with the exports' own reason.
    ExportTiling(editor_.Session().Document(), format, LocalFileName(path), options, &reason);
    ShowFailure("export", path, reason);
    return;
  }
  std::vector<ExportFile> files;
  if (!format.format(editor_.Session().Document(), LocalFileName(path), options, files, &reason) ||
      !NoneIsOwnFile(files, &reason) || WriteExportFiles(files, &reason) != 1) {
    ShowFailure("export", path, reason);
    return;
  }
  Exported(path, ExportSizeNote(editor_.Session().Document(), format, StoredExportOptions()));
}

bool MainWindow::IsOwnFile(const std::string& path) const {
  const QString own = files_->CurrentFile();
  if (own.isEmpty()) return false;
  const std::string ownPath = LocalFileName(own);
  // The same file through any name (links, hard links) where it exists; the same name where
  // it does not (yet).
  if (StampOf(ownPath).exists) return SameFile(ownPath, path);
  return AbsolutePath(ownPath) == AbsolutePath(path);
}

bool MainWindow::NoneIsOwnFile(const std::vector<ExportFile>& files, std::string* reason) const {
  for (const ExportFile& file : files) {
    if (!IsOwnFile(file.path)) continue;
    *reason = OwnFileReason(file.path);
    return false;
  }
  return true;
}

std::string MainWindow::OwnFileReason(const std::string& path) const {
  const std::string own = LocalFileName(files_->CurrentFile());
  const std::string named = AbsolutePath(path) == AbsolutePath(own)
                                ? std::string()
                                : " (" + FileNameText(AbsolutePath(own)).toStdString() + ")";
  return FileNameText(AbsolutePath(path)).toStdString() + " is the tiling's own file" + named +
         ": an export never replaces it; choose another name";
}

void MainWindow::Exported(const QString& path, const std::string& note) {
  QString text = QString("Exported to %1.").arg(QDir::toNativeSeparators(path));
  if (!note.empty()) text += ' ' + QString::fromStdString(note) + '.';
  ShowMessage(text);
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
  // The kit's files, and the part files of an earlier kit that it may replace or remove: none
  // may be the tiling's own file.
  static const QRegularExpression kitName(
      "^(part-[0-9]+\\.stl|kit\\.3mf|manifest\\.json|assembly\\.txt)$");
  const QDir dir(folder);
  QStringList names = dir.entryList(QDir::Files | QDir::System | QDir::Hidden);
  const QFileInfo own(files_->CurrentFile());
  if (!files_->CurrentFile().isEmpty() && own.absoluteDir() == QDir(dir.absolutePath()))
    names << own.fileName();
  for (const QString& name : names) {
    if (!kitName.match(name).hasMatch()) continue;
    const std::string path = LocalFileName(dir.filePath(name));
    if (!IsOwnFile(path)) continue;
    ShowFailure("export the tile kit to", folder, OwnFileReason(path));
    return false;
  }
  auto kit = std::make_unique<TileKit>();
  if (ExportTileKit(editor_.Session().Document(), options, LocalFileName(folder), &reason,
                    kit.get()) != 1) {
    ShowFailure("export the tile kit to", folder, reason);
    return false;
  }
  std::string notes;
  for (const std::string& note : KitSizeNotes(*kit))
    notes += (notes.empty() ? "" : ". ") + note;
  Exported(folder, notes);
  QStringList lines;
  if (!kit->pocketMisfits.empty()) {
    QStringList parts;
    for (std::int32_t p : kit->pocketMisfits)
      parts << QString::fromStdString(KitPartFileName(std::size_t(p)));
    lines << QString("The tile kit is written. No magnet pocket fits in %1.").arg(parts.join(", "));
  }
  for (const std::string& note : KitNotes(*kit))
    lines << QString::fromStdString(note);
  if (!lines.isEmpty()) QMessageBox::information(this, "Orvalis", lines.join('\n'));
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
  std::vector<ExportFile> files;
  if (IsOwnFile(LocalFileName(path))) {
    ShowFailure("export", path, OwnFileReason(LocalFileName(path)));
    return false;
  }
  if (!FormatPaperNet(editor_.Session().Document(), LocalFileName(path), options, files, notes,
                      &reason) ||
      !NoneIsOwnFile(files, &reason) || WriteExportFiles(files, &reason) != 1) {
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
  if (IsOwnFile(LocalFileName(path))) {
    ShowFailure("export", path, OwnFileReason(LocalFileName(path)));
    return false;
  }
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
  // Beside the window: the offending edges it marks stay in sight. The box takes its size as
  // it shows.
  QTimer::singleShot(0, &box, [this, &box] { PlaceBeside(&box); });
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
  // A drag going on ends first: the question and the recovery file see a finished step.
  if (editor_.InterruptDrag()) Apply(Outcome{});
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
