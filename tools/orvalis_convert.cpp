// orvalis-convert: loads a .til tiling file as the editor does and writes one of its exports,
// its paper net or its tile kit, or prints the solid check of its surface.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "geometry/symmetry_kind.h"
#include "io/export_formats.h"
#include "io/file_status.h"
#include "io/kit_export.h"
#include "io/net_export.h"
#include "io/tiling_file.h"
#include "model/subgroup_tiling.h"
#include "model/tiling_document.h"
#include "surface/solid_check.h"

namespace {

// Runs one conversion from the command line: main refuses unknown options, answers --help and
// --version, lets TakeSizeOptions part the options from the file names, and then picks a mode. The
// tile kit, solid check, subgroup tiling, paper net and 3-D export each load the input through
// Load and report through Refuse or Flushed, so an exit status of 0 or 1 comes back up as a plain
// return value. The net and the 3-D export share one order of steps: build the list of output
// files, compare it with the input, and only then write. Notes about the result follow on standard
// output after the files are written.
constexpr const char* kUsageHead =
    "Usage: orvalis-convert [--diameter MM] INPUT.til OUTPUT\n"
    "       orvalis-convert [--diameter MM] [--page A4|Letter] INPUT.til NET.pdf|NET.svg\n"
    "       orvalis-convert --tiles [--diameter MM] [--thickness MM] [--clearance MM]\n"
    "                       [--magnet DIAMETERxDEPTH] INPUT.til OUTDIR\n"
    "       orvalis-convert --check INPUT.til\n"
    "       orvalis-convert --group SYMBOL INPUT.til OUTPUT.til\n"
    "\n"
    "Loads the Orvalis tiling file INPUT.til, checking it exactly as the editor does when it\n"
    "loads a tiling, and writes it to OUTPUT in the format its suffix names:\n";

constexpr const char* kUsageTail =
    "OUTPUT (and an OBJ export's .mtl file beside it) is replaced only once it has been\n"
    "written completely.\n"
    "\n"
    "With --check, prints the solid check of the exported surface instead: its triangles and\n"
    "vertices, open edges, edges shared by more than two triangles, triangles oriented\n"
    "against their neighbours, degenerate triangles, the volume it encloses (negative when\n"
    "its triangles face inward; meaningful only when it is closed), and whether it is closed.\n"
    "\n"
    "Exit status: 0 on success; 1 when the input cannot be read or is not a valid tiling\n"
    "file, the output's suffix names no format, the output or any file written beside it (a\n"
    "net's pages, an OBJ's .mtl, the kit's files) is the input file itself (also through a\n"
    "link), an option is unknown, the tiling has no paper net, or the output\n"
    "cannot be written (one line on standard error says why, and OUTPUT is neither created\n"
    "nor changed).\n"
    "\n"
    "The 3-D exports give the sphere a real size: STL, OBJ and 3MF are written in\n"
    "millimetres, glTF in metres; the SLIDE text keeps the unit sphere.\n"
    "\n"
    "With --group, writes the tiling as a tiling of a subgroup of its group, on the same\n"
    "sphere mesh, to OUTPUT.til: SYMBOL is I for Ih; O, Td, Th or T for Oh; T for Td, Th\n"
    "or O. Every point keeps its position and weight, and every line, triangle and face\n"
    "is kept; each orbit splits into orbits of the subgroup. A .til output is written only\n"
    "with --group.\n"
    "\n"
    "A paper net unfolds each part of the tile kit (see --tiles) into pieces to print, cut,\n"
    "fold and glue, with the number of copies to make, at the sphere's true size on A4 or\n"
    "Letter pages (--page, A4 by default). An SVG net of several pages is written as\n"
    "NET-1.svg, NET-2.svg, ... A part larger than a page is printed smaller on a page of its\n"
    "own, and a line on standard output says so.\n"
    "\n"
    "With --tiles, writes a kit of printable tiles into OUTDIR (made when missing): a tile\n"
    "is a piece of one face's triangles joined through their edges, and tiles the group\n"
    "turns into each other are one part. part-NN.stl holds each part as a solid shell (the\n"
    "tile's surface, its base at the radius less the thickness, walls moved in by half the\n"
    "clearance), laid inner side down; kit.3mf every part once in its colour; manifest.json\n"
    "each part's count, volume and the transform of every copy to its place in the ball;\n"
    "assembly.txt a short sheet. Bad sizes are refused and nothing is written. Part files\n"
    "of an earlier kit beyond the new kit's parts are removed, and a line says which.\n"
    "\n"
    "Options:\n"
    "  --diameter MM    the sphere's diameter in millimetres (default 100)\n"
    "  --page SIZE      the paper net's pages: A4 (default) or Letter\n"
    "  --tiles          write the tile kit of INPUT.til into OUTDIR\n"
    "  --thickness MM   the tiles' thickness (default 3)\n"
    "  --clearance MM   the gap between neighbouring tiles (default 0.2)\n"
    "  --magnet DxH     a pocket for a magnet D mm across and H mm deep in every tile\n"
    "                   (at least 1 mm across and 0.4 mm deep)\n"
    "  --group SYMBOL   write INPUT.til as a tiling of the subgroup SYMBOL (Schoenflies)\n"
    "  --check    print the solid check of INPUT.til's surface\n"
    "  --help     show this text and exit\n"
    "  --version  show the program's version and exit\n";

// The options; any other argument that starts with "-" is refused as an unknown option
// rather than taken for a file.
constexpr const char* kOptions[] = {"--check", "--help", "--version", "--tiles"};
// The options followed by a value (a negative number is a value, not an option).
constexpr const char* kValueOptions[] = {"--diameter", "--thickness", "--clearance",
                                         "--magnet",   "--page",      "--group"};

// Hands back the failing exit status as well as printing, so a caller can leave with "return
// Refuse(...)" and the status travels unchanged to main's return.
int Refuse(const std::string& message) {
  // The message goes in as an argument, not as the format: it often holds a path, and a path may
  // contain a percent sign.
  std::fprintf(stderr, "orvalis-convert: %s\n", message.c_str());
  return 1;
}

// The status of a run whose whole result went to standard output: 1 when it could not be
// written (a full disk, a closed pipe), with the reason on standard error.
int Flushed() {
  // Output is buffered, so an error may surface only at this flush; ferror also catches one from
  // an earlier print, whose error flag stays set although the last flush succeeds.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  return Refuse(std::string("cannot write the output (") + std::strerror(errno) + ")");
}

// The first argument that looks like an option but is none, or null.
const char* UnknownOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // A lone "-" is not taken for an option here; it stays an ordinary argument.
    if (argv[i][0] != '-' || argv[i][1] == '\0') continue;
    bool known = false;
    for (const char* option : kOptions)
      known = known || std::strcmp(argv[i], option) == 0;
    for (const char* option : kValueOptions) {
      if (std::strcmp(argv[i], option) == 0) {
        known = true;
        // Without this skip the -5 of "--diameter -5" would be refused as an unknown option. When
        // the value is missing, i passes argc and the loop ends; TakeSizeOptions then makes the
        // complaint.
        ++i;  // its value, read by TakeSizeOptions
        break;
      }
    }
    if (!known) return argv[i];
  }
  return nullptr;
}

int PrintUsage() {
  std::fputs(kUsageHead, stdout);
  // Each format of the format table: "  .obj   OBJ: Wavefront OBJ".
  for (const orvalis::ExportFormat& format : orvalis::ExportFormats()) {
    // The string behind c_str() is a temporary that lives until the end of this full expression,
    // long enough for printf; a pointer kept beyond the statement would dangle.
    std::printf("  .%-5s %s\n", format.suffix, orvalis::ExportFormatDescription(format).c_str());
  }
  for (const orvalis::NetFormat& format : orvalis::NetFormats())
    std::printf("  .%-5s %s\n", format.suffix, format.description);
  std::fputs(kUsageTail, stdout);
  return Flushed();
}

// The suffixes of the format table and the paper net: ".slf, .obj, .stl, .glb, .3mf, .pdf or
// .svg".
std::string SuffixList() {
  // Both tables are gathered before joining, because "or" belongs before the last suffix of the
  // two together, not of each table.
  std::vector<std::string> suffixes;
  for (const orvalis::ExportFormat& format : orvalis::ExportFormats())
    suffixes.push_back(std::string(".") + format.suffix);
  for (const orvalis::NetFormat& format : orvalis::NetFormats())
    suffixes.push_back(std::string(".") + format.suffix);
  std::string list;
  for (std::size_t i = 0; i < suffixes.size(); ++i) {
    // The separator goes in front of an item, so a single suffix gets none. With three, i = 1 adds
    // a comma and i = 2, where i + 1 equals the size, adds "or".
    if (i > 0) list += i + 1 == suffixes.size() ? " or " : ", ";
    list += suffixes[i];
  }
  return list;
}

// As the editor starts: a document set up for the icosahedral group, then the load.
std::unique_ptr<orvalis::TilingDocument> Load(const std::string& input, std::string& reason) {
  auto document = std::make_unique<orvalis::TilingDocument>();
  document->InitIcosahedral();
  // A failed read drops the document with its unique_ptr, so callers see either a loaded tiling or
  // null with the reason filled in, and must test for null before using it.
  if (!orvalis::ReadTiling(*document, input, &reason)) return nullptr;
  return document;
}

// Open edges or a "closed: no" do not make the run fail: the status is 1 only when the input
// cannot be loaded, its surface cannot be built or the report cannot be written.
int PrintCheck(const std::string& input) {
  std::string reason;
  const auto document = Load(input, reason);
  if (!document) return Refuse(input + ": " + reason);
  orvalis::SurfaceMeshStatus status;
  const orvalis::SolidCheck check = orvalis::CheckSolid(*document, status);
  // The counts in check are used only once the status says the surface was built.
  if (status != orvalis::SurfaceMeshStatus::Built) {
    return Refuse(input + ": the tiling's surface cannot be built");
  }
  std::printf(
      "triangles: %d\n"
      "vertices: %d\n"
      "edges: %d\n"
      "open edges: %d\n"
      "edges shared by more than two triangles: %d\n"
      "triangles oriented against their neighbours: %d\n"
      "degenerate triangles: %d\n",
      check.triangleCount, check.vertexCount, check.edgeCount, check.openEdges,
      check.oversharedEdges, check.misorientedTriangles, check.degenerateTriangles);
  // The exports leave out the triangles with a repeated corner: said when there are any.
  orvalis::SurfaceMesh exported;
  // A second mesh is built for this count because LeaveOutRepeatedCorners works on the mesh it is
  // given; the figures printed above come from CheckSolid and are not touched by it.
  orvalis::BuildSurfaceMesh(*document, exported);
  const std::int32_t leftOut = orvalis::LeaveOutRepeatedCorners(exported);
  if (leftOut > 0) std::printf("left out of every 3-D export (a repeated corner): %d\n", leftOut);
  // The check holds six times the signed volume, hence the division: a stored 24 prints as
  // 4.000000, and a negative sum keeps its sign.
  std::printf("volume: %.6f\nclosed: %s\n", check.signedVolume6 / 6.0,
              check.Closed() ? "yes" : "no");
  return Flushed();
}

// A number of millimetres: the whole text read as a finite decimal.
bool ParseMillimetres(const std::string& text, double& value) {
  // strtod reads nothing from an empty text and leaves end at its start, which is also start + 0;
  // the comparison below would then accept the text as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // Trailing text is refused because end stops short of it: in "12mm" it stops at the first m.
  // isfinite turns away "inf", "nan" and values that overflow, such as 1e999. Sign and range are
  // not judged here, so -5 passes and is left to the later checks. value is overwritten even when
  // the result is false.
  return end == text.c_str() + text.size() && std::isfinite(value);
}

// The options that size the output, taken out of the arguments wherever they stand; the
// rest stay in order. False, with the complaint, for a value that is missing or no number.
struct SizeOptions {
  // --diameter is stored here alone; TakeSizeOptions copies it into kitOptions once all arguments
  // are read, so the two agree.
  orvalis::ExportOptions exportOptions;
  orvalis::TileKitOptions kitOptions;
  orvalis::PaperSize paper = orvalis::PaperSize::A4;
  // main takes a non-empty symbol as the sign that --group was asked for.
  std::string group;  // --group: the subgroup's symbol
  bool tiles = false;
  bool paged = false;     // --page was given
  // Kept apart from the diameter itself so that an explicit "--diameter 100" can be told from the
  // default; --check and --group refuse both --diameter and --page.
  bool sized = false;     // --diameter was given
  bool kitSized = false;  // a size only the kit has was given
};

// Reads all arguments first and judges combinations afterwards, since --tiles may stand after the
// options that depend on it. A repeated option overwrites its earlier value. On false, size and
// rest may be half filled and only problem is meant to be used.
bool TakeSizeOptions(int argc, char** argv, SizeOptions& size, std::vector<std::string>& rest,
                     std::string& problem) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--tiles") {
      size.tiles = true;
      continue;
    }
    if (argument == "--group") {
      if (i + 1 >= argc) {
        problem = argument + " needs a value (see orvalis-convert --help)";
        return false;
      }
      size.group = argv[++i];
      continue;
    }
    if (argument == "--page") {
      if (i + 1 >= argc) {
        problem = argument + " needs a value (see orvalis-convert --help)";
        return false;
      }
      const std::string text = argv[++i];
      if (!orvalis::PaperSizeNamed(text, size.paper)) {
        problem = argument + " " + text + ": expected A4 or Letter";
        return false;
      }
      size.paged = true;
      continue;
    }
    // Points at the number the option sets. It stays null for --magnet alone, which sets two
    // numbers; any argument that is not a size option leaves the loop before the value is read.
    double* value = nullptr;
    if (argument == "--diameter") {
      value = &size.exportOptions.diameterMm;
      size.sized = true;
    } else if (argument == "--thickness") {
      value = &size.kitOptions.thicknessMm;
    } else if (argument == "--clearance") {
      value = &size.kitOptions.clearanceMm;
    } else if (argument != "--magnet") {
      // --check ends up here too, as it is no size option; main looks for it in rest[0].
      rest.push_back(argument);
      continue;
    }
    if (i + 1 >= argc) {
      problem = argument + " needs a value (see orvalis-convert --help)";
      return false;
    }
    const std::string text = argv[++i];
    if (value == nullptr) {  // --magnet DIAMETERxDEPTH
      // For "6x2" x is 1, giving "6" as the diameter and "2" as the depth. The test for npos must
      // come first, since npos + 1 wraps to 0 and would read the whole text as the depth. "6x"
      // fails because its second half is empty.
      const std::size_t x = text.find_first_of("xX");
      if (x == std::string::npos ||
          !ParseMillimetres(text.substr(0, x), size.kitOptions.magnetDiameterMm) ||
          !ParseMillimetres(text.substr(x + 1), size.kitOptions.magnetDepthMm)) {
        problem = argument + " " + text + ": expected DIAMETERxDEPTH in millimetres, as 6x2";
        return false;
      }
      size.kitSized = true;
      continue;
    }
    if (!ParseMillimetres(text, *value)) {
      problem = argument + " " + text + ": not a number of millimetres";
      return false;
    }
    // The comparison is of addresses: thickness and clearance mark the kit as sized, while the
    // diameter applies to every sized output and must not.
    if (value != &size.exportOptions.diameterMm) size.kitSized = true;
  }
  // Done whether or not --diameter was given, so the kit takes the same default as the other
  // exports.
  size.kitOptions.diameterMm = size.exportOptions.diameterMm;
  // With --tiles the diameter is left to CheckTileKitOptions, which WriteKit calls with all of the
  // kit's sizes together.
  if (size.sized && !size.tiles && !orvalis::IsValidDiameter(size.exportOptions.diameterMm)) {
    problem =
        "--diameter: the diameter must be a number of millimetres above 0 and at most "
        "1000000";
    return false;
  }
  if (size.kitSized && !size.tiles) {
    problem = "--thickness, --clearance and --magnet go with --tiles (see orvalis-convert --help)";
    return false;
  }
  if (size.paged && size.tiles) {
    problem = "--page applies to a paper net (.pdf or .svg), not to --tiles";
    return false;
  }
  return true;
}

int WriteKit(const SizeOptions& size, const std::vector<std::string>& rest) {
  if (rest.size() != 2) return Refuse("expected INPUT.til and OUTDIR (see orvalis-convert --help)");
  // Sizes are checked before the input is loaded, so a bad size is reported without reading the
  // file.
  const std::string problem = orvalis::CheckTileKitOptions(size.kitOptions);
  if (!problem.empty()) return Refuse(problem);
  std::string reason;
  const auto document = Load(rest[0], reason);
  if (!document) return Refuse(rest[0] + ": " + reason);
  auto kit = std::make_unique<orvalis::TileKit>();
  // The input path goes along as the last argument because no comparison of the kit's files with
  // the input is made here. The kit comes back filled for the notes below.
  if (!orvalis::ExportTileKit(*document, size.kitOptions, rest[1], &reason, kit.get(), rest[0])) {
    return Refuse(rest[1] + ": " + reason);
  }
  // A part without room for its pocket is reported, not refused: the kit has been written by now
  // and the run goes on.
  if (!kit->pocketMisfits.empty()) {
    std::string list;
    for (std::int32_t p : kit->pocketMisfits)
      list += (list.empty() ? "" : ", ") + orvalis::KitPartFileName(std::size_t(p));
    std::printf("no magnet pocket fits in %s\n", list.c_str());
  }
  for (const std::string& note : orvalis::KitSizeNotes(*kit))
    std::printf("%s\n", note.c_str());
  for (const std::string& note : orvalis::KitNotes(*kit))
    std::printf("%s\n", note.c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// Writes the paper net of input to output; notes about parts printed smaller go to
// standard output.
int WriteNet(const std::string& input, const std::string& output, const SizeOptions& size) {
  std::string reason;
  const auto document = Load(input, reason);
  if (!document) return Refuse(input + ": " + reason);
  std::vector<std::string> notes;
  std::vector<orvalis::ExportFile> files;
  const orvalis::PaperNetOptions options{size.exportOptions.diameterMm, size.paper};
  if (!orvalis::FormatPaperNet(*document, output, options, files, notes, &reason)) {
    return Refuse(output + ": " + reason);
  }
  // main has compared only the output name itself with the input. A net of several pages is
  // written under other names, NET-1.svg and so on, so the finished list of files is compared once
  // more.
  if (const std::string clash = orvalis::ReplacedFile(files, input); !clash.empty()) {
    return Refuse(clash + "; choose another output");
  }
  if (!orvalis::WriteExportFiles(files, &reason)) return Refuse(output + ": " + reason);
  // Notes wait until the files are written, so a failed run prints none of them.
  for (const std::string& note : notes)
    std::printf("%s\n", note.c_str());
  return Flushed();
}

// The suffix must match in lower case and something must precede it: "a.til" passes, while "a.TIL"
// and a bare ".til" do not.
bool EndsWithTil(const std::string& path) {
  return path.size() > 4 && path.compare(path.size() - 4, 4, ".til") == 0;
}

// "I", "O, Td, Th or T": the subgroups a kind offers.
std::string SubgroupList(const orvalis::SymmetryKind& kind) {
  std::string list;
  for (std::size_t i = 0; i < kind.subgroups.size(); ++i) {
    if (i > 0) list += i + 1 == kind.subgroups.size() ? " or " : ", ";
    // The result is dereferenced untested, so each value in a kind's subgroups must itself be a
    // known kind.
    list += orvalis::FindSymmetryKind(kind.subgroups[i])->symbol;
  }
  return list;
}

// Writes input's tiling as a tiling of the subgroup named by symbol to output (a .til file).
int WriteSubgroupTiling(const std::string& input, const std::string& output,
                        const std::string& symbol) {
  std::string reason;
  const auto document = Load(input, reason);
  if (!document) return Refuse(input + ": " + reason);
  // Looked up before ChangeToSubgroup works on the document, so the messages below name the group
  // the input was in.
  const orvalis::SymmetryKind& kind = *orvalis::FindSymmetryKind(document->Group().kind);
  const orvalis::SymmetryKind* sub = orvalis::FindSymmetryKindBySymbol(symbol);
  // An unknown symbol gives null and stops the test before sub is dereferenced. The change is made
  // to the loaded document in memory; the input file is not written to.
  if (sub == nullptr || !orvalis::ChangeToSubgroup(*document, sub->value)) {
    const std::string head = "--group " + symbol + ": ";
    // Handled apart because SubgroupList would be empty here and the advice "use ..." would end in
    // nothing.
    if (kind.subgroups.empty()) {
      return Refuse(head + input + " is a tiling of " + kind.symbol +
                    ", which has no subgroup on the same sphere mesh");
    }
    return Refuse(head + "not a subgroup of " + kind.symbol + " (" + input +
                  "'s group) on the same sphere mesh; use " + SubgroupList(kind));
  }
  if (!orvalis::WriteTiling(*document, output, &reason)) return Refuse(output + ": " + reason);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes first so that a mistyped option is named as such, instead of ending up in rest and being
  // taken for a file name.
  if (const char* unknown = UnknownOption(argc, argv)) {
    return Refuse(std::string("unknown option ") + unknown + " (see orvalis-convert --help)");
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return PrintUsage();
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    // ORVALIS_VERSION must expand to a string literal, since it is joined to its neighbours at
    // compile time.
    std::fputs("orvalis-convert " ORVALIS_VERSION "\n", stdout);
    return Flushed();
  }
  SizeOptions size;
  std::vector<std::string> rest;
  std::string problem;
  if (!TakeSizeOptions(argc, argv, size, rest, problem)) return Refuse(problem);
  // Must precede the --tiles and --check branches below, which return without looking at the
  // group.
  if (!size.group.empty() && (size.tiles || (!rest.empty() && rest[0] == "--check"))) {
    return Refuse("--group writes INPUT.til as OUTPUT.til only (see orvalis-convert --help)");
  }
  if (size.tiles) return WriteKit(size, rest);
  if (rest.size() == 2 && rest[0] == "--check") {
    // Thickness, clearance and magnet need no test here: TakeSizeOptions has already refused them
    // without --tiles.
    if (size.sized || size.paged) {
      return Refuse("--check takes no size (see orvalis-convert --help)");
    }
    return PrintCheck(rest[1]);
  }
  if (rest.size() != 2) {
    return Refuse("expected INPUT.til and OUTPUT (see orvalis-convert --help)");
  }
  const std::string input = rest[0];
  const std::string output = rest[1];
  // Either sign leads here, a --group option or a .til output, and the tests inside then demand
  // both.
  if (!size.group.empty() || EndsWithTil(output)) {
    if (size.group.empty()) {
      return Refuse(output +
                    ": a .til output is written only with --group SYMBOL (see "
                    "orvalis-convert --help)");
    }
    if (!EndsWithTil(output)) return Refuse(output + ": --group writes a .til tiling file");
    if (size.sized || size.paged) {
      return Refuse("--group takes no size (see orvalis-convert --help)");
    }
    if (orvalis::SameFile(input, output)) {
      return Refuse(output + ": the output is the input file itself; choose another output");
    }
    return WriteSubgroupTiling(input, output, size.group);
  }
  orvalis::NetFileKind netKind;
  // Only the yes or no is used afterwards; netKind is there to receive the kind, and WriteNet
  // passes the output path on instead.
  const bool net = orvalis::NetFileKindForPath(output, netKind);
  const orvalis::ExportFormat* format = orvalis::ExportFormatForPath(output);
  if (!format && !net) {
    return Refuse(output + ": unknown output format (use " + SuffixList() + ")");
  }
  if (size.paged && !net) {
    return Refuse(output + ": --page applies to a paper net (.pdf or .svg)");
  }

  // Replacing the input would lose the tiling the export is made from.
  if (orvalis::SameFile(input, output)) {
    // Caught before the input is loaded; the comparison after formatting is still needed for files
    // written beside the output.
    return Refuse(output + ": the output is the input file itself; choose another output");
  }
  if (net) return WriteNet(input, output, size);

  std::string reason;
  const auto document = Load(input, reason);
  if (!document) return Refuse(input + ": " + reason);
  // Every file the export writes (an OBJ's .mtl beside it too) is checked against the input
  // before the first is written.
  std::vector<orvalis::ExportFile> files;
  if (!format->format(*document, output, size.exportOptions, files, &reason)) {
    return Refuse(output + ": " + reason);
  }
  if (const std::string clash = orvalis::ReplacedFile(files, input); !clash.empty()) {
    return Refuse(clash + "; choose another output");
  }
  if (!orvalis::WriteExportFiles(files, &reason)) return Refuse(output + ": " + reason);
  const std::string note = orvalis::ExportSizeNote(*document, *format, size.exportOptions);
  // Nothing has been printed on this path, so there is no output to flush.
  if (note.empty()) return 0;
  std::printf("%s\n", note.c_str());
  return Flushed();
}
