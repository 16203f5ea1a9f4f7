// The editor window: start-up, the menu table, and the one place where the changes of every
// command are handled.
#include "app/main_window.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>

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
      {CommandId::CheckSolid, "&Effects", "Check &Solid", "", &W::CheckSolid, {}, {}},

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
  editor_.Start(PixelFormatRequest{}, kStartClientWidth, kStartClientHeight,
                view_->devicePixelRatioF());
  view_->resize(kStartClientWidth, kStartClientHeight);
  resize(kStartClientWidth, kStartClientHeight + menuBar()->sizeHint().height());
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
