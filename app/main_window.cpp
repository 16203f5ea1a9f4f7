// The editor window: start-up, the menu table, and the one place where the changes of every
// command are handled.
#include "app/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QStatusBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>

#include "app/dialogs.h"
#include "app/faces_dialog.h"
#include "app/program_icon.h"
#include "app/view_widget.h"
#include "io/export_formats.h"
#include "io/tiling_file.h"

namespace orvalis {
namespace {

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

// A row standing for a key command: it runs what the key runs in the present mode, and is
// enabled when the key would act. The key is shown in the item's text (after a tab), not
// bound as a shortcut: the view keeps handling the key itself.
std::function<void(MainWindow&)> PressKey(int key) {
  return [key](MainWindow& w) { w.Apply(w.GetEditor().KeyDown(key)); };
}

std::function<bool(const MainWindow&)> KeyActs(int key) {
  return [key](const MainWindow& w) { return w.GetEditor().KeyActs(key); };
}

std::function<bool(const MainWindow&)> ModeIs(int mode) {
  return [mode](const MainWindow& w) { return w.GetEditor().SelectMode() == mode; };
}

const ExportFormat& FormatNamed(const char* name) {
  for (const ExportFormat& format : ExportFormats()) {
    if (std::strcmp(format.name, name) == 0) return format;
  }
  return ExportFormats().front();
}

// File > Export > one format.
CommandRow ExportRow(CommandId id, const char* name) {
  const ExportFormat& format = FormatNamed(name);
  return {
      id, "&File/&Export", format.menuText, "", [&format](MainWindow& w) { w.Export(format); }, {},
      {}};
}

Changes RepaintOnly() {
  Changes changes;
  changes.picture = true;
  return changes;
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
      {CommandId::New, "&File", "&New", "", &W::NewTiling, {}, {}},
      {CommandId::LoadTiling, "&File", "&Load Tiling...", "", &W::LoadTiling, {}, {}},
      {CommandId::SaveTiling, "&File", "&Save Tiling...", "", &W::SaveTiling, {}, {}},
      ExportRow(CommandId::ExportSlide, "SLIDE"),
      ExportRow(CommandId::ExportObj, "OBJ"),
      ExportRow(CommandId::ExportStl, "STL"),
      ExportRow(CommandId::ExportGltf, "glTF"),
      ExportRow(CommandId::Export3mf, "3MF"),
      {CommandId::Exit, "&File", "E&xit", "", [](W& w) { w.close(); }, {}, {}},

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
      {CommandId::ResetView, "&View", "&Reset View", "Ctrl+0", Edit(&Editor::ResetView), {}, {}},

      {CommandId::SelectPoints,
       "&Select",
       "&Points",
       "1",
       [](W& w) { w.SelectMode(kSelectPoints); },
       {},
       ModeIs(kSelectPoints)},
      {CommandId::SelectLines,
       "&Select",
       "&Lines",
       "2",
       [](W& w) { w.SelectMode(kSelectLines); },
       {},
       ModeIs(kSelectLines)},
      {CommandId::SelectTriangles,
       "&Select",
       "&Triangles",
       "3",
       [](W& w) { w.SelectMode(kSelectTriangles); },
       {},
       ModeIs(kSelectTriangles)},
      {CommandId::SelectFaces,
       "&Select",
       "&Faces",
       "4",
       [](W& w) { w.SelectMode(kSelectFaces); },
       {},
       ModeIs(kSelectFaces)},

      {CommandId::DeleteSelected,
       "&Tiling",
       "&Delete\tDelete",
       "",
       PressKey(kKeyDelete),
       KeyActs(kKeyDelete),
       {}},
      {CommandId::Grab, "&Tiling", "&Grab\tG", "", PressKey(kKeyG), KeyActs(kKeyG), {}},
      {CommandId::CancelGrab,
       "&Tiling",
       "&Cancel Grab\tEsc",
       "",
       PressKey(kKeyEscape),
       KeyActs(kKeyEscape),
       {}},
      {CommandId::Separator, "&Tiling", nullptr, "", {}, {}, {}},
      {CommandId::NextLine, "&Tiling", "&Next Line\tN", "", PressKey(kKeyN), KeyActs(kKeyN), {}},
      {CommandId::WalkTriangle,
       "&Tiling",
       "&Walk Triangle\tT",
       "",
       PressKey(kKeyT),
       KeyActs(kKeyT),
       {}},
      {CommandId::FillRegion,
       "&Tiling",
       "&Fill Region\tF",
       "",
       PressKey(kKeyF),
       KeyActs(kKeyF),
       {}},
      {CommandId::FillRegionWithImages,
       "&Tiling",
       "Fill Region and Its &Images\tShift+F",
       "",
       PressKey(kKeyF | kKeyShift),
       KeyActs(kKeyF | kKeyShift),
       {}},
      {CommandId::FillRegionByHull,
       "&Tiling",
       "Fill Region by &Hull\tC",
       "",
       PressKey(kKeyC),
       KeyActs(kKeyC),
       {}},
      {CommandId::FillByHullWithImages,
       "&Tiling",
       "Fill by Hull with Its I&mages\tShift+C",
       "",
       PressKey(kKeyC | kKeyShift),
       KeyActs(kKeyC | kKeyShift),
       {}},

      {CommandId::RaiseCurrentFace,
       "&Effects",
       "&Raise Current Face",
       "",
       Edit(&Editor::RaiseCurrentFace),
       {},
       {}},
      {CommandId::CheckSolid, "&Effects", "Check &Solid", "", &W::CheckSolid, {}, {}},

      {CommandId::Controls, "&Help", "&Controls", "F1", &W::ShowControls, {}, {}},
      {CommandId::About, "&Help", "&About Orvalis...", "", &W::ShowAbout, {}, {}},
  };
  return kRows;
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("Orvalis");
  setWindowIcon(ProgramIcon());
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
  BuildStatusBar();
  editor_.Start(PixelFormatRequest{}, kStartClientWidth, kStartClientHeight,
                view_->devicePixelRatioF());
  view_->resize(kStartClientWidth, kStartClientHeight);
  resize(kStartClientWidth,
         kStartClientHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
  UpdateCommandStates();
  UpdateStatus();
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
  // One selection mode at a time.
  auto* modes = new QActionGroup(this);
  for (CommandId id : {CommandId::SelectPoints, CommandId::SelectLines, CommandId::SelectTriangles,
                       CommandId::SelectFaces}) {
    modes->addAction(Action(id));
  }
}

// The hint takes the left and gives way to a command's message while that is shown; the
// summary and the current face with its colour stay on the right.
void MainWindow::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  hintLabel_ = new QLabel(bar);
  summaryLabel_ = new QLabel(bar);
  faceLabel_ = new QLabel(bar);
  swatchLabel_ = new QLabel(bar);
  swatchLabel_->setFixedSize(14, 14);
  swatchLabel_->setFrameShape(QFrame::Box);
  swatchLabel_->setAutoFillBackground(true);
  // The summary keeps its width; the hint takes what is left (all of it on its tool tip).
  hintLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bar->addWidget(hintLabel_, 1);
  bar->addPermanentWidget(summaryLabel_);
  bar->addPermanentWidget(faceLabel_);
  bar->addPermanentWidget(swatchLabel_);
}

void MainWindow::UpdateStatus() {
  hintLabel_->setText(QString::fromStdString(editor_.Hint()));
  hintLabel_->setToolTip(hintLabel_->text());
  summaryLabel_->setText(QString::fromStdString(editor_.Summary()));
  const TilingDocument& d = editor_.Document();
  const std::int32_t face = editor_.CurrentFace();
  faceLabel_->setText(QString("Face %1").arg(face));
  // A face number without a colour (a fill may run ahead of the table) shows no swatch.
  QPalette palette = swatchLabel_->palette();
  if (d.IsFaceIndex(face)) {
    const FaceColor& c = d.faceColors[face];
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
  return hintLabel_->text();
}

QString MainWindow::StatusSummary() const {
  return summaryLabel_->text();
}

QString MainWindow::StatusFace() const {
  return faceLabel_->text();
}

QString MainWindow::StatusMessage() const {
  return statusBar()->currentMessage();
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
  // A command's result or refusal stays in the status bar until the next message, or until
  // an edit without one.
  if (!changes.message.empty()) {
    statusBar()->showMessage(QString::fromStdString(changes.message));
  } else if (changes.document) {
    statusBar()->clearMessage();
  }
  UpdateCommandStates();
  UpdateStatus();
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

QString MainWindow::ControlsHtml() {
  const auto escaped = [](const char* text) { return QString::fromUtf8(text).toHtmlEscaped(); };
  const auto row = [&](const char* what, const char* action) {
    return "<tr><td><b>" + escaped(what) + "</b></td><td>" + escaped(action) + "</td></tr>";
  };
  QString html;
  for (std::int32_t mode : {kSelectPoints, kSelectLines, kSelectTriangles, kSelectFaces}) {
    html += QString("<h3>%1 mode (Select &gt; %1)</h3><table cellspacing=\"4\">")
                .arg(SelectModeName(mode));
    for (const MouseGesture& gesture : MouseGestures()) {
      if (gesture.mode == mode) html += row(gesture.gesture, gesture.action);
    }
    for (const KeyCommand& command : KeyCommands()) {
      if (command.mode == mode) html += row(command.keyName, command.action);
    }
    html += "</table>";
  }
  html += "<h3>Every mode</h3><table cellspacing=\"4\">";
  for (const MouseGesture& gesture : MouseGestures()) {
    if (gesture.mode == kAnyMode) html += row(gesture.gesture, gesture.action);
  }
  html += "</table><h3>Menu shortcuts</h3><table cellspacing=\"4\">";
  for (const CommandRow& command : Commands()) {
    if (command.text == nullptr || command.shortcut[0] == '\0') continue;
    const QString keys = QString::fromUtf8(command.shortcut).replace(';', ", ");
    QString item = QString::fromUtf8(command.menu).split('/').first() + " > " +
                   QString::fromUtf8(command.text);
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

// A cancelled dialog changes nothing; the view and the display flags stay in any case.
void MainWindow::NewTiling() {
  SymmetryDialog dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  Apply(editor_.NewTiling(dialog.chosenKind));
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
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

void MainWindow::ShowMessage(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, this);
  box.exec();
}

// A file that cannot be read as a tiling leaves the tiling being edited as it was.
void MainWindow::LoadTiling() {
  const QString path = AskFileName(QFileDialog::AcceptOpen, kTilingFilter, kTilingSuffix);
  if (path.isEmpty()) return;
  const Changes changes = editor_.LoadTiling(LocalPath(path));
  if (changes.refused) ShowMessage("Orvalis", "Error loading file!");
  Apply(changes);
}

void MainWindow::SaveTiling() {
  const QString path = AskFileName(QFileDialog::AcceptSave, kTilingFilter, kTilingSuffix);
  if (path.isEmpty()) return;
  if (WriteTiling(editor_.Document(), LocalPath(path)) != 1) {
    ShowMessage(path, "Error saving file!");
  }
}

// A failed SLIDE export keeps its message; the 3-D formats add the reason.
void MainWindow::Export(const ExportFormat& format) {
  const std::string filter = std::string(format.filter) + ";;All Files (*)";
  const QString path = AskFileName(QFileDialog::AcceptSave, filter.c_str(), format.suffix);
  if (path.isEmpty()) return;
  if (format.warnWhenNotClosed) {
    SurfaceMeshStatus status = SurfaceMeshStatus::Built;
    const SolidCheck check = editor_.CheckSolidSurface(status);
    Apply(RepaintOnly());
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
  if (ExportTiling(editor_.Document(), format, LocalPath(path), &reason) != 1) {
    QString text = "Error saving file!";
    if (std::strcmp(format.name, "SLIDE") != 0 && !reason.empty()) {
      text += "\n" + QString::fromStdString(reason);
    }
    ShowMessage(path, text);
  }
}

void MainWindow::CheckSolid() {
  SurfaceMeshStatus status = SurfaceMeshStatus::Built;
  const SolidCheck check = editor_.CheckSolidSurface(status);
  Apply(RepaintOnly());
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
  ShowMessage("Check Solid", text);
}

}  // namespace orvalis
