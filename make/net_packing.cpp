// Laying the paper net out on pages: the pieces turned to their smallest box and packed in
// shelves at true size, a part too large for the page smaller on pages of its own.
#include "make/net_packing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orvalis {
namespace {

constexpr std::array<PageFormat, 2> kPageFormats = {{
    {"A4", 210.0, 297.0},      // PaperSize::A4
    {"Letter", 215.9, 279.4},  // PaperSize::Letter
}};

// The line above a scaled piece that says its scale.
constexpr double kNoteHeight = 8.0;
// Keeps a laid-out piece strictly inside the printable area despite rounding.
constexpr double kFitSlack = 1e-6;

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

Rect PageBox(const std::vector<Point2>& points, const PiecePlacement& placement) {
  Rect box{INFINITY, INFINITY, -INFINITY, -INFINITY};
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
    const Rect box = PageBox(hull, {0, angle, 1.0, {}});
    if (box.Width() * box.Height() < bestArea - 1e-9) {
      bestArea = box.Width() * box.Height();
      best = angle;
    }
  }
  const Rect box = PageBox(hull, {0, best, 1.0, {}});
  return box.Height() > box.Width() ? best + std::acos(0.0) : best;
}

struct Sized {
  std::int32_t piece;
  std::vector<Point2> hull;
  double angle;
  Rect box;  // at offset 0
};

// A piece at its place: its box's top left corner at (left, top).
PiecePlacement PlaceAt(const Sized& s, double scale, double left, double top) {
  PiecePlacement p{s.piece, s.angle, scale, {}};
  const Rect box = PageBox(s.hull, p);
  p.offset = {left - box.left, top - box.top};
  return p;
}

bool Fits(const Sized& s, double scale, double width, double height) {
  return s.box.Width() * scale <= width - kFitSlack && s.box.Height() * scale <= height - kFitSlack;
}

// The largest scale at which the piece fits the area as it is turned.
double FitScale(const Sized& s, double width, double height) {
  return std::min(width / s.box.Width(), height / s.box.Height());
}

// The piece turned a quarter further.
Sized QuarterTurned(Sized s) {
  s.angle += std::acos(0.0);
  s.box = PageBox(s.hull, {s.piece, s.angle, 1.0, {}});
  return s;
}

// Shelves in the printable area (page millimetres): pieces side by side from the left at one
// scale, a new shelf below the tallest of
// the last, a new page (keeping noteRoom free at its top) when the page is full. y is the
// top of the next shelf on the last page.
void PackShelves(const std::vector<Sized>& pieces, double scale, const Rect& area, double noteRoom,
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

std::span<const PageFormat> PageFormats() {
  return kPageFormats;
}

const PageFormat& PageFormatOf(PaperSize size) {
  const std::size_t row = std::size_t(size);
  return kPageFormats[row < kPageFormats.size() ? row : 0];
}

bool PaperSizeNamed(std::string_view name, PaperSize& size) {
  for (std::size_t i = 0; i < kPageFormats.size(); ++i) {
    const std::string_view candidate = kPageFormats[i].name;
    if (candidate.size() != name.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < name.size() && same; ++k)
      same = Lower(name[k]) == Lower(candidate[k]);
    if (same) {
      size = PaperSize(i);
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

  const Rect area{left, top, right, bottom};
  std::vector<Sized> sized;
  std::vector<double> partScale(net.parts.size(), 1.0);
  for (std::size_t i = 0; i < net.pieces.size(); ++i) {
    Sized s{std::int32_t(i), PlaneHull(OutlinePoints(net.pieces[i])), 0.0, {}};
    s.angle = BestAngle(s.hull);
    s.box = PageBox(s.hull, {s.piece, s.angle, 1.0, {}});
    if (!Fits(s, 1.0, width, height) && Fits(QuarterTurned(s), 1.0, width, height))
      s = QuarterTurned(s);
    // A part with a piece larger than the printable area is printed smaller as a whole, so
    // that its pieces still fit each other, the largest just filling a page below its note.
    if (!Fits(s, 1.0, width, height)) {
      double& scale = partScale[std::size_t(net.pieces[i].part)];
      scale = std::min(scale, std::max(FitScale(s, width, height - kNoteHeight),
                                       FitScale(QuarterTurned(s), width, height - kNoteHeight)));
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
      pieces.push_back(Fits(s, scale, width, height - kNoteHeight) ? s : QuarterTurned(s));
    }
    layout.pages.emplace_back();
    y = top + kNoteHeight;
    PackShelves(pieces, scale, area, kNoteHeight, y, layout);
  }
  return layout;
}

}  // namespace orvalis
