// The SLIDE export: the tiled sphere as a scene description (.slf text).
#pragma once

#include <cstdint>
#include <string>

#include "model/tiling_document.h"

namespace orvalis {

// The text of the export, lines ended by "\n":
//   one "surface sNNNNN" block per face colour (intensities byte · (1/255), %f style);
//   an empty line; one "point pNNNNN (x y z) endpoint" line per point, reserved mesh points
//   first (index i is numbered i + meshPointCount), at its drawn position;
//   an empty line; one "face fNNNNN (pA pB pC) surface sF endface" line per triangle;
//   an empty line; "object TiledSphere (" with every "fNNNNN ", then ")\nendobject\n\n".
// Numbers are zero-padded to five characters (%05d style). Lines are not exported. The text
// does not depend on the process's locale.
void FormatSlide(const TilingDocument& document, std::string& text);

// Writes FormatSlide's text to path; the file is replaced only once all of it has been
// written (see ReplaceFileContents). Returns 1 on success, 0 on failure; reason, when
// given, receives a short description of a failure.
int ExportSlide(const TilingDocument& document, const std::string& path);
int ExportSlide(const TilingDocument& document, const std::string& path, std::string* reason);

// The number formats of the export, exposed for testing: printf's "%05d" and "%f".
void AppendPadded5(std::string& out, std::int64_t value);
void AppendFixed6(std::string& out, double value);

}  // namespace orvalis
