// The region fill with its refusals, and the images of a filled region under the group.
#include "surface/symmetric_fill.h"

#include <algorithm>
#include <array>
#include <set>

#include "surface/coverage.h"

namespace orvalis {
namespace {

// The corners of a triangle as a sorted triple: equal keys, the same three points.
std::array<std::int32_t, 3> CornerKey(const TileTriangle& t) {
  std::array<std::int32_t, 3> key{t.corner0, t.corner1, t.corner2};
  std::sort(key.begin(), key.end());
  return key;
}

std::vector<bool> ImproperElements(const RotationGroup& group) {
  std::vector<bool> improper(std::size_t(group.order), false);
  for (int i = 0; i < group.order; ++i)
    improper[std::size_t(i)] = IsImproper(group.rotations[std::size_t(i)]);
  return improper;
}

int StepLimit(FillMethod method) {
  return method == FillMethod::Hull ? kMaxHullFillSteps : kMaxTessellationSteps;
}

// Which region the fill triangulates: the walked one, or for a region that an element maps
// onto itself, the image chosen by point indices alone.
struct FillPlan {
  RegionContour contour;
  bool symmetric = false;
  int toWalked = 0;  // the element that maps the planned region onto the walked one
};

FillPlan PlanRegion(const TilingDocument& d, const RegionContour& walked,
                    const std::vector<bool>& improper) {
  FillPlan plan{walked, false, 0};
  CornerImages images;
  for (std::int32_t p : walked) {
    if (!images.Add(d, p)) return plan;  // refused later, as the images are added
  }
  const int n = d.Group().order;
  const std::vector<std::int32_t> own = images.RegionKey(0);
  std::vector<std::int32_t> least = own;
  int chosen = 0;
  for (int i = 1; i < n; ++i) {
    const std::vector<std::int32_t> key = images.RegionKey(i);
    plan.symmetric = plan.symmetric || key == own;
    if (key < least) {
      least = key;
      chosen = i;
    }
  }
  if (!plan.symmetric) return plan;
  plan.contour = ImageContour(images, walked, chosen, improper[std::size_t(chosen)]);
  for (int k = 0; k < n; ++k) {
    if (d.Group().Product(k, chosen) == 0) plan.toWalked = k;
  }
  return plan;
}

std::vector<TileTriangle> ImageTriangles(const CornerImages& images,
                                         const std::vector<TileTriangle>& region, int i,
                                         bool improper) {
  std::vector<TileTriangle> out;
  out.reserve(region.size());
  for (const TileTriangle& t : region)
    out.push_back(ImageTriangle(images, t, i, improper));
  return out;
}

enum class ImageResult { Added, TableFull };

// Appends the images under R_1 … R_{n−1} of the region's triangles (element by element, each
// in the region's order), leaving out the images of an element that maps the region onto a
// region already filled (a region round a rotation axis maps onto itself), image regions
// that triangles from before the fill lie over, and every image triangle whose corners a
// triangle of face already has. On a refusal the caller cuts the table back.
ImageResult AppendImages(TilingDocument& d, const std::vector<TileTriangle>& region,
                         const CornerImages& images, std::int32_t face, const TriangleCover& cover,
                         const std::vector<bool>& improper, FillReport& report) {
  std::set<std::array<std::int32_t, 3>> present;
  for (std::int32_t t = 0; t < d.triangleCount(); ++t) {
    if (d.triangles()[t].face == face) present.insert(CornerKey(d.triangles()[t]));
  }
  std::set<std::vector<std::int32_t>> regions;
  for (int i = 0; i < d.Group().order; ++i) {
    if (!regions.insert(images.RegionKey(i)).second) continue;
    if (i == 0) continue;  // the region itself
    const std::vector<TileTriangle> image =
        ImageTriangles(images, region, i, improper[std::size_t(i)]);
    if (FindCovering(d, cover, image).face != NoIndex) {
      ++report.coveredImages;
      continue;
    }
    for (const TileTriangle& t : image) {
      if (!present.insert(CornerKey(t)).second) continue;
      if (d.AppendTriangle(t.corner0, t.corner1, t.corner2, face) == NoIndex) {
        return ImageResult::TableFull;
      }
    }
  }
  return ImageResult::Added;
}

}  // namespace

bool IsImproper(const Matrix& m) {
  return Determinant(m) < 0.0;  // 0 for a matrix that is not 3 × 3
}

bool CornerImages::Add(const TilingDocument& d, std::int32_t p) {
  if (of.count(p) != 0) return true;
  const int n = d.Group().order;
  std::vector<std::int32_t> image(std::size_t(n), NoIndex);
  if (p >= 0) {
    const std::int32_t start = d.OrbitStart(p);
    if (start == NoIndex) return false;
    for (int i = 0; i < n; ++i)
      image[std::size_t(i)] = start + d.Group().Product(i, p - start);
  } else {
    image[0] = p;
    for (int i = 1; i < n; ++i)
      image[std::size_t(i)] =
          d.NearestMeshPoint(Transform(d.Group().rotations[std::size_t(i)], d.Point(p).base));
  }
  of.emplace(p, std::move(image));
  return true;
}

std::vector<std::int32_t> CornerImages::RegionKey(int i) const {
  std::vector<std::int32_t> key;
  key.reserve(of.size());
  for (const auto& [corner, image] : of)
    key.push_back(image[std::size_t(i)]);
  std::sort(key.begin(), key.end());
  return key;
}

TileTriangle ImageTriangle(const CornerImages& images, const TileTriangle& t, int i,
                           bool improper) {
  const std::int32_t a = images.of.at(t.corner0)[std::size_t(i)];
  const std::int32_t b = images.of.at(t.corner1)[std::size_t(i)];
  const std::int32_t c = images.of.at(t.corner2)[std::size_t(i)];
  return improper ? TileTriangle{a, c, b, t.face} : TileTriangle{a, b, c, t.face};
}

RegionContour ImageContour(const CornerImages& images, const RegionContour& contour, int i,
                           bool improper) {
  RegionContour image;
  image.reserve(contour.size());
  for (std::int32_t p : contour)
    image.push_back(images.of.at(p)[std::size_t(i)]);
  if (improper) std::reverse(image.begin(), image.end());
  RegionContour least = image;
  for (std::size_t r = 1; r < image.size(); ++r) {
    RegionContour rotated = image;
    std::rotate(rotated.begin(), rotated.begin() + std::ptrdiff_t(r), rotated.end());
    if (rotated < least) least = std::move(rotated);
  }
  return least;
}

FillReport FillRegionAndImages(TilingDocument& d, std::int32_t line, std::int32_t point,
                               std::int32_t face, FillMethod method, bool withImages) {
  FillReport report;
  RegionContour walked;
  report.status = WalkRegion(d, line, point, StepLimit(method), walked);
  if (report.status != FillStatus::Filled) return report;
  const std::vector<bool> improper = ImproperElements(d.Group());
  const FillPlan plan = withImages ? PlanRegion(d, walked, improper) : FillPlan{walked, false, 0};

  const std::int32_t before = d.triangleCount();
  const TriangleCover cover(d, before);
  report.status = FillContour(d, plan.contour, face, method, plan.symmetric);
  if (report.status != FillStatus::Filled) return report;
  // The fills only append: taking a refused fill back is cutting the table to its old end.
  const auto refuse = [&] {
    d.TruncateTriangles(before);
    report.added = report.region = report.coveredImages = 0;
    return report;
  };
  const std::vector<TileTriangle> region(d.triangles().begin() + before,
                                         d.triangles().begin() + d.triangleCount());
  report.region = std::int32_t(region.size());

  CornerImages images;
  bool imaged = true;
  if (withImages) {
    for (const TileTriangle& t : region) {
      for (std::int32_t p : {t.corner0, t.corner1, t.corner2})
        imaged = imaged && images.Add(d, p);
    }
  }
  // The walked region is what the user pointed at: the planned region itself, or its image
  // (the corners of a planned image always have images: they are images themselves).
  const Covering covering = FindCovering(
      d, cover,
      plan.toWalked == 0 || !imaged
          ? region
          : ImageTriangles(images, region, plan.toWalked, improper[std::size_t(plan.toWalked)]));
  if (covering.face != NoIndex) {
    report.alreadyFilled = true;
    report.partly = !covering.whole;
    report.coveringFace = covering.face;
    return refuse();
  }
  report.facingAway = true;
  for (const TileTriangle& t : region)
    report.facingAway = report.facingAway && FacesCentre(d, t);
  if (withImages) {
    if (!imaged) {
      report.singlePoint = true;
      return refuse();
    }
    if (AppendImages(d, region, images, face, cover, improper, report) == ImageResult::TableFull) {
      report.status = FillStatus::TableFull;
      return refuse();
    }
  }
  report.added = d.triangleCount() - before;
  return report;
}

}  // namespace orvalis
