// WindowDialogs: the file lifecycle's questions and messages as the window's dialogs, and the
// file dialog every command of the window uses.
#pragma once

#include <QFileDialog>
#include <QString>

#include <functional>

#include "app/file_lifecycle.h"

class QWidget;

namespace orvalis {

// The file dialogs' filter and default extension of tilings. "All Files" shows every file,
// also one without an extension.
inline constexpr char kTilingFilter[] = "TIL files (*.til);;All Files (*)";
inline constexpr char kTilingSuffix[] = "til";

class WindowDialogs : public FileDialogs {
 public:
  // Dialogs over parent; showStatus puts a warning (a failure) in the window's status bar.
  WindowDialogs(QWidget* parent, std::function<void(const QString&)> showStatus)
      : parent_(parent), showStatus_(std::move(showStatus)) {}

  // Qt's own file dialog (the same on every desktop): opening accepts only a file that
  // exists, saving asks before it replaces one. It starts in the folder of current (the
  // tiling's file; for a tiling save also at its name), else in the folder of the latest file
  // chosen. An empty name when the user cancelled.
  QString AskFileName(QFileDialog::AcceptMode mode, const char* filter, const char* suffix,
                      const QString& current);

  SaveChoice AskSaveChanges(const QString& name) override;
  std::int32_t AskSymmetry() override;
  QString AskOpenName(const QString& current) override;
  QString AskSaveName(const QString& current) override;
  bool AskOverwriteChanged(const QString& path) override;
  bool AskReplaceReadOnly(const QString& path) override;
  RestoreChoice AskRestore(const QString& name, const QDateTime& when) override;
  // A warning box: "Could not <what> "<path>": <reason>.", the same in the status bar.
  void ShowFailure(const QString& what, const QString& path, const QString& reason) override;
  void ShowRecoveryFailure(const QString& reason, bool warn) override;
  // The present tiling's group, which the symmetry dialog starts with.
  void SetCurrentKind(std::function<std::int32_t()> kind) { currentKind_ = std::move(kind); }

 private:
  QWidget* parent_;
  std::function<void(const QString&)> showStatus_;
  std::function<std::int32_t()> currentKind_;
};

}  // namespace orvalis
