// MainWindow: the editor window with its menu bar and the OpenGL view as its whole client area.
#pragma once

#include <QMainWindow>

#include "app/editor.h"

#include <QFileDialog>

class QAction;
class QMenu;

namespace orvalis {

class FacesDialog;
class ViewWidget;

// The file dialogs' filters and default extensions. "All Files" shows every file, also one
// without an extension.
inline constexpr char kTilingFilter[] = "TIL files (*.til);;All Files (*)";
inline constexpr char kTilingSuffix[] = "til";
inline constexpr char kSlideFilter[] = "SLF files (*.slf);;All Files (*)";
inline constexpr char kSlideSuffix[] = "slf";

// The window keeps one QAction per menu command, named after it. Commands whose handling
// the program does not have are shown disabled (grayed) rather than enabled and dead.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  Editor& GetEditor() { return editor_; }
  // The view: the GL widget, or a blank stand-in when the system has no OpenGL.
  QWidget* View() { return view_; }
  // The GL widget; null when the system has no OpenGL.
  ViewWidget* GlView() { return glView_; }

  // The menu bar: File, View, Select, Effects, Help, and the View menu's submenus.
  QMenu* fileMenu = nullptr;
  QMenu* viewMenu = nullptr;
  QMenu* sphereMenu = nullptr;
  QMenu* pointsMenu = nullptr;
  QMenu* selectedPointsMenu = nullptr;
  QMenu* unselectedPointsMenu = nullptr;
  QMenu* cursorPointsMenu = nullptr;
  QMenu* linesMenu = nullptr;
  QMenu* selectMenu = nullptr;
  QMenu* effectsMenu = nullptr;
  QMenu* helpMenu = nullptr;

  QAction* actionNew = nullptr;
  QAction* actionLoadTiling = nullptr;
  QAction* actionSaveTiling = nullptr;
  QAction* actionExportObj = nullptr;
  QAction* actionExportSlide = nullptr;
  QAction* actionExit = nullptr;
  QAction* actionSphereNone = nullptr;
  QAction* actionSphereWireframe = nullptr;
  QAction* actionSphereSolid = nullptr;
  QAction* actionSphereColor = nullptr;
  QAction* actionSelectedNormal = nullptr;
  QAction* actionSelectedDotSize = nullptr;
  QAction* actionSelectedDotColor = nullptr;
  QAction* actionUnselectedShow = nullptr;
  QAction* actionUnselectedNormal = nullptr;
  QAction* actionUnselectedDotSize = nullptr;
  QAction* actionUnselectedDotColor = nullptr;
  QAction* actionCursorShow = nullptr;
  QAction* actionCursorNormal = nullptr;
  QAction* actionCursorDotSize = nullptr;
  QAction* actionCursorDotColor = nullptr;
  QAction* actionLineColor = nullptr;
  QAction* actionLinesUnnamed = nullptr;  // an item without text
  QAction* actionFundamentalZone = nullptr;
  QAction* actionBasis = nullptr;
  QAction* actionFaceDialog = nullptr;
  QAction* actionSelectPoints = nullptr;
  QAction* actionSelectLines = nullptr;
  QAction* actionSelectTriangles = nullptr;
  QAction* actionSelectFaces = nullptr;
  QAction* actionRaiseCurrentFace = nullptr;
  QAction* actionAbout = nullptr;

  // The modeless Faces dialog: null until View > Face Dialog first opens it, then kept.
  FacesDialog* facesDialog = nullptr;

  // File menu commands. New runs the symmetry dialog; Load, Save and Export run Qt's own file
  // dialogs and report a failure in a message box.
  void NewTiling();
  void LoadTiling();
  void SaveTiling();
  void ExportSlide();

  // View menu commands.
  void SphereNone();
  void SphereWireframe();
  void SphereSolid();
  void ToggleFundamentalZone();
  void ToggleBasis();
  // View > Face Dialog: creates the dialog the first time, then only shows it.
  void ShowFacesDialog();
  // Help > About: runs the About box modally.
  void ShowAbout();

  // Select menu: mode 0 points, 1 lines, 2 triangles, 3 faces; the item at the mode's
  // position is the checked one.
  void SelectMode(int mode);

  // Effects > Raise Current Face.
  void RaiseCurrentFace();

 private:
  void BuildMenus();
  // Repaints the view after a change of what it shows.
  void Redraw();
  // The face list follows a change of the faces made outside the dialog.
  void RefreshFaceList();
  // Runs a file dialog; an empty name when the user cancelled.
  QString AskFileName(QFileDialog::AcceptMode mode, const char* filter, const char* suffix);
  // A message box with the text, the caption and one OK button.
  void ShowMessage(const QString& caption, const QString& text);

  Editor editor_;
  QWidget* view_ = nullptr;
  ViewWidget* glView_ = nullptr;
};

}  // namespace orvalis
