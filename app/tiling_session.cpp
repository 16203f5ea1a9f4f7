// The tiling session: the document and its history, the selections, and the commands that
// change them.
#include "app/tiling_session.h"

#include <algorithm>

#include "edit/file_session.h"
#include "geometry/symmetry_kind.h"

namespace orvalis {
namespace {

// What a fill did, in words: why it added nothing, or what it added.
std::string FillMessage(const FillReport& report, std::int32_t face, const char* group = nullptr) {
  // The face number is the one that was current when the fill was asked for. In a two-colour fill
  // it is the first of the two faces, and the second is face + 1.
  const std::string faceName = "face " + std::to_string(face);
  // The flags in the report are tested before its status, and the first one set decides the text.
  // A report that carries several reasons therefore gives only the earliest of them in this order.
  if (report.noColouringSubgroup) {
    return std::string("Not filled: the group ") + (group != nullptr ? group : "") +
           " has no subgroup of index 2, so its images cannot take two colours.";
  }
  if (report.imageCovered) {
    return "Not filled: face " + std::to_string(report.coveringFace) + " already covers " +
           (report.partly ? "part of an image" : "an image") + " of this region.";
  }
  if (report.alreadyFilled) {
    return "Not filled: face " + std::to_string(report.coveringFace) + " already covers " +
           (report.partly ? "part of this region." : "this region.");
  }
  if (report.singlePoint) {
    return "Not filled: a corner of the region is a single point (a raised rim), which has "
           "no images.";
  }
  // Only Filled leaves this switch by a break; each other status returns its own text. Everything
  // below can therefore take it that the fill went through.
  switch (report.status) {
    case FillStatus::Filled:
      break;
    case FillStatus::NoArea:
      return "The fill added no triangles: the walk from the selected line encloses no area.";
    case FillStatus::InvalidStart:
      return "Nothing filled: select a line first (Select > Lines, then click a line).";
    case FillStatus::WalkNotClosed:
      return "Nothing filled: the walk from the selected line does not come back to it; "
             "the region is not closed.";
    case FillStatus::BadPoint:
      return "Nothing filled: a point of the region is not a usable sphere point.";
    case FillStatus::TableFull:
      return "Nothing filled: the triangles would not fit in the triangle table.";
    default: {
      // The hull's own text, without its line end.
      std::string message = FillStatusMessage(report.status);
      // Every trailing line end is removed, not just one. Testing empty() first keeps back() from
      // being called on an empty text, which would be undefined.
      while (!message.empty() && message.back() == '\n')
        message.pop_back();
      return "Nothing filled: " + message;
    }
  }
  if (report.facingAway) {
    return "The fill went round the outside of the region: its triangles face away. Undo, "
           "select the line's other end and fill again.";
  }
  std::string message = "Filled: " + std::to_string(report.added) +
                        (report.added == 1 ? " triangle in " : " triangles in ") + faceName;
  // The added count covers both faces, so the first face's share is the difference. With face 2,
  // 120 added and 60 of them in the other face, the text reads "Filled: 60 triangles in face 2 and
  // 60 in face 3".
  if (report.addedOther > 0) {
    message = "Filled: " + std::to_string(report.added - report.addedOther) + " triangles in " +
              faceName + " and " + std::to_string(report.addedOther) + " in face " +
              std::to_string(face + 1);
  }
  // The region's own count is given only when it differs from the total, as it does when images
  // were filled too: 120 added for a region of 2 gives "(2 and its images)".
  if (report.added != report.region) {
    message += " (" + std::to_string(report.region) + " and its images)";
  }
  if (report.coveredImages > 0) {
    message += "; " + std::to_string(report.coveredImages) +
               (report.coveredImages == 1 ? " image already covered was"
                                          : " images already covered were") +
               " left out";
  }
  if (report.selfImage) {
    message +=
        "; the region is its own image under an element that swaps the colours (a mirror "
        "through it, or a turn outside T), so all its images are in " +
        faceName;
  }
  return message + ".";
}

}  // namespace

const char* SelectModeName(std::int32_t mode) {
  switch (mode) {
    case kSelectPoints:
      return "Points";
    case kSelectLines:
      return "Lines";
    case kSelectTriangles:
      return "Triangles";
    case kSelectFaces:
      return "Faces";
    default:
      return "";
  }
}

const char* GroupName(std::int32_t kind) {
  const SymmetryKind* k = FindSymmetryKind(kind);
  return k != nullptr ? k->name : "";
}

TilingSession::TilingSession() : document_(std::make_unique<TilingDocument>()) {}

void TilingSession::Start() {
  // Neither the history nor the selections are touched here, so this suits a fresh session. A
  // later change of the whole tiling goes through ReplaceTiling, which hands those over as well.
  document_->InitIcosahedral();
}

bool TilingSession::OrbitIsSelected() const {
  // The sign is tested first so that an empty selection never reaches the document as an index.
  return selection_.selectedPoint >= 0 && document_->IsOrbitPoint(selection_.selectedPoint);
}

bool TilingSession::SelectionsAreSound() const {
  return selectMode_ >= kSelectPoints && selectMode_ <= kSelectFaces &&
         SelectionIsSound(*document_, selection_);
}

Outcome TilingSession::SetSelectMode(std::int32_t mode) {
  if (mode < kSelectPoints || mode > kSelectFaces) return Outcome{};
  // The drag must be closed before the selection goes. Were dragOpen_ left true, the next drag
  // would skip its own Begin and run on in the old step.
  EndDrag();
  selection_.Clear();
  selectMode_ = mode;
  return Outcome{};
}

Outcome TilingSession::SelectPoint(std::int32_t point) {
  selection_.selectedPoint = document_->IsPointIndex(point) ? point : NoIndex;
  return Outcome{};
}

Outcome TilingSession::SelectLine(std::int32_t line, std::int32_t end) {
  const TilingDocument& d = *document_;
  // The index is checked before the line is read. The end must belong to the line, so that the
  // selected line and point agree; if not, both are cleared instead of keeping the earlier pair.
  if (d.IsLineIndex(line) && (d.lines()[line].end0 == end || d.lines()[line].end1 == end)) {
    selection_.selectedLine = line;
    selection_.selectedPoint = end;
  } else {
    selection_.selectedLine = selection_.selectedPoint = NoIndex;
  }
  return Outcome{};
}

Outcome TilingSession::SelectTriangle(std::int32_t triangle) {
  selection_.selectedTriangle = document_->IsTriangleIndex(triangle) ? triangle : NoIndex;
  return Outcome{};
}

Outcome TilingSession::Step(const char* name, const std::function<Outcome()>& command) {
  // A drag holds a Begin without its End, so it is closed before this step opens. For the same
  // reason command must not call Step itself: that would open a second step inside this one.
  EndDrag();
  history_.Begin(*document_, name);
  Outcome outcome = command();
  // The step is closed whether or not the command refused, so an early return inside a command
  // needs no clean-up of its own.
  history_.End(*document_);
  return outcome;
}

Outcome TilingSession::ChangeTiling(const std::function<bool(TilingDocument&, Selection&)>& edit) {
  // The bool is not passed on: an edit that returns false gives the same plain outcome as one that
  // returns true. No step is opened here either.
  edit(*document_, selection_);
  return Outcome{};
}

Outcome TilingSession::Fill(FillMethod method, bool withImages) {
  Outcome outcome;
  if (selection_.selectedLine == NoIndex) return outcome;
  // The face is read before the fill, which is handed the selection, so the message names the face
  // that was current at the start.
  const std::int32_t face = selection_.currentFace;
  const FillReport report = FillSelectedRegion(*document_, selection_, method, withImages);
  // The count decides a refusal, not the status: a fill that reports success but adds nothing is
  // refused too.
  outcome.refused = report.added == 0;
  outcome.message = FillMessage(report, face);
  return outcome;
}

Outcome TilingSession::FillInTwoColours() {
  Outcome outcome;
  if (selection_.selectedLine == NoIndex) return outcome;
  const std::int32_t face = selection_.currentFace;
  // The second colour needs the number face + 1, which must stay below kMaxFaces. The highest
  // current face that passes is kMaxFaces - 2.
  if (face + 1 >= kMaxFaces) {
    outcome.refused = true;
    outcome.message =
        "Not filled: the second colour goes into the face after the current one, "
        "and face " +
        std::to_string(face) + " is the last there can be.";
    return outcome;
  }
  const FillReport report = FillSelectedRegionInTwoColours(*document_, selection_);
  outcome.refused = report.added == 0;
  const SymmetryKind* kind = FindSymmetryKind(document_->Group().kind);
  outcome.message = FillMessage(report, face, kind != nullptr ? kind->symbol : "");
  return outcome;
}

Outcome TilingSession::ChangeSymmetry(std::int32_t subKind) {
  Outcome outcome;
  const SymmetryKind* from = FindSymmetryKind(document_->Group().kind);
  const SymmetryKind* to = FindSymmetryKind(subKind);
  // Both kinds are looked up before anything changes, and an unknown one stops the test before the
  // document is touched. The orvalis:: prefix is needed because this method's own name hides the
  // editing command.
  if (from == nullptr || to == nullptr ||
      !orvalis::ChangeSymmetry(*document_, selection_, subKind)) {
    outcome.refused = true;
    outcome.message = std::string("Not changed: ") + (to != nullptr ? to->symbol : "that group") +
                      " is not a subgroup of " + (from != nullptr ? from->symbol : "the group") +
                      " on the same sphere mesh.";
    return outcome;
  }
  // Both pointers are known to be set here, since the refusal above returns when either is null.
  outcome.message = std::string("The tiling's symmetry is now ") + to->symbol + " (" + to->name +
                    "), changed from " + from->symbol + ".";
  return outcome;
}

Outcome TilingSession::StartGrab() {
  // Only an orbit can be merged or snapped: a grab of a single point could never complete.
  if (OrbitIsSelected()) {
    // The mode and the point are set together: PickPointAt looks only at the mode to decide
    // whether a grab completes. If no orbit is selected, an earlier grab stays as it was.
    selection_.grabMode = 1;
    selection_.grabbedPoint = selection_.selectedPoint;
  }
  return Outcome{};
}

Outcome TilingSession::CancelGrab() {
  // The grabbed index is left as it is: without the grab mode nothing reads it.
  selection_.grabMode = 0;
  return Outcome{};
}

Outcome TilingSession::WalkTriangle() {
  Outcome outcome;
  const WalkTriangleReport report = orvalis::WalkTriangle(*document_, selection_);
  // Only a covering face counts as a refusal. If the walk adds nothing for another reason, the
  // outcome is plain and has no message.
  if (report.coveringFace != NoIndex) {
    outcome.refused = true;
    outcome.message =
        "No triangle added: face " + std::to_string(report.coveringFace) + " already covers it.";
  }
  return outcome;
}

Outcome TilingSession::NextLine() {
  orvalis::NextLine(*document_, selection_);
  return Outcome{};
}

void TilingSession::AfterWholesaleChange(const SelectionMemo& memo, bool changed) {
  if (changed) selection_ = RecallSelection(*document_, memo);
}

Outcome TilingSession::Undo() {
  EndDrag();
  // The memo has to be taken while the old document is still there, since afterwards the same
  // index may name another item. Closing the drag first means that the history has no open step
  // when it goes back.
  const SelectionMemo memo = RememberSelection(*document_, selection_);
  AfterWholesaleChange(memo, history_.Undo(*document_));
  return Outcome{};
}

Outcome TilingSession::Redo() {
  EndDrag();
  const SelectionMemo memo = RememberSelection(*document_, selection_);
  AfterWholesaleChange(memo, history_.Redo(*document_));
  return Outcome{};
}

Outcome TilingSession::AddOrbitAt(const Vector3& at, const char* step) {
  return Step(step, [&] {
    Outcome outcome;
    // A full point table refuses: the click changes nothing.
    if (!InsertOrbitAt(*document_, selection_, at)) {
      outcome.refused = true;
      outcome.message = "No point added: the point table is full.";
    }
    return outcome;
  });
}

Outcome TilingSession::JoinMeshPointAt(std::int32_t mesh, const char* step) {
  return Step(step, [&] {
    Outcome outcome;
    if (!JoinToMeshPoint(*document_, selection_, mesh)) {
      outcome.refused = true;
      outcome.message = "No line added: the line table is full.";
    }
    return outcome;
  });
}

Outcome TilingSession::PickPointAt(std::int32_t picked, const char* step, std::int32_t at) {
  // Picking alone is not a step; only completing a grab opens one. Unlike SelectPoint, this stores
  // picked unchecked, so the caller must pass a stored point or NoIndex.
  selection_.selectedPoint = picked;
  if (selection_.grabMode != 1) return Outcome{};
  return Step(step, [&] {
    CompleteGrab(*document_, selection_, picked, at);
    return Outcome{};
  });
}

bool TilingSession::DragSelectedOrbit(const Vector3& to, const char* step) {
  if (!OrbitIsSelected()) return false;
  // Only the first move opens the step. Three moves and a release make one Begin and one End, so
  // the whole drag is a single step. The orbit test above comes first, so a drag that can move
  // nothing opens none.
  if (!dragOpen_) {
    history_.Begin(*document_, step);
    dragOpen_ = true;
  }
  MoveSelectedOrbit(*document_, selection_, to);
  return true;
}

void TilingSession::EndDrag(std::int32_t dropOn) {
  // Without an open drag this does nothing, even with a dropOn, which is why other commands can
  // call it freely.
  if (!dragOpen_) return;
  // The snap comes before End so that it falls within the drag's step.
  if (dropOn != NoIndex) DropSelectedOrbitOn(*document_, selection_, dropOn);
  dragOpen_ = false;
  history_.End(*document_);
}

Outcome TilingSession::ReplaceTiling(const TilingReplacement& replace) {
  // The drag's step is closed against the old document, before replace can start the history
  // again.
  EndDrag();
  Outcome outcome;
  // Only 1 counts as success. The replacement writes its reason straight into the message, which
  // is cleared on success so that no leftover text reaches the user.
  if (replace(*document_, selection_, history_, &outcome.message) != 1) {
    outcome.refused = true;
  } else {
    outcome.message.clear();
  }
  return outcome;
}

Outcome TilingSession::NewTiling(std::int32_t chosenKind) {
  return ReplaceTiling([chosenKind](TilingDocument& d, Selection& s, EditHistory& h, std::string*) {
    StartNewTiling(d, s, h, chosenKind);
    return 1;
  });
}

Outcome TilingSession::LoadTiling(const std::string& path) {
  return ReplaceTiling([&path](TilingDocument& d, Selection& s, EditHistory& h,
                               std::string* reason) { return OpenTiling(d, s, h, path, reason); });
}

Outcome TilingSession::NewFace() {
  return Step("New Face", [&] {
    AddFace(*document_);
    return Outcome{};
  });
}

Outcome TilingSession::DeleteCurrentFace() {
  return Step("Delete Face", [&] {
    orvalis::DeleteCurrentFace(*document_, selection_);
    return Outcome{};
  });
}

Outcome TilingSession::ClearCurrentFace() {
  return Step("Clear Triangles", [&] {
    orvalis::ClearCurrentFace(*document_, selection_);
    return Outcome{};
  });
}

Outcome TilingSession::SetCurrentFaceColor(std::uint8_t red, std::uint8_t green,
                                           std::uint8_t blue) {
  return Step("Face Color", [&] {
    orvalis::SetCurrentFaceColor(*document_, selection_, red, green, blue);
    return Outcome{};
  });
}

Outcome TilingSession::SetCurrentFace(std::int32_t face) {
  // Only a negative number is turned away. The current face may lie past the last stored face, so
  // code that uses it must not take it for a valid index.
  if (face >= 0) selection_.currentFace = face;
  return Outcome{};
}

Outcome TilingSession::EditDocument(const std::string& name,
                                    const std::function<void(TilingDocument&)>& edit) {
  const SelectionMemo memo = RememberSelection(*document_, selection_);
  // The revision tells whether the step changed anything. If it did not, the selections stay
  // exactly as they were and the memo is unused.
  const std::uint64_t before = history_.Revision();
  Step(name.c_str(), [&] {
    edit(*document_);
    return Outcome{};
  });
  // Whatever the edit did, each selection is kept only where it names the same item.
  if (history_.Revision() != before) selection_ = RecallSelection(*document_, memo);
  return Outcome{};
}

SolidCheck TilingSession::CheckSolidSurface(SurfaceMeshStatus& status) {
  // An open drag would raise two problems: its End could move the revision after it was noted
  // below, and ShownSolidEdges hides the edges while a drag is open.
  EndDrag();
  SolidCheck check = CheckSolid(*document_, status);
  solidEdges_ = check.edges;
  // Edges are shown only for a surface that was built. A failed check also takes the earlier
  // check's edges off the display.
  solidEdgesShown_ = status == SurfaceMeshStatus::Built;
  solidEdgesRevision_ = history_.Revision();
  return check;
}

const std::vector<SolidEdge>* TilingSession::ShownSolidEdges() const {
  // The drag is tested as well as the revision because its moves change the document before its
  // step is closed. The pointer leads into the session's own list, which the next check
  // overwrites, so it should not be kept.
  const bool shown = solidEdgesShown_ && !dragOpen_ && history_.Revision() == solidEdgesRevision_;
  return shown ? &solidEdges_ : nullptr;
}

std::string TilingSession::Summary() const {
  const TilingDocument& d = *document_;
  const auto count = [](std::int32_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  // The points are taken in blocks of the group's order, and the test guards the division against
  // an order of 0. With order 60 and 130 points there are 2 whole blocks, and 10 points are left
  // over.
  const std::int32_t orbits = d.Group().order > 0 ? d.pointCount() / d.Group().order : 0;
  // Blocks of single points (a raise's duplicates) are counted as single points.
  std::int32_t orbitMembers = 0;
  // The first point of a block speaks for the whole block. If only one of the 2 blocks in that
  // example is an orbit, orbitMembers is 60 and the text reads "1 orbit + 70 single points".
  for (std::int32_t k = 0; k < orbits; ++k)
    orbitMembers += d.IsOrbitPoint(k * d.Group().order) ? d.Group().order : 0;
  std::string points = count(orbitMembers / std::max(d.Group().order, 1), "orbit", "orbits");
  if (d.pointCount() > orbitMembers) {
    points += " + " + count(d.pointCount() - orbitMembers, "single point", "single points");
  }
  const std::string sep = " \u00b7 ";
  return std::string(GroupName(d.Group().kind)) + sep + SelectModeName(selectMode_) + sep + points +
         ", " + count(d.lineCount(), "line", "lines") + ", " +
         count(d.triangleCount(), "triangle", "triangles") + ", " +
         count(d.faceCount(), "face", "faces");
}

}  // namespace orvalis
