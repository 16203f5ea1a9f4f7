// The editing commands: one function per user-level edit of a tiling, as the window's mouse,
// keys, menus and Faces dialog call them. Each changes the document only through its own
// operations and carries the selection along with what it moves or removes.
#pragma once

#include <cstdint>
#include <string>

#include "edit/selection.h"
#include "geometry/vector3.h"
#include "model/tiling_document.h"
#include "surface/symmetric_fill.h"

namespace orvalis {

// The colours New Face chooses from, in order: clear, different hues that stay apart when lit
// (a new tiling's face 0 has the default cyan, which comes last).
inline constexpr FaceColor kFacePalette[] = {
    {255, 140, 0, 255},   {220, 40, 60, 255}, {60, 180, 75, 255},  {255, 225, 25, 255},
    {145, 30, 180, 255},  {0, 110, 220, 255}, {240, 50, 230, 255}, {170, 110, 40, 255},
    {250, 190, 190, 255}, {128, 128, 0, 255}, {0, 128, 128, 255},  {230, 230, 230, 255},
    {0, 255, 255, 255}};
// A palette colour is distinct from a face's colour when their red, green and blue differ by
// at least this much (straight-line distance of the byte values).
inline constexpr int kDistinctColorDistance = 64;

// The colour New Face gives: the first palette colour distinct from every face's colour; when
// every one is near some face, the palette colour farthest from its nearest face colour (the
// first of equals).
FaceColor NewFaceColor(const TilingDocument& document);

// --- Points ---------------------------------------------------------------------------------

// Shift-click: a new orbit of weight 1 with member 0 at the sphere point at, joined by a line
// orbit to the selected point (a user point's orbit, or a reserved mesh point's images on the
// mesh). The new member 0 becomes the selected point; a pending grab follows its orbit.
// False, with nothing changed, when the point table is full.
bool InsertOrbitAt(TilingDocument& document, Selection& selection, Vector3 at);

// A drag step: the orbit of the selected point moves so that the selected point lies at to.
// False when the selected point is no orbit member (nothing changes).
bool MoveSelectedOrbit(TilingDocument& document, const Selection& selection, Vector3 to);

// Shift-click on the dot of reserved mesh point mesh (an axis): the result of a Shift-click
// there followed by G and a click on the dot, in one step. The selected point (a user point's
// orbit, or a reserved mesh point's images on the mesh) is joined by a line orbit to mesh's
// images, lines that come out degenerate are removed, and mesh becomes the selected point.
// With no point selected, or mesh itself, nothing is added and mesh is selected. False, with
// nothing changed, when mesh names no mesh point or the line table is full.
bool JoinToMeshPoint(TilingDocument& document, Selection& selection, std::int32_t mesh);

// The click after G picked the point picked (a user point, a reserved mesh point or NoIndex):
// the grabbed orbit is merged into the picked orbit, or snapped onto the mesh points when the
// click picked no user point or a point of the grabbed orbit itself; then the grabbed orbit
// and the lines it left degenerate are removed and the grab ends. With at a reserved mesh
// point (the click was on its dot) the snap puts the grabbed point on at, its orbit on at's
// images; otherwise every member goes to the mesh point nearest the grabbed one's image. A
// picked single point (a raise's duplicate) leaves the grab waiting and returns false. A grab
// whose orbit is gone ends without a change (false).
bool CompleteGrab(TilingDocument& document, Selection& selection, std::int32_t picked,
                  std::int32_t at = NoIndex);

// A drag released on the dot of reserved mesh point mesh: the selected point's orbit is
// snapped onto the mesh with the selected point on mesh, as G and a click on the dot would,
// and mesh becomes the selected point. False when the selected point is no orbit member or
// mesh names no mesh point (nothing changes).
bool DropSelectedOrbitOn(TilingDocument& document, Selection& selection, std::int32_t mesh);

// Delete in point mode: the selected point's orbit with every line and triangle touching it.
// The point selection is cleared (also for a single point, which is not deleted); a pending
// grab follows its orbit. False when no user point is selected.
bool DeleteSelectedOrbit(TilingDocument& document, Selection& selection);

// --- Lines ----------------------------------------------------------------------------------

// Delete in line mode: the block of lines holding the selected line; line and point
// selections are cleared. False when no line is selected.
bool DeleteSelectedLineBlock(TilingDocument& document, Selection& selection);

// N: the walk state (selected line and point) takes one step. Changes no table. False when
// no line is selected.
bool NextLine(const TilingDocument& document, Selection& selection);

// T: one triangle of the walk's first three points, in face 0 whatever face is current; the
// line and point selections are cleared. Refused (nothing added) when a triangle already
// there, of any face, lies over its centroid: coveringFace names that triangle's face.
struct WalkTriangleReport {
  bool added = false;  // false also when no line is selected or the table is full
  std::int32_t coveringFace = NoIndex;
};
WalkTriangleReport WalkTriangle(TilingDocument& document, Selection& selection);

// F and C (withImages false), Shift+F and Shift+C (true): the region on the walk's right
// filled with triangles of the current face, by GLU's tessellator or by the convex hull, as
// FillRegionAndImages (surface/symmetric_fill.h) fills it, refusals included; the line and
// point selections are cleared. Without a selected line nothing happens and the status is
// InvalidStart.
FillReport FillSelectedRegion(TilingDocument& document, Selection& selection, FillMethod method,
                              bool withImages = false);

// A: the region on the walk's right and its images, in two colours, as
// FillRegionInTwoColours (surface/symmetric_fill.h) fills them by GLU's tessellator: images
// under the colouring subgroup in the current face, the others in the face after it. When the
// current face is the last, that face is new, in NewFaceColor, and made only when triangles
// went into it (a current face beyond the face table gets no colour made for either). The line and
// point selections are cleared. Without a selected line nothing happens and the status is
// InvalidStart; with the current face the last of kMaxFaces the fill is refused as TableFull.
FillReport FillSelectedRegionInTwoColours(TilingDocument& document, Selection& selection);

// Change Symmetry: the tiling becomes one of subKind, a subgroup of its group
// (ChangeToSubgroup, model/subgroup_tiling.h); the selections and a grab are cleared (point
// and line indices change), the current face stays (faces do not change). False, with
// nothing changed, when subKind is not a subgroup the tiling's kind offers.
bool ChangeSymmetry(TilingDocument& document, Selection& selection, std::int32_t subKind);

// --- Triangles and faces --------------------------------------------------------------------

// Delete in triangle mode: the selected triangle goes (the last triangle moves into its
// slot) and the selection is cleared. False when no triangle is selected.
bool DeleteSelectedTriangle(TilingDocument& document, Selection& selection);

// New Face: appends a face of NewFaceColor and returns its number, NoIndex when 100 faces
// exist. The current face is left to the caller.
std::int32_t AddFace(TilingDocument& document);

// Delete Face: the current face's triangles and the face itself; the last face takes its
// number. False unless the current face is a face.
bool DeleteCurrentFace(TilingDocument& document, Selection& selection);

// Clear Triangles: the current face's triangles (also for a face number without a colour).
// False when there were none.
bool ClearCurrentFace(TilingDocument& document, Selection& selection);

// Color: the current face's red, green and blue. False unless the current face is a face.
bool SetCurrentFaceColor(TilingDocument& document, const Selection& selection, std::uint8_t red,
                         std::uint8_t green, std::uint8_t blue);

// Raise Current Face: the dark blue face is added and the current face raised into it; the
// current face stays. Returns the new face, or NoIndex with nothing changed.
std::int32_t RaiseSelectedFace(TilingDocument& document, const Selection& selection);

// --- Whole tilings --------------------------------------------------------------------------

// New: an empty tiling with one face in the group of chosenKind (a SymmetryKind value;
// anything else keeps the present group); nothing selected, face 0 current.
void NewTiling(TilingDocument& document, Selection& selection, std::int32_t chosenKind);

// Load: reads the file; on success the tiling is replaced, face 0 is current and nothing is
// selected or grabbed. A refused file (0; reason receives why) leaves the tiling and the
// selection exactly as they were.
int LoadTiling(TilingDocument& document, Selection& selection, const std::string& path,
               std::string* reason = nullptr);

}  // namespace orvalis
