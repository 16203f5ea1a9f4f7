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

// Builds the kit of the document (BuildTileKit) and writes its files into folder, which is
// made when it does not exist (its parent must). Every refusal (options, tiling, folder) is
// made before anything is written, and writes nothing; a file that fails to be written takes
// back those written before it (and the folder, when it was made). Returns 1 on success, 0
// with reason otherwise; on success, kit (when given) holds what was written.
int ExportTileKit(const TilingDocument& document, const TileKitOptions& options,
                  const std::string& folder, std::string* reason = nullptr, TileKit* kit = nullptr);

}  // namespace orvalis
