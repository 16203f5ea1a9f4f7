// Keeping a selection sound when the document under it is replaced.
#include "edit/selection.h"

namespace orvalis {
bool SamePointRecord(const TilePoint& a, const TilePoint& b) {
  return a.base == b.base && a.weight == b.weight && a.position == b.position;
}

bool SelectionIsSound(const TilingDocument& d, const Selection& s) {
  const auto sound = [](std::int32_t index, bool names) { return index == NoIndex || names; };
  // currentFace is left out on purpose, since it may lie beyond the face table. The grabbed point
  // is held to the stricter IsOrbitPoint, and only while a grab is pending.
  return sound(s.selectedPoint, d.IsPointIndex(s.selectedPoint)) &&
         sound(s.selectedLine, d.IsLineIndex(s.selectedLine)) &&
         sound(s.selectedTriangle, d.IsTriangleIndex(s.selectedTriangle)) &&
         (s.grabMode == 0 || d.IsOrbitPoint(s.grabbedPoint));
}

SelectionMemo RememberSelection(const TilingDocument& d, const Selection& s) {
  SelectionMemo memo;
  memo.selection = s;
  // Records are read only through valid indices; the others keep their default values.
  if (d.IsPointIndex(s.selectedPoint)) memo.point = d.Point(s.selectedPoint);
  if (d.IsLineIndex(s.selectedLine)) memo.line = d.lines()[s.selectedLine];
  if (d.IsTriangleIndex(s.selectedTriangle)) memo.triangle = d.triangles()[s.selectedTriangle];
  if (s.grabMode == 1 && d.IsPointIndex(s.grabbedPoint)) memo.grabbed = d.Point(s.grabbedPoint);
  memo.currentFaceExisted = d.IsFaceIndex(s.currentFace);
  return memo;
}

Selection RecallSelection(const TilingDocument& d, const SelectionMemo& memo) {
  Selection s = memo.selection;
  // The index is tested first, as the new document may have fewer points than the remembered one.
  if (s.selectedPoint != NoIndex &&
      !(d.IsPointIndex(s.selectedPoint) && SamePointRecord(d.Point(s.selectedPoint), memo.point))) {
    s.selectedPoint = NoIndex;
  }
  if (s.selectedLine != NoIndex) {
    // The ends are compared in order, so a line stored the other way round counts as another line.
    const bool same = d.IsLineIndex(s.selectedLine) &&
                      d.lines()[s.selectedLine].end0 == memo.line.end0 &&
                      d.lines()[s.selectedLine].end1 == memo.line.end1;
    if (!same) s.selectedLine = NoIndex;
  }
  // The walk state is a line and one of its ends: without its line the point goes too.
  if (memo.selection.selectedLine != NoIndex && s.selectedLine == NoIndex) {
    s.selectedPoint = NoIndex;
  }
  if (s.selectedTriangle != NoIndex) {
    const TileTriangle* t =
        d.IsTriangleIndex(s.selectedTriangle) ? &d.triangles()[s.selectedTriangle] : nullptr;
    const TileTriangle& m = memo.triangle;
    if (t == nullptr || t->corner0 != m.corner0 || t->corner1 != m.corner1 ||
        t->corner2 != m.corner2 || t->face != m.face) {
      s.selectedTriangle = NoIndex;
    }
  }
  // Mode and point are reset together, so that no grab is left waiting on a point that has gone.
  if (s.grabMode == 1 &&
      !(d.IsOrbitPoint(s.grabbedPoint) && SamePointRecord(d.Point(s.grabbedPoint), memo.grabbed))) {
    s.grabMode = 0;
    s.grabbedPoint = NoIndex;
  }
  // If the table shrinks from 3 faces to 2, current face 2 becomes 0. A number such as 5, which
  // was already beyond the 3 faces, stays 5.
  if (memo.currentFaceExisted && !d.IsFaceIndex(s.currentFace)) s.currentFace = 0;
  return s;
}

}  // namespace orvalis
