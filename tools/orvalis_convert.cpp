// orvalis-convert: loads a .til tiling file as the editor does and writes one of its exports,
// or prints the solid check of its surface.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "io/export_formats.h"
#include "io/file_status.h"
#include "io/tiling_file.h"
#include "model/tiling_document.h"
#include "surface/solid_check.h"

namespace {

constexpr const char* kUsageHead =
    "Usage: orvalis-convert INPUT.til OUTPUT\n"
    "       orvalis-convert --check INPUT.til\n"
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
    "file, the output's suffix names no format, the output is the input file itself (also\n"
    "through a link), an option is unknown, or the output cannot be written (one line on\n"
    "standard error says why, and OUTPUT is neither created nor changed).\n"
    "\n"
    "Options:\n"
    "  --check    print the solid check of INPUT.til's surface\n"
    "  --help     show this text and exit\n"
    "  --version  show the program's version and exit\n";

// The options; any other argument that starts with "-" is refused as an unknown option
// rather than taken for a file.
constexpr const char* kOptions[] = {"--check", "--help", "--version"};

int Refuse(const std::string& message) {
  std::fprintf(stderr, "orvalis-convert: %s\n", message.c_str());
  return 1;
}

// The status of a run whose whole result went to standard output: 1 when it could not be
// written (a full disk, a closed pipe), with the reason on standard error.
int Flushed() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  return Refuse(std::string("cannot write the output (") + std::strerror(errno) + ")");
}

// The first argument that looks like an option but is none, or null.
const char* UnknownOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '-' || argv[i][1] == '\0') continue;
    bool known = false;
    for (const char* option : kOptions)
      known = known || std::strcmp(argv[i], option) == 0;
    if (!known) return argv[i];
  }
  return nullptr;
}

int PrintUsage() {
  std::fputs(kUsageHead, stdout);
  // Each format as its dialog filter names it, less the pattern: "  .obj   Wavefront OBJ".
  for (const orvalis::ExportFormat& format : orvalis::ExportFormats()) {
    const std::string filter = format.filter;
    std::printf("  .%-5s %s\n", format.suffix, filter.substr(0, filter.find(" (")).c_str());
  }
  std::fputs(kUsageTail, stdout);
  return Flushed();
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
  return Flushed();
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* unknown = UnknownOption(argc, argv)) {
    return Refuse(std::string("unknown option ") + unknown + " (see orvalis-convert --help)");
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return PrintUsage();
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs("orvalis-convert " ORVALIS_VERSION "\n", stdout);
    return Flushed();
  }
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0) return PrintCheck(argv[2]);
  if (argc != 3) {
    return Refuse("expected INPUT.til and OUTPUT (see orvalis-convert --help)");
  }
  const std::string input = argv[1];
  const std::string output = argv[2];
  const orvalis::ExportFormat* format = orvalis::ExportFormatForPath(output);
  if (!format) {
    return Refuse(output + ": unknown output format (use .slf, .obj, .stl, .glb or .3mf)");
  }

  // Replacing the input would lose the tiling the export is made from.
  if (orvalis::SameFile(input, output)) {
    return Refuse(output + ": the output is the input file itself; choose another output");
  }

  std::string reason;
  const auto document = Load(input, reason);
  if (!document) return Refuse(input + ": " + reason);
  if (!orvalis::ExportTiling(*document, *format, output, &reason)) {
    return Refuse(output + ": " + reason);
  }
  return 0;
}
