// Writing the tile kit: the part files, the kit's 3MF, its manifest and its assembly sheet.
#include "io/kit_export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "io/mesh_formats.h"

namespace orvalis {
namespace {

// Room between the parts on kit.3mf's plate.
constexpr double kPlateGapMm = 5.0;

// Returning false lets callers report and leave in one statement; in ExportTileKit, which returns
// int, that false becomes 0.
bool Fail(std::string* reason, const std::string& text) {
  if (reason) *reason = text;
  return false;
}

void AppendNumber(std::string& out, double v) {
  if (v == 0.0) v = 0.0;  // no "-0" in the manifest
  char buffer[32];
  // The shortest form that reads back as the same double takes at most 24 characters, so the
  // buffer always suffices. Unlike printf, to_chars ignores the locale, so the decimal sign stays
  // a point as JSON needs.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, std::size_t(result.ptr - buffer));
}

std::string Number(double v) {
  std::string text;
  AppendNumber(text, v);
  return text;
}

std::string HexColor(const FaceColor& c) {
  // Room for "#", six hex digits and the closing zero: 255, 128, 0 gives "#FF8000".
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.red, c.green, c.blue);
  return text;
}

// The JSON is put together by hand. The strings placed in it are fixed words, part file names and
// hex colours, none of which needs escaping; free text added here would.
std::string Manifest(const TileKit& kit) {
  const TileKitOptions& o = kit.options;
  std::string json = "{\n  \"generator\": \"Orvalis\",\n  \"unit\": \"millimetre\",\n";
  json += "  \"diameter\": " + Number(o.diameterMm) + ",\n";
  json += "  \"thickness\": " + Number(o.thicknessMm) + ",\n";
  json += "  \"clearance\": " + Number(o.clearanceMm) + ",\n";
  json += "  \"magnet\": ";
  // The key is written either way, so a reader finds null rather than a missing entry when the kit
  // has no magnets.
  json += o.Magnets() ? "{\"diameter\": " + Number(o.magnetDiameterMm) +
                            ", \"depth\": " + Number(o.magnetDepthMm) + "}"
                      : std::string("null");
  json += ",\n  \"pieces\": " + std::to_string(kit.pieces) + ",\n  \"parts\": [";
  for (std::size_t p = 0; p < kit.parts.size(); ++p) {
    const KitPart& part = kit.parts[p];
    json += p == 0 ? "\n" : ",\n";
    json += "    {\n      \"file\": \"" + KitPartFileName(p) + "\",\n";
    json += "      \"face\": " + std::to_string(part.face) + ",\n";
    json += "      \"color\": \"" + HexColor(part.color) + "\",\n";
    json += "      \"count\": " + std::to_string(part.placements.size()) + ",\n";
    json += "      \"volume\": " + Number(part.volumeMm3) + ",\n";
    if (o.Magnets())
      json += std::string("      \"pocket\": ") + (part.pocket ? "true" : "false") + ",\n";
    json += "      \"copies\": [";
    // tiles and placements run in parallel: entry c of both describes the same copy, so they must
    // have equal length.
    for (std::size_t c = 0; c < part.placements.size(); ++c) {
      json += c == 0 ? "\n" : ",\n";
      json += "        {\"tile\": " + std::to_string(part.tiles[c]) + ", \"transform\": [";
      for (int r = 0; r < 4; ++r) {
        json += r == 0 ? "[" : ", [";
        for (int k = 0; k < 4; ++k) {
          if (k > 0) json += ", ";
          // The 16 numbers are stored row by row: row 1, column 3 is entry 7.
          AppendNumber(json, part.placements[c][std::size_t(4 * r + k)]);
        }
        json += "]";
      }
      json += "]}";
    }
    json += "\n      ]\n    }";
  }
  json += "\n  ]\n}\n";
  return json;
}

std::string AssemblySheet(const TileKit& kit) {
  const TileKitOptions& o = kit.options;
  std::string text = "Orvalis tile kit\n\n";
  text += "A sphere " + Number(o.diameterMm) + " mm across in " + std::to_string(kit.pieces) +
          " pieces of " + std::to_string(kit.parts.size()) + " kinds: walls " +
          Number(o.thicknessMm) + " mm thick, " + Number(o.clearanceMm) +
          " mm between neighbours.\n";
  if (o.Magnets()) {
    text += "Magnets " + Number(o.magnetDiameterMm) + " mm across and " + Number(o.magnetDepthMm) +
            " mm deep go into a pocket at the centre of each piece's inner side";
    // Parts without a pocket are named here, so that the sentence before does not promise a pocket
    // in each piece.
    if (kit.pocketMisfits.empty()) {
      text += ".\n";
    } else {
      text += "; no pocket fits in";
      for (std::size_t i = 0; i < kit.pocketMisfits.size(); ++i) {
        text += (i == 0 ? " " : ", ") + KitPartFileName(std::size_t(kit.pocketMisfits[i]));
      }
      text += ".\n";
    }
  }
  text += "\nPrint each file as many times as it says (each lies inner side down):\n\n";
  for (std::size_t p = 0; p < kit.parts.size(); ++p) {
    const KitPart& part = kit.parts[p];
    char line[160];
    // The name is padded to 13 characters, so the columns line up for two-digit and three-digit
    // part numbers alike.
    std::snprintf(line, sizeof line, "  %-13s face %-3d %s  x %zu\n", KitPartFileName(p).c_str(),
                  part.face, HexColor(part.color).c_str(), part.placements.size());
    text += line;
  }
  text +=
      "\nkit.3mf holds every part once, in its colour, for a slicer that prints in several "
      "colours.\n\n"
      "Assembly: pieces of one kind are alike, so a piece fits any place of its kind. Start "
      "with one piece and add its neighbours round it, matching the shapes of their edges; "
      "glue each one as it goes in. manifest.json gives, for every piece, the transform that "
      "takes its file to its place in the finished sphere.\n";
  return text;
}

// kit.3mf: the parts side by side in rows, in part order.
bool KitPackage(const TileKit& kit, std::string& bytes) {
  // Each part is laid out round its own origin, so twice its farthest reach in x or y is the side
  // of a square that holds it. One cell size, from the largest part, serves all: a reach of 20 mm
  // gives 40, plus the gap 45.
  double cell = 0.0;
  for (const KitPart& part : kit.parts) {
    for (const Vector3& v : part.solid.vertices)
      cell = std::max({cell, 2.0 * std::abs(double(v.x)), 2.0 * std::abs(double(v.y))});
  }
  cell += kPlateGapMm;
  // The grid is close to square: 7 parts take 3 columns, and with cells of 45 mm part index 5 lies
  // at column 2, row 1, offset (90, 45). With no parts this is 0, but the loop that divides by it
  // does not run then.
  const std::size_t columns = std::size_t(std::ceil(std::sqrt(double(kit.parts.size()))));
  std::vector<ThreemfObject> objects;
  for (std::size_t p = 0; p < kit.parts.size(); ++p) {
    // The object only points at the solid, so the kit must stay in place until the package is
    // formatted.
    ThreemfObject object{&kit.parts[p].solid, KitPartFileName(p), {}};
    object.offset[0] = cell * double(p % columns);
    object.offset[1] = cell * double(p / columns);
    objects.push_back(object);
  }
  return Format3mfObjects(objects, bytes);
}

// The part index a file name of the kit's own gives ("part-03.stl": 2), or -1 for any other
// name, "part-3.stl" and "part-003.stl" included.
std::int64_t KitPartIndex(const std::string& name) {
  constexpr std::size_t kMaxDigits = 9;
  // Ten characters are the least a prefix of 5, one digit and a suffix of 4 can take; this also
  // keeps the two compares from overlapping.
  if (name.size() < 10 || name.compare(0, 5, "part-") != 0 ||
      name.compare(name.size() - 4, 4, ".stl") != 0) {
    return -1;
  }
  const std::string digits = name.substr(5, name.size() - 9);
  // Nine digits keep the number far inside the range of int64, so the sum below cannot overflow.
  if (digits.empty() || digits.size() > kMaxDigits) return -1;
  std::int64_t number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  // Formatting the index again and comparing rejects other spellings: "part-3.stl" reads as 3,
  // whose own name is "part-03.stl". Zero is turned away first, before the subtraction could make
  // a negative index.
  if (number < 1 || KitPartFileName(std::size_t(number - 1)) != name) return -1;
  return number - 1;
}

// The part files of an earlier kit in folder beyond count parts, in part order; false with
// the reason when one of them is no file the kit may remove.
bool EarlierParts(const std::string& folder, std::size_t count, std::vector<std::string>& names,
                  std::string* reason) {
  std::vector<std::pair<std::int64_t, std::string>> found;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    const std::int64_t index = KitPartIndex(name);
    // Lower indices are names the new kit writes itself. With count 5, part-05.stl (index 4) is
    // passed over and part-06.stl (index 5) is listed.
    if (index < 0 || std::size_t(index) < count) continue;
    // Looks at the link itself rather than its target, as removing the name later takes away only
    // the link.
    const std::filesystem::file_status status = it->symlink_status(error);
    if (error) break;
    if (!std::filesystem::is_regular_file(status) && !std::filesystem::is_symlink(status)) {
      return Fail(reason, "the folder holds " + name +
                              ", named as a part of a kit but not a file; move it away first");
    }
    found.push_back({index, name});
  }
  // Failure to open the folder, to step through it or to read an entry's status all end the loop
  // and arrive here, before names is touched.
  if (error) return Fail(reason, "cannot read the folder: " + error.message());
  // Folders are listed in no set order. Sorting by index rather than by name puts part-99.stl
  // before part-100.stl.
  std::sort(found.begin(), found.end());
  for (auto& [index, name] : found)
    names.push_back(std::move(name));
  return true;
}

// Gives "a", "a and b" or "a, b and c"; the first name is tested first, so a single one gets no
// "and".
std::string NameList(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i)
    list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return list;
}

}  // namespace

// KitPartIndex reads these names back with its own prefix, suffix and digit limit, so a change of
// pattern must be made in both.
std::string KitPartFileName(std::size_t part) {
  char name[32];
  std::snprintf(name, sizeof name, "part-%02zu.stl", part + 1);
  return name;
}

std::vector<std::string> KitSizeNotes(const TileKit& kit) {
  std::vector<std::string> notes;
  for (std::size_t p = 0; p < kit.parts.size(); ++p) {
    const std::vector<Vector3>& vertices = kit.parts[p].solid.vertices;
    // The bounds start from the first vertex, so a part without any is passed over.
    if (vertices.empty()) continue;
    Vector3 low = vertices.front(), high = low;
    for (const Vector3& v : vertices) {
      low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
      high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    const std::string note = SizeNote(KitPartFileName(p).c_str(), double(high.x) - low.x,
                                      double(high.y) - low.y, double(high.z) - low.z);
    if (!note.empty()) notes.push_back(note);
  }
  return notes;
}

// Only fills the list with paths and contents; nothing reaches the disk here. Entries are added
// after what files already holds, and when the 3MF writer fails the STL entries stay in it.
bool FormatTileKit(const TileKit& kit, const std::string& folder, std::vector<ExportFile>& files,
                   std::string* reason) {
  for (std::size_t p = 0; p < kit.parts.size(); ++p)
    files.push_back({folder + "/" + KitPartFileName(p), FormatStl(kit.parts[p].solid)});
  std::string package;
  if (!KitPackage(kit, package)) return Fail(reason, "the 3MF writer failed");
  files.push_back({folder + "/kit.3mf", std::move(package)});
  files.push_back({folder + "/manifest.json", Manifest(kit)});
  files.push_back({folder + "/assembly.txt", AssemblySheet(kit)});
  return true;
}

// The order of steps matters: the kit is built, the folder checked, the contents formatted and the
// earlier parts and keep examined before the disk changes. Only then are the folder made, the
// files written and stale parts removed, so an early refusal leaves the earlier kit whole.
int ExportTileKit(const TilingDocument& document, const TileKitOptions& options,
                  const std::string& folder, std::string* reason, TileKit* built,
                  const std::string& keep) {
  auto kit = std::make_unique<TileKit>();
  if (!BuildTileKit(document, options, *kit, reason)) return 0;
  std::error_code error;
  const std::filesystem::path path(folder);
  // Remembered from before the folder is made: it decides whether there can be earlier parts,
  // whether to create the folder and whether to take it away after a failed write.
  const bool existed = std::filesystem::exists(path, error);
  if (existed && !std::filesystem::is_directory(path, error)) {
    Fail(reason, "it is not a folder");
    return 0;
  }
  // A bare name such as "kit" has no parent in its text and would go into the working folder.
  const std::filesystem::path parent = path.has_parent_path() ? path.parent_path() : ".";
  if (!existed && !std::filesystem::is_directory(parent, error)) {
    Fail(reason, "the folder it would go in does not exist");
    return 0;
  }
  std::vector<ExportFile> files;
  if (!FormatTileKit(*kit, folder, files, reason)) return 0;
  std::vector<std::string> earlier;
  if (existed && !EarlierParts(folder, kit->parts.size(), earlier, reason)) return 0;
  if (!keep.empty()) {
    // The check covers files to be removed as well as written. They go into a copy with empty
    // contents, so that files itself, which is written below, does not gain them.
    std::vector<ExportFile> touched = files;
    for (const std::string& name : earlier)
      touched.push_back({folder + "/" + name, {}});
    const std::string clash = ReplacedFile(touched, keep);
    if (!clash.empty()) return Fail(reason, clash);
  }
  if (!existed && !std::filesystem::create_directory(path, error)) {
    Fail(reason, "cannot make the folder: " + error.message());
    return 0;
  }
  if (!WriteExportFiles(files, reason)) {
    // remove() deletes a folder only when it is empty, so anything still in it keeps it there.
    if (!existed) std::filesystem::remove(path, error);
    return 0;
  }
  for (const std::string& name : earlier) {
    // remove() returns false without an error when the file is already gone; that counts as
    // removed. On a real error the result is 0 although the new kit is in place, and built is left
    // as it was.
    if (!std::filesystem::remove(folder + "/" + name, error) && error) {
      return Fail(reason, "the kit is written, but the earlier kit's " + name +
                              " cannot be removed: " + error.message());
    }
    kit->removedParts.push_back(name);
  }
  // The kit is handed over only here, after removedParts is complete, so a caller's kit is not
  // changed by a failed export.
  if (built) *built = std::move(*kit);
  return 1;
}

std::vector<std::string> KitNotes(const TileKit& kit) {
  std::vector<std::string> notes;
  if (!kit.tiling.inwardFaces.empty()) notes.push_back(InwardFacesNote(kit.tiling.inwardFaces));
  if (!kit.removedParts.empty()) {
    // The verb follows the number of files: "part-06.stl is removed", "part-06.stl and part-07.stl
    // are removed".
    notes.push_back("The earlier kit's " + NameList(kit.removedParts) + " " +
                    (kit.removedParts.size() == 1 ? "is" : "are") + " removed from the folder.");
  }
  return notes;
}

}  // namespace orvalis
