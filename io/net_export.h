// The paper net export: SVG pages written directly, one PDF through Cairo, and the files.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/model_size.h"
#include "io/export_formats.h"
#include "io/net_layout.h"
#include "model/tiling_document.h"

namespace orvalis {

// The diameter is the model size the 3-D exports and the tile kit share.
struct PaperNetOptions {
  double diameterMm = kDefaultDiameterMm;
  PaperSize paper = PaperSize::A4;

  bool operator==(const PaperNetOptions&) const = default;
};

enum class NetFileKind { Svg, Pdf };

// A file format of the paper net, as the help texts, manual pages and AppStream text list it
// beside the export formats.
struct NetFormat {
  NetFileKind kind;
  const char* suffix;       // without its dot: "pdf"
  const char* description;  // "Paper net: PDF, every page in one file"
};

// The paper net's formats: PDF, SVG.
std::span<const NetFormat> NetFormats();

// The kind the path's suffix names (a suffix of NetFormats, in any case); false for any other.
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
// sentence for each part printed below true size, and one naming the faces left out because
// they face the centre everywhere (InwardFacesNote). False, with a short English reason when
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
