// Turning each page of the laid-out paper net into drawn shapes.
#include "io/net_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

namespace orvalis {
namespace {

// The colour swatch of each row of the parts list, in millimetres.
constexpr double kSwatchSize = 4.0;

// The colour of the tabs: a light grey that shows on white paper without hiding the labels.
constexpr FaceColor kTabColor{225, 225, 225, 255};

// The pattern must take exactly one double; text beyond 63 characters is cut off.
std::string Format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string PartTitle(const NetPart& part) {
  return part.name + " \u00d7 " + std::to_string(part.count);
}

// The cross product is twice the area, and twice the area over the perimeter is the radius of the
// inscribed circle. Sides 3, 4 and 5 give 12 / 12 = 1. Three coinciding corners have perimeter 0
// and give 0 instead of a division by zero.
double InRadius(const std::array<Point2, 3>& c) {
  const double a = Distance(c[1], c[2]), b = Distance(c[2], c[0]), d = Distance(c[0], c[1]);
  const double perimeter = a + b + d;
  return perimeter > 0.0 ? std::fabs(Cross(c[1] - c[0], c[2] - c[0])) / perimeter : 0.0;
}

// The mean of the corners, each weighted by the length of the side opposite it: a faces c[0], b
// faces c[1], d faces c[2]. For (0, 0), (3, 0), (0, 4) the weights are 5, 4, 3 and the centre is
// (12 / 12, 12 / 12) = (1, 1).
Point2 InCentre(const std::array<Point2, 3>& c) {
  const double a = Distance(c[1], c[2]), b = Distance(c[2], c[0]), d = Distance(c[0], c[1]);
  const double perimeter = a + b + d;
  if (perimeter == 0.0) return c[0];
  return (1.0 / perimeter) * (a * c[0] + b * c[1] + d * c[2]);
}

// Works in two passes: the first adds the triangles and finds the roomiest one for the part's
// name, the second adds lines, tabs and seam labels side by side. Positions are worked out in the
// piece's own coordinates and go through at() last, so lengths and radii here are unscaled. The
// piece needs at least one triangle, since the name is placed in one.
void DrawPiece(const PaperNet& net, const PiecePlacement& placement, DrawnPage& page) {
  const NetPiece& piece = net.pieces[std::size_t(placement.piece)];
  const NetPart& part = net.parts[std::size_t(piece.part)];
  // Counted from 1, because 0 marks the page's own texts and −1 a swatch.
  const std::int32_t number = placement.piece + 1;
  page.pieces.push_back({number, part.name, part.count, placement.scale});
  const auto at = [&](Point2 p) { return PlaceOnPage(placement, p); };
  const auto line = [&](Point2 a, Point2 b, DrawnLineKind kind) {
    page.lines.push_back({at(a), at(b), kind, number});
  };
  const double textScale = placement.scale;

  std::size_t largest = 0;
  // Below every possible radius, so the first triangle is taken even when its radius is 0. On a
  // tie the earlier triangle stays.
  double largestRadius = -1.0;
  for (std::size_t k = 0; k < piece.triangles.size(); ++k) {
    const NetTriangle& t = piece.triangles[k];
    page.polygons.push_back({{at(t.corners[0]), at(t.corners[1]), at(t.corners[2])},
                             part.color,
                             number,
                             t.triangle,
                             0});
    const double radius = InRadius(t.corners);
    if (radius > largestRadius) {
      largestRadius = radius;
      largest = k;
    }
  }
  for (const NetTriangle& t : piece.triangles) {
    const double radius = InRadius(t.corners);
    for (std::size_t s = 0; s < 3; ++s) {
      const NetSide& side = t.sides[s];
      const Point2 a = t.corners[s], b = t.corners[(s + 1) % 3];
      // The continue statements go on to the next side, so folds and open sides get no seam label.
      // Only a Cut side leaves the switch by break and reaches the tab and label code.
      switch (side.kind) {
        case NetSideKind::Mountain:
        case NetSideKind::Valley:
          if (side.drawsLine) {
            line(a, b,
                 side.kind == NetSideKind::Mountain ? DrawnLineKind::Mountain
                                                    : DrawnLineKind::Valley);
          }
          continue;
        case NetSideKind::Open:
          line(a, b, DrawnLineKind::Cut);
          continue;
        case NetSideKind::Cut:
          break;
      }
      if (side.tab == NetTabKind::None) {
        line(a, b, DrawnLineKind::Cut);
      } else {
        const auto& c = side.tabCorners;
        page.polygons.push_back(
            {{at(c[0]), at(c[1]), at(c[2]), at(c[3])}, kTabColor, number, -1, side.label});
        // The tab folds back behind the piece along the side, and is cut round its edges.
        line(c[0], c[1], DrawnLineKind::Mountain);
        line(c[1], c[2], DrawnLineKind::Cut);
        line(c[2], c[3], DrawnLineKind::Cut);
        line(c[3], c[0], DrawnLineKind::Cut);
        // A half tab ends at c[1], so the rest of the side, up to b, has no tab to fold and is
        // cut.
        if (side.tab == NetTabKind::Half) line(c[1], b, DrawnLineKind::Cut);
      }
      // The label inside the triangle, just in from the middle of the side.
      const double length = Distance(a, b);
      // A side of no length has no direction to divide out; its lines are already added, and only
      // the label is left out.
      if (length == 0.0) continue;
      const Point2 u = (1.0 / length) * (b - a);
      // With radius 2 the size is 1.6 and the label sits 0.7 · 1.6 = 1.12 inside the side. With
      // radius 0.5 the size is held at 1.2, and the offset stops at the radius, 0.5, rather than
      // 0.84.
      const double size = std::clamp(0.8 * radius, 1.2, 3.0);
      // The side's direction turned a quarter, (1, 0) to (0, 1). It points into the triangle only
      // while the corners run in the order that makes their Cross positive.
      const Point2 inward{-u.y, u.x};
      const Point2 where = 0.5 * (a + b) + std::min(0.7 * size, radius) * inward;
      // The text shrinks with the piece, but not below 1 mm: size 1.6 at scale 0.5 would be 0.8
      // and becomes 1.0.
      page.texts.push_back({at(where), std::max(1.0, size * textScale), std::to_string(side.label),
                            DrawnTextKind::SeamLabel, false, number});
    }
  }
  const auto& big = piece.triangles[largest].corners;
  const double size = std::clamp(0.7 * largestRadius, 1.5, 5.0);
  page.texts.push_back({at(InCentre(big)), std::max(1.0, size * textScale), PartTitle(part),
                        DrawnTextKind::PartName, false, number});
}

}  // namespace

std::vector<DrawnPage> DrawNetPages(const PaperNet& net, const NetLayout& layout) {
  std::vector<DrawnPage> pages;
  const std::int32_t count = std::int32_t(layout.pages.size());
  // The division is cut down to whole columns, and at least one is kept because the list below
  // divides by this number.
  const std::size_t columns = std::max<std::size_t>(
      1, std::size_t((layout.format.width - 2 * kPageMargin) / kListColumnWidth));
  for (std::int32_t n = 0; n < count; ++n) {
    const NetPageLayout& from = layout.pages[std::size_t(n)];
    DrawnPage page;
    page.width = layout.format.width;
    page.height = layout.format.height;
    page.number = n + 1;
    double y = kPageMargin;
    if (n == 0) {
      page.texts.push_back({{kPageMargin, y + 4.0},
                            4.0,
                            "Sphere " + Format("%g", net.diameter) +
                                " mm across \u00b7 print at 100 % \u00b7 cut, fold, glue",
                            DrawnTextKind::Heading,
                            true,
                            0});
      // Only the first page has the heading, so only there does the parts list start lower.
      y += kHeadingHeight;
    }
    for (std::size_t i = 0; i < from.listedParts.size(); ++i) {
      const NetPart& part = net.parts[std::size_t(from.listedParts[i])];
      // The list fills row by row: with 2 columns, entry 3 lands in column 1 of row 1, both
      // counted from 0.
      const double x = kPageMargin + double(i % columns) * kListColumnWidth;
      const double rowY = y + double(i / columns) * kListRowHeight;
      page.polygons.push_back({{{x, rowY},
                                {x + kSwatchSize, rowY},
                                {x + kSwatchSize, rowY + kSwatchSize},
                                {x, rowY + kSwatchSize}},
                               part.color,
                               -1,
                               -1,
                               0});
      page.texts.push_back({{x + kSwatchSize + 1.5, rowY + kSwatchSize / 2},
                            3.0,
                            PartTitle(part) + "  (face " + std::to_string(part.face) + ", " +
                                std::to_string(part.triangles.size()) +
                                (part.triangles.size() == 1 ? " triangle)" : " triangles)"),
                            DrawnTextKind::PartsList,
                            true,
                            0});
    }
    for (const PiecePlacement& placement : from.pieces)
      DrawPiece(net, placement, page);
    // A page of a part printed smaller holds that part alone; its scale heads the page.
    if (!from.pieces.empty() && from.pieces[0].scale < 1.0) {
      const PiecePlacement& placement = from.pieces[0];
      const NetPart& part = net.parts[std::size_t(net.pieces[std::size_t(placement.piece)].part)];
      // A scale of 0.425 reads "printed at 42.5 % (1 : 2.35)".
      page.texts.push_back({{kPageMargin, kPageMargin + 3.0},
                            4.0,
                            "Part " + part.name + " is larger than the page: printed at " +
                                Format("%.1f", placement.scale * 100.0) +
                                " % (1 : " + Format("%.3g", 1.0 / placement.scale) + ")",
                            DrawnTextKind::Note,
                            true,
                            0});
    }
    page.texts.push_back({{page.width / 2, page.height - kPageMargin / 2},
                          3.0,
                          "Page " + std::to_string(n + 1) + " of " + std::to_string(count),
                          DrawnTextKind::PageNumber,
                          false,
                          0});
    pages.push_back(std::move(page));
  }
  return pages;
}

// Keyed by part index, so the sentences follow the order of net.parts and not the order in which
// the pages show the parts.
std::vector<std::string> ScaledPartNotes(const PaperNet& net, const NetLayout& layout) {
  // Each part printed smaller: its scale and its pages, in order.
  std::map<std::int32_t, std::pair<double, std::vector<std::size_t>>> scaled;
  for (std::size_t n = 0; n < layout.pages.size(); ++n) {
    for (const PiecePlacement& placement : layout.pages[n].pieces) {
      if (placement.scale >= 1.0) continue;
      // The first visit creates the entry, with no pages; the names are references, so what
      // follows is stored in the map.
      auto& [scale, pages] = scaled[net.pieces[std::size_t(placement.piece)].part];
      scale = placement.scale;
      // Pages are visited in rising order, so comparing with the last one is enough to list a page
      // once, however many pieces of the part it holds.
      if (pages.empty() || pages.back() != n + 1) pages.push_back(n + 1);
    }
  }
  std::vector<std::string> notes;
  for (const auto& [part, found] : scaled) {
    const auto& [scale, pages] = found;
    std::string where = pages.size() == 1 ? "page " : "pages ";
    // Pages 1, 3 and 4 come out as "1, 3 and 4": nothing before the first, " and " before the
    // last, a comma between.
    for (std::size_t i = 0; i < pages.size(); ++i)
      where += (i == 0 ? "" : i + 1 == pages.size() ? " and " : ", ") + std::to_string(pages[i]);
    notes.push_back("Part " + net.parts[std::size_t(part)].name +
                    " is larger than the page and is printed at " + Format("%.1f", scale * 100.0) +
                    " % on " + where + ".");
  }
  return notes;
}

}  // namespace orvalis
