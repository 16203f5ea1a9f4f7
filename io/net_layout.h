// The paper net's pages as drawn shapes, for the SVG and PDF writers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "make/net_packing.h"
#include "make/paper_net.h"

namespace orvalis {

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
