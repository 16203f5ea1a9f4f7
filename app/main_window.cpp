// The editor window: start-up, the menu bar and the View menu's display commands.
#include "app/main_window.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>

#include "app/dialogs.h"
#include "app/program_icon.h"
#include "app/view_widget.h"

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

  // Items without a handler yet stay disabled until their command exists.
  fileMenu = bar->addMenu("&File");
  actionNew = AddItem(fileMenu, "&New", false);
  actionLoadTiling = AddItem(fileMenu, "&Load Tiling...", false);
  actionSaveTiling = AddItem(fileMenu, "&Save Tiling...", false);
  actionExportObj = AddItem(fileMenu, "Export &OBJ...", false);
  actionExportSlide = AddItem(fileMenu, "Export &SLIDE...", false);
  actionExit = AddItem(fileMenu, "E&xit");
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
  actionFaceDialog = AddItem(viewMenu, "Face Dialog", false);

  selectMenu = bar->addMenu("&Select");
  actionSelectPoints = AddCheckItem(selectMenu, "&Points", true, false);
  actionSelectLines = AddCheckItem(selectMenu, "&Lines", false, false);
  actionSelectTriangles = AddCheckItem(selectMenu, "&Triangles", false, false);
  actionSelectFaces = AddCheckItem(selectMenu, "&Faces", false, false);

  effectsMenu = bar->addMenu("&Effects");
  actionRaiseCurrentFace = AddItem(effectsMenu, "&Raise Current Face", false);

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

}  // namespace orvalis
