// Documents written record by record, for the tests: the window tests and the core tests
// alike. Plain C++, so that a Qt Test program can use it without GoogleTest.
#pragma once

#include <vector>

#include "model/tiling_document.h"

namespace orvalis::testing {

// A document's tables as plain records. A test that needs records no edit makes (a position
// that is not base × weight, a face number past the faces, a corner order no fill gives, a
// damaged reference) changes these and loads them back as a file's load does: through the
// document's whole-table operations, unchecked.
struct DocumentTables {
  std::vector<TilePoint> points;  // the user points
  std::vector<TileLine> lines;
  std::vector<TileTriangle> triangles;
  std::vector<FaceColor> faceColors;
  std::vector<TilePoint> meshPoints;  // the reserved mesh points, −meshPointCount … −1
};
DocumentTables TablesOf(const TilingDocument& document);
// Stops the test program when a table is longer than the document's: a fault of the test.
void LoadTables(TilingDocument& document, const DocumentTables& tables);

// Leaves record in user point slot `slot`, beyond the count, as a longer table loaded before
// would have left it; the document's tables are as they were.
void LeaveBeyondTheCount(TilingDocument& document, std::int32_t slot, const TilePoint& record);

// Lets change edit the document's tables as records, then loads them back.
template <typename Change>
void EditTables(TilingDocument& document, Change change) {
  DocumentTables tables = TablesOf(document);
  change(tables);
  LoadTables(document, tables);
}

}  // namespace orvalis::testing
