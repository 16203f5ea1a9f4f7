// Snapshots of the document's tables and the Undo and Redo lists.
#include "edit/history.h"

#include <cstring>

namespace orvalis {
namespace {

template <typename Record>
void CopyOut(const Record* first, std::int32_t count, std::vector<Record>& into) {
  // A zero or negative count leaves the table empty, and whatever an earlier capture put there is
  // replaced.
  into.assign(first, first + (count > 0 ? count : 0));
}

template <typename Record>
bool SameRecords(const Record* first, std::int32_t count, const std::vector<Record>& kept) {
  if (count < 0 || std::size_t(count) != kept.size()) return false;
  // An empty table counts as equal before memcmp sees its pointer. Otherwise raw bytes are
  // compared: 0.0 and -0.0 differ, while a NaN with unchanged bits matches itself.
  return count == 0 || std::memcmp(first, kept.data(), kept.size() * sizeof(Record)) == 0;
}

template <typename Record>
std::size_t BytesOf(const std::vector<Record>& records) {
  return records.size() * sizeof(Record);
}

const TilePoint* FirstMeshPoint(const TilingDocument& d) {
  // Mesh points have negative indices, so with 12 of them the run starts at Point(-12) and ends at
  // Point(-1).
  return &d.Point(-d.meshPointCount());
}

// UndoName and RedoName return references, so the empty name has to outlive the call.
const std::string kNoName;

}  // namespace

std::size_t DocumentSnapshot::Bytes() const {
  return BytesOf(meshPoints) + BytesOf(points) + BytesOf(lines) + BytesOf(triangles) +
         BytesOf(faces);
}

void CaptureSnapshot(const TilingDocument& d, DocumentSnapshot& s) {
  s.kind = d.Group().kind;
  CopyOut(FirstMeshPoint(d), d.meshPointCount(), s.meshPoints);
  CopyOut(d.UserPoints(), d.pointCount(), s.points);
  CopyOut(d.lines().data(), d.lineCount(), s.lines);
  CopyOut(d.triangles().data(), d.triangleCount(), s.triangles);
  CopyOut(d.faceColors().data(), d.faceCount(), s.faces);
}

void RestoreSnapshot(TilingDocument& d, const DocumentSnapshot& s) {
  // A snapshot's kind is one a document had, so Init knows it.
  if (d.Group().kind != s.kind || std::size_t(d.meshPointCount()) != s.meshPoints.size()) {
    // Init has to come before the tables are put back, so that the snapshot's tables are what
    // remains.
    d.Init(s.kind);
  }
  d.ReplaceMeshPoints(s.meshPoints);
  d.ReplaceUserTables(s.points, s.lines, s.triangles);
  d.ReplaceFaceColors(s.faces, std::int32_t(s.faces.size()));
}

bool SnapshotMatches(const TilingDocument& d, const DocumentSnapshot& s) {
  return d.Group().kind == s.kind &&
         SameRecords(FirstMeshPoint(d), d.meshPointCount(), s.meshPoints) &&
         SameRecords(d.UserPoints(), d.pointCount(), s.points) &&
         SameRecords(d.lines().data(), d.lineCount(), s.lines) &&
         SameRecords(d.triangles().data(), d.triangleCount(), s.triangles) &&
         SameRecords(d.faceColors().data(), d.faceCount(), s.faces);
}

void EditHistory::Begin(const TilingDocument& document, std::string name) {
  if (open_) End(document);
  pending_.name = std::move(name);
  CaptureSnapshot(document, pending_.snapshot);
  open_ = true;
}

bool EditHistory::End(const TilingDocument& document) {
  if (!open_) return false;
  open_ = false;
  if (SnapshotMatches(document, pending_.snapshot)) return false;
  // The sizes can only be read while the steps exist, so they leave the total before the list is
  // cleared.
  for (const Step& step : redo_)
    bytes_ -= step.snapshot.Bytes();
  redo_.clear();
  pending_.before = revision_;
  // Numbers are never reused: after an Undo from 3 to 2, the next kept step runs from 2 to 4, so a
  // save made at 3 cannot be mistaken for the new state.
  pending_.after = revision_ = ++lastRevision_;
  bytes_ += pending_.snapshot.Bytes();
  undo_.push_back(std::move(pending_));
  pending_ = Step{};
  DropBeyondBudget();
  return true;
}

// The newest step always stays, however large.
void EditHistory::DropBeyondBudget() {
  // With a budget of 100, steps of 60 and 50 lose the older one, while a lone step of 150 stays.
  // Redo steps count towards the total but are not dropped here.
  while (bytes_ > budget_ && undo_.size() + redo_.size() > 1 && !undo_.empty()) {
    bytes_ -= undo_.front().snapshot.Bytes();
    undo_.pop_front();
  }
}

const std::string& EditHistory::UndoName() const {
  return undo_.empty() ? kNoName : undo_.back().name;
}

const std::string& EditHistory::RedoName() const {
  return redo_.empty() ? kNoName : redo_.back().name;
}

// The step on top of from goes back into the document, the document's state into the step,
// and the step onto to.
bool EditHistory::Swap(TilingDocument& document, std::deque<Step>& from, std::deque<Step>& to,
                       bool undo) {
  // Closing a changed step puts it on the undo list and empties the redo list, so Undo takes back
  // that very step and Redo then finds nothing.
  if (open_) End(document);
  if (from.empty()) return false;
  Step step = std::move(from.back());
  from.pop_back();
  DocumentSnapshot current;
  // The present state must be copied before RestoreSnapshot overwrites it.
  CaptureSnapshot(document, current);
  RestoreSnapshot(document, step.snapshot);
  bytes_ += current.Bytes();
  bytes_ -= step.snapshot.Bytes();
  step.snapshot = std::move(current);
  revision_ = undo ? step.before : step.after;
  to.push_back(std::move(step));
  return true;
}

bool EditHistory::Undo(TilingDocument& document) {
  return Swap(document, undo_, redo_, true);
}

bool EditHistory::Redo(TilingDocument& document) {
  return Swap(document, redo_, undo_, false);
}

void EditHistory::Clear() {
  undo_.clear();
  redo_.clear();
  open_ = false;
  pending_ = Step{};
  bytes_ = 0;
}

void EditHistory::Restart() {
  Clear();
  // Clear leaves lastRevision_ alone, so this number is new and a FileSession bound to an earlier
  // origin stops owning the history.
  revision_ = origin_ = ++lastRevision_;
}

}  // namespace orvalis
