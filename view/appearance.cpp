// Keeping appearance values in their ranges.
#include "view/appearance.h"

#include <algorithm>

namespace orvalis {
namespace {

float Intensity(float v) {
  return v >= 0.0f ? std::min(v, 1.0f) : 0.0f;  // also a NaN to 0
}

Rgb ClampedColor(const Rgb& c) {
  return Rgb{Intensity(c.red), Intensity(c.green), Intensity(c.blue)};
}

DotStyle ClampedDots(const DotStyle& s) {
  // Any nonzero switch becomes 1, so styles that draw alike also compare equal. A dotSize of 0
  // becomes 1 and 35 becomes 20.
  return DotStyle{s.show != 0 ? 1 : 0, s.normal != 0 ? 1 : 0,
                  std::clamp(s.dotSize, kMinDotSize, kMaxDotSize), ClampedColor(s.color)};
}

}  // namespace

// Starts from the defaults and fills in field by field, so a field added to Appearance but not
// here would silently revert to its default.
Appearance Clamped(const Appearance& a) {
  Appearance c;
  // An unknown style such as 7 becomes solid.
  c.sphere = a.sphere == kSphereNone || a.sphere == kSphereWireframe ? a.sphere : kSphereSolid;
  c.sphereColor = ClampedColor(a.sphereColor);
  c.selected = ClampedDots(a.selected);
  c.unselected = ClampedDots(a.unselected);
  c.cursor = ClampedDots(a.cursor);
  c.lineColor = ClampedColor(a.lineColor);
  c.lineWidth = std::clamp(a.lineWidth, kMinLineWidth, kMaxLineWidth);
  return c;
}

}  // namespace orvalis
