// Editing a tiling document by a script of bytes: every operation, with arguments in range,
// at the edges of the tables or plainly wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "edit/file_session.h"
#include "edit/history.h"
#include "edit/selection.h"
#include "model/tiling_document.h"

namespace orvalis::fuzzing {

// Reads operations from a byte string: one byte names the operation, the bytes after it its
// arguments. Every operation is a step of an edit history; a step that changed the document is
// undone and redone at once, and both must give back the document byte for byte (the pair
// leaves the document as the step made it, so a script means the same with or without them). Point,
// line, triangle and face arguments are drawn mostly from the stored entries, sometimes from just
// outside them (−meshPointCount − 1, the count, NoIndex) and sometimes as any 32-bit value;
// positions are unit directions or any three floats.
//
// Byte 254 names a file operation of the tiling's file session instead, between the edits:
// open a file the driver saved, New, Save, Save As, a restore, or a load or New past the
// session. Each of those but the saves starts a new history, which must hold no step to undo,
// and Save must write the tiling only under its own file's name (never under the name of a
// file another tiling was opened from or saved to). Without a folder (SetFolder) they are
// skipped.
class EditDriver {
 public:
  // Operations per input at most, so that one input stays fast.
  static constexpr int kMaxSteps = 48;

  EditDriver(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // The names of the files the file operations write and open, in folder.
  static constexpr const char* kFileNames[] = {"edit-a.til", "edit-b.til"};
  void SetFolder(const std::string& folder) { folder_ = folder; }

  // Applies the next operation; false, with nothing done, once the bytes or the step budget
  // are used up.
  bool Step(TilingDocument& document);

  int Steps() const { return steps_; }
  // The last operation and its arguments, for failure messages.
  const std::string& LastStep() const { return last_; }
  // Undoes every kept step, which must give back initial (the document before the first step,
  // or as the latest start of the history left it) unless the history dropped old steps, then
  // redoes them all, which must give back the document as it is now. Returns "" or what went
  // wrong.
  std::string RewindAndReplay(TilingDocument& document, const std::string& initial);
  // What was wrong with the last operation's result beyond the document's invariants (a
  // query answering out of range), or "".
  const std::string& Problem() const { return problem_; }

 private:
  std::uint8_t Byte();
  std::int32_t Int32();
  float Float();
  std::int32_t Index(std::int32_t low, std::int32_t count);
  std::int32_t PointIndex(const TilingDocument& d);
  Vector3 Direction();
  float Weight();
  void Note(const char* name, std::initializer_list<std::int64_t> arguments);

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  int steps_ = 0;
  // Undo and redo of a kept step, each compared with the state it must give back.
  void CheckUndoRedo(TilingDocument& d, const std::string& before);
  // The file operations, and what follows every start of the history (session: the session
  // made it, so the file belongs to the new tiling).
  void FileStep(TilingDocument& d);
  void Restarted(const TilingDocument& d, bool session);
  void SaveToOwnFile(const TilingDocument& d);

  std::string last_;
  std::string problem_;
  EditHistory history_{std::size_t(16) << 20};
  std::size_t keptSteps_ = 0;
  std::string folder_;
  FileSession session_{history_};
  // Every start of the history begins a lineage of tilings; the session's file belongs to
  // the lineage that opened, restored or saved it.
  int lineages_ = 0;
  int lineage_ = 0;
  int fileLineage_ = 0;
  bool restarted_ = false;
  std::string restartedAt_;
};

}  // namespace orvalis::fuzzing
