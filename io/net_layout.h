// The paper net on pages: true-size layout, the parts list, and each page as drawn shapes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "make/paper_net.h"

namespace orvalis {

enum class PaperSize { A4, Letter };

struct PageFormat {
  const char* name;  // "A4", "Letter"
  double width;      // millimetres, portrait
  double height;
};

const PageFormat& PageFormatOf(PaperSize size);
// "A4" or "Letter", in any case; false for anything else.
bool PaperSizeNamed(std::string_view name, PaperSize& size);

// The blank border of every page, in millimetres: no piece reaches into it.
inline constexpr double kPageMargin = 10.0;
// The space kept between two pieces' outlines (tabs included), in millimetres.
inline constexpr double kPieceGap = 4.0;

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

// --- Pages as shapes, for the SVG and PDF writers ------------------------------------------

enum class DrawnLineKind : std::uint8_t { Cut, Mountain, Valley };

struct DrawnPolygon {
  std::vector<Point2> points;  // page millimetres
  FaceColor fill;
  std::int32_t piece = -1;     // 1-based piece number, or −1 for a swatch of the parts list
  std::int32_t triangle = -1;  // a triangle's index in the triangle table; −1 for a tab
  std::int32_t label = 0;      // a tab's seam label
};

struct DrawnLine {
  Point2 from, to;
  DrawnLineKind kind = DrawnLineKind::Cut;
  std::int32_t piece = 0;  // 1-based piece number
};

enum class DrawnTextKind : std::uint8_t {
  PartName,
  SeamLabel,
  Heading,
  PartsList,
  Note,
  PageNumber
};

// One line of text, centred on `at` (horizontally unless leftAligned, and vertically about
// the middle of its capital letters); size is the font's em in millimetres.
struct DrawnText {
  Point2 at;
  double size = 3.0;
  std::string text;  // UTF-8
  DrawnTextKind kind = DrawnTextKind::SeamLabel;
  bool leftAligned = false;
  std::int32_t piece = 0;  // 1-based piece number; 0 for the page's own texts
};

// A piece as its page shows it.
struct DrawnPiece {
  std::int32_t number = 0;  // 1-based, unique in the net
  std::string part;         // the part's name
  std::int32_t count = 0;
  double scale = 1.0;
};

struct DrawnPage {
  double width = 0.0;  // millimetres
  double height = 0.0;
  std::int32_t number = 0;  // 1-based
  std::vector<DrawnPiece> pieces;
  std::vector<DrawnPolygon> polygons;  // triangles and tabs of the pieces, swatches
  std::vector<DrawnLine> lines;
  std::vector<DrawnText> texts;
};

// Every page of the laid-out net as shapes.
std::vector<DrawnPage> DrawNetPages(const PaperNet& net, const NetLayout& layout);

// One sentence for each part printed below true size ("Part C is larger than the page and
// is printed at 42.5 % on page 3."); none when everything is at true size.
std::vector<std::string> ScaledPartNotes(const PaperNet& net, const NetLayout& layout);

}  // namespace orvalis
