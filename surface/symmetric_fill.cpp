// The region fill with its refusals, and the images of a filled region under the group.
#include "surface/symmetric_fill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "geometry/subgroup.h"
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
  int chosen = 0;               // the element that maps the walked region onto the planned one
  int toWalked = 0;             // the element that maps the planned region onto the walked one
  std::vector<int> stabilizer;  // the elements that map the walked region onto itself
};

FillPlan PlanRegion(const TilingDocument& d, const RegionContour& walked,
                    const std::vector<bool>& improper) {
  FillPlan plan{walked, false, 0, 0, {}};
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
    if (key == own) plan.stabilizer.push_back(i);
    plan.symmetric = plan.symmetric || key == own;
    if (key < least) {
      least = key;
      chosen = i;
    }
  }
  if (!plan.symmetric) return plan;
  plan.chosen = chosen;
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

// Where the images under element i of the given corners lie (their positions), so that
// regions can be compared by place: the members of an orbit on a mirror or an axis lie in
// pairs (or more) at the same place under different indices.
std::vector<Vector3> ImagePlaces(const TilingDocument& d, const CornerImages& images, int i) {
  std::vector<Vector3> places;
  places.reserve(images.of.size());
  for (const auto& [corner, image] : images.of)
    places.push_back(d.Point(image[std::size_t(i)]).position);
  return places;
}

// A region's places, sorted by x, and their sum: regions at different places almost always
// differ in the sum by far more than rounding, so the place-by-place match runs only where
// the sums agree, and then in about k log k for k corners.
struct RegionPlaces {
  std::vector<Vector3> sorted;
  double sumX = 0, sumY = 0, sumZ = 0;
};

RegionPlaces PlacesOf(std::vector<Vector3> places) {
  RegionPlaces r;
  for (const Vector3& p : places) {
    r.sumX += p.x;
    r.sumY += p.y;
    r.sumZ += p.z;
  }
  std::sort(places.begin(), places.end(),
            [](const Vector3& a, const Vector3& b) { return a.x < b.x; });
  r.sorted = std::move(places);
  return r;
}

// True when every place of from lies within kOrbitTolerance of a place of to.
bool Covers(const std::vector<Vector3>& from, const std::vector<Vector3>& to) {
  for (const Vector3& p : from) {
    auto q = std::lower_bound(to.begin(), to.end(), p.x - kOrbitTolerance,
                              [](const Vector3& v, float x) { return v.x < x; });
    bool found = false;
    for (; q != to.end() && q->x <= p.x + kOrbitTolerance && !found; ++q) {
      found = std::fabs(p.y - q->y) <= kOrbitTolerance && std::fabs(p.z - q->z) <= kOrbitTolerance;
    }
    if (!found) return false;
  }
  return true;
}

// True when the two regions lie at the same places: every place of each within
// kOrbitTolerance of a place of the other.
bool SamePlaces(const RegionPlaces& a, const RegionPlaces& b) {
  const double slack = double(kOrbitTolerance) * double(a.sorted.size() + b.sorted.size());
  if (std::fabs(a.sumX - b.sumX) > slack || std::fabs(a.sumY - b.sumY) > slack ||
      std::fabs(a.sumZ - b.sumZ) > slack) {
    return false;
  }
  return Covers(a.sorted, b.sorted) && Covers(b.sorted, a.sorted);
}

// For each element, true when its image of the region lies where the image under an earlier
// element lies (element 0 included): that place is filled once.
std::vector<bool> RepeatedPlaces(const TilingDocument& d, const CornerImages& images) {
  const int n = d.Group().order;
  std::vector<RegionPlaces> places;
  std::vector<bool> repeated(std::size_t(n), false);
  for (int i = 0; i < n; ++i) {
    RegionPlaces here = PlacesOf(ImagePlaces(d, images, i));
    for (const RegionPlaces& earlier : places)
      repeated[std::size_t(i)] = repeated[std::size_t(i)] || SamePlaces(here, earlier);
    if (!repeated[std::size_t(i)]) places.push_back(std::move(here));
  }
  return repeated;
}

enum class ImageResult { Added, TableFull, Covered };

// The face of each image of the planned region: faceOf[i] for its image under R_i. One face
// for a fill with images; in two colours, the face of the coset of R_i · R_chosen.
// An element outside the subgroup that maps the walked region onto itself, by index or by
// place, makes every image take face (report.selfImage).
std::vector<std::int32_t> ImageFaces(const TilingDocument& d, const RegionContour& walked,
                                     const FillPlan& plan, std::int32_t face,
                                     std::int32_t otherFace, const std::vector<bool>& keeps,
                                     FillReport& report) {
  const RotationGroup& group = d.Group();
  std::vector<std::int32_t> faceOf(std::size_t(group.order), face);
  if (keeps.empty()) return faceOf;
  for (int s : plan.stabilizer)
    report.selfImage = report.selfImage || !keeps[std::size_t(s)];
  CornerImages images;
  bool imaged = true;
  for (std::int32_t p : walked)
    imaged = imaged && images.Add(d, p);
  if (imaged) {
    const RegionPlaces own = PlacesOf(ImagePlaces(d, images, 0));
    for (int i = 1; i < group.order && !report.selfImage; ++i) {
      report.selfImage =
          !keeps[std::size_t(i)] && SamePlaces(PlacesOf(ImagePlaces(d, images, i)), own);
    }
  }
  if (report.selfImage) return faceOf;
  for (int i = 0; i < group.order; ++i) {
    if (!keeps[std::size_t(group.Product(i, plan.chosen))]) faceOf[std::size_t(i)] = otherFace;
  }
  return faceOf;
}

// Appends the images under R_1 … R_{n−1} of the region's triangles (element by element, each
// in the region's order), image i in faceOf[i], leaving out the images of an element that
// maps the region onto a region already filled (a region round a rotation axis maps onto
// itself), image regions that triangles from before the fill lie over (or, with
// refuseCovered, refusing the fill there), and every image triangle whose corners a triangle
// of its face already has. On a refusal the caller cuts the table back.
ImageResult AppendImages(TilingDocument& d, const std::vector<TileTriangle>& region,
                         const CornerImages& images, const std::vector<std::int32_t>& faceOf,
                         bool refuseCovered, const TriangleCover& cover,
                         const std::vector<bool>& improper, FillReport& report) {
  // In two colours a place is filled once, however many indices lie there.
  const std::vector<bool> repeated =
      refuseCovered ? RepeatedPlaces(d, images) : std::vector<bool>(faceOf.size(), false);
  std::set<std::pair<std::int32_t, std::array<std::int32_t, 3>>> present;
  for (std::int32_t t = 0; t < d.triangleCount(); ++t) {
    const TileTriangle& old = d.triangles()[t];
    if (std::find(faceOf.begin(), faceOf.end(), old.face) != faceOf.end())
      present.insert({old.face, CornerKey(old)});
  }
  std::set<std::vector<std::int32_t>> regions;
  for (int i = 0; i < d.Group().order; ++i) {
    if (!regions.insert(images.RegionKey(i)).second) continue;
    if (i == 0) continue;  // the region itself
    if (repeated[std::size_t(i)]) continue;
    const std::vector<TileTriangle> image =
        ImageTriangles(images, region, i, improper[std::size_t(i)]);
    const Covering covering = FindCovering(d, cover, image);
    if (covering.face != NoIndex) {
      if (refuseCovered) {
        report.imageCovered = true;
        report.coveringFace = covering.face;
        report.partly = !covering.whole;
        return ImageResult::Covered;
      }
      ++report.coveredImages;
      continue;
    }
    const std::int32_t face = faceOf[std::size_t(i)];
    for (const TileTriangle& t : image) {
      if (!present.insert({face, CornerKey(t)}).second) continue;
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

namespace {

// The fill, in one face, or in two when keeps (the colouring subgroup's members) is not empty.
FillReport Fill(TilingDocument& d, std::int32_t line, std::int32_t point, std::int32_t face,
                std::int32_t otherFace, const std::vector<bool>& keeps, FillMethod method,
                bool withImages) {
  FillReport report;
  RegionContour walked;
  report.status = WalkRegion(d, line, point, StepLimit(method), walked);
  if (report.status != FillStatus::Filled) return report;
  const std::vector<bool> improper = ImproperElements(d.Group());
  const FillPlan plan =
      withImages ? PlanRegion(d, walked, improper) : FillPlan{walked, false, 0, 0, {}};

  const std::vector<std::int32_t> faceOf =
      ImageFaces(d, walked, plan, face, otherFace, keeps, report);

  const std::int32_t before = d.triangleCount();
  const TriangleCover cover(d, before);
  report.status = FillContour(d, plan.contour, faceOf[0], method, plan.symmetric);
  if (report.status != FillStatus::Filled) return report;
  // The fills only append: taking a refused fill back is cutting the table to its old end.
  const auto refuse = [&] {
    d.TruncateTriangles(before);
    report.added = report.region = report.coveredImages = report.addedOther = 0;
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
    const ImageResult result =
        AppendImages(d, region, images, faceOf, !keeps.empty(), cover, improper, report);
    if (result == ImageResult::TableFull) report.status = FillStatus::TableFull;
    if (result != ImageResult::Added) return refuse();
  }
  report.added = d.triangleCount() - before;
  for (std::int32_t t = before; t < d.triangleCount(); ++t)
    report.addedOther += d.triangles()[t].face == otherFace && otherFace != face;
  return report;
}

}  // namespace

FillReport FillRegionAndImages(TilingDocument& d, std::int32_t line, std::int32_t point,
                               std::int32_t face, FillMethod method, bool withImages) {
  return Fill(d, line, point, face, face, {}, method, withImages);
}

FillReport FillRegionInTwoColours(TilingDocument& d, std::int32_t line, std::int32_t point,
                                  std::int32_t face, std::int32_t otherFace, FillMethod method) {
  const std::vector<bool> keeps = ColouringSubgroupMembers(d.Group());
  if (keeps.empty()) {
    FillReport report;
    report.noColouringSubgroup = true;
    return report;
  }
  return Fill(d, line, point, face, otherFace, keeps, method, true);
}

}  // namespace orvalis
