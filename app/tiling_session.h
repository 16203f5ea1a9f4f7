// TilingSession: the tiling being edited with its history, the selections and the selection
// mode, and every command that changes them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edit/commands.h"
#include "edit/history.h"
#include "edit/selection.h"
#include "geometry/vector3.h"
#include "model/picking.h"
#include "model/tiling_document.h"
#include "surface/solid_check.h"

namespace orvalis {

// What a command says besides its effect, which the window finds for itself by comparing the
// editor's state before and after (EditorState): whether a key was taken, a refusal, and a
// message for the user.
struct Outcome {
  bool consumed = true;  // a key: false passes it on to the window's default handling
  bool refused = false;  // the command could not act (message says why)
  std::string message;   // for the user, or ""
};

// Selection modes: what the left button and the keys act on.
enum SelectModes : std::int32_t {
  kSelectPoints = 0,
  kSelectLines = 1,
  kSelectTriangles = 2,
  kSelectFaces = 3
};

// The name of a selection mode ("Points") and of a group kind ("Icosahedral"; "" for a value
// that names no kind).
const char* SelectModeName(std::int32_t mode);
const char* GroupName(std::int32_t kind);

// Every change of the document goes through one of the editing commands (edit/commands.h),
// recorded as a step of the edit history; a drag (its moves until the button's release) is
// one step. A whole new tiling (ReplaceTiling: a load, New, a restore) starts the history
// again. Selections stay sound: between calls each selection is NoIndex or names a stored
// item, and a pending grab names a member of a point orbit (SelectionsAreSound).
class TilingSession {
 public:
  TilingSession();
  TilingSession(const TilingSession&) = delete;
  TilingSession& operator=(const TilingSession&) = delete;

  // The document set up for the icosahedral group.
  void Start();

  const TilingDocument& Document() const { return *document_; }
  const EditHistory& History() const { return history_; }
  const Selection& GetSelection() const { return selection_; }
  std::int32_t SelectMode() const { return selectMode_; }
  std::int32_t SelectedPoint() const { return selection_.selectedPoint; }
  std::int32_t SelectedLine() const { return selection_.selectedLine; }
  std::int32_t SelectedTriangle() const { return selection_.selectedTriangle; }
  std::int32_t CurrentFace() const { return selection_.currentFace; }
  bool GrabPending() const { return selection_.grabMode == 1; }
  std::int32_t GrabbedPoint() const { return selection_.grabbedPoint; }

  // What the commands' rules ask.
  bool OrbitIsSelected() const;
  bool PointIsSelected() const { return selection_.selectedPoint >= 0; }
  bool LineIsSelected() const { return selection_.selectedLine != NoIndex; }
  bool TriangleIsSelected() const { return selection_.selectedTriangle != NoIndex; }

  // True when every selection names a stored item or is NoIndex, and a pending grab names a
  // member of a point orbit.
  bool SelectionsAreSound() const;

  // Select menu: mode 0 points, 1 lines, 2 triangles, 3 faces. Clears the three selections
  // and the grab. Other values are ignored.
  Outcome SetSelectMode(std::int32_t mode);

  // Selections as a pick would make them; an index that names nothing selects nothing.
  Outcome SelectPoint(std::int32_t point);
  Outcome SelectLine(std::int32_t line, std::int32_t end);
  Outcome SelectTriangle(std::int32_t triangle);

  // --- Commands of the command table (app/command_table.h) ----------------------------------

  // Runs command as one step of the history named name (ending a drag first).
  Outcome Step(const char* name, const std::function<Outcome()>& command);
  // Changes the tiling and the selections with an editing command of edit/commands.h, inside
  // the step its row runs in.
  Outcome ChangeTiling(const std::function<bool(TilingDocument&, Selection&)>& edit);
  // F, C, Shift+F and Shift+C: the selected line's region filled, the result in words.
  Outcome Fill(FillMethod method, bool withImages);
  // A: the selected line's region and its images filled in two colours, the result in words.
  Outcome FillInTwoColours();
  // Change Symmetry: the tiling becomes one of subKind, a subgroup of its group; the result in
  // words. Refused (with the reason) when subKind is none of the group's subgroups.
  Outcome ChangeSymmetry(std::int32_t subKind);
  Outcome StartGrab();
  Outcome CancelGrab();
  // T: one triangle of the walk's next three points, refused where a face covers it.
  Outcome WalkTriangle();
  Outcome NextLine();
  // Edit > Undo and Redo; afterwards each selection is kept only where it names the same item.
  Outcome Undo();
  Outcome Redo();

  // --- The mouse's edits -------------------------------------------------------------------

  // Shift-click at a sphere point: a new orbit there, joined to the selected point's orbit
  // (or, for a reserved mesh point, to that point's images on the mesh), as a step named
  // step. A full point table refuses.
  Outcome AddOrbitAt(const Vector3& at, const char* step);
  // Shift-click on the dot of reserved mesh point mesh (an axis): the selected point joined
  // exactly to mesh and its images, mesh selected, as a step named step. A full line table
  // refuses.
  Outcome JoinMeshPointAt(std::int32_t mesh, const char* step);
  // A click in point mode that picked point (or NoIndex): it becomes the selected point, and
  // a pending grab completes (merge into the picked orbit, or snap onto the mesh points: onto
  // mesh point at when the click was on its dot) as a step named step.
  Outcome PickPointAt(std::int32_t picked, const char* step, std::int32_t at = NoIndex);
  // A drag in point mode: the selected orbit moves so that the selected point lies at to; the
  // first move opens a step named step, which EndDrag closes. False when no orbit member is
  // selected (nothing moves).
  bool DragSelectedOrbit(const Vector3& to, const char* step);
  // Ends a drag's step; released on the dot of reserved mesh point dropOn, the orbit snaps
  // there first, within the same step.
  void EndDrag(std::int32_t dropOn = NoIndex);
  bool DragOpen() const { return dragOpen_; }

  // --- The File menu and the Faces dialog --------------------------------------------------

  // A whole tiling in place of the present one (File > New, a load, a restore): replace
  // changes the document and starts its history again (see edit/file_session.h), or refuses
  // (0, reason) and changes nothing. On success face 0 is current and nothing is selected or
  // grabbed. A refusal gives refused and the reason as message.
  using TilingReplacement =
      std::function<int(TilingDocument&, Selection&, EditHistory&, std::string* reason)>;
  Outcome ReplaceTiling(const TilingReplacement& replace);
  // The same without a file session (scripted set-ups): File > New with chosenKind (a
  // SymmetryKind value; anything else keeps the present group), and a load.
  Outcome NewTiling(std::int32_t chosenKind);
  Outcome LoadTiling(const std::string& path);

  // NewFace appends a face of the default colour (the new face is the last; the current face
  // is left to the caller); at 100 faces nothing happens. The others act on the current face
  // and do nothing unless it names a face (ClearCurrentFace also clears a face number without
  // a colour).
  Outcome NewFace();
  Outcome DeleteCurrentFace();
  Outcome ClearCurrentFace();
  Outcome SetCurrentFaceColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  // The current face, which fills go into (not a step). A negative face is ignored.
  Outcome SetCurrentFace(std::int32_t face);

  // An edit of the document's own operations as one step named name, for scripted set-ups
  // (tests, benchmarks) that build a tiling no single command makes.
  Outcome EditDocument(const std::string& name, const std::function<void(TilingDocument&)>& edit);

  // Effects > Check Solid: checks the surface the 3-D exports write (status says whether it
  // could be built). Its offending edges are shown until the document changes.
  SolidCheck CheckSolidSurface(SurfaceMeshStatus& status);
  // The edges of the last check while they are shown, else null.
  const std::vector<SolidEdge>* ShownSolidEdges() const;

  // The status bar's summary: group, mode and counts ("Icosahedral · Points · 2 orbits,
  // 60 lines, 0 triangles, 1 face").
  std::string Summary() const;

 private:
  void AfterWholesaleChange(const SelectionMemo& memo, bool changed);

  // About 1 MB of fixed tables, hence on the heap.
  std::unique_ptr<TilingDocument> document_;
  EditHistory history_;
  bool dragOpen_ = false;  // a drag's step is open until the button is released
  Selection selection_;
  std::int32_t selectMode_ = kSelectPoints;
  // The last solid check's edges, shown while the document is at the revision it checked.
  std::vector<SolidEdge> solidEdges_;
  bool solidEdgesShown_ = false;
  std::uint64_t solidEdgesRevision_ = 0;
};

}  // namespace orvalis
