// Geometry for the kit tests: placed solids, distances, borders, and the kit's files read back.
#include "kit_geometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace orvalis::testing {

// Measures placed solids and reads exported kit files back, so that tests can check the result
// with their own arithmetic. Place moves a solid's points into double precision and records its
// bounding box; the volume, gap and box functions work on that form. NeighbourTiles works on a
// tiling's mesh directly, comparing directions from the centre. The two readers turn STL bytes and
// manifest text into points, triangles and transforms, which Place accepts as they are. A solid
// given to Place needs at least one point, because the box starts from the first.
Placed Place(const std::vector<Vector3>& points,
             const std::vector<std::array<std::uint32_t, 3>>& triangles,
             const std::array<double, 16>& m) {
  Placed placed;
  for (const Vector3& v : points) {
    const Vector3d p = InDouble(v);
    // Elements 3, 7 and 11 hold the translation. The last row is not read, so the transform is
    // taken as affine.
    placed.points.push_back({m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3],
                             m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                             m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]});
  }
  placed.triangles = triangles;
  placed.low = placed.high = placed.points.front();
  for (const Vector3d& p : placed.points) {
    placed.low = {std::min(placed.low.x, p.x), std::min(placed.low.y, p.y),
                  std::min(placed.low.z, p.z)};
    placed.high = {std::max(placed.high.x, p.x), std::max(placed.high.y, p.y),
                   std::max(placed.high.z, p.z)};
  }
  return placed;
}

// Each triangle a b c adds a · (b × c), six times the signed volume of its tetrahedron with the
// origin. On a closed surface the parts outside the solid cancel, so the origin may lie anywhere.
// The tetrahedron of the origin and the three unit points gives 1, for a volume of 1/6.
double Volume6(const Placed& solid) {
  double sum = 0.0;
  for (const auto& t : solid.triangles) {
    sum += Dot(solid.points[t[0]], Cross(solid.points[t[1]], solid.points[t[2]]));
  }
  return sum;
}

namespace {

// The distance from p to the triangle a b c (its nearest point, found by region).
double DistanceToTriangle(const Vector3d& p, const Vector3d& a, const Vector3d& b,
                          const Vector3d& c) {
  const Vector3d ab = b - a, ac = c - a, ap = p - a;
  const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  // Corners and sides are ruled out one by one, reusing the dot products; p projects inside the
  // triangle only if every test fails.
  if (d1 <= 0 && d2 <= 0) return Length(ap);
  const Vector3d bp = p - b;
  const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return Length(bp);
  const double vc = d1 * d4 - d3 * d2;
  // The quotient is the fraction of the way from a to b. With ab of length 2 and p above the point
  // 0.5 along it, d1 = 1 and d3 = -3, so it is 1/4.
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return Length(p - (a + (d1 / (d1 - d3)) * ab));
  const Vector3d cp = p - c;
  const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return Length(cp);
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return Length(p - (a + (d2 / (d2 - d6)) * ac));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    return Length(p - (b + ((d4 - d3) / ((d4 - d3) + (d5 - d6))) * (c - b)));
  }
  // The sum equals the squared length of ab × ac, so the triangle must have an area.
  const double denominator = 1.0 / (va + vb + vc);
  return Length(p - (a + (vb * denominator) * ab + (vc * denominator) * ac));
}

}  // namespace

double Gap(const Placed& one, const Placed& other) {
  // Stays infinite if no point meets a triangle in either direction.
  double gap = INFINITY;
  // Both directions are needed: the nearest corner may belong to either solid, as when a spike of
  // one stands over a wide face of the other.
  for (const auto& [from, to] : {std::pair{&one, &other}, std::pair{&other, &one}}) {
    for (const Vector3d& p : from->points) {
      for (const auto& t : to->triangles) {
        gap = std::min(gap,
                       DistanceToTriangle(p, to->points[t[0]], to->points[t[1]], to->points[t[2]]));
      }
    }
  }
  return gap;
}

// False as soon as one axis separates the boxes by more than margin, and then the solids are
// farther apart than margin too. On one axis, [0, 1] and [1.5, 2] are near for margin 0.5.
bool BoxesNear(const Placed& a, const Placed& b, double margin) {
  return a.low.x <= b.high.x + margin && b.low.x <= a.high.x + margin &&
         a.low.y <= b.high.y + margin && b.low.y <= a.high.y + margin &&
         a.low.z <= b.high.z + margin && b.low.z <= a.high.z + margin;
}

std::vector<std::pair<std::int32_t, std::int32_t>> NeighbourTiles(const TileParts& tiling) {
  struct Side {
    std::int32_t tile;
    Vector3d from, to;  // unit directions
  };
  std::vector<Side> border;
  for (std::size_t t = 0; t < tiling.tiles.size(); ++t) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sides;
    for (std::uint32_t tri : tiling.tiles[t].triangles) {
      const auto& v = tiling.mesh.triangles[tri];
      for (int k = 0; k < 3; ++k)
        sides.push_back({v[std::size_t(k)], v[std::size_t((k + 1) % 3)]});
    }
    for (const auto& [a, b] : sides) {
      // A side that also runs the other way within the tile is interior. Triangles (0, 1, 2) and
      // (2, 1, 3) cancel 1-2 and leave four border sides. This needs consistent winding and shared
      // vertex indices inside a tile.
      if (std::find(sides.begin(), sides.end(), std::pair{b, a}) != sides.end()) continue;
      const Vector3d from = InDouble(tiling.mesh.vertices[a]),
                     to = InDouble(tiling.mesh.vertices[b]);
      // Scaling to unit length drops the height, so the border of a raised tile lines up with the
      // unraised tiles round it.
      border.push_back({std::int32_t(t), (1 / Length(from)) * from, (1 / Length(to)) * to});
    }
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
  for (const Side& s : border) {
    const Vector3d n = Cross(s.from, s.to);
    const Vector3d unit = (1 / Length(n)) * n;
    for (const Side& other : border) {
      if (other.tile == s.tile) continue;
      Vector3d m = other.from + other.to;
      m = (1 / Length(m)) * m;
      // Both ends of the other side must lie near the plane through the centre and this side, and
      // its midpoint strictly between this side's ends. A short side against a long one is found
      // when the short one is the other, since the loops visit both orders.
      if (std::abs(Dot(unit, other.from)) < 1e-3 && std::abs(Dot(unit, other.to)) < 1e-3 &&
          Dot(Cross(s.from, m), n) > 0 && Dot(Cross(m, s.to), n) > 0) {
        pairs.push_back(std::minmax(s.tile, other.tile));
      }
    }
  }
  // unique removes only adjacent repeats, and a pair is often found from both tiles, so the sort
  // must come first.
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  return pairs;
}

bool ReadBinaryStl(const std::string& bytes, std::vector<Vector3>& points,
                   std::vector<std::array<std::uint32_t, 3>>& triangles) {
  if (bytes.size() < 84) return false;
  std::uint32_t count = 0;
  std::memcpy(&count, bytes.data() + 80, 4);
  // The length must fit the facet count exactly: 2 facets need 184 bytes. Widening the count first
  // keeps the product from wrapping at 32 bits.
  if (bytes.size() != 84 + 50 * std::size_t(count)) return false;
  // Cleared only after the checks, so bytes that are refused leave the caller's vectors as they
  // were.
  points.clear();
  triangles.clear();
  for (std::uint32_t t = 0; t < count; ++t) {
    const char* facet = bytes.data() + 84 + 50 * std::size_t(t);
    for (int k = 0; k < 3; ++k) {
      float c[3];
      // Skips the 12-byte normal, then takes 12 bytes per corner, at offsets 12, 24 and 36.
      std::memcpy(c, facet + 12 + 12 * k, 12);
      points.push_back({c[0], c[1], c[2]});
    }
    // Corners are not merged between facets: facet 2 has points 6, 7 and 8.
    triangles.push_back({3 * t, 3 * t + 1, 3 * t + 2});
  }
  return true;
}

namespace {

// The text after "key": at or after from, or npos.
std::size_t ValueOf(const std::string& json, const std::string& key, std::size_t from) {
  const std::size_t at = json.find("\"" + key + "\": ", from);
  // The 4 counts two quotes, the colon and one space, so the key must be written with exactly that
  // spacing.
  return at == std::string::npos ? at : at + key.size() + 4;
}

// Moves at past the number it reads, so that a caller can go on scanning from there.
double NumberAt(const std::string& json, std::size_t& at) {
  char* end = nullptr;
  const double v = std::strtod(json.c_str() + at, &end);
  at = std::size_t(end - json.c_str());
  return v;
}

}  // namespace

bool ReadManifest(const std::string& json, std::vector<ManifestPart>& parts) {
  parts.clear();
  std::size_t at = ValueOf(json, "parts", 0);
  if (at == std::string::npos) return false;
  // The position is that of the value's opening quote. The searches for the other fields start
  // here, so "file" must come first in its part.
  for (at = ValueOf(json, "file", at); at != std::string::npos;) {
    ManifestPart part;
    const std::size_t close = json.find('"', at + 1);
    part.file = json.substr(at + 1, close - at - 1);
    std::size_t v = ValueOf(json, "face", at);
    part.face = std::int32_t(NumberAt(json, v));
    v = ValueOf(json, "color", at) + 1;
    part.color = json.substr(v, json.find('"', v) - v);
    v = ValueOf(json, "count", at);
    part.count = std::int32_t(NumberAt(json, v));
    v = ValueOf(json, "volume", at);
    part.volume = NumberAt(json, v);
    // For the last part this is npos, the largest value, so the loop below then runs to the end of
    // the text.
    const std::size_t next = ValueOf(json, "file", at);
    for (std::size_t c = ValueOf(json, "tile", at); c != std::string::npos && c < next;
         c = ValueOf(json, "tile", c)) {
      part.tiles.push_back(std::int32_t(NumberAt(json, c)));
      std::size_t m = ValueOf(json, "transform", c);
      std::array<double, 16> transform{};
      for (double& e : transform) {
        // Skips brackets, commas and spaces up to the next number. NumberAt has consumed the
        // previous one whole, exponent included, so none of its digits are read again.
        m = json.find_first_of("-0123456789", m);
        e = NumberAt(json, m);
      }
      part.transforms.push_back(transform);
    }
    // The stated count must match the transforms actually found, which catches a part whose
    // placements were cut short.
    if (part.count != std::int32_t(part.transforms.size())) return false;
    parts.push_back(std::move(part));
    at = next;
  }
  return !parts.empty();
}

}  // namespace orvalis::testing
