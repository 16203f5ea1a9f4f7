// Laying the paper net out on pages and turning each page into drawn shapes.
#include "io/net_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

namespace orvalis {
namespace {

constexpr std::array<PageFormat, 2> kPageFormats = {{
    {"A4", 210.0, 297.0},
    {"Letter", 215.9, 279.4},
}};

// The heading and the parts list of the first page, in millimetres.
constexpr double kHeadingHeight = 12.0;
constexpr double kListRowHeight = 6.0;
constexpr double kListColumnWidth = 62.0;
constexpr double kSwatchSize = 4.0;
// The line above a scaled piece that says its scale.
constexpr double kNoteHeight = 8.0;
// Keeps a laid-out piece strictly inside the printable area despite rounding.
constexpr double kFitSlack = 1e-6;

// The colour of the tabs: a light grey that shows on white paper without hiding the labels.
constexpr FaceColor kTabColor{225, 225, 225, 255};

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The corners of everything a piece puts on paper: its triangles and its tabs.
std::vector<Point2> OutlinePoints(const NetPiece& piece) {
  std::vector<Point2> points;
  for (const NetTriangle& t : piece.triangles) {
    points.insert(points.end(), t.corners.begin(), t.corners.end());
    for (const NetSide& side : t.sides) {
      if (side.tab != NetTabKind::None)
        points.insert(points.end(), side.tabCorners.begin(), side.tabCorners.end());
    }
  }
  return points;
}

// The convex hull, counter-clockwise (Andrew's monotone chain).
std::vector<Point2> ConvexHull(std::vector<Point2> points) {
  std::sort(points.begin(), points.end(),
            [](Point2 a, Point2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (points.size() < 3) return points;
  std::vector<Point2> hull(2 * points.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && Cross(hull[k - 1] - hull[k - 2], points[i] - hull[k - 2]) <= 0)
      --k;
    hull[k++] = points[i];
  }
  for (std::size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(hull[k - 1] - hull[k - 2], points[i - 1] - hull[k - 2]) <= 0)
      --k;
    hull[k++] = points[i - 1];
  }
  hull.resize(k - 1);
  return hull;
}

struct Box {
  double left, top, right, bottom;
  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
};

Box PageBox(const std::vector<Point2>& points, const PiecePlacement& placement) {
  Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const Point2& p : points) {
    const Point2 q = PlaceOnPage(placement, p);
    box.left = std::min(box.left, q.x);
    box.right = std::max(box.right, q.x);
    box.top = std::min(box.top, q.y);
    box.bottom = std::max(box.bottom, q.y);
  }
  return box;
}

// The turn that gives the piece its smallest bounding box (one hull side lies level), made
// wider than tall.
double BestAngle(const std::vector<Point2>& hull) {
  double best = 0.0, bestArea = INFINITY;
  for (std::size_t i = 0; i < hull.size(); ++i) {
    const Point2 e = hull[(i + 1) % hull.size()] - hull[i];
    if (Length(e) == 0.0) continue;
    const double angle = -std::atan2(e.y, e.x);
    const Box box = PageBox(hull, {0, angle, 1.0, {}});
    if (box.Width() * box.Height() < bestArea - 1e-9) {
      bestArea = box.Width() * box.Height();
      best = angle;
    }
  }
  const Box box = PageBox(hull, {0, best, 1.0, {}});
  return box.Height() > box.Width() ? best + std::acos(0.0) : best;
}

struct Sized {
  std::int32_t piece;
  std::vector<Point2> hull;
  double angle;
  Box box;  // at offset 0
};

// A piece at its place: its box's top left corner at (left, top).
PiecePlacement PlaceAt(const Sized& s, double scale, double left, double top) {
  PiecePlacement p{s.piece, s.angle, scale, {}};
  const Box box = PageBox(s.hull, p);
  p.offset = {left - box.left, top - box.top};
  return p;
}

std::string Format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string PartTitle(const NetPart& part) {
  return part.name + " \u00d7 " + std::to_string(part.count);
}

bool Fits(const Sized& s, double scale, double width, double height) {
  return s.box.Width() * scale <= width - kFitSlack && s.box.Height() * scale <= height - kFitSlack;
}

// The largest scale at which the piece fits the area as it is turned.
double FitScale(const Sized& s, double width, double height) {
  return std::min(width / s.box.Width(), height / s.box.Height());
}

// The piece turned a quarter further.
Sized Turned(Sized s) {
  s.angle += std::acos(0.0);
  s.box = PageBox(s.hull, {s.piece, s.angle, 1.0, {}});
  return s;
}

// The printable area of a page, in page millimetres.
struct Area {
  double left, top, right, bottom;
};

// Shelves: pieces side by side from the left at one scale, a new shelf below the tallest of
// the last, a new page (keeping noteRoom free at its top) when the page is full. y is the
// top of the next shelf on the last page.
void PackShelves(const std::vector<Sized>& pieces, double scale, const Area& area, double noteRoom,
                 double& y, NetLayout& layout) {
  double x = area.left, shelf = 0.0;
  for (const Sized& s : pieces) {
    const double w = s.box.Width() * scale, h = s.box.Height() * scale;
    if (x > area.left && x + w > area.right - kFitSlack) {
      x = area.left;
      y += shelf + kPieceGap;
      shelf = 0.0;
    }
    if (y + h > area.bottom - kFitSlack) {
      layout.pages.emplace_back();
      x = area.left;
      y = area.top + noteRoom;
      shelf = 0.0;
    }
    layout.pages.back().pieces.push_back(PlaceAt(s, scale, x, y));
    x += w + kPieceGap;
    shelf = std::max(shelf, h);
  }
}

}  // namespace

const PageFormat& PageFormatOf(PaperSize size) {
  return kPageFormats[size == PaperSize::Letter ? 1 : 0];
}

bool PaperSizeNamed(std::string_view name, PaperSize& size) {
  for (std::size_t i = 0; i < kPageFormats.size(); ++i) {
    const std::string_view candidate = kPageFormats[i].name;
    if (candidate.size() != name.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < name.size() && same; ++k)
      same = Lower(name[k]) == Lower(candidate[k]);
    if (same) {
      size = i == 1 ? PaperSize::Letter : PaperSize::A4;
      return true;
    }
  }
  return false;
}

Point2 PlaceOnPage(const PiecePlacement& placement, Point2 p) {
  const double c = std::cos(placement.angle), s = std::sin(placement.angle);
  return {placement.offset.x + placement.scale * (c * p.x - s * p.y),
          placement.offset.y - placement.scale * (s * p.x + c * p.y)};
}

NetLayout LayOutNet(const PaperNet& net, PaperSize size) {
  NetLayout layout;
  layout.format = PageFormatOf(size);
  const double left = kPageMargin, top = kPageMargin;
  const double right = layout.format.width - kPageMargin;
  const double bottom = layout.format.height - kPageMargin;
  const double width = right - left, height = bottom - top;

  // The parts list, as many rows as fit on each page in turn.
  const std::size_t columns = std::max<std::size_t>(1, std::size_t(width / kListColumnWidth));
  double y = top + kHeadingHeight;
  layout.pages.emplace_back();
  for (std::size_t p = 0; p < net.parts.size(); p += columns) {
    if (y + kListRowHeight > bottom) {
      layout.pages.emplace_back();
      y = top;
    }
    for (std::size_t c = p; c < std::min(net.parts.size(), p + columns); ++c)
      layout.pages.back().listedParts.push_back(std::int32_t(c));
    y += kListRowHeight;
  }
  y += kPieceGap;

  const Area area{left, top, right, bottom};
  std::vector<Sized> sized;
  std::vector<double> partScale(net.parts.size(), 1.0);
  for (std::size_t i = 0; i < net.pieces.size(); ++i) {
    Sized s{std::int32_t(i), ConvexHull(OutlinePoints(net.pieces[i])), 0.0, {}};
    s.angle = BestAngle(s.hull);
    s.box = PageBox(s.hull, {s.piece, s.angle, 1.0, {}});
    if (!Fits(s, 1.0, width, height) && Fits(Turned(s), 1.0, width, height)) s = Turned(s);
    // A part with a piece larger than the printable area is printed smaller as a whole, so
    // that its pieces still fit each other, the largest just filling a page below its note.
    if (!Fits(s, 1.0, width, height)) {
      double& scale = partScale[std::size_t(net.pieces[i].part)];
      scale = std::min(scale, std::max(FitScale(s, width, height - kNoteHeight),
                                       FitScale(Turned(s), width, height - kNoteHeight)));
    }
    sized.push_back(std::move(s));
  }
  std::stable_sort(sized.begin(), sized.end(),
                   [](const Sized& a, const Sized& b) { return a.box.Height() > b.box.Height(); });

  std::vector<Sized> trueSize;
  for (const Sized& s : sized) {
    if (partScale[std::size_t(net.pieces[std::size_t(s.piece)].part)] == 1.0) trueSize.push_back(s);
  }
  PackShelves(trueSize, 1.0, area, 0.0, y, layout);
  for (std::size_t part = 0; part < net.parts.size(); ++part) {
    const double scale = partScale[part] * (1.0 - 1e-6);
    if (partScale[part] == 1.0) continue;
    std::vector<Sized> pieces;
    for (const Sized& s : sized) {
      if (std::size_t(net.pieces[std::size_t(s.piece)].part) != part) continue;
      pieces.push_back(Fits(s, scale, width, height - kNoteHeight) ? s : Turned(s));
    }
    layout.pages.emplace_back();
    y = top + kNoteHeight;
    PackShelves(pieces, scale, area, kNoteHeight, y, layout);
  }
  return layout;
}

namespace {

double InRadius(const std::array<Point2, 3>& c) {
  const double a = Distance(c[1], c[2]), b = Distance(c[2], c[0]), d = Distance(c[0], c[1]);
  const double perimeter = a + b + d;
  return perimeter > 0.0 ? std::fabs(Cross(c[1] - c[0], c[2] - c[0])) / perimeter : 0.0;
}

Point2 InCentre(const std::array<Point2, 3>& c) {
  const double a = Distance(c[1], c[2]), b = Distance(c[2], c[0]), d = Distance(c[0], c[1]);
  const double perimeter = a + b + d;
  if (perimeter == 0.0) return c[0];
  return (1.0 / perimeter) * (a * c[0] + b * c[1] + d * c[2]);
}

void DrawPiece(const PaperNet& net, const PiecePlacement& placement, DrawnPage& page) {
  const NetPiece& piece = net.pieces[std::size_t(placement.piece)];
  const NetPart& part = net.parts[std::size_t(piece.part)];
  const std::int32_t number = placement.piece + 1;
  page.pieces.push_back({number, part.name, part.count, placement.scale});
  const auto at = [&](Point2 p) { return PlaceOnPage(placement, p); };
  const auto line = [&](Point2 a, Point2 b, DrawnLineKind kind) {
    page.lines.push_back({at(a), at(b), kind, number});
  };
  const double textScale = placement.scale;

  std::size_t largest = 0;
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
        if (side.tab == NetTabKind::Half) line(c[1], b, DrawnLineKind::Cut);
      }
      // The label inside the triangle, just in from the middle of the side.
      const double length = Distance(a, b);
      if (length == 0.0) continue;
      const Point2 u = (1.0 / length) * (b - a);
      const double size = std::clamp(0.8 * radius, 1.2, 3.0);
      const Point2 inward{-u.y, u.x};
      const Point2 where = 0.5 * (a + b) + std::min(0.7 * size, radius) * inward;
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
      y += kHeadingHeight;
    }
    for (std::size_t i = 0; i < from.listedParts.size(); ++i) {
      const NetPart& part = net.parts[std::size_t(from.listedParts[i])];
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

std::vector<std::string> ScaledPartNotes(const PaperNet& net, const NetLayout& layout) {
  // Each part printed smaller: its scale and its pages, in order.
  std::map<std::int32_t, std::pair<double, std::vector<std::size_t>>> scaled;
  for (std::size_t n = 0; n < layout.pages.size(); ++n) {
    for (const PiecePlacement& placement : layout.pages[n].pieces) {
      if (placement.scale >= 1.0) continue;
      auto& [scale, pages] = scaled[net.pieces[std::size_t(placement.piece)].part];
      scale = placement.scale;
      if (pages.empty() || pages.back() != n + 1) pages.push_back(n + 1);
    }
  }
  std::vector<std::string> notes;
  for (const auto& [part, found] : scaled) {
    const auto& [scale, pages] = found;
    std::string where = pages.size() == 1 ? "page " : "pages ";
    for (std::size_t i = 0; i < pages.size(); ++i)
      where += (i == 0 ? "" : i + 1 == pages.size() ? " and " : ", ") + std::to_string(pages[i]);
    notes.push_back("Part " + net.parts[std::size_t(part)].name +
                    " is larger than the page and is printed at " + Format("%.1f", scale * 100.0) +
                    " % on " + where + ".");
  }
  return notes;
}

}  // namespace orvalis
