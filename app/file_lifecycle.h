// FileLifecycle: the tiling's life as a file (New, open, save, save as, the recent files,
// crash recovery and the questions before a tiling is dropped or a file overwritten), with
// no widgets: the window answers its questions through FileDialogs.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>

#include "app/editor.h"
#include "app/recovery.h"
#include "edit/file_session.h"

namespace orvalis {

// How the file lifecycle asks the user and tells them: the window answers with dialogs, the
// tests with a script. File names are text (FileNameText); "" from a file dialog means
// cancelled.
class FileDialogs {
 public:
  enum class SaveChoice { Save, Discard, Cancel };
  enum class RestoreChoice { Restore, Discard, Later };

  virtual ~FileDialogs() = default;

  // "Save changes to <name>?" before a modified tiling is dropped.
  virtual SaveChoice AskSaveChanges(const QString& name) = 0;
  // The symmetry of a new tiling: a SymmetryKind value, 0 when cancelled.
  virtual std::int32_t AskSymmetry() = 0;
  // A tiling to open, or a name to save as; current is the tiling's file ("" untitled).
  virtual QString AskOpenName(const QString& current) = 0;
  virtual QString AskSaveName(const QString& current) = 0;
  // Before Save overwrites its file that another program wrote since: true to overwrite.
  virtual bool AskOverwriteChanged(const QString& path) = 0;
  // Before a save replaces a file marked read-only: true to replace it.
  virtual bool AskReplaceReadOnly(const QString& path) = 0;
  // A recovery file left by a run that ended without saving name's changes at when.
  virtual RestoreChoice AskRestore(const QString& name, const QDateTime& when) = 0;
  // "Could not <what> <path>: <reason>."
  virtual void ShowFailure(const QString& what, const QString& path, const QString& reason) = 0;
  // A recovery write failed: the edits are not protected. Shown every time where it stays
  // visible (the status bar); warn is set for the first failure of the run only.
  virtual void ShowRecoveryFailure(const QString& reason, bool warn) = 0;
};

class FileLifecycle {
 public:
  // The editor whose tiling this is, the dialogs, what the window does with the editor's
  // changes of a load or New (apply), and what it does when the file, the modified mark or
  // the recent files change (stateChanged: the title, the Open Recent menu).
  FileLifecycle(Editor& editor, FileDialogs& dialogs, std::function<void(const Outcome&)> apply,
                std::function<void()> stateChanged);
  FileLifecycle(const FileLifecycle&) = delete;
  FileLifecycle& operator=(const FileLifecycle&) = delete;

  // --- The commands -------------------------------------------------------------------------
  //
  // Commands that would drop a modified tiling ask first (MaybeSave). Opening and New start
  // the tiling's history again: Undo never takes back a load, and Save never writes a tiling
  // under a file name that is not its own.

  // File > New: the save question, the symmetry dialog, then an untitled empty tiling.
  void New();
  // The same for the kind (a SymmetryKind value) without the symmetry dialog (start-up's
  // --new GROUP). True unless the save question was cancelled.
  bool NewAfterAsking(std::int32_t kind);
  // File > Load Tiling...: the save question, the file dialog, then OpenFile.
  void Load();
  // Ctrl+S: writes to the tiling's own file, or asks for a name when it has none. Before
  // overwriting it asks when another program changed the file since it was loaded or saved,
  // and when the file is marked read-only. True when the tiling was written.
  bool Save();
  // Save Tiling...: always asks for a name, then as Save. True when written.
  bool SaveAs();
  // File > Open Recent: an entry that is gone or is not a regular file is reported as such
  // and leaves the list; otherwise OpenAfterAsking.
  void OpenRecent(const QString& path);
  void ClearRecentFiles();
  // A file opened from outside the menus (a drop, the command line after a restore).
  bool OpenAfterAsking(const QString& path);
  // Asks "Save changes to <name>?" when the tiling is modified: Save (true only when the save
  // succeeded), Discard (true) or Cancel (false). True at once when nothing is modified.
  bool MaybeSave();
  // Loads path without asking: on success it becomes the tiling's file, unmodified, and the
  // latest recent file. A file that cannot be read leaves the tiling as it was, after a
  // failure message with the file and the reader's reason. True when loaded.
  bool OpenFile(const QString& path);
  // Offers each recovery file left by a run that ended without saving, oldest first:
  // Restore opens it (modified, under its own file name), removes it and ends the offers;
  // one that cannot be restored (or whose name record cannot be read) is reported and moved
  // aside, never offered again; one that cannot be offered now (its lock) is reported with
  // the reason and stays; Discard removes it; Later keeps it for the next start. True when
  // one was restored.
  bool OfferRecovery();
  // Loads a recovery file: the tiling keeps originalFile (bytes; "" untitled) as its file,
  // and the file's state as stamp says it was when last loaded or saved (FileSession::Restore),
  // is marked modified and is written to this run's own recovery file at once.
  bool RestoreRecovery(const QString& recoveryPath, const std::string& originalFile,
                       const FileStamp& stamp = {});
  // The window closes: MaybeSave, then this run's recovery file goes. False: stay open.
  bool Close();
  // A termination signal (logout, shutdown): the modified tiling goes to the recovery file
  // at once and stays there for the next start.
  void KeepForNextRun();

  // --- The state ----------------------------------------------------------------------------

  // Every change of the document ends here (the window's Apply): the modified mark and the
  // recovery timer follow the history's revision.
  void DocumentChanged();
  bool IsModified() const;
  // The tiling's file as text; "" while untitled.
  QString CurrentFile() const;
  // As the save question and the title name the tiling: the file's name, or "Untitled".
  QString DisplayName() const;
  const FileSession& Session() const { return session_; }
  // The recent files, the latest first.
  const QStringList& RecentFiles() const { return recentFiles_; }

  // Crash recovery: the modified tiling is written to RecoveryPath() at most once per
  // interval after an edit (ORVALIS_RECOVERY_INTERVAL_MS, 30 s by default).
  void SetRecoveryInterval(int milliseconds);
  QString RecoveryPath() const { return recovery_.Path(); }
  // Writes the recovery file now when the tiling is modified; a failure is shown through
  // ShowRecoveryFailure. True when nothing needed writing or it was written.
  bool WriteRecovery();

 private:
  // Writes the tiling to path (bytes) after the questions a save asks; own: Ctrl+S to the
  // tiling's own file. True when written.
  bool WriteTo(const std::string& path, bool own);
  // The untitled empty tiling of kind in place of the present one.
  void Create(std::int32_t kind);
  // Loads a recovery file as RestoreRecovery does; a refusal only gives its reason.
  bool Restore(const QString& recoveryPath, const std::string& originalFile, const FileStamp& stamp,
               std::string* reason);
  // Reports a recovery file that cannot be restored and moves it aside, never offered again.
  void MoveAsideBroken(OrphanRecovery& orphan, const std::string& reason);
  // Replaces the tiling through the session; a refusal is reported as "Could not <what>".
  bool Replace(const TilingSession::TilingReplacement& replace, const QString& what,
               const QString& path);
  void AddRecentFile(const QString& path);
  void StoreRecent();

  Editor& editor_;
  FileDialogs& dialogs_;
  std::function<void(const Outcome&)> apply_;
  std::function<void()> stateChanged_;
  FileSession session_;
  QStringList recentFiles_;
  RecoveryFile recovery_;
  QTimer recoveryTimer_;
  bool recoveryWarned_ = false;
};

}  // namespace orvalis
