// The paper net export: from the tiling to the SVG or PDF files and the notes about them.
#include "io/net_export.h"

#include "make/paper_net.h"
#include "make/tile_parts.h"

namespace orvalis {
namespace {

// Builds a paper net in memory first and writes it last. FormatPaperNet settles the file kind from
// the path, then goes from net to layout to drawn pages to file contents. ExportPaperNet hands the
// result to WriteExportFiles only once all of that has succeeded, so an unknown suffix or a tiling
// without a net puts no file on disk. A step that fails in FormatPaperNet returns through Fail,
// which fills the reason when the caller gave a place for it.
bool Fail(std::string* reason, const std::string& text) {
  if (reason) *reason = text;
  return false;
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

constexpr NetFormat kNetFormats[] = {
    {NetFileKind::Pdf, "pdf", "Paper net: PDF, every page in one file"},
    {NetFileKind::Svg, "svg", "Paper net: SVG, one file a page"},
};

// Only the path is lower-cased, so the suffix must come in lower case: "Net.PDF" matches ".pdf".
bool EndsWith(std::string_view path, std::string_view suffix) {
  if (path.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (Lower(path[path.size() - suffix.size() + i]) != suffix[i]) return false;
  }
  return true;
}

}  // namespace

std::span<const NetFormat> NetFormats() {
  return kNetFormats;
}

bool NetFileKindForPath(std::string_view path, NetFileKind& kind) {
  for (const NetFormat& format : kNetFormats) {
    // The dot is part of the match: "my.pdf" names a format, "mypdf" does not.
    if (EndsWith(path, std::string(".") + format.suffix)) {
      kind = format.kind;
      return true;
    }
  }
  return false;
}

std::string NetPagePath(const std::string& path, int n, int pageCount) {
  if (pageCount <= 1) return path;
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot in a folder name starts no suffix: in "out.d/net" the dot at 3 lies before the slash at
  // 5, so page 2 becomes "out.d/net-2".
  const bool hasSuffix = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasSuffix ? path.substr(0, dot) : path;
  return stem + "-" + std::to_string(n) + (hasSuffix ? path.substr(dot) : std::string());
}

bool FormatPaperNet(const TilingDocument& document, const std::string& path,
                    const PaperNetOptions& options, std::vector<ExportFile>& files,
                    std::vector<std::string>& notes, std::string* reason) {
  NetFileKind kind;
  if (!NetFileKindForPath(path, kind))
    return Fail(reason, "a paper net is written as .svg or .pdf");
  PaperNet net;
  const PaperNetStatus status = BuildPaperNet(document, options.diameterMm, net);
  if (status != PaperNetStatus::Built) return Fail(reason, PaperNetStatusText(status));
  const NetLayout layout = LayOutNet(net, options.paper);
  const std::vector<DrawnPage> pages = DrawNetPages(net, layout);
  // This replaces what notes held, while files is only appended to.
  notes = ScaledPartNotes(net, layout);
  if (!net.inwardFaces.empty()) notes.push_back(InwardFacesNote(net.inwardFaces));
  if (kind == NetFileKind::Pdf) {
    std::string bytes;
    if (!FormatNetPdf(pages, bytes)) return Fail(reason, "the PDF could not be drawn");
    files.push_back({path, std::move(bytes)});
    return true;
  }
  const int count = int(pages.size());
  for (int n = 1; n <= count; ++n)
    files.push_back({NetPagePath(path, n, count), FormatNetSvgPage(pages[std::size_t(n - 1)])});
  return true;
}

int ExportPaperNet(const TilingDocument& document, const std::string& path,
                   const PaperNetOptions& options, std::vector<std::string>* notes,
                   std::string* reason) {
  std::vector<ExportFile> files;
  std::vector<std::string> said;
  if (!FormatPaperNet(document, path, options, files, said, reason)) return 0;
  // The caller's notes change only after the formatting has succeeded.
  if (notes) *notes = std::move(said);
  return WriteExportFiles(files, reason);
}

}  // namespace orvalis
