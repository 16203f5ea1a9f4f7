// ViewSettings: everything the View menu sets, as one value: kept by the editor, drawn by the
// scene, kept between runs by the window, and never part of a tiling.
#pragma once

#include <cstdint>
#include <string>

#include "view/appearance.h"

namespace orvalis {

// Compared and saved whole: a new setting is a field here and a line in VisitSettings, and
// every view that compares settings sees it change.
struct ViewSettings {
  Appearance appearance;  // the look; View > Restore Default Appearance resets it
  std::int32_t showBasis = 1;
  std::int32_t showFundamentalZone = 1;
  // View > Mirror Circles: a group's mirror planes as great circles (groups with mirrors).
  std::int32_t showMirrorCircles = 1;
  // The normal stubs of the selected orbit and of the others (no menu item sets these; each
  // also needs the appearance's normal switch of its class).
  std::int32_t showSelectedNormals = 1;
  std::int32_t showOtherNormals = 0;
  // View > Smooth Edges: the view's picture multisampled where the GL offers it; on by
  // default, as lines and rims are jagged without it (a software renderer pays about three
  // times the frame, and can turn it off).
  std::int32_t smoothEdges = 1;

  bool operator==(const ViewSettings&) const = default;

  // The sphere is drawn unless its style is None.
  bool ShowSphere() const { return appearance.sphere != kSphereNone; }
};

// How a stored number may vary: a switch is 0 or 1 (any other value is on); a size lies in
// [minimum, maximum]; a choice is one of 0 … count − 1, anything else is fallback.
struct Switch {};
struct Size {
  std::int32_t minimum, maximum;
};
struct Choice {
  std::int32_t count, fallback;
};

// Calls visit(name, field, range) for every number of the settings and visit(name, colour)
// for every colour, in a fixed order; name (a std::string) is the key the field is kept under
// between runs.
template <typename Settings, typename Visitor>
void VisitSettings(Settings& s, Visitor&& visit) {
  auto& a = s.appearance;
  visit(std::string("appearance/sphere"), a.sphere, Choice{3, kSphereSolid});
  visit("appearance/sphereColor", a.sphereColor);
  const char* const classes[] = {"appearance/selected", "appearance/unselected",
                                 "appearance/cursor"};
  decltype(&a.selected) const dots[] = {&a.selected, &a.unselected, &a.cursor};
  for (int k = 0; k < 3; ++k) {
    const std::string group = classes[k];
    visit(group + "/show", dots[k]->show, Switch{});
    visit(group + "/normal", dots[k]->normal, Switch{});
    visit(group + "/dotSize", dots[k]->dotSize, Size{kMinDotSize, kMaxDotSize});
    visit(group + "/dotColor", dots[k]->color);
  }
  visit("appearance/lineColor", a.lineColor);
  visit("appearance/lineWidth", a.lineWidth, Size{kMinLineWidth, kMaxLineWidth});
  visit("appearance/smoothEdges", s.smoothEdges, Switch{});
  visit("view/basis", s.showBasis, Switch{});
  visit("view/fundamentalZone", s.showFundamentalZone, Switch{});
  visit("view/mirrorCircles", s.showMirrorCircles, Switch{});
  visit("view/selectedNormals", s.showSelectedNormals, Switch{});
  visit("view/otherNormals", s.showOtherNormals, Switch{});
}

// The settings with every number in its range and every colour intensity in [0, 1] (a NaN
// becomes 0).
ViewSettings Clamped(const ViewSettings& settings);

}  // namespace orvalis
