// The paper net on pages: page sizes, the first page's heading and parts list, and the pieces
// packed at true size in shelves.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "make/paper_net.h"
#include "make/plane_geometry.h"

namespace orvalis {

// A page size: the index of its row in PageFormats().
enum class PaperSize { A4, Letter };

struct PageFormat {
  const char* name;  // "A4", "Letter"
  double width;      // millimetres, portrait
  double height;
};

// Every page size, one row each, in PaperSize's order: the paper net's dialog, orvalis-convert
// --page and the layout read them here.
std::span<const PageFormat> PageFormats();
const PageFormat& PageFormatOf(PaperSize size);
// A row's name, in any case; false for anything else.
bool PaperSizeNamed(std::string_view name, PaperSize& size);

// The blank border of every page, in millimetres: no piece reaches into it.
inline constexpr double kPageMargin = 10.0;
// The space kept between two pieces' outlines (tabs included), in millimetres.
inline constexpr double kPieceGap = 4.0;
// The heading and the parts list of the first page, in millimetres.
inline constexpr double kHeadingHeight = 12.0;
inline constexpr double kListRowHeight = 6.0;
inline constexpr double kListColumnWidth = 62.0;

// Where a piece lies on its page. A point p of the piece (millimetres, y up) lies at
// offset + scale · R(angle) p with the y axis turned downwards, the page's own direction:
// see PlaceOnPage. The printed side stays up, so no piece is mirrored.
struct PiecePlacement {
  std::int32_t piece = 0;  // index in PaperNet::pieces
  double angle = 0.0;      // radians, counter-clockwise in the piece's frame
  double scale = 1.0;      // 1 at true size; below 1 for a piece larger than the page
  Point2 offset;
};

// The point of the page (millimetres from the top left corner, y down) where piece point p
// lies.
Point2 PlaceOnPage(const PiecePlacement& placement, Point2 p);

struct NetPageLayout {
  std::vector<PiecePlacement> pieces;
  std::vector<std::int32_t> listedParts;  // rows of the parts list on this page
};

struct NetLayout {
  PageFormat format{};
  std::vector<NetPageLayout> pages;
};

// Lays the pieces out at true size on pages of the given format, within the margins: the
// heading and the parts list first, then the pieces in shelves, tallest first. A part with a
// piece that fits no page at true size is printed smaller as a whole, on pages of its own,
// at the scale that lets its largest piece just fit.
NetLayout LayOutNet(const PaperNet& net, PaperSize size);

}  // namespace orvalis
