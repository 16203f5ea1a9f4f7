// The tie between the edit history and the tiling's file: loads and New start the history
// again, saves and loads set the saved revision.
#include "edit/file_session.h"

#include "edit/commands.h"
#include "io/tiling_file.h"

namespace orvalis {

void StartNewTiling(TilingDocument& document, Selection& selection, EditHistory& history,
                    std::int32_t kind) {
  NewTiling(document, selection, kind);
  history.Restart();
}

int OpenTiling(TilingDocument& document, Selection& selection, EditHistory& history,
               const std::string& path, std::string* reason) {
  if (LoadTiling(document, selection, path, reason) != 1) return 0;
  history.Restart();
  return 1;
}

void FileSession::Bind(const EditHistory& history, const std::string& file, bool unmodified) {
  file_ = file.empty() ? file : AbsolutePath(file);
  origin_ = history.Origin();
  // A revision no history gives: a restored tiling differs from every file.
  savedRevision_ = unmodified ? history.Revision() : ~std::uint64_t(0);
  stamp_ = unmodified && !file_.empty() ? StampOf(file_) : FileStamp{};
  stampUnknown_ = false;
}

void FileSession::New(TilingDocument& document, Selection& selection, EditHistory& history,
                      std::int32_t kind) {
  StartNewTiling(document, selection, history, kind);
  Bind(history, "", true);
}

int FileSession::Open(TilingDocument& document, Selection& selection, EditHistory& history,
                      const std::string& path, std::string* reason) {
  if (OpenTiling(document, selection, history, path, reason) != 1) return 0;
  Bind(history, path, true);
  return 1;
}

int FileSession::Restore(TilingDocument& document, Selection& selection, EditHistory& history,
                         const std::string& recoveryPath, const std::string& originalFile,
                         const FileStamp& stamp, std::string* reason) {
  if (OpenTiling(document, selection, history, recoveryPath, reason) != 1) return 0;
  Bind(history, originalFile, false);
  if (!file_.empty()) {
    stamp_ = stamp;
    stampUnknown_ = !stamp.exists;
  }
  return 1;
}

SaveConcerns FileSession::ConcernsOfSaving(const std::string& path) const {
  SaveConcerns concerns;
  concerns.readOnly = IsReadOnlyFile(path);
  // A file that is gone is simply written again; one that is there but no longer as it was
  // left here was written by someone else.
  if ((stamp_.exists || stampUnknown_) && !file_.empty() && AbsolutePath(path) == file_) {
    const FileStamp now = StampOf(path);
    concerns.changedOnDisk = now.exists && (stampUnknown_ || now != stamp_);
  }
  return concerns;
}

int FileSession::SaveToOwnFile(const TilingDocument& document, const EditHistory& history,
                               std::string* reason) {
  if (!HasOwnFile(history)) {
    if (reason) *reason = "the tiling has no file of its own";
    return 0;
  }
  return SaveAs(document, history, file_, reason);
}

int FileSession::SaveAs(const TilingDocument& document, const EditHistory& history,
                        const std::string& path, std::string* reason) {
  if (WriteTiling(document, path, reason) != 1) return 0;
  Bind(history, path, true);
  return 1;
}

}  // namespace orvalis
