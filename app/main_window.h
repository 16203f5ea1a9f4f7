// MainWindow: the editor window with its menu bar and the OpenGL view as its whole client area.
#pragma once

#include <QMainWindow>

#include <functional>
#include <map>
#include <vector>

#include "app/editor.h"
#include "app/file_lifecycle.h"
#include "app/window_dialogs.h"
#include "surface/tile_kit.h"

#include <QFileDialog>
#include <QSize>
#include <QStringList>

#include <cstdint>
#include <memory>

class QAction;
class QLabel;
class QMenu;

namespace orvalis {

struct ExportFormat;

class FacesDialog;
class ViewWidget;
class MainWindow;

// The SLIDE export's file dialog filter and default extension.
inline constexpr char kSlideFilter[] = "SLF files (*.slf);;All Files (*)";
inline constexpr char kSlideSuffix[] = "slf";
// Samples a pixel of the view's picture with View > Smooth Edges on.
inline constexpr int kSmoothEdgeSamples = 4;

// Every menu command of the window, in menu order.
enum class CommandId {
  New,
  LoadTiling,
  ClearRecentFiles,
  Save,
  SaveTiling,  // Save As: always asks for a name
  ExportSlide,
  ExportObj,
  ExportStl,
  ExportGltf,
  Export3mf,
  ExportTileKit,
  ExportOptions,
  ExportPicture,
  Exit,
  Undo,
  Redo,
  SphereNone,
  SphereWireframe,
  SphereSolid,
  SphereColor,
  SelectedShow,
  SelectedNormal,
  SelectedDotSize,
  SelectedDotColor,
  UnselectedShow,
  UnselectedNormal,
  UnselectedDotSize,
  UnselectedDotColor,
  CursorShow,
  CursorNormal,
  CursorDotSize,
  CursorDotColor,
  LineColor,
  LineWidth,
  FundamentalZone,
  MirrorCircles,
  Basis,
  RestoreAppearance,
  SmoothEdges,
  FaceDialog,
  SelectPoints,
  SelectLines,
  SelectTriangles,
  SelectFaces,
  RaiseCurrentFace,
  CheckSolid,
  // The Tiling menu: an item for every key command, and View > Reset View, Help > Controls.
  DeleteSelected,
  Grab,
  CancelGrab,
  NextLine,
  WalkTriangle,
  FillRegion,
  FillRegionWithImages,
  FillRegionByHull,
  FillByHullWithImages,
  ResetView,
  Controls,
  About,
  Separator,  // a separator line; never looked up
};

// One row of the menu table: where the item goes, what it shows and what it does. A rule
// left empty means: always enabled, or not checkable. Commands whose handling the program
// does not have are shown disabled (grayed) rather than enabled and dead.
struct CommandRow {
  CommandId id;
  const char* menu;      // the menu path, "&View/&Points/&Selected"
  const char* text;      // the item's text, with its mnemonic
  const char* shortcut;  // key sequences separated by ';', or ""
  std::function<void(MainWindow&)> run;
  std::function<bool(const MainWindow&)> enabled;
  std::function<bool(const MainWindow&)> checked;
};

// The menu bar is built from one table (MainWindow::Commands()); the window keeps the action
// of each row, and tests find actions and menus through the command or the menu path.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  Editor& GetEditor() { return editor_; }
  const Editor& GetEditor() const { return editor_; }
  // The view: the GL widget, or a blank stand-in when the system has no OpenGL.
  QWidget* View() { return view_; }
  // The GL widget; null when the system has no OpenGL.
  ViewWidget* GlView() { return glView_; }
  const ViewWidget* GlView() const { return glView_; }
  // The modeless Faces dialog: null until View > Face Dialog first opens it, then kept.
  FacesDialog* Faces() const { return facesDialog_; }

  static const std::vector<CommandRow>& Commands();
  QAction* Action(CommandId id) const;
  // The menu at a path of texts ("&File", "&View/&Sphere"); null when there is none.
  QMenu* Menu(const QString& path) const;

  // Handles what an editor call changed: repaint, face list, menu states, messages. Every
  // command of the window, the view and the Faces dialog ends here.
  void Apply(const Changes& changes);

  // --- The document's file ------------------------------------------------------------------
  //
  // The tiling's file, the save question, the recent files and crash recovery belong to the
  // file lifecycle (app/file_lifecycle.h); the window shows its file's name and modified
  // mark in the title and answers its questions with dialogs.
  FileLifecycle& Files() { return *files_; }
  const FileLifecycle& Files() const { return *files_; }
  // The File menu's commands.
  void NewTiling() { files_->New(); }
  void LoadTiling() { files_->Load(); }
  bool Save() { return files_->Save(); }
  bool SaveTiling() { return files_->SaveAs(); }
  void ClearRecentFiles() { files_->ClearRecentFiles(); }
  const QStringList& RecentFiles() const { return files_->RecentFiles(); }
  // The actions of the Open Recent menu, for the recent files, the latest first.
  QList<QAction*> RecentFileActions() const;
  // A termination signal: the modified tiling is kept in the recovery file for the next
  // start, and the window closes without asking (the caller then ends the event loop, which
  // other windows left open would keep going).
  void EndForTermination();

  // File > Export: the format's file dialog, a warning before a printing format gets a
  // surface that is not closed, then the export at the size of the export options.
  void Export(const ExportFormat& format);
  // File > Export > Tile Kit...: the folder dialog, the kit's sizes (TileKitDialog, kept in
  // the settings), then ExportTileKitTo.
  void AskExportTileKit();
  // Writes the tile kit into folder; a failure is reported as the other exports' are, and the
  // parts where no magnet pocket fits are named in a message. True when written.
  bool ExportTileKitTo(const QString& folder, const TileKitOptions& options);
  // File > Export > Export Options...: the sphere's diameter, kept in the settings.
  void AskExportOptions();
  // File > Export Picture...: the file dialog (PNG or JPEG), the picture dialog (size, by
  // default twice the view's pixels; transparency for a PNG), then ExportPicture.
  void AskExportPicture();
  // Writes the view as a picture of the given size (picture_export.h); a failure is reported
  // as the other exports' are. True when written.
  bool ExportPicture(const QString& path, QSize size, bool transparent);
  // Effects > Check Solid: the figures in a message box, the offending edges in the view.
  void CheckSolid();
  // View > Sphere > None, Wireframe and Solid; the check mark follows the sphere shown.
  void ChooseSphere(std::int32_t style);
  // Every change of the appearance: the editor takes it, the settings keep it.
  void SetAppearance(const Appearance& appearance);
  // View menu items that ask for a colour or a size in a dialog and change one value of the
  // appearance; a cancelled dialog changes nothing.
  void AskAppearanceColor(const QString& title, Rgb Appearance::*color);
  void AskDotColor(const QString& title, DotStyle Appearance::*dots);
  void AskDotSize(const QString& title, DotStyle Appearance::*dots);
  void AskLineWidth();
  // View > Smooth Edges: the picture drawn with kSmoothEdgeSamples samples a pixel (fewer
  // where the GL offers fewer); off by default, as it costs the software renderer about
  // three times the frame. Kept in the settings.
  void SetSmoothEdges(bool on);
  bool SmoothEdges() const { return smoothEdges_; }
  // View > Mirror Circles: the mirror planes of a group with mirrors as great circles; on
  // by default. Kept in the settings.
  void SetMirrorCircles(bool on);
  // View > Restore Default Appearance, smooth edges off included.
  void RestoreDefaultAppearance();
  // View > Face Dialog: creates the dialog the first time, then only shows it.
  void ShowFacesDialog();
  // Help > About: runs the About box modally.
  void ShowAbout();
  // Help > Controls: the mouse gestures and keys of every selection mode, from the tables
  // the editor dispatches with (modeless, kept once made).
  void ShowControls();
  QWidget* ControlsWindow() const { return controls_; }
  // The reference's text as HTML, one section per selection mode.
  static QString ControlsHtml();

  // The status bar: the hint for the present mode and state, the summary (group, mode,
  // counts), the current face, and the latest command's message ("" once it is gone).
  QString StatusHint() const;
  QString StatusSummary() const;
  QString StatusFace() const;
  QString StatusMessage() const;
  // Select menu: mode 0 points, 1 lines, 2 triangles, 3 faces.
  void SelectMode(int mode);

 private:
  void BuildMenus();
  void BuildStatusBar();
  // Enables, checks and names every item from its row's rules.
  void UpdateCommandStates();
  void UpdateStatus();
  // Runs a file dialog; an empty name when the user cancelled.
  QString AskFileName(QFileDialog::AcceptMode mode, const char* filter, const char* suffix);
  // A warning box: "Could not <what> <file>: <reason>."
  void ShowFailure(const QString& what, const QString& path, const std::string& reason);
  // The title (file name and modified mark) and the Open Recent menu follow the lifecycle.
  void ShowFileState();
  void RefreshRecentMenu();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  Editor editor_;
  QWidget* view_ = nullptr;
  ViewWidget* glView_ = nullptr;
  bool smoothEdges_ = false;
  FacesDialog* facesDialog_ = nullptr;
  QWidget* controls_ = nullptr;
  QLabel* hintLabel_ = nullptr;
  QLabel* summaryLabel_ = nullptr;
  QLabel* faceLabel_ = nullptr;
  QLabel* swatchLabel_ = nullptr;
  std::map<CommandId, QAction*> actions_;
  std::map<QString, QMenu*> menus_;
  WindowDialogs dialogs_;
  std::unique_ptr<FileLifecycle> files_;
  // The recent files the Open Recent menu shows.
  QStringList shownRecentFiles_;
  QList<QAction*> recentActions_;
  bool terminating_ = false;
};

}  // namespace orvalis
