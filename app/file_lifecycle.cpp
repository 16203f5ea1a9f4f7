// The tiling's file from New to Exit: the questions, the session, the recent files and the
// recovery file.
#include "app/file_lifecycle.h"

#include <QFileInfo>

#include <utility>

#include "app/file_names.h"
#include "app/termination.h"
#include "app/user_settings.h"
#include "io/file_status.h"
#include "io/tiling_file.h"

namespace orvalis {
namespace {

// The interval of the recovery writes unless the environment sets one.
constexpr int kRecoveryIntervalMs = 30000;

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// The last part of a path given as bytes.
std::string BaseName(const std::string& path) {
  // The split is made on the bytes: "tilings/star" gives "star", a name without a slash comes back
  // whole, and a path that ends in a slash gives "".
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The editor and the dialogs are held by reference, so both must outlive this object.
FileLifecycle::FileLifecycle(Editor& editor, FileDialogs& dialogs,
                             std::function<void(const Outcome&)> apply,
                             std::function<void()> stateChanged)
    : editor_(editor),
      dialogs_(dialogs),
      apply_(std::move(apply)),
      stateChanged_(std::move(stateChanged)),
      session_(editor.Session().History()),
      recentFiles_(StoredRecentFiles()) {
  // Single shot: once it has fired, the timer stays idle until DocumentChanged starts it again, so
  // an unmodified tiling causes no periodic writes.
  recoveryTimer_.setSingleShot(true);
  recoveryTimer_.setInterval(kRecoveryIntervalMs);
  bool fromEnvironment = false;
  const int interval =
      qEnvironmentVariableIntValue("ORVALIS_RECOVERY_INTERVAL_MS", &fromEnvironment);
  // A variable that is unset or not a whole number leaves fromEnvironment false, and a negative
  // one is ignored, so the 30000 ms stay. 0 is accepted: the write then comes as soon as the event
  // loop runs again.
  if (fromEnvironment && interval >= 0) recoveryTimer_.setInterval(interval);
  QObject::connect(&recoveryTimer_, &QTimer::timeout, [this] { WriteRecovery(); });
}

// --- The state ----------------------------------------------------------------------------------

bool FileLifecycle::IsModified() const {
  return session_.IsModified(editor_.Session().History());
}

QString FileLifecycle::CurrentFile() const {
  return session_.File().empty() ? QString() : FileNameText(session_.File());
}

QString FileLifecycle::DisplayName() const {
  return session_.File().empty() ? QString("Untitled") : FileNameText(BaseName(session_.File()));
}

// The timer is started only when it is idle. With edits at 0 s, 10 s and 20 s and the default
// interval, one write at 30 s holds all three; restarting it at each edit would put the write off
// for as long as the user keeps editing.
void FileLifecycle::DocumentChanged() {
  if (!IsModified()) {
    recoveryTimer_.stop();
    recovery_.Remove();
  } else if (!recoveryTimer_.isActive()) {
    recoveryTimer_.start();
  }
  if (stateChanged_) stateChanged_();
}

// QTimer restarts a running timer when its interval is set, so a pending write is counted anew
// from this call.
void FileLifecycle::SetRecoveryInterval(int milliseconds) {
  recoveryTimer_.setInterval(milliseconds);
}

// True does not mean that a recovery file exists: an unmodified tiling returns it without writing.
// The file name and the stamp go along with the tiling's text because a later Restore needs both.
bool FileLifecycle::WriteRecovery() {
  if (!IsModified()) return true;
  std::string bytes, reason;
  FormatTiling(editor_.Session().Document(), bytes);
  if (recovery_.Write(bytes, session_.File(), session_.Stamp(), &reason)) return true;
  qWarning("Orvalis: cannot write the recovery file %s: %s", qPrintable(recovery_.Path()),
           reason.c_str());
  // The flag is read before it is set, so warn is true for the first failure and false for later
  // ones.
  dialogs_.ShowRecoveryFailure(Text(reason), !recoveryWarned_);
  recoveryWarned_ = true;
  return false;
}

// --- Replacing the tiling -------------------------------------------------------------------

bool FileLifecycle::Replace(const TilingSession::TilingReplacement& replace, const QString& what,
                            const QString& path) {
  // A refusal comes back in the outcome, not as an exception, and apply_ gets the outcome in both
  // cases. After a success DocumentChanged runs first, so the timer and the recovery file already
  // fit the new tiling when the window receives the changes.
  const Outcome changes = editor_.Session().ReplaceTiling(replace);
  if (changes.refused) {
    dialogs_.ShowFailure(what, path, Text(changes.message));
    if (apply_) apply_(changes);
    return false;
  }
  DocumentChanged();
  if (apply_) apply_(changes);
  return true;
}

bool FileLifecycle::MaybeSave() {
  if (!IsModified()) return true;
  switch (dialogs_.AskSaveChanges(DisplayName())) {
    case FileDialogs::SaveChoice::Save:
      // Save can fail, or be cancelled at one of its own questions. Its false is passed on so that
      // the caller stops and the unsaved tiling is not dropped.
      return Save();
    case FileDialogs::SaveChoice::Discard:
      return true;
    case FileDialogs::SaveChoice::Cancel:
      break;
  }
  return false;
}

// A cancelled dialog changes nothing; the view and the display flags stay in any case.
void FileLifecycle::New() {
  if (!MaybeSave()) return;
  const std::int32_t kind = dialogs_.AskSymmetry();
  if (kind == 0) return;
  Create(kind);
}

bool FileLifecycle::NewAfterAsking(std::int32_t kind) {
  if (!MaybeSave()) return false;
  Create(kind);
  return true;
}

void FileLifecycle::Create(std::int32_t kind) {
  Replace(
      [this, kind](TilingDocument& d, Selection& s, EditHistory& h, std::string*) {
        session_.New(d, s, h, kind);
        return 1;
      },
      "create", QString());
}

void FileLifecycle::Load() {
  if (!MaybeSave()) return;
  const QString path = dialogs_.AskOpenName(CurrentFile());
  if (!path.isEmpty()) OpenFile(path);
}

bool FileLifecycle::OpenFile(const QString& path) {
  const std::string local = LocalFileName(path);
  // The callback captures local by reference, so it has to run before OpenFile returns.
  const bool opened =
      Replace([this, &local](TilingDocument& d, Selection& s, EditHistory& h,
                             std::string* reason) { return session_.Open(d, s, h, local, reason); },
              "load", path);
  // The name is taken from the session, not from path: where Qt had put U+FFFD for lost bytes, the
  // list then holds text that LocalFileName can turn back into the file's bytes.
  if (opened) AddRecentFile(CurrentFile());
  return opened;
}

bool FileLifecycle::OpenAfterAsking(const QString& path) {
  return MaybeSave() && OpenFile(path);
}

// At once after a restore: the caller removes the left-over file next, and a second crash
// before the first interval ends must not lose what was restored.
bool FileLifecycle::Restore(const QString& recoveryPath, const std::string& originalFile,
                            const FileStamp& stamp, std::string* reason) {
  const std::string local = LocalFileName(recoveryPath);
  // This does not go through Replace, which would show the failure itself: RestoreRecovery and
  // OfferRecovery each report a refusal in their own way, the latter together with where the file
  // went.
  const Outcome changes = editor_.Session().ReplaceTiling(
      [&](TilingDocument& d, Selection& s, EditHistory& h, std::string* why) {
        return session_.Restore(d, s, h, local, originalFile, stamp, why);
      });
  if (changes.refused) {
    if (reason) *reason = changes.message;
    if (apply_) apply_(changes);
    return false;
  }
  DocumentChanged();
  if (apply_) apply_(changes);
  WriteRecovery();
  return true;
}

// No save question is asked here, so a caller whose tiling may be modified has to settle that
// first.
bool FileLifecycle::RestoreRecovery(const QString& recoveryPath, const std::string& originalFile,
                                    const FileStamp& stamp) {
  std::string reason;
  if (Restore(recoveryPath, originalFile, stamp, &reason)) return true;
  dialogs_.ShowFailure("restore", recoveryPath, Text(reason));
  return false;
}

void FileLifecycle::MoveAsideBroken(OrphanRecovery& orphan, const std::string& reason) {
  // Copied before the move, so the message names the place where the file was found.
  const QString path = orphan.tilingPath;
  const QString aside = orphan.MoveAside();
  const QString where =
      aside.isEmpty() ? QString("; it is removed") : QString("; it is moved to \"%1\"").arg(aside);
  dialogs_.ShowFailure("restore", path, Text(reason) + where);
}

bool FileLifecycle::OfferRecovery() {
  for (OrphanRecovery& orphan : FindOrphanRecoveries()) {
    // A termination signal ends the start-up: the orphans left stay for the next run.
    if (TerminationRequested()) break;
    // Tested before broken: a blocked orphan is left untouched, whatever else is recorded about
    // it.
    if (!orphan.blocked.empty()) {
      dialogs_.ShowFailure("offer the recovery file", orphan.tilingPath, Text(orphan.blocked));
      continue;
    }
    if (!orphan.broken.empty()) {
      MoveAsideBroken(orphan, orphan.broken);
      continue;
    }
    const QString name = orphan.originalFile.empty() ? QString("an untitled tiling")
                                                     : FileNameText(BaseName(orphan.originalFile));
    // The recovery file's own modification time tells the user how recent the changes in it are.
    const QDateTime when = QFileInfo(orphan.tilingPath).lastModified();
    switch (dialogs_.AskRestore(name, when)) {
      case FileDialogs::RestoreChoice::Restore: {
        std::string reason;
        // The window now keeps its own recovery file of what was restored.
        if (Restore(orphan.tilingPath, orphan.originalFile, orphan.stamp, &reason)) {
          orphan.Discard();
          // The offers end here, since restoring another orphan would replace the tiling just
          // restored. The remaining ones are not touched.
          return true;
        }
        // Offered once: it goes where no start looks for it again.
        MoveAsideBroken(orphan, reason);
        break;
      }
      case FileDialogs::RestoreChoice::Discard:
        orphan.Discard();
        break;
      case FileDialogs::RestoreChoice::Later:
        break;
    }
  }
  return false;
}

// --- Saving -------------------------------------------------------------------------------------

bool FileLifecycle::Save() {
  if (!session_.HasOwnFile(editor_.Session().History())) return SaveAs();
  return WriteTo(session_.File(), true);
}

bool FileLifecycle::SaveAs() {
  const QString path = dialogs_.AskSaveName(CurrentFile());
  return !path.isEmpty() && WriteTo(LocalFileName(path), false);
}

// A failed or declined save leaves the tiling, its file and its modified mark as they were.
bool FileLifecycle::WriteTo(const std::string& path, bool own) {
  const QString text = FileNameText(AbsolutePath(path));
  // One save can raise both questions. They come before anything is written, and a no to either
  // returns false, which through Save also stops a MaybeSave.
  const SaveConcerns concerns = session_.ConcernsOfSaving(path);
  if (concerns.changedOnDisk && !dialogs_.AskOverwriteChanged(text)) return false;
  if (concerns.readOnly && !dialogs_.AskReplaceReadOnly(text)) return false;
  std::string reason;
  const EditHistory& history = editor_.Session().History();
  const int written = own ? session_.SaveToOwnFile(editor_.Session().Document(), history, &reason)
                          : session_.SaveAs(editor_.Session().Document(), history, path, &reason);
  if (written != 1) {
    dialogs_.ShowFailure("save", text, Text(reason));
    return false;
  }
  AddRecentFile(CurrentFile());
  // Saving does not edit the document, but it does change what counts as modified: this call then
  // stops the timer, removes the recovery file and has the title updated.
  DocumentChanged();
  return true;
}

// --- Recent files -----------------------------------------------------------------------------

void FileLifecycle::AddRecentFile(const QString& path) {
  recentFiles_ = WithRecentFile(recentFiles_, path);
  StoreRecent();
}

void FileLifecycle::ClearRecentFiles() {
  recentFiles_.clear();
  StoreRecent();
}

// Each change to the list after construction ends here, so the stored settings and the Open Recent
// menu keep up with it.
void FileLifecycle::StoreRecent() {
  StoreRecentFiles(recentFiles_);
  if (stateChanged_) stateChanged_();
}

void FileLifecycle::OpenRecent(const QString& path) {
  const std::string local = LocalFileName(path);
  const FileKind kind = KindOf(local);
  // An entry whose kind cannot be determined is not dropped. It goes on to OpenAfterAsking, where
  // a failed load gives the reader's own reason.
  if (kind != FileKind::Regular && kind != FileKind::Unknown) {
    const std::string why = kind == FileKind::Missing ? std::string("the file no longer exists")
                                                      : NotARegularFile(local);
    dialogs_.ShowFailure("open", path, Text(why) + "; it is taken off the recent files");
    recentFiles_.removeAll(path);
    StoreRecent();
    return;
  }
  OpenAfterAsking(path);
}

// --- The end of the run -------------------------------------------------------------------------

bool FileLifecycle::Close() {
  if (!MaybeSave()) return false;
  // After Discard the tiling still counts as modified, so DocumentChanged would keep the recovery
  // file; it is removed by hand. The timer stops first, so that no late write puts the file back.
  recoveryTimer_.stop();
  recovery_.Remove();
  return true;
}

void FileLifecycle::KeepForNextRun() {
  recoveryTimer_.stop();
  // IsModified is asked first because WriteRecovery also returns true when it had nothing to
  // write. Keep is reached only once the present edits are in the file.
  if (IsModified() && WriteRecovery()) recovery_.Keep();
}

}  // namespace orvalis
