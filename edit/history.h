// EditHistory: the steps of Undo and Redo, each a copy of the document's used tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "model/tiling_document.h"

namespace orvalis {

// The part of a document an edit can change: the kind (its group and meshes follow from it),
// the reserved mesh points (a raise lifts them), and the used prefix of the point, line,
// triangle and face tables. Slots beyond the counts are not kept: nothing reads them.
struct DocumentSnapshot {
  std::int32_t kind = 0;
  std::vector<TilePoint> meshPoints;
  std::vector<TilePoint> points;
  std::vector<TileLine> lines;
  std::vector<TileTriangle> triangles;
  std::vector<FaceColor> faces;

  // Bytes of table data held.
  std::size_t Bytes() const;
};

void CaptureSnapshot(const TilingDocument& document, DocumentSnapshot& snapshot);
// Puts the snapshot's tables back; the group and meshes are rebuilt only when the kind (or
// the number of mesh points) differs.
void RestoreSnapshot(TilingDocument& document, const DocumentSnapshot& snapshot);
// True when the document's tables are bit for bit those of the snapshot.
bool SnapshotMatches(const TilingDocument& document, const DocumentSnapshot& snapshot);

// Memory the steps may hold before the oldest are dropped. At full capacity a step holds
// under 1 MB, so this keeps a few hundred of the largest.
inline constexpr std::size_t kDefaultHistoryBudget = std::size_t(256) << 20;

// A step is opened before a command (Begin) and closed after it (End); it is kept only when
// the command changed the document. A drag keeps its step open from its first move to the
// button's release. Undo and Redo swap the document with the step's copy, so each step
// holds one copy whichever list it is on.
//
// Revision numbers name document states: every kept step gives the state after it a new
// number, and Undo and Redo return to the number of the state they restore. A window
// compares the revision with the one it saved to know whether the document is modified.
class EditHistory {
 public:
  explicit EditHistory(std::size_t budget = kDefaultHistoryBudget) : budget_(budget) {}

  // Opens a step named name (the text of the Undo item): the document as it is now is what
  // its Undo brings back. A step still open is closed first.
  void Begin(const TilingDocument& document, std::string name);
  // Closes the open step. It is kept, and the redo list dropped, when the document differs
  // from its state at Begin; otherwise it is forgotten. Returns true when a step was kept.
  bool End(const TilingDocument& document);
  bool IsOpen() const { return open_; }

  // Runs command() as one step named name and returns what it returns.
  template <typename Command>
  decltype(auto) Record(TilingDocument& document, std::string name, Command&& command) {
    Begin(document, std::move(name));
    struct Closer {
      EditHistory& history;
      TilingDocument& document;
      ~Closer() { history.End(document); }
    } closer{*this, document};
    return command();
  }

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // The name of the step Undo or Redo would take back or do again; "" when there is none.
  // A step still open is not yet on the list.
  const std::string& UndoName() const;
  const std::string& RedoName() const;

  // Take back the last step, or do again the last step taken back; false (nothing changes)
  // when there is none. An open step is closed first.
  bool Undo(TilingDocument& document);
  bool Redo(TilingDocument& document);

  std::uint64_t Revision() const { return revision_; }
  // Forgets every step; the revision stays.
  void Clear();
  // Forgets every step and gives the document as it is now a revision of its own, never
  // given before: the origin of the steps that follow. A load or New starts the history
  // here, so no Undo reaches back past them.
  void Restart();
  // The revision of the latest Restart (0 before any): states of the history since then
  // descend from that one document.
  std::uint64_t Origin() const { return origin_; }

  std::size_t UndoCount() const { return undo_.size(); }
  std::size_t RedoCount() const { return redo_.size(); }
  // Bytes of table data held by all steps.
  std::size_t Bytes() const { return bytes_; }

 private:
  struct Step {
    std::string name;
    DocumentSnapshot snapshot;  // on the undo list the state before, on the redo list after
    std::uint64_t before = 0;
    std::uint64_t after = 0;
  };
  void DropBeyondBudget();
  bool Swap(TilingDocument& document, std::deque<Step>& from, std::deque<Step>& to, bool undo);

  std::size_t budget_;
  std::deque<Step> undo_;
  std::deque<Step> redo_;
  Step pending_;
  bool open_ = false;
  std::uint64_t revision_ = 0;
  std::uint64_t lastRevision_ = 0;
  std::uint64_t origin_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace orvalis
