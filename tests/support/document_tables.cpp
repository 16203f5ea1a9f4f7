// Documents written record by record, for the tests.
#include "support/document_tables.h"

#include <cstdio>
#include <cstdlib>

namespace orvalis::testing {

DocumentTables TablesOf(const TilingDocument& d) {
  DocumentTables t;
  t.points.assign(d.UserPoints(), d.UserPoints() + d.pointCount());
  t.lines.assign(d.lines().begin(), d.lines().begin() + d.lineCount());
  t.triangles.assign(d.triangles().begin(), d.triangles().begin() + d.triangleCount());
  t.faceColors.assign(d.faceColors().begin(), d.faceColors().begin() + d.faceCount());
  // The mesh points lie directly before the user points in one array, so a count of 12 copies
  // Point(-12) up to, but not including, the first user point.
  t.meshPoints.assign(&d.Point(-d.meshPointCount()), d.UserPoints());
  return t;
}

void LoadTables(TilingDocument& d, const DocumentTables& t) {
  const char* problem = nullptr;
  // All three replacements are tried even after one fails, and a later failure overwrites the
  // earlier text, so the message names the last problem met.
  if (!d.ReplaceUserTables(t.points, t.lines, t.triangles)) problem = "a table is too long";
  if (!d.ReplaceFaceColors(t.faceColors, std::int32_t(t.faceColors.size()))) {
    problem = "too many faces";
  }
  if (!d.ReplaceMeshPoints(t.meshPoints)) problem = "the mesh points do not fit the mesh";
  if (problem != nullptr) {
    std::fprintf(stderr, "LoadTables: %s\n", problem);
    std::abort();
  }
}

void LeaveBeyondTheCount(TilingDocument& d, std::int32_t slot, const TilePoint& record) {
  const DocumentTables tables = TablesOf(d);
  if (slot < d.pointCount()) {
    std::fprintf(stderr, "LeaveBeyondTheCount: slot %d is not beyond the count\n", int(slot));
    std::abort();
  }
  DocumentTables longer = tables;
  // Slots between the count and slot become default records: with 5 points and slot 7, the longer
  // table has 8 entries, of which 5 and 6 are blank.
  longer.points.resize(std::size_t(slot) + 1);
  longer.points.back() = record;
  LoadTables(d, longer);
  LoadTables(d, tables);
}

}  // namespace orvalis::testing
