// Appearance: the colours, sizes and switches of the picture that the View menu sets, the
// look part of the view settings (view/view_settings.h).
#pragma once

#include <cstdint>

namespace orvalis {

// Colours of the unlit geometry and the fixed materials, as red, green, blue intensities.
struct Rgb {
  float red, green, blue;

  bool operator==(const Rgb&) const = default;
};

// How the sphere is drawn.
enum SphereStyle : std::int32_t { kSphereNone = 0, kSphereWireframe = 1, kSphereSolid = 2 };

// Dot sizes and line widths in pixels at a device pixel ratio of 1.
inline constexpr std::int32_t kMinDotSize = 1;
inline constexpr std::int32_t kMaxDotSize = 20;
inline constexpr std::int32_t kMinLineWidth = 1;
inline constexpr std::int32_t kMaxLineWidth = 20;

// One class of points: the selected orbit, the other orbits, or the mouse cursor.
struct DotStyle {
  std::int32_t show = 1;    // the dots are drawn
  std::int32_t normal = 1;  // the normal stubs are drawn
  std::int32_t dotSize = 5;
  Rgb color{0.0f, 0.0f, 1.0f};

  bool operator==(const DotStyle&) const = default;
};

// The defaults are the picture of a first start. The sphere colour multiplies the colours
// of the sphere mesh's triangles (white unless a file says otherwise). The selected class's
// colour is that of the selected member; the rest of its orbit keeps a darker orange.
struct Appearance {
  std::int32_t sphere = kSphereSolid;
  Rgb sphereColor{1.0f, 1.0f, 1.0f};
  DotStyle selected{1, 1, 5, {1.0f, 0.45f, 0.0f}};
  DotStyle unselected{1, 1, 5, {0.0f, 0.0f, 1.0f}};
  DotStyle cursor{1, 1, 5, {1.0f, 0.0f, 0.0f}};
  Rgb lineColor{0.0f, 0.0f, 0.7f};
  std::int32_t lineWidth = 1;

  bool operator==(const Appearance&) const = default;
};

}  // namespace orvalis
