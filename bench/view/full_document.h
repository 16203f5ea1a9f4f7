// A tiling filled to capacity (20,000 points, 20,000 lines, 10,000 triangles) for the view
// benchmarks.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/matrix.h"
#include "model/tiling_document.h"

namespace orvalis {

// Empties the tiling, makes it icosahedral and fills it: orbits of points spread over the
// sphere, line blocks joining neighbouring orbits and triangles over three neighbouring
// orbits, in runs of one face per orbit, as fills make them.
inline void FillToCapacity(TilingDocument& d) {
  d.ClearTiling();
  d.InitIcosahedral();
  const int n = d.Group().order;
  const int orbits = kMaxUserPoints / n + 1;  // the last one only partly: the table is full
  std::vector<TilePoint> points;
  for (int k = 0; k < orbits; ++k) {
    const double a = 0.37 * k, b = std::acos(1.0 - 2.0 * (k + 0.5) / orbits);
    const Vector3 seed{float(std::sin(b) * std::cos(a)), float(std::cos(b)),
                       float(std::sin(b) * std::sin(a))};
    for (int j = 0; j < n && points.size() < std::size_t(kMaxUserPoints); ++j) {
      const Vector3 base = Transform(d.Group().rotations[j], seed);
      points.push_back({base, 1.0f, base});
    }
  }
  const int whole = int(points.size()) / n;
  std::vector<TileLine> lines;
  for (int i = 0; lines.size() < std::size_t(kMaxLines); ++i) {
    const int k = i / n % (whole - 1), j = i % n;
    lines.push_back({k * n + j, (k + 1) * n + j});
  }
  std::vector<FaceColor> colors{d.faceColors()[0]};
  for (int f = 1; f < kMaxFaces; ++f) {
    colors.push_back({std::uint8_t(f * 37), std::uint8_t(255 - f), 90, 255});
  }
  std::vector<TileTriangle> triangles;
  for (int i = 0; triangles.size() < std::size_t(kMaxTriangles); ++i) {
    const int k = i / n % (whole - 2), j = i % n;
    triangles.push_back({k * n + j, (k + 1) * n + j, (k + 2) * n + j, (i / n) % kMaxFaces});
  }
  d.ReplaceUserTables(points, lines, triangles);
  d.ReplaceFaceColors(colors, kMaxFaces);
}

}  // namespace orvalis
