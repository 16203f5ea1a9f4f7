// orvalis-convert: loads a .til tiling file as the editor does and writes its SLIDE export.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "io/slide_export.h"
#include "io/tiling_file.h"
#include "model/tiling_document.h"

namespace {

constexpr const char* kUsage =
    "Usage: orvalis-convert INPUT.til OUTPUT.slf\n"
    "\n"
    "Loads the Orvalis tiling file INPUT.til, checking it exactly as the editor does when it\n"
    "loads a tiling, and writes the tiling as a SLIDE scene description to OUTPUT.slf.\n"
    "OUTPUT.slf is replaced only once it has been written completely.\n"
    "\n"
    "Exit status: 0 on success; 1 when the input cannot be read or is not a valid tiling\n"
    "file, or the output cannot be written (one line on standard error says why, and\n"
    "OUTPUT.slf is neither created nor changed).\n"
    "\n"
    "Options:\n"
    "  --help     show this text and exit\n"
    "  --version  show the program's version and exit\n";

int Refuse(const std::string& message) {
  std::fprintf(stderr, "orvalis-convert: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs("orvalis-convert " ORVALIS_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc != 3) {
    return Refuse("expected INPUT.til and OUTPUT.slf (see orvalis-convert --help)");
  }
  const std::string input = argv[1];
  const std::string output = argv[2];

  // As the editor starts: a document set up for the icosahedral group, then the load.
  auto document = std::make_unique<orvalis::TilingDocument>();
  document->InitIcosahedral();

  std::string reason;
  if (!orvalis::ReadTiling(*document, input, &reason)) return Refuse(input + ": " + reason);
  if (!orvalis::ExportSlide(*document, output, &reason)) return Refuse(output + ": " + reason);
  return 0;
}
