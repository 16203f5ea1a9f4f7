// The paper net export: SVG pages written directly, one PDF through Cairo, and the files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "io/export_formats.h"
#include "io/net_layout.h"
#include "model/tiling_document.h"

namespace orvalis {

struct PaperNetOptions {
  double diameter = 100.0;  // the sphere's diameter in millimetres
  PaperSize paper = PaperSize::A4;
};

enum class NetFileKind { Svg, Pdf };

// The kind the path's suffix names (".svg" or ".pdf", in any case); false for any other.
bool NetFileKindForPath(std::string_view path, NetFileKind& kind);

// The path of page n (1-based) of an SVG net of pageCount pages: the path itself for a
// single page, else the file name with "-n" before its suffix ("net.svg" → "net-2.svg").
std::string NetPagePath(const std::string& path, int n, int pageCount);

// One page as an SVG document in the layered form Inkscape and cutting machines read:
// millimetre units, layers "colour" (the pieces, each a group id="piece-N" with data-part,
// its triangles carrying data-triangle, its tabs data-label), "fold" (mountain and valley
// lines, told apart by class and dash), "cut" and "label".
std::string FormatNetSvgPage(const DrawnPage& page);

// Every page in one PDF through Cairo. False when Cairo reports an error.
bool FormatNetPdf(const std::vector<DrawnPage>& pages, std::string& bytes);

// The files of a paper net export to path (the suffix picks SVG or PDF) and, in notes, one
// sentence for each part printed below true size. False, with a short English reason when
// reason is given, when the tiling has no net or the path names no net format.
bool FormatPaperNet(const TilingDocument& document, const std::string& path,
                    const PaperNetOptions& options, std::vector<ExportFile>& files,
                    std::vector<std::string>& notes, std::string* reason);

// Formats and writes the net as ExportTiling writes its files. Returns 1 on success, 0 on
// failure (reason says why).
int ExportPaperNet(const TilingDocument& document, const std::string& path,
                   const PaperNetOptions& options, std::vector<std::string>* notes = nullptr,
                   std::string* reason = nullptr);

}  // namespace orvalis
