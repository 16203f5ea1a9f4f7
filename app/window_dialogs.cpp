// The questions of the tiling's file as message boxes, the symmetry dialog and Qt's file
// dialog.
#include "app/window_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <cstring>

#include "app/dialogs.h"
#include "app/user_settings.h"

namespace orvalis {
namespace {

// Only the part after the last slash is kept, so the questions show the file's name without its
// folder.
QString NameOf(const QString& path) {
  return QFileInfo(path).fileName();
}

// A warning with "Save" and "Cancel", Cancel the default: true for Save.
bool ConfirmSave(QWidget* parent, const QString& text, const QString& details) {
  QMessageBox box(QMessageBox::Warning, "Orvalis", text, QMessageBox::Save | QMessageBox::Cancel,
                  parent);
  box.setInformativeText(details);
  box.setDefaultButton(QMessageBox::Cancel);
  box.setEscapeButton(QMessageBox::Cancel);
  // exec() gives the standard button that closed the box. Esc and the window's close button count
  // as Cancel, so only a deliberate Save returns true.
  return box.exec() == QMessageBox::Save;
}

}  // namespace

// Shared by the tiling's Open and Save As and by callers with their own filter and suffix. The
// dialog is fully set up before exec() blocks, and each way of leaving without a file returns a
// null QString, which callers see as empty.
QString WindowDialogs::AskFileName(QFileDialog::AcceptMode mode, const char* filter,
                                   const char* suffix, const QString& current) {
  QFileDialog dialog(parent_);
  // Qt's own dialog, the same on every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  dialog.setWindowTitle(mode == QFileDialog::AcceptSave ? "Save As" : "Open");
  // Saving asks before it replaces a file (Qt's default for a save dialog); opening accepts
  // only a file that exists.
  dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                     : QFileDialog::ExistingFile);
  // Qt expects a list here: kTilingFilter splits at ";;" into "TIL files (*.til)" and "All Files
  // (*)".
  dialog.setNameFilters(QString::fromUtf8(filter).split(";;"));
  // This suffix holds until the user picks a filter, when the handler below replaces it.
  dialog.setDefaultSuffix(QString::fromUtf8(suffix));
  // A filter naming its own extension ("JPEG pictures (*.jpg *.jpeg)") gives a typed name
  // without one its first extension; "All Files (*)" keeps the given suffix.
  QObject::connect(
      &dialog, &QFileDialog::filterSelected, &dialog, [&dialog, suffix](const QString& f) {
        // For "JPEG pictures (*.jpg *.jpeg)" star is 14, the search from 17 stops at the space at
        // 20, and mid(17, 3) gives "jpg". For "All Files (*)" star is -1, which selects the given
        // suffix whatever end is.
        const qsizetype star = f.indexOf("(*.");
        const qsizetype end = f.indexOf(QRegularExpression("[ )]"), star + 3);
        dialog.setDefaultSuffix(star >= 0 && end > star + 3 ? f.mid(star + 3, end - star - 3)
                                                            : QString::fromUtf8(suffix));
      });
  const QString lastFolder = StoredLastFolder();
  // The stored folder may have been removed or renamed since, so it is used only while it is still
  // a directory.
  if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir()) dialog.setDirectory(lastFolder);
  if (!current.isEmpty()) {
    // Set after the stored folder so that the current file's folder wins.
    dialog.setDirectory(QFileInfo(current).absolutePath());
    // strcmp compares the characters, not the pointers. A save with another suffix gets the folder
    // but no proposed name, so the tiling's own name is not offered for a different format.
    if (std::strcmp(suffix, kTilingSuffix) == 0 && mode == QFileDialog::AcceptSave)
      dialog.selectFile(QFileInfo(current).fileName());
  }
  // A cancelled dialog leaves here, before StoreLastFolder(), so the remembered folder stays as it
  // was.
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return QString();
  StoreLastFolder(QFileInfo(files.first()).absolutePath());
  return files.first();
}

FileDialogs::SaveChoice WindowDialogs::AskSaveChanges(const QString& name) {
  QMessageBox box(QMessageBox::Warning, "Orvalis", QString("Save changes to %1?").arg(name),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent_);
  box.setInformativeText("Your changes will be lost if you don't save them.");
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  // Closing the box or pressing Esc reports Cancel, which falls to the default branch, so changes
  // are discarded only on an explicit Discard.
  switch (box.exec()) {
    case QMessageBox::Save:
      return SaveChoice::Save;
    case QMessageBox::Discard:
      return SaveChoice::Discard;
    default:
      return SaveChoice::Cancel;
  }
}

std::int32_t WindowDialogs::AskSymmetry() {
  // Calling an empty std::function throws, so without a SetCurrentKind() callback the dialog
  // starts at kIcosahedral. A result of 0 means that the user cancelled.
  SymmetryDialog dialog(parent_, currentKind_ ? currentKind_() : kIcosahedral);
  return dialog.exec() == QDialog::Accepted ? dialog.chosenKind : 0;
}

QString WindowDialogs::AskOpenName(const QString& current) {
  return AskFileName(QFileDialog::AcceptOpen, kTilingFilter, kTilingSuffix, current);
}

QString WindowDialogs::AskSaveName(const QString& current) {
  return AskFileName(QFileDialog::AcceptSave, kTilingFilter, kTilingSuffix, current);
}

bool WindowDialogs::AskOverwriteChanged(const QString& path) {
  return ConfirmSave(parent_,
                     QString("%1 was changed by another program since it was opened or saved "
                             "here.")
                         .arg(NameOf(path)),
                     "Saving replaces those changes with this tiling. Save anyway?");
}

bool WindowDialogs::AskReplaceReadOnly(const QString& path) {
  return ConfirmSave(parent_, QString("%1 is read-only.").arg(NameOf(path)),
                     "Replace it with this tiling anyway? It stays read-only.");
}

FileDialogs::RestoreChoice WindowDialogs::AskRestore(const QString& name, const QDateTime& when) {
  QMessageBox box(QMessageBox::Question, "Orvalis",
                  QString("Orvalis ended without saving changes to %1.").arg(name),
                  QMessageBox::Discard, parent_);
  box.setInformativeText(
      QString("Restore the tiling as it was at %1?").arg(when.toString("yyyy-MM-dd hh:mm:ss")));
  QPushButton* restore = box.addButton("&Restore", QMessageBox::AcceptRole);
  box.setDefaultButton(restore);
  box.exec();
  // Restore is a custom button, not a StandardButton, so the answer is read by comparing
  // clickedButton() with the button pointers instead of using exec()'s result.
  if (box.clickedButton() == restore) return RestoreChoice::Restore;
  if (box.clickedButton() == box.button(QMessageBox::Discard)) return RestoreChoice::Discard;
  return RestoreChoice::Later;
}

void WindowDialogs::ShowFailure(const QString& what, const QString& path, const QString& reason) {
  // The three-argument arg() fills all places in one pass. With chained calls, a path containing
  // "%3" would have that text replaced by the reason.
  const QString text =
      QString("Could not %1 \"%2\": %3.").arg(what, QDir::toNativeSeparators(path), reason);
  // Also in the status bar, as a warning, once the box is closed.
  if (showStatus_) showStatus_(text);
  QMessageBox box(QMessageBox::Warning, "Orvalis", text, QMessageBox::Ok, parent_);
  box.exec();
}

void WindowDialogs::ShowRecoveryFailure(const QString& reason, bool warn) {
  const QString text =
      QString(
          "The recovery file cannot be written (%1): your changes are not protected "
          "against a crash until you save them.")
          .arg(reason);
  if (showStatus_) showStatus_(text);
  // Without warn the status bar text is the only notice and the call returns without waiting for
  // the user.
  if (!warn) return;
  QMessageBox box(QMessageBox::Warning, "Orvalis", text, QMessageBox::Ok, parent_);
  box.exec();
}

}  // namespace orvalis
