// MainWindow: the editor window with its menu bar and the OpenGL view as its whole client area.
#pragma once

#include <QMainWindow>

#include <functional>
#include <map>
#include <vector>

#include "app/editor.h"
#include "app/recovery.h"

#include <QFileDialog>
#include <QSize>
#include <QStringList>
#include <QTimer>

#include <cstdint>

class QAction;
class QLabel;
class QMenu;

namespace orvalis {

struct ExportFormat;
struct PaperNetOptions;

class FacesDialog;
class ViewWidget;
class MainWindow;

// The file dialogs' filters and default extensions. "All Files" shows every file, also one
// without an extension.
inline constexpr char kTilingFilter[] = "TIL files (*.til);;All Files (*)";
inline constexpr char kTilingSuffix[] = "til";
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
  ExportPaperNet,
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
  // The tiling has a file (or none: "Untitled" in the title) and is modified while the
  // history's revision differs from the one last saved or loaded; the title shows the file's
  // name and the modified mark. Commands that would drop the tiling ask first (MaybeSave).

  // File menu commands. New runs the symmetry dialog; Load, Save As and Export run Qt's own
  // file dialogs; a failure is reported in a message box with the file and the reason.
  void NewTiling();
  void LoadTiling();
  // Ctrl+S: writes to the tiling's file, or asks for a name when it has none. True when the
  // tiling was written.
  bool Save();
  // "Save Tiling...": always asks for a name. True when the tiling was written.
  bool SaveTiling();
  // File > Open Recent: a file that no longer exists is reported and leaves the list;
  // otherwise as Load with this file.
  void OpenRecentFile(const QString& path);
  void ClearRecentFiles();
  // A file opened from outside the menus (a drop, the command line after a restore): asks
  // first when the tiling is modified, then opens it.
  bool OpenAfterAsking(const QString& path);

  // Asks "Save changes to <name>?" when the tiling is modified: Save (true only when the save
  // succeeded), Discard (true) or Cancel (false). True at once when nothing is modified.
  bool MaybeSave();
  // Loads path without asking: on success it becomes the tiling's file, unmodified, and the
  // latest recent file. A file that cannot be read leaves the tiling as it was, after a
  // message with the file and the reader's reason. True when loaded.
  bool OpenFile(const QString& path);
  // Loads a recovery file left by a run that ended without saving: the tiling keeps
  // originalFile ("" when it had none) as its file, is marked modified and is written to this
  // run's own recovery file at once.
  bool RestoreRecovery(const QString& recoveryPath, const QString& originalFile);

  bool IsModified() const;
  // The tiling's file; "" while untitled.
  const QString& CurrentFile() const { return currentFile_; }
  // The recent files, the latest first, and the actions of the Open Recent menu for them.
  const QStringList& RecentFiles() const { return recentFiles_; }
  QList<QAction*> RecentFileActions() const;

  // Crash recovery: the modified tiling is written to RecoveryPath() at most once per
  // interval after an edit (ORVALIS_RECOVERY_INTERVAL_MS, 30 s by default).
  void SetRecoveryInterval(int milliseconds);
  QString RecoveryPath() const { return recovery_.Path(); }
  // File > Export: the format's file dialog, a warning before a printing format gets a
  // surface that is not closed, then the export.
  void Export(const ExportFormat& format);
  // File > Export > Paper Net...: the file dialog (PDF or SVG), the dialog for the diameter
  // and the paper (remembered), then ExportPaperNetTo.
  void AskExportPaperNet();
  // Writes the tiling's paper net; a failure is reported as the other exports' are, and the
  // notes about parts printed smaller are shown. True when written.
  bool ExportPaperNetTo(const QString& path, const PaperNetOptions& options);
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
  // Writes the tiling to path; on success path becomes its file, unmodified.
  bool WriteTo(const QString& path);
  void SetCurrentFile(const QString& path);
  void AddRecentFile(const QString& path);
  void RefreshRecentMenu();
  // The title's modified mark and the recovery file follow the revision.
  void UpdateDocumentState();
  void WriteRecovery();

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
  QString currentFile_;
  // The revision of the tiling as last saved or loaded; kNoRevision when no revision of the
  // history matches a file (a restored recovery).
  static constexpr std::uint64_t kNoRevision = ~std::uint64_t(0);
  std::uint64_t savedRevision_ = 0;
  QStringList recentFiles_;
  QList<QAction*> recentActions_;
  RecoveryFile recovery_;
  QTimer recoveryTimer_;
};

}  // namespace orvalis
