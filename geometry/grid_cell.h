// Cells of a uniform grid in space, for finding points or centres near a given one without
// comparing all pairs.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace orvalis {

struct GridCell {
  std::int64_t x = 0, y = 0, z = 0;
  bool operator==(const GridCell&) const = default;
};

struct GridCellHash {
  std::size_t operator()(const GridCell& c) const {
    // Unsigned products wrap where signed ones would overflow.
    return std::size_t(std::uint64_t(c.x) * 73856093u ^ std::uint64_t(c.y) * 19349663u ^
                       std::uint64_t(c.z) * 83492791u);
  }
};

// The cell of side `size` holding (x, y, z). A file may hold points far off the sphere, even
// infinite ones or not-a-numbers: their cell indices are clamped to a range an integer holds,
// so such points share the outermost cells and the caller's exact distance test decides.
inline GridCell GridCellOf(double x, double y, double z, double size) {
  const auto index = [size](double c) {
    constexpr double kFarthest = 1e12;
    const double q = std::floor(c / size);
    if (!(q > -kFarthest)) return std::int64_t(-kFarthest);
    return std::int64_t(std::min(q, kFarthest));
  };
  return {index(x), index(y), index(z)};
}

}  // namespace orvalis
