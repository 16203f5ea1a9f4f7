// Selection: what the user's next command acts on, kept sound through every edit.
#pragma once

#include <cstdint>

#include "model/tiling_document.h"

namespace orvalis {

// The items the editing commands act on. Between commands each index is NoIndex or names a
// stored item, and while grabMode is 1 grabbedPoint names a member of a point orbit (see
// SelectionIsSound). currentFace is a face number, which may run ahead of the face table (a
// fill's triangles may carry such a number).
struct Selection {
  std::int32_t selectedPoint = NoIndex;
  std::int32_t selectedLine = NoIndex;
  std::int32_t selectedTriangle = NoIndex;
  std::int32_t currentFace = 0;
  std::int32_t grabMode = 0;  // 1 while a point taken with G waits for the completing click
  std::int32_t grabbedPoint = NoIndex;

  bool operator==(const Selection&) const = default;

  // Nothing selected and no grab; the current face stays.
  void Clear() {
    selectedPoint = selectedLine = selectedTriangle = NoIndex;
    grabMode = 0;
    grabbedPoint = NoIndex;
  }
};

// True when two point records are the same bit for bit: base, weight and position.
bool SamePointRecord(const TilePoint& a, const TilePoint& b);

// True when every index names a stored item or is NoIndex and a pending grab names an orbit
// member.
bool SelectionIsSound(const TilingDocument& document, const Selection& selection);

// The selected items' records, taken before the document is replaced wholesale (Undo, Redo):
// afterwards each index is kept only where its slot still holds the same record.
struct SelectionMemo {
  Selection selection;
  TilePoint point;
  TileLine line;
  TileTriangle triangle;
  TilePoint grabbed;
  bool currentFaceExisted = false;
};

SelectionMemo RememberSelection(const TilingDocument& document, const Selection& selection);
// The remembered selection as far as the document still holds the same items; a current face
// that was a face and is no longer one becomes face 0.
Selection RecallSelection(const TilingDocument& document, const SelectionMemo& memo);

}  // namespace orvalis
