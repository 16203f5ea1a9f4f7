// Saves a small tiling as the editor does (an icosahedral document with one point orbit),
// for the checks that the desktop recognises the files Orvalis writes.
#include <cstdio>
#include <memory>
#include <string>

#include "io/tiling_file.h"
#include "model/tiling_document.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: write_tiling OUTPUT.til\n", stderr);
    return 2;
  }
  auto document = std::make_unique<orvalis::TilingDocument>();
  document->InitIcosahedral();
  document->InsertPointOrbit(orvalis::Vector3{0.6f, 0.0f, 0.8f}, 1.0f);
  std::string reason;
  if (!orvalis::WriteTiling(*document, argv[1], &reason)) {
    std::fprintf(stderr, "write_tiling: %s: %s\n", argv[1], reason.c_str());
    return 1;
  }
  return 0;
}
