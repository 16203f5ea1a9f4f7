// The real size of the 3-D exports and the tile kit: the sphere's diameter in millimetres.
#pragma once

#include <cmath>

namespace orvalis {

// The tiling lives on the unit sphere; a printer needs millimetres. The 3-D exports and the
// tile kit give the sphere this diameter unless asked for another.
inline constexpr double kDefaultDiameterMm = 100.0;

// The largest diameter taken: a kilometre is far beyond any printer, and keeps every
// coordinate of a raised tiling a modest float.
inline constexpr double kMaxDiameterMm = 1e6;

// True for a finite diameter above zero and at most kMaxDiameterMm.
inline bool IsValidDiameter(double diameterMm) {
  return std::isfinite(diameterMm) && diameterMm > 0.0 && diameterMm <= kMaxDiameterMm;
}

// The usual print bed is smaller than this in some direction (PrusaSlicer's default bed is
// 200 mm square): a ball or a kit part larger than this in any direction gets a note.
inline constexpr double kUsualBedMm = 250.0;

// The factor that takes unit-sphere coordinates to millimetres: the radius.
inline constexpr double MillimetresPerUnit(double diameterMm) {
  return diameterMm / 2.0;
}

}  // namespace orvalis
