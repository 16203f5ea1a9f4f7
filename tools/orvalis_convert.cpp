// orvalis-convert: loads a .til tiling file as the editor does and writes one of its exports,
// or prints the solid check of its surface.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "io/export_formats.h"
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
    "file, the output's suffix names no format, or the output cannot be written (one line on\n"
    "standard error says why, and OUTPUT is neither created nor changed).\n"
    "\n"
    "Options:\n"
    "  --check    print the solid check of INPUT.til's surface\n"
    "  --help     show this text and exit\n"
    "  --version  show the program's version and exit\n";

int Refuse(const std::string& message) {
  std::fprintf(stderr, "orvalis-convert: %s\n", message.c_str());
  return 1;
}

int PrintUsage() {
  std::fputs(kUsageHead, stdout);
  // Each format of the format table: "  .obj   OBJ: Wavefront OBJ".
  for (const orvalis::ExportFormat& format : orvalis::ExportFormats()) {
    std::printf("  .%-5s %s\n", format.suffix, orvalis::ExportFormatDescription(format).c_str());
  }
  std::fputs(kUsageTail, stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// The suffixes of the format table: ".slf, .obj, .stl, .glb or .3mf".
std::string SuffixList() {
  const auto formats = orvalis::ExportFormats();
  std::string list;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    if (i > 0) list += i + 1 == formats.size() ? " or " : ", ";
    list += std::string(".") + formats[i].suffix;
  }
  return list;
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

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return PrintUsage();
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs("orvalis-convert " ORVALIS_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0) return PrintCheck(argv[2]);
  if (argc != 3) {
    return Refuse("expected INPUT.til and OUTPUT (see orvalis-convert --help)");
  }
  const std::string input = argv[1];
  const std::string output = argv[2];
  const orvalis::ExportFormat* format = orvalis::ExportFormatForPath(output);
  if (!format) {
    return Refuse(output + ": unknown output format (use " + SuffixList() + ")");
  }

  std::string reason;
  const auto document = Load(input, reason);
  if (!document) return Refuse(input + ": " + reason);
  if (!orvalis::ExportTiling(*document, *format, output, &reason)) {
    return Refuse(output + ": " + reason);
  }
  return 0;
}
