// FileSession: which file the tiling being edited is, and whether it changed since it was
// loaded or saved.
#pragma once

#include <cstdint>
#include <string>

#include "edit/history.h"
#include "edit/selection.h"
#include "io/file_status.h"
#include "model/tiling_document.h"

namespace orvalis {

// A new tiling, or a file's, replaces the document wholesale and starts the history again
// (EditHistory::Restart): what was there before has had its save question, and no Undo may
// bring it back under the new tiling's name. Nothing stays selected or grabbed; face 0 is
// current. OpenTiling refuses a file as ReadTiling does (0, reason), leaving the document,
// the selection and the history as they were.
void StartNewTiling(TilingDocument& document, Selection& selection, EditHistory& history,
                    std::int32_t kind);
int OpenTiling(TilingDocument& document, Selection& selection, EditHistory& history,
               const std::string& path, std::string* reason = nullptr);

// What stands between the tiling and a file it is to be written over.
struct SaveConcerns {
  // The tiling's own file was written or replaced by another program since it was loaded
  // or saved here: saving would overwrite that program's work.
  bool changedOnDisk = false;
  // The file's mode marks it read-only (IsReadOnlyFile); saving would replace it anyway.
  bool readOnly = false;
};

// The tie between the document's history and a file. The tiling has a file (or none,
// "untitled") and is modified while the history's revision differs from the one saved or
// loaded. The tie holds for one start of the history: a load or New done past the session
// (OpenTiling or StartNewTiling called directly) leaves a tiling that is not the file's, which
// counts as modified and is never written under the file's name by SaveToOwnFile.
//
// Paths are as the file system takes them (bytes in the system's encoding), made absolute
// when they become the tiling's file.
class FileSession {
 public:
  // Untitled and unmodified: the history's present state is the empty tiling of a start.
  FileSession() = default;
  explicit FileSession(const EditHistory& history) { Bind(history, "", true); }

  // The tiling's file; "" while untitled.
  const std::string& File() const { return file_; }
  // True while the history holds the tiling this session opened, made or saved (no start of
  // the history since that the session did not make).
  bool Owns(const EditHistory& history) const { return history.Origin() == origin_; }
  // True when Ctrl+S may write without asking for a name: a file, and the history its own.
  bool HasOwnFile(const EditHistory& history) const { return Owns(history) && !file_.empty(); }
  bool IsModified(const EditHistory& history) const {
    return !Owns(history) || history.Revision() != savedRevision_;
  }

  // File > New: an empty tiling of kind, untitled and unmodified.
  void New(TilingDocument& document, Selection& selection, EditHistory& history, std::int32_t kind);
  // Load: on success path becomes the tiling's file, unmodified. A refused file (0, reason)
  // changes nothing, the session included.
  int Open(TilingDocument& document, Selection& selection, EditHistory& history,
           const std::string& path, std::string* reason = nullptr);
  // Loads a recovery file: the tiling gets originalFile as its file ("" for untitled) and is
  // modified, as no file holds it. stamp is the file's state when the tiling was last loaded
  // or saved, as the recovery file carries it (Stamp() of the run that wrote it): Save asks
  // when the file differs from it. Without one (!exists: a recovery file of a version that
  // kept none) the file's state is not known, and Save asks whenever the file is there.
  // Refused as Open is.
  int Restore(TilingDocument& document, Selection& selection, EditHistory& history,
              const std::string& recoveryPath, const std::string& originalFile,
              const FileStamp& stamp = {}, std::string* reason = nullptr);
  // The file's state when the tiling was last loaded or saved here (or restored with);
  // !exists while untitled or not known.
  const FileStamp& Stamp() const { return stamp_; }

  // What a save to path should ask about first.
  SaveConcerns ConcernsOfSaving(const std::string& path) const;
  // Ctrl+S: writes the tiling to its own file. Refused (0, nothing written) unless
  // HasOwnFile: a name must be asked for then.
  int SaveToOwnFile(const TilingDocument& document, const EditHistory& history,
                    std::string* reason = nullptr);
  // Save As: writes the tiling to path, which becomes its file, unmodified. A failed write
  // (0, reason) changes nothing, the session included.
  int SaveAs(const TilingDocument& document, const EditHistory& history, const std::string& path,
             std::string* reason = nullptr);

 private:
  // The one place where the tiling gets its file and its saved revision.
  void Bind(const EditHistory& history, const std::string& file, bool unmodified);

  std::string file_;
  std::uint64_t origin_ = 0;
  std::uint64_t savedRevision_ = 0;
  // The file as it was when loaded or saved here; !exists when untitled or not known.
  FileStamp stamp_;
  // A restored tiling with a file whose state is not known: any file there may be newer.
  bool stampUnknown_ = false;
};

}  // namespace orvalis
