// MainWindow: the editor window with its menu bar and the OpenGL view as its whole client area.
#pragma once

#include <QMainWindow>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_table.h"
#include "app/editor.h"
#include "app/file_lifecycle.h"
#include "app/window_dialogs.h"
#include "io/export_formats.h"
#include "io/net_export.h"
#include "make/tile_kit.h"

#include <QColor>
#include <QFileDialog>
#include <QLabel>
#include <QSize>
#include <QStringList>

#include <cstdint>
#include <memory>

class QAction;
class QMenu;

namespace orvalis {

// A label that shows as much of its text as fits, ending in "…" where it is cut, and all of
// it on its tool tip.
class ElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;
  void SetFullText(const QString& text);
  const QString& FullText() const { return full_; }
  // Wide enough for the whole text, and able to shrink to nothing.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Elide();
  QString full_;
};

class FacesDialog;
class ViewWidget;
class MainWindow;

// The status bar's refusals and failures: a dark red, readable on the bar's light grey.
inline const QColor kWarningTextColor{176, 0, 24};

// Samples a pixel of the view's picture with View > Smooth Edges on.
inline constexpr int kSmoothEdgeSamples = 4;

// The menu bar is built from the command table (app/command_table.h); the window keeps the
// action of each row, and tests find actions and menus through the command's id or the menu
// path. The window is the commands' CommandWindow: their files, dialogs and other windows.
class MainWindow : public QMainWindow, public CommandWindow {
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

  // The action of the command table's row id; null when the row has no menu item.
  QAction* Action(std::string_view id) const;
  // The menu at a path of texts ("&File", "&View/&Sphere"); null when there is none.
  QMenu* Menu(const QString& path) const;

  // Shows what an editor call changed, found by comparing the editor's state with the state
  // shown last (repaint, face list, menu states, status bar, title), and its message. Every
  // command of the window, the view and the Faces dialog ends here.
  void Apply(const Outcome& outcome);

  // --- The document's file ------------------------------------------------------------------
  //
  // The tiling's file, the save question, the recent files and crash recovery belong to the
  // file lifecycle (app/file_lifecycle.h); the window shows its file's name and modified
  // mark in the title and answers its questions with dialogs.
  FileLifecycle& Files() { return *files_; }
  const FileLifecycle& Files() const { return *files_; }
  // The File menu's commands.
  void NewTiling() override { files_->New(); }
  void LoadTiling() override { files_->Load(); }
  bool Save() override { return files_->Save(); }
  bool SaveTiling() override { return files_->SaveAs(); }
  bool HasRecentFiles() const override { return !files_->RecentFiles().isEmpty(); }
  void ClearRecentFiles() override { files_->ClearRecentFiles(); }
  const QStringList& RecentFiles() const { return files_->RecentFiles(); }
  // The actions of the Open Recent menu, for the recent files, the latest first.
  QList<QAction*> RecentFileActions() const;
  // A termination signal: the modified tiling is kept in the recovery file for the next
  // start, and the window closes without asking (the caller then ends the event loop, which
  // other windows left open would keep going).
  void EndForTermination();

  // File > Export: the format's file dialog, a warning before a printing format gets a
  // surface that is not closed, then the export at the size of the export options.
  void Export(const ExportFormat& format) override;
  // File > Export > Tile Kit...: the folder dialog, the kit's sizes (TileKitDialog, kept in
  // the settings), then ExportTileKitTo.
  void AskExportTileKit() override;
  // Writes the tile kit into folder; a failure is reported as the other exports' are, and the
  // parts where no magnet pocket fits are named in a message. True when written.
  bool ExportTileKitTo(const QString& folder, const TileKitOptions& options);
  // File > Export > Export Options...: the sphere's diameter, kept in the settings.
  void AskExportOptions() override;
  // File > Export > Paper Net...: the file dialog (PDF or SVG), the dialog for the diameter
  // (the export options' own) and the paper (remembered), then ExportPaperNetTo.
  void AskExportPaperNet() override;
  // Writes the tiling's paper net; a failure is reported as the other exports' are, and the
  // notes about parts printed smaller are shown. True when written.
  bool ExportPaperNetTo(const QString& path, const PaperNetOptions& options);
  // File > Export Picture...: the file dialog (PNG or JPEG), the picture dialog (size, by
  // default twice the view's pixels; transparency for a PNG), then ExportPicture.
  void AskExportPicture() override;
  // Writes the view as a picture of the given size (picture_export.h); a failure is reported
  // as the other exports' are. True when written.
  bool ExportPicture(const QString& path, QSize size, bool transparent);
  // Effects > Check Solid: the figures in a message box, the offending edges in the view.
  void CheckSolid() override;
  // File > Exit: closes the window, asking first when the tiling is modified.
  void Exit() override;
  // Qt's colour chooser and number dialog, as the View menu's items ask for a value.
  bool AskColor(const std::string& title, Rgb& value) override;
  bool AskNumber(const std::string& title, const std::string& label, int minimum, int maximum,
                 int& value) override;
  bool AskChoice(const std::string& title, const std::string& label,
                 const std::vector<std::string>& items, int& index) override;
  // View > Smooth Edges: the picture drawn with kSmoothEdgeSamples samples a pixel (fewer
  // where the GL offers fewer); there is nothing to smooth without a GL view.
  bool CanSmoothEdges() const override { return glView_ != nullptr; }
  // View > Face Dialog: creates the dialog the first time, then only shows it.
  void ShowFacesDialog() override;
  // Help > About: runs the About box modally.
  void ShowAbout() override;
  // Help > Controls: the mouse gestures and keys of every selection mode, from the tables
  // the editor dispatches with (modeless, kept once made).
  void ShowControls() override;
  QWidget* ControlsWindow() const { return controls_; }
  // Moves a window of the program beside this one (right of it, else left of it, on its
  // screen), so that it does not hide the sphere.
  void PlaceBeside(QWidget* window) const;
  // The reference's text as HTML, one section per selection mode.
  static QString ControlsHtml();

  // The status bar: the hint for the present mode and state, the summary (group, mode,
  // counts), the current face, and the latest command's message ("" once it is gone).
  QString StatusHint() const;
  // The hint as it fits the status bar (elided with "…" when it does not) and what lies
  // under the pointer.
  QString StatusShownHint() const;
  QString StatusUnderPointer() const;
  QString StatusSummary() const;
  QString StatusFace() const;
  QString StatusMessage() const;
  // The label that draws the message at the bar's left (hidden while there is none), and
  // whether the message shown is a refusal or a failure, drawn in kWarningTextColor.
  QLabel* StatusMessageLabel() const;
  bool StatusMessageIsWarning() const;
  // Shows text as the status bar's message until the next command (a warning: a refusal or
  // failure); the hint, the pointer's name and the summary give way while it shows.
  void ShowMessage(const QString& text, bool warning = false);
  void ClearMessage();
  // Select menu: mode 0 points, 1 lines, 2 triangles, 3 faces.
  void SelectMode(int mode);

 private:
  void BuildMenus();
  // True when path names the tiling's own file (through links and hard links where it exists;
  // by its name where it does not): no export writes it.
  bool IsOwnFile(const std::string& path) const;
  // False, with the reason, when one of the files is the tiling's own file.
  bool NoneIsOwnFile(const std::vector<ExportFile>& files, std::string* reason) const;
  // Why an export to path (the tiling's own file) is refused.
  std::string OwnFileReason(const std::string& path) const;
  // The status bar's message after an export: where it went.
  void Exported(const QString& path, const std::string& note = {});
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
  // Changed view settings are kept for the next run and reach the view's samples.
  void KeepViewSettings();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  Editor editor_;
  QWidget* view_ = nullptr;
  ViewWidget* glView_ = nullptr;
  // The view settings as last kept in the user's settings.
  ViewSettings keptSettings_;
  // The editor's state as last shown.
  EditorState shown_;
  FacesDialog* facesDialog_ = nullptr;
  QWidget* controls_ = nullptr;
  ElidedLabel* hintLabel_ = nullptr;
  ElidedLabel* messageLabel_ = nullptr;
  bool messageWarning_ = false;
  // A menu command is running; it showed a message of its own, which its end keeps.
  bool inCommand_ = false;
  bool messageOfCommand_ = false;
  QLabel* underLabel_ = nullptr;
  ElidedLabel* summaryLabel_ = nullptr;
  QLabel* faceLabel_ = nullptr;
  QLabel* swatchLabel_ = nullptr;
  std::map<std::string, QAction*, std::less<>> actions_;
  std::map<QString, QMenu*> menus_;
  WindowDialogs dialogs_;
  std::unique_ptr<FileLifecycle> files_;
  // The recent files the Open Recent menu shows.
  QStringList shownRecentFiles_;
  QList<QAction*> recentActions_;
  bool terminating_ = false;
};

}  // namespace orvalis
