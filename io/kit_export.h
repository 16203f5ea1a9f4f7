// The tile kit's files: a binary STL per part, the kit as a 3MF, its manifest and its sheet.
#pragma once

#include <string>
#include <vector>

#include "io/export_formats.h"
#include "make/tile_kit.h"

namespace orvalis {

// The name of part i's file (i from 0): "part-01.stl", "part-02.stl", ... (three digits
// from part 100 on).
std::string KitPartFileName(std::size_t part);

// The kit's files, in the folder (a path without a trailing slash), in this order:
//  - part-NN.stl for each part: its solid in millimetres, in its own frame (inner side down
//    on z = 0, centred over the origin), as binary STL;
//  - kit.3mf: every part once, each an object in its face's colour (a colour group), laid
//    out side by side on the plate, in millimetres;
//  - manifest.json: the sizes, and per part its file, face, colour, count, volume (mm³),
//    whether a magnet pocket was made, and per copy its tile and the 4 × 4 transform (rows)
//    that takes the part file's coordinates to the copy's place in the assembled ball;
//  - assembly.txt: a short sheet of what to print and how the pieces go together.
// Returns false when a writer fails.
bool FormatTileKit(const TileKit& kit, const std::string& folder, std::vector<ExportFile>& files,
                   std::string* reason = nullptr);

// A note (SizeNote, named by its file) for each part larger than kUsualBedMm in any
// direction, in part order.
std::vector<std::string> KitSizeNotes(const TileKit& kit);

// Builds the kit of the document (BuildTileKit) and writes its files into folder, which is
// made when it does not exist (its parent must). The folder's part files are the kit's own:
// those of an earlier kit beyond this kit's parts (names KitPartFileName gives) are removed
// once the kit is written, so that no stale part lies beside the new manifest; one that is
// not a file (a folder, a pipe) refuses the kit, named. Every refusal (options, tiling,
// folder, keep) is made before anything is written, and writes nothing; a file that fails to
// be written takes back those written before it (and the folder, when it was made). keep,
// when given, names a file that the kit may neither replace nor remove (the tiling it is
// made from), also through links. Returns 1 on success, 0 with reason otherwise; on success,
// kit (when given) holds what was written and the part files removed.
int ExportTileKit(const TilingDocument& document, const TileKitOptions& options,
                  const std::string& folder, std::string* reason = nullptr, TileKit* kit = nullptr,
                  const std::string& keep = "");

// What a written kit tells beyond its files, one sentence each: the faces left out because
// they face the centre everywhere, and the earlier kit's part files removed.
std::vector<std::string> KitNotes(const TileKit& kit);

}  // namespace orvalis
