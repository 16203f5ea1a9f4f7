// Tiles and parts: the face's triangles joined through their sides, and tiles matched under
// the group's rotations.
#include "make/tile_parts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "geometry/grid_cell.h"
#include "geometry/matrix.h"
#include "geometry/vector3d.h"

namespace orvalis {
namespace {

bool IsIdentity(const Matrix& m) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      if (std::abs(m.At(r, c) - (r == c ? 1.0 : 0.0)) > 1e-9) return false;
    }
  }
  return true;
}

// The cosine between the triangle's normal and the direction of its centre, in double; 0
// for a triangle with no area or a centre at the origin.
double Facing(const Vector3& a, const Vector3& b, const Vector3& c) {
  const Vector3d p = InDouble(a), q = InDouble(b), r = InDouble(c);
  const Vector3d n = Cross(q - p, r - p);
  const Vector3d centre = p + q + r;
  const double lengths = Length(n) * Length(centre);
  return lengths > 0.0 ? Dot(n, centre) / lengths : 0.0;
}

// Union-find over the triangles.
class Joined {
 public:
  explicit Joined(std::size_t n) : root_(n) {
    for (std::size_t i = 0; i < n; ++i)
      root_[i] = std::uint32_t(i);
  }
  std::uint32_t Root(std::uint32_t i) {
    while (root_[i] != i)
      i = root_[i] = root_[root_[i]];
    return i;
  }
  void Join(std::uint32_t a, std::uint32_t b) {
    a = Root(a);
    b = Root(b);
    if (a != b) root_[std::max(a, b)] = std::min(a, b);  // the first triangle stays the root
  }

 private:
  std::vector<std::uint32_t> root_;
};

// The tiles: covering triangles of one face joined across the sides they share, then (when
// asked) standing triangles of one face joined the same way.
void FindTiles(TileParts& out, bool standing) {
  const SurfaceMesh& mesh = out.mesh;
  const std::size_t n = mesh.triangles.size();
  std::vector<std::int32_t> faceOf(n, 0);
  for (const SurfaceFaceGroup& group : mesh.groups) {
    for (std::uint32_t t = group.first; t < group.first + group.count; ++t)
      faceOf[t] = group.face;
  }
  enum Kind : char { kNone, kCovers, kStands };
  std::vector<char> kind(n, kNone);
  // Sides as (low vertex, high vertex, triangle), sorted: the triangles on a side are adjacent.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> sides;
  sides.reserve(3 * n);
  for (std::uint32_t t = 0; t < n; ++t) {
    const auto& tri = mesh.triangles[t];
    const double facing =
        Facing(mesh.vertices[tri[0]], mesh.vertices[tri[1]], mesh.vertices[tri[2]]);
    if (facing > kMinFacing) {
      kind[t] = kCovers;
    } else if (standing && facing > -kMinFacing) {
      kind[t] = kStands;
    } else {
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t a = tri[std::size_t(k)], b = tri[std::size_t((k + 1) % 3)];
      sides.push_back({std::uint64_t(std::min(a, b)) << 32 | std::max(a, b), t});
    }
  }
  std::sort(sides.begin(), sides.end());
  Joined joined(n);
  for (std::size_t i = 0; i < sides.size();) {
    std::size_t j = i + 1;
    while (j < sides.size() && sides[j].first == sides[i].first)
      ++j;
    for (std::size_t a = i; a < j; ++a) {
      for (std::size_t b = a + 1; b < j; ++b) {
        const std::uint32_t u = sides[a].second, v = sides[b].second;
        // A standing triangle never joins a covering one: the covering tiles stay as they are.
        if (faceOf[u] == faceOf[v] && kind[u] == kind[v]) joined.Join(u, v);
      }
    }
    i = j;
  }
  std::vector<std::int32_t> tileOfRoot(n, -1);
  for (const char pass : {kCovers, kStands}) {
    for (std::uint32_t t = 0; t < n; ++t) {
      if (kind[t] != pass) continue;
      std::int32_t& tile = tileOfRoot[joined.Root(t)];
      if (tile < 0) {
        tile = std::int32_t(out.tiles.size());
        out.tiles.push_back({faceOf[t], {}});
      }
      out.tiles[std::size_t(tile)].triangles.push_back(t);
    }
  }
  // A face all of whose triangles were passed over would vanish from what is made unsaid.
  for (const SurfaceFaceGroup& group : mesh.groups) {
    if (group.count == 0) continue;
    bool tiled = false;
    for (std::uint32_t t = group.first; t < group.first + group.count && !tiled; ++t)
      tiled = kind[t] != kNone;
    if (!tiled) out.inwardFaces.push_back(group.face);
  }
  std::sort(out.inwardFaces.begin(), out.inwardFaces.end());
  out.inwardFaces.erase(std::unique(out.inwardFaces.begin(), out.inwardFaces.end()),
                        out.inwardFaces.end());
}

// What a match needs of a tile: its distinct vertices sorted by x (for the search of a
// vertex near a point), its triangles as vertex triples turned to start at their lowest
// vertex (sorted), and its area-weighted centre, which the group moves as it moves the tile.
struct TileShape {
  std::vector<std::pair<Vector3d, std::uint32_t>> vertices;
  std::vector<std::array<std::uint32_t, 3>> triangles;
  Vector3d centre;
};

std::array<std::uint32_t, 3> Turned(std::array<std::uint32_t, 3> t) {
  while (t[0] > t[1] || t[0] > t[2])
    t = {t[1], t[2], t[0]};
  return t;
}

TileShape ShapeOf(const SurfaceMesh& mesh, const Tile& tile) {
  TileShape shape;
  std::vector<std::uint32_t> ids;
  double weight = 0.0;
  for (std::uint32_t t : tile.triangles) {
    const auto& tri = mesh.triangles[t];
    shape.triangles.push_back(Turned(tri));
    ids.insert(ids.end(), tri.begin(), tri.end());
    const Vector3d a = InDouble(mesh.vertices[tri[0]]), b = InDouble(mesh.vertices[tri[1]]),
                   c = InDouble(mesh.vertices[tri[2]]);
    const double area = Length(Cross(b - a, c - a));
    shape.centre.x += area * (a.x + b.x + c.x);
    shape.centre.y += area * (a.y + b.y + c.y);
    shape.centre.z += area * (a.z + b.z + c.z);
    weight += 3 * area;
  }
  if (weight > 0.0) {
    shape.centre = {shape.centre.x / weight, shape.centre.y / weight, shape.centre.z / weight};
  }
  std::sort(shape.triangles.begin(), shape.triangles.end());
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  for (std::uint32_t v : ids)
    shape.vertices.push_back({InDouble(mesh.vertices[v]), v});
  std::sort(shape.vertices.begin(), shape.vertices.end(),
            [](const auto& p, const auto& q) { return p.first.x < q.first.x; });
  return shape;
}

// The vertex of shape within kTileMatchTolerance of p (the nearest), or none.
bool VertexNear(const TileShape& shape, const Vector3d& p, std::uint32_t& vertex) {
  auto it = std::lower_bound(
      shape.vertices.begin(), shape.vertices.end(), p.x - kTileMatchTolerance,
      [](const std::pair<Vector3d, std::uint32_t>& v, double x) { return v.first.x < x; });
  double best = kTileMatchTolerance;
  bool found = false;
  for (; it != shape.vertices.end() && it->first.x <= p.x + kTileMatchTolerance; ++it) {
    const double d = Distance(it->first, p);
    if (d <= best) {
      best = d;
      vertex = it->second;
      found = true;
    }
  }
  return found;
}

// True when rotation m takes every triangle of from onto a triangle of to, corners in order.
bool Takes(const Matrix& m, const SurfaceMesh& mesh, const TileShape& from, const TileShape& to) {
  if (from.triangles.size() != to.triangles.size() || from.vertices.size() != to.vertices.size()) {
    return false;
  }
  std::unordered_map<std::uint32_t, std::uint32_t> image;
  for (const auto& [p, v] : from.vertices) {
    std::uint32_t w = 0;
    if (!VertexNear(to, TransformInDouble(m, InDouble(mesh.vertices[v])), w)) return false;
    image[v] = w;
  }
  for (const auto& t : from.triangles) {
    const auto turned = Turned({image[t[0]], image[t[1]], image[t[2]]});
    if (!std::binary_search(to.triangles.begin(), to.triangles.end(), turned)) return false;
  }
  return true;
}

// The centres in a grid of cells kTileMatchTolerance · 16 wide, for finding the tiles whose
// centre lies near a point.
class CentreGrid {
 public:
  void Add(const Vector3d& p, std::int32_t tile) { cells_[CellOf(p.x, p.y, p.z)].push_back(tile); }

  // The tiles whose cell lies within the tolerance of p.
  template <typename Visit>
  void Near(const Vector3d& p, Visit visit) const {
    const double t = kTileMatchTolerance;
    std::array<GridCell, 8> seen{};
    int count = 0;
    for (double dx : {-t, t}) {
      for (double dy : {-t, t}) {
        for (double dz : {-t, t}) {
          const GridCell cell = CellOf(p.x + dx, p.y + dy, p.z + dz);
          if (std::find(seen.begin(), seen.begin() + count, cell) != seen.begin() + count) continue;
          seen[std::size_t(count++)] = cell;
          const auto it = cells_.find(cell);
          if (it == cells_.end()) continue;
          for (std::int32_t tile : it->second)
            visit(tile);
        }
      }
    }
  }

 private:
  static GridCell CellOf(double x, double y, double z) {
    return GridCellOf(x, y, z, 16 * kTileMatchTolerance);
  }
  std::unordered_map<GridCell, std::vector<std::int32_t>, GridCellHash> cells_;
};

// Parts: each tile not yet in a part starts one, and every rotation of the group that takes
// it onto a tile of the same face not yet in a part adds that tile as a copy.
void FindParts(const TilingDocument& document, TileParts& out) {
  const RotationGroup& group = document.Group();
  std::vector<std::int32_t> rotations;
  std::int32_t identity = 0;
  for (std::int32_t e = 0; e < std::int32_t(group.rotations.size()); ++e) {
    const Matrix& m = group.rotations[std::size_t(e)];
    if (!m.IsSquare3() || Determinant(m) <= 0.0) continue;
    if (IsIdentity(m)) identity = e;
    rotations.push_back(e);
  }
  std::vector<TileShape> shapes;
  shapes.reserve(out.tiles.size());
  CentreGrid grid;
  for (std::size_t t = 0; t < out.tiles.size(); ++t) {
    shapes.push_back(ShapeOf(out.mesh, out.tiles[t]));
    grid.Add(shapes.back().centre, std::int32_t(t));
  }
  out.partOfTile.assign(out.tiles.size(), -1);
  for (std::size_t t = 0; t < out.tiles.size(); ++t) {
    if (out.partOfTile[t] >= 0) continue;
    const std::int32_t part = std::int32_t(out.parts.size());
    const std::int32_t face = out.tiles[t].face;
    out.parts.push_back({face, DrawnFaceColor(document, face), {{std::int32_t(t), identity}}});
    out.partOfTile[t] = part;
    for (std::int32_t e : rotations) {
      const Matrix& m = group.rotations[std::size_t(e)];
      grid.Near(TransformInDouble(m, shapes[t].centre), [&](std::int32_t other) {
        if (out.partOfTile[std::size_t(other)] >= 0 || out.tiles[std::size_t(other)].face != face) {
          return;
        }
        if (!Takes(m, out.mesh, shapes[t], shapes[std::size_t(other)])) return;
        out.partOfTile[std::size_t(other)] = part;
        out.parts.back().copies.push_back({other, e});
      });
    }
  }
}

}  // namespace

std::string PartLetters(std::size_t part) {
  std::string letters;
  for (std::size_t i = part + 1; i > 0; i = (i - 1) / 26)
    letters.insert(letters.begin(), char('A' + (i - 1) % 26));
  return letters;
}

std::string InwardFacesNote(const std::vector<std::int32_t>& faces) {
  if (faces.empty()) return "";
  std::string list;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    list += i == 0 ? "" : i + 1 == faces.size() ? " and " : ", ";
    list += std::to_string(faces[i]);
  }
  return faces.size() == 1 ? "Face " + list + " faces the centre everywhere and is left out."
                           : "Faces " + list + " face the centre everywhere and are left out.";
}

SurfaceMeshStatus FindTileParts(const TilingDocument& document, TileParts& parts,
                                const TilePartOptions& options) {
  parts = TileParts{};
  const SurfaceMeshStatus status = BuildSurfaceMesh(document, parts.mesh);
  if (status != SurfaceMeshStatus::Built) return status;
  FindTiles(parts, options.standing);
  FindParts(document, parts);
  return status;
}

}  // namespace orvalis
