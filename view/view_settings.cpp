// Keeping view settings in their ranges.
#include "view/view_settings.h"

#include <algorithm>

namespace orvalis {
namespace {

float Intensity(float v) {
  return v >= 0.0f ? std::min(v, 1.0f) : 0.0f;  // also a NaN to 0
}

// Overload resolution picks the rule from the range tag that VisitSettings passes; colours come
// without one.
struct Clamping {
  void operator()(const std::string&, std::int32_t& v, Switch) const { v = v != 0 ? 1 : 0; }
  void operator()(const std::string&, std::int32_t& v, Size size) const {
    v = std::clamp(v, size.minimum, size.maximum);
  }
  void operator()(const std::string&, std::int32_t& v, Choice choice) const {
    // An unknown choice takes the fallback, not the nearest end: with count 3, both 3 and −1
    // become fallback.
    if (v < 0 || v >= choice.count) v = choice.fallback;
  }
  void operator()(const std::string&, Rgb& c) const {
    c = Rgb{Intensity(c.red), Intensity(c.green), Intensity(c.blue)};
  }
};

}  // namespace

ViewSettings Clamped(const ViewSettings& settings) {
  ViewSettings c = settings;
  // The visitor writes through references into the copy, so the caller's settings stay as they
  // were.
  VisitSettings(c, Clamping{});
  return c;
}

}  // namespace orvalis
