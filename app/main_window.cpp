// The editor window: start-up, the menu bar and the View menu's display commands.
#include "app/main_window.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>

#include "app/dialogs.h"
#include "app/faces_dialog.h"
#include "app/program_icon.h"
#include "app/view_widget.h"
#include "io/slide_export.h"
#include "io/tiling_file.h"

namespace orvalis {
namespace {

// The client area at start-up: 452 × 334 dialog units of an 8-point dialog font
// (1.5 and 1.625 pixels per unit).
constexpr int kStartClientWidth = 678;
constexpr int kStartClientHeight = 543;

QAction* AddItem(QMenu* menu, const char* text, bool enabled = true) {
  QAction* action = menu->addAction(QString::fromUtf8(text));
  action->setEnabled(enabled);
  return action;
}

QAction* AddCheckItem(QMenu* menu, const char* text, bool checked, bool enabled = true) {
  QAction* action = AddItem(menu, text, enabled);
  action->setCheckable(true);
  action->setChecked(checked);
  return action;
}

// A path as the file functions take it: in the encoding of the file system.
std::string LocalPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

}  // namespace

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
  new ViewEvents(editor_, view_);
  setCentralWidget(view_);
  BuildMenus();
  editor_.Start(PixelFormatRequest{}, kStartClientWidth, kStartClientHeight,
                view_->devicePixelRatioF());
  view_->resize(kStartClientWidth, kStartClientHeight);
  resize(kStartClientWidth, kStartClientHeight + menuBar()->sizeHint().height());
  view_->setFocus();
}

// The view and its event filter refer to the editor: they go before it does.
MainWindow::~MainWindow() {
  delete takeCentralWidget();
}

void MainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();

  // Items whose command the program does not have stay disabled.
  fileMenu = bar->addMenu("&File");
  actionNew = AddItem(fileMenu, "&New");
  actionLoadTiling = AddItem(fileMenu, "&Load Tiling...");
  actionSaveTiling = AddItem(fileMenu, "&Save Tiling...");
  actionExportObj = AddItem(fileMenu, "Export &OBJ...", false);
  actionExportSlide = AddItem(fileMenu, "Export &SLIDE...");
  actionExit = AddItem(fileMenu, "E&xit");
  connect(actionNew, &QAction::triggered, this, &MainWindow::NewTiling);
  connect(actionLoadTiling, &QAction::triggered, this, &MainWindow::LoadTiling);
  connect(actionSaveTiling, &QAction::triggered, this, &MainWindow::SaveTiling);
  connect(actionExportSlide, &QAction::triggered, this, &MainWindow::ExportSlide);
  connect(actionExit, &QAction::triggered, this, &MainWindow::close);

  viewMenu = bar->addMenu("&View");
  sphereMenu = viewMenu->addMenu("&Sphere");
  actionSphereNone = AddCheckItem(sphereMenu, "&None", false);
  actionSphereWireframe = AddItem(sphereMenu, "&Wireframe", false);
  actionSphereSolid = AddCheckItem(sphereMenu, "&Solid", true);
  sphereMenu->addSeparator();
  actionSphereColor = AddItem(sphereMenu, "&Color...", false);
  connect(actionSphereNone, &QAction::triggered, this, &MainWindow::SphereNone);
  connect(actionSphereWireframe, &QAction::triggered, this, &MainWindow::SphereWireframe);
  connect(actionSphereSolid, &QAction::triggered, this, &MainWindow::SphereSolid);

  pointsMenu = viewMenu->addMenu("&Points");
  selectedPointsMenu = pointsMenu->addMenu("&Selected");
  actionSelectedNormal = AddCheckItem(selectedPointsMenu, "&Normal", true, false);
  actionSelectedDotSize = AddItem(selectedPointsMenu, "Dot &Size...", false);
  actionSelectedDotColor = AddItem(selectedPointsMenu, "Dot &Color...", false);
  unselectedPointsMenu = pointsMenu->addMenu("&Unselected");
  actionUnselectedShow = AddCheckItem(unselectedPointsMenu, "&Show", true, false);
  actionUnselectedNormal = AddCheckItem(unselectedPointsMenu, "&Normal", true, false);
  actionUnselectedDotSize = AddItem(unselectedPointsMenu, "Dot &Size...", false);
  actionUnselectedDotColor = AddItem(unselectedPointsMenu, "Dot &Color...", false);
  cursorPointsMenu = pointsMenu->addMenu("&Mouse Cursor");
  actionCursorShow = AddCheckItem(cursorPointsMenu, "&Show", true, false);
  actionCursorNormal = AddCheckItem(cursorPointsMenu, "&Normal", true, false);
  actionCursorDotSize = AddItem(cursorPointsMenu, "Dot &Size...", false);
  actionCursorDotColor = AddItem(cursorPointsMenu, "Dot &Color...", false);

  linesMenu = viewMenu->addMenu("&Lines");
  actionLineColor = AddItem(linesMenu, "Line &Color...", false);
  actionLinesUnnamed = AddItem(linesMenu, "", false);

  actionFundamentalZone = AddCheckItem(viewMenu, "&Fundamental Zone", true);
  actionBasis = AddCheckItem(viewMenu, "&Basis", true);
  connect(actionFundamentalZone, &QAction::triggered, this, &MainWindow::ToggleFundamentalZone);
  connect(actionBasis, &QAction::triggered, this, &MainWindow::ToggleBasis);
  viewMenu->addSeparator();
  actionFaceDialog = AddItem(viewMenu, "Face Dialog");
  connect(actionFaceDialog, &QAction::triggered, this, &MainWindow::ShowFacesDialog);

  selectMenu = bar->addMenu("&Select");
  actionSelectPoints = AddCheckItem(selectMenu, "&Points", true);
  actionSelectLines = AddCheckItem(selectMenu, "&Lines", false);
  actionSelectTriangles = AddCheckItem(selectMenu, "&Triangles", false);
  actionSelectFaces = AddCheckItem(selectMenu, "&Faces", false);
  const QAction* modes[] = {actionSelectPoints, actionSelectLines, actionSelectTriangles,
                            actionSelectFaces};
  for (int mode = kSelectPoints; mode <= kSelectFaces; ++mode) {
    connect(modes[mode], &QAction::triggered, this, [this, mode] { SelectMode(mode); });
  }

  effectsMenu = bar->addMenu("&Effects");
  actionRaiseCurrentFace = AddItem(effectsMenu, "&Raise Current Face");
  connect(actionRaiseCurrentFace, &QAction::triggered, this, &MainWindow::RaiseCurrentFace);

  helpMenu = bar->addMenu("&Help");
  actionAbout = AddItem(helpMenu, "&About Orvalis...");
  connect(actionAbout, &QAction::triggered, this, &MainWindow::ShowAbout);
}

void MainWindow::Redraw() {
  view_->update();
}

void MainWindow::SphereNone() {
  editor_.ChooseSphereNone();
  actionSphereNone->setChecked(true);
  actionSphereSolid->setChecked(false);
  Redraw();
}

// There is no wireframe picture: the command shows the sphere and moves no check mark.
void MainWindow::SphereWireframe() {
  editor_.ChooseSphereWireframe();
  Redraw();
}

void MainWindow::SphereSolid() {
  editor_.ChooseSphereSolid();
  actionSphereNone->setChecked(false);
  actionSphereSolid->setChecked(true);
  Redraw();
}

void MainWindow::ToggleFundamentalZone() {
  editor_.ToggleFundamentalZone();
  actionFundamentalZone->setChecked(editor_.showFundamentalZone != 0);
  Redraw();
}

void MainWindow::ToggleBasis() {
  editor_.ToggleBasis();
  actionBasis->setChecked(editor_.showBasis != 0);
  Redraw();
}

void MainWindow::ShowAbout() {
  AboutDialog about(this);
  about.exec();
}

void MainWindow::RefreshFaceList() {
  if (facesDialog != nullptr) facesDialog->RefreshFaceList();
}

void MainWindow::ShowFacesDialog() {
  if (facesDialog == nullptr) {
    // A window of its own, owned by the main window, kept until the main window goes.
    facesDialog = new FacesDialog(
        editor_, [this] { Redraw(); }, this);
    facesDialog->setModal(false);
  }
  facesDialog->showNormal();
  facesDialog->raise();
  facesDialog->activateWindow();
}

void MainWindow::SelectMode(int mode) {
  editor_.SetSelectMode(mode);
  const QList<QAction*> items = selectMenu->actions();
  for (int i = 0; i < items.size(); ++i)
    items[i]->setChecked(i == editor_.selectMode);
  Redraw();
}

// A cancelled dialog changes nothing; the view and the display flags stay in any case.
void MainWindow::NewTiling() {
  SymmetryDialog dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  editor_.NewTiling(dialog.chosenKind);
  RefreshFaceList();
  Redraw();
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
  if (editor_.LoadTiling(LocalPath(path)) != 1) ShowMessage("Orvalis", "Error loading file!");
  RefreshFaceList();
  Redraw();
}

void MainWindow::SaveTiling() {
  const QString path = AskFileName(QFileDialog::AcceptSave, kTilingFilter, kTilingSuffix);
  if (path.isEmpty()) return;
  if (WriteTiling(*editor_.document, LocalPath(path)) != 1) {
    ShowMessage(path, "Error saving file!");
  }
}

void MainWindow::ExportSlide() {
  const QString path = AskFileName(QFileDialog::AcceptSave, kSlideFilter, kSlideSuffix);
  if (path.isEmpty()) return;
  if (orvalis::ExportSlide(*editor_.document, LocalPath(path)) != 1) {
    ShowMessage(path, "Error saving file!");
  }
}

// The current face stays the face that was raised, while the list shows its first entry.
void MainWindow::RaiseCurrentFace() {
  if (editor_.RaiseCurrentFace() == NoIndex) return;
  RefreshFaceList();
  Redraw();
}

}  // namespace orvalis
