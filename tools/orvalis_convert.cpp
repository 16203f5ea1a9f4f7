// orvalis-convert: loads a .til tiling file as the editor does and writes one of its exports
// or its paper net, or prints the solid check of its surface.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "io/export_formats.h"
#include "io/net_export.h"
#include "io/tiling_file.h"
#include "model/tiling_document.h"
#include "surface/solid_check.h"

namespace {

constexpr const char* kUsageHead =
    "Usage: orvalis-convert INPUT.til OUTPUT\n"
    "       orvalis-convert [--diameter MM] [--page A4|Letter] INPUT.til NET.svg|NET.pdf\n"
    "       orvalis-convert --check INPUT.til\n"
    "\n"
    "Loads the Orvalis tiling file INPUT.til, checking it exactly as the editor does when it\n"
    "loads a tiling, and writes it to OUTPUT in the format its suffix names:\n";

constexpr const char* kUsageTail =
    "  .svg   Paper net, one file per page (NET-1.svg, NET-2.svg, ... when there are several)\n"
    "  .pdf   Paper net, every page in one file\n"
    "\n"
    "A paper net unfolds each part of the tiling's tile kit (a tile and every tile that is its\n"
    "image under the symmetry) into pieces to print, cut, fold and glue, with the number of\n"
    "copies to make, at the size of a sphere --diameter millimetres across (100 by default)\n"
    "on A4 or Letter pages (--page, A4 by default). A part larger than a page is printed\n"
    "smaller on a page of its own, and a line on standard output says so.\n"
    "\n"
    "OUTPUT (and an OBJ export's .mtl file beside it) is replaced only once it has been\n"
    "written completely.\n"
    "\n"
    "With --check, prints the solid check of the exported surface instead: its triangles and\n"
    "vertices, open edges, edges shared by more than two triangles, triangles oriented\n"
    "against their neighbours, degenerate triangles, the volume it encloses (negative when\n"
    "its triangles face inward; meaningful only when it is closed), and whether it is closed.\n"
    "\n"
    "Exit status: 0 on success; 1 when the input cannot be read or is not a valid tiling\n"
    "file, the output's suffix names no format, the tiling has no net, or the output cannot\n"
    "be written (one line on standard error says why, and OUTPUT is neither created nor\n"
    "changed).\n"
    "\n"
    "Options:\n"
    "  --diameter MM  the paper net's sphere diameter in millimetres (above zero)\n"
    "  --page SIZE    the paper net's pages: A4 or Letter\n"
    "  --check    print the solid check of INPUT.til's surface\n"
    "  --help     show this text and exit\n"
    "  --version  show the program's version and exit\n";

int Refuse(const std::string& message) {
  std::fprintf(stderr, "orvalis-convert: %s\n", message.c_str());
  return 1;
}

int PrintUsage() {
  std::fputs(kUsageHead, stdout);
  // Each format as its dialog filter names it, less the pattern: "  .obj   Wavefront OBJ".
  for (const orvalis::ExportFormat& format : orvalis::ExportFormats()) {
    const std::string filter = format.filter;
    std::printf("  .%-5s %s\n", format.suffix, filter.substr(0, filter.find(" (")).c_str());
  }
  std::fputs(kUsageTail, stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// As the editor starts: a document set up for the icosahedral group, then the load.
std::unique_ptr<orvalis::TilingDocument> Load(const std::string& input, std::string& reason) {
  auto document = std::make_unique<orvalis::TilingDocument>();
  document->InitIcosahedral();
  if (!orvalis::ReadTiling(*document, input, &reason)) return nullptr;
  return document;
}

int PrintCheck(const std::string& input) {
  std::string reason;
  const auto document = Load(input, reason);
  if (!document) return Refuse(input + ": " + reason);
  orvalis::SurfaceMeshStatus status;
  const orvalis::SolidCheck check = orvalis::CheckSolid(*document, status);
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
      "degenerate triangles: %d\n"
      "volume: %.6f\n"
      "closed: %s\n",
      check.triangleCount, check.vertexCount, check.edgeCount, check.openEdges,
      check.oversharedEdges, check.misorientedTriangles, check.degenerateTriangles,
      check.signedVolume6 / 6.0, check.Closed() ? "yes" : "no");
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// Writes the paper net of input to output; notes about parts printed smaller go to
// standard output.
int WriteNet(const std::string& input, const std::string& output,
             const orvalis::PaperNetOptions& options) {
  std::string reason;
  const auto document = Load(input, reason);
  if (!document) return Refuse(input + ": " + reason);
  std::vector<std::string> notes;
  if (!orvalis::ExportPaperNet(*document, output, options, &notes, &reason)) {
    return Refuse(output + ": " + reason);
  }
  for (const std::string& note : notes)
    std::printf("%s\n", note.c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return PrintUsage();
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs("orvalis-convert " ORVALIS_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0) return PrintCheck(argv[2]);

  // The paper net's options, each with its value, before INPUT and OUTPUT.
  orvalis::PaperNetOptions net;
  bool netOption = false;
  int first = 1;
  for (; first + 1 < argc && std::strncmp(argv[first], "--", 2) == 0; first += 2) {
    const std::string option = argv[first], value = argv[first + 1];
    netOption = true;
    if (option == "--diameter") {
      char* end = nullptr;
      net.diameter = std::strtod(value.c_str(), &end);
      if (value.empty() || *end != '\0' || !(net.diameter > 0) ||
          net.diameter > orvalis::kMaxNetDiameter) {
        return Refuse("--diameter " + value + ": expected millimetres above 0 and at most 1000000");
      }
    } else if (option == "--page") {
      if (!orvalis::PaperSizeNamed(value, net.paper)) {
        return Refuse("--page " + value + ": expected A4 or Letter");
      }
    } else {
      return Refuse(option + ": unknown option (see orvalis-convert --help)");
    }
  }
  if (argc - first != 2) {
    return Refuse("expected INPUT.til and OUTPUT (see orvalis-convert --help)");
  }
  const std::string input = argv[first];
  const std::string output = argv[first + 1];
  orvalis::NetFileKind netKind;
  if (orvalis::NetFileKindForPath(output, netKind)) return WriteNet(input, output, net);
  if (netOption) {
    return Refuse(output + ": --diameter and --page apply to a paper net (.svg or .pdf)");
  }
  const orvalis::ExportFormat* format = orvalis::ExportFormatForPath(output);
  if (!format) {
    return Refuse(output +
                  ": unknown output format (use .slf, .obj, .stl, .glb, .3mf, .svg or .pdf)");
  }

  std::string reason;
  const auto document = Load(input, reason);
  if (!document) return Refuse(input + ": " + reason);
  if (!orvalis::ExportTiling(*document, *format, output, &reason)) {
    return Refuse(output + ": " + reason);
  }
  return 0;
}
