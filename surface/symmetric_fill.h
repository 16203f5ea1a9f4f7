// Filling the region on a walk's right, alone or together with its images under the group,
// without covering what is already filled: the construction behind F, C, Shift+F, Shift+C.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "geometry/matrix.h"
#include "model/tiling_document.h"
#include "surface/region_fill.h"

namespace orvalis {

struct FillReport {
  FillStatus status = FillStatus::InvalidStart;
  std::int32_t added = 0;   // triangles appended (region and images)
  std::int32_t region = 0;  // of which one region's own
  bool facingAway = false;  // every triangle added faces the centre
  // Refused: triangles of coveringFace lie over the region (over all of it, or over part of
  // it when partly), whatever face is current.
  bool alreadyFilled = false;
  bool partly = false;
  std::int32_t coveringFace = NoIndex;
  bool singlePoint = false;        // refused (with images): a corner has no images
  std::int32_t coveredImages = 0;  // image regions left out: something lies over them already
  // Two colours: refused, the group has no subgroup of index 2 (T, I).
  bool noColouringSubgroup = false;
  // Two colours: refused, as coveringFace lies over (part of) an image region; the walked
  // region itself is free.
  bool imageCovered = false;
  // Two colours: an element outside the colouring subgroup maps the region onto itself (the
  // region lies across a mirror), so every image took the first face.
  bool selfImage = false;
  std::int32_t addedOther = 0;  // two colours: of the triangles added, those in the second face
};

// Walks from (line, point) and fills the region on the walk's right with triangles of face,
// by the method.
//
// The region's triangles are refused when a triangle already there (of any face) lies over
// the centroid of one of them: nothing is added. A fill that walked round the outside of a
// region (every triangle it added faces the sphere's centre) is kept, and reported, so that
// the user can take it back and start from the line's other end.
//
// With images, each image of the region under the group is filled once, with the image of
// one triangulation. When no element but the identity maps the region onto itself, that is
// the region's own triangulation from the walk's start, then its images under R_1 … R_{n−1}
// in element order. When a rotation maps the region onto itself (a region round an axis),
// the triangulation is that of one image chosen by point indices alone (the image whose
// sorted corners come first, its contour started at its least rotation), with corners on
// straight sides put back as FillContour does; so every walk round any image of the region
// gives the same triangles in the same order. An image region under which a triangle
// already lies is left out (counted in coveredImages); the walked region itself is refused
// as above. An image triangle whose corners a triangle of the face already has is left out.
// All or nothing: a corner that is a single point (it has no images) or a triangle table too
// small refuses the whole fill.
FillReport FillRegionAndImages(TilingDocument& document, std::int32_t line, std::int32_t point,
                               std::int32_t face, FillMethod method, bool withImages);

// As FillRegionAndImages with images, in two faces: the region's image under an element of
// the colouring subgroup of the group (ColouringSubgroupMembers, geometry/subgroup.h) goes
// into face, its image under any other element into otherFace, so that the two swap across
// every mirror and between the two cosets' images. The walked region is in face. Where an
// element outside the subgroup maps the region onto itself, no image can differ from it:
// every image goes into face (selfImage). Refused, with nothing added, for a group without
// such a subgroup (noColouringSubgroup) and where a triangle from before lies over any image
// region (imageCovered, coveringFace), besides the refusals of a fill with images.
FillReport FillRegionInTwoColours(TilingDocument& document, std::int32_t line, std::int32_t point,
                                  std::int32_t face, std::int32_t otherFace, FillMethod method);

// --- The steps, for the fill and its tests ----------------------------------------------------

// True for an element that reverses orientation (a reflection or rotoreflection): its
// matrix has a negative determinant.
bool IsImproper(const Matrix& element);

// The image of point p under every element: a user point that is member j of an orbit goes
// to member Product(i, j) of the same orbit, a reserved mesh point to the mesh point nearest
// to R_i applied to it.
struct CornerImages {
  std::map<std::int32_t, std::vector<std::int32_t>> of;  // of[p][i]: p's image under R_i

  // False (and nothing added) when p is a single point: it has no images.
  bool Add(const TilingDocument& document, std::int32_t p);
  // The sorted images of every point added, under element i: equal keys, the same region.
  std::vector<std::int32_t> RegionKey(int i) const;
};

// The image of triangle t under element i; an improper element's image runs the other way
// round, so that it faces outward as t does.
TileTriangle ImageTriangle(const CornerImages& images, const TileTriangle& t, int i, bool improper);

// The image of a contour under element i, run clockwise round its region again (reversed
// for an improper element), started at its least rotation (the one that compares lowest).
RegionContour ImageContour(const CornerImages& images, const RegionContour& contour, int i,
                           bool improper);

}  // namespace orvalis
